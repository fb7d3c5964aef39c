#pragma once

#include <cstdint>
#include <string_view>

#include "host/excel.hpp"
#include "host/script/json_values.hpp"

namespace dravik::host {

/// What a companion's object browser would ask of the add-in, and the last reply.
class Requests {
public:
    explicit Requests(Excel& excel) : excel_(excel) {}

    /// The fields are those of the request; "workbook" is the active one unless they name another.
    Result<> send(std::string_view kind, Json fields);

    /// "rows.0.1" is a part of the reply, "rows.count" the size of one, and "" all of it. Null for a part
    /// that the reply lacks.
    Result<Json> reply(std::string_view path) const;

private:
    Result<Json> take_page(const Json& fields) const;

    Excel& excel_;
    Json reply_;
    std::uint64_t job_ = 0;
};

}  // namespace dravik::host
