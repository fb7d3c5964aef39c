#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dravik/core/result.hpp"

namespace dravik::addin {

/// What the companion asks of the engine or of the object browser. An empty text means not given.
struct BrowserQuery {
    std::string workbook;
    std::string handle;
    std::string view;
    std::string curve;
    std::string context;
    std::string pricer;
    std::string request;
    /// Of a fair-rate request, from 0.
    std::uint32_t target = 0;
    std::string trade_date;
    std::string side;
    std::string pricing_anchor;
    std::optional<double> anchor_value;

    /// From JSON. A failure is the reader's message.
    static Result<BrowserQuery, std::string> parse(std::string_view text);

    /// The request as a worksheet would name it: "FairRate" becomes FairRate(target).
    std::string request_name() const;

    /// It describes a hypothetical position, by any of the last four members.
    bool has_position_terms() const;
};

}  // namespace dravik::addin
