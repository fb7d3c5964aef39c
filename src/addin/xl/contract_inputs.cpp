/*
 * Turns the words that users type for a contract's terms into enum values. Each parser looks the
 * text up in its own small table of spellings and, when nothing matches, refuses with a message
 * that repeats the text and suggests words to use.
 */
#include "addin/xl/contract_inputs.hpp"

#include "addin/xl/spellings.hpp"

namespace dravik::addin {

WorksheetResult<TradeSide> parse_side_input(std::string_view text) {
    using enum TradeSide;
    // Four words lead to each side, so "buy" and "receive" both give LongReceive. The message
    // below names only some of them.
    constexpr Spelling<TradeSide> spellings[]{
        {"buy", LongReceive}, {"long", LongReceive}, {"receive", LongReceive}, {"longreceive", LongReceive},
        {"sell", PayShort},   {"short", PayShort},   {"pay", PayShort},        {"payshort", PayShort},
    };
    if (const auto side = spelled(text, spellings)) return *side;
    return refuse("invalid side '{}'; use LongReceive/Receive/Buy or PayShort/Pay/Sell", text);
}

WorksheetResult<OptionType> parse_option_type_input(std::string_view text) {
    using enum OptionType;
    if (const auto type = spelled<OptionType>(text, {{"call", Call}, {"put", Put}})) return *type;
    return refuse("invalid option type '{}'; use Call or Put", text);
}

WorksheetResult<CapFloorType> parse_cap_floor_type_input(std::string_view text) {
    using enum CapFloorType;
    if (const auto type = spelled<CapFloorType>(text, {{"cap", Cap}, {"floor", Floor}})) return *type;
    return refuse("invalid cap/floor type '{}'; use Cap or Floor", text);
}

WorksheetResult<CapletFloorletType> parse_caplet_floorlet_type_input(std::string_view text) {
    using enum CapletFloorletType;
    // The short words are accepted here as well, so "cap" gives Caplet, whereas
    // parse_cap_floor_type_input does not take "caplet".
    constexpr Spelling<CapletFloorletType> spellings[]{
        {"cap", Caplet}, {"caplet", Caplet}, {"floor", Floorlet}, {"floorlet", Floorlet}};
    if (const auto type = spelled(text, spellings)) return *type;
    return refuse("invalid caplet/floorlet type '{}'; use Caplet or Floorlet", text);
}

}  // namespace dravik::addin
