#pragma once

#include <string_view>

#include "addin/xl/worksheet_error.hpp"
#include "dravik/instruments/option_type.hpp"
#include "dravik/instruments/rates/cap_floor.hpp"
#include "dravik/instruments/rates/caplet_floorlet.hpp"
#include "dravik/instruments/trade_side.hpp"

// The terms of a contract from the texts that users type, ignoring case and surrounding white space.
namespace dravik::addin {

/// Also Buy, Long and Receive; Sell, Short and Pay.
WorksheetResult<TradeSide> parse_side_input(std::string_view text);
WorksheetResult<OptionType> parse_option_type_input(std::string_view text);
WorksheetResult<CapFloorType> parse_cap_floor_type_input(std::string_view text);

/// Also Cap and Floor.
WorksheetResult<CapletFloorletType> parse_caplet_floorlet_type_input(std::string_view text);

}  // namespace dravik::addin
