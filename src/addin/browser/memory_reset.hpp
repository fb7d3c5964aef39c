#pragma once

#include <cstdint>
#include <string>

#include "addin/workbooks/workbooks.hpp"
#include "dravik/core/description.hpp"

namespace dravik::addin {

struct BrowserResetReply {
    std::uint64_t released_objects = 0;
    std::string error;
};

constexpr auto describe(Type<BrowserResetReply>) {
    return strict_record("BrowserResetReply", field("released_objects", &BrowserResetReply::released_objects),
                         field("error", &BrowserResetReply::error));
}

/// Drops every object of every workbook, and the engine's jobs with them; cells build theirs again when they next
/// calculate. Refused in the middle of a worksheet call, whose objects are in use.
BrowserResetReply reset_memory(Workbooks& workbooks);

}  // namespace dravik::addin
