#pragma once

#include <cstdint>
#include <string>

#include "addin/workbooks/workbooks.hpp"
#include "dravik/core/description.hpp"

namespace dravik::addin {

struct BrowserResetReply {
    /// Of all workbooks.
    std::uint64_t released_objects = 0;
    std::string error;
};

constexpr auto describe(Type<BrowserResetReply>) {
    return strict_record("BrowserResetReply", field("released_objects", &BrowserResetReply::released_objects),
                         field("error", &BrowserResetReply::error));
}

/// Drops every workbook's objects, and forgets the workbooks, whose cells build them again when they next calculate.
/// Refused, releasing nothing, while a worksheet call is in progress.
BrowserResetReply reset_memory(Workbooks& workbooks);

}  // namespace dravik::addin
