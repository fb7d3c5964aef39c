/*
 * Identifies a trade's kind in messages by its place in the variant, counted from 1 and padded to
 * 32 hex digits, so reordering the alternatives changes the identifiers.
 */
#include "dravik/pricers/native_pricer.hpp"

namespace dravik {

Failure<> NativePricer::unexpected_trade(std::string_view expected_type, const AnyPosition& trade) {
    return fail::invalid_value("Pricer expected a trade of type `{}`, but received a value with type id {}",
                               expected_type, type_identity(trade));
}

std::string type_identity(const AnyPosition& trade) {
    return formatted("TypeId(0x{:032x})", trade.index() + 1);
}

}  // namespace dravik
