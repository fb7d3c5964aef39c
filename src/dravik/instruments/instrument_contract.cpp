/*
 * Reads the kind and identifier of whichever contract the variant holds.
 */
#include "dravik/instruments/instrument_contract.hpp"

namespace dravik {

std::string_view InstrumentContract::kind() const {
    return std::visit([](const auto& contract) { return contract->kind; }, trade);
}

// The view points into the contract and must not outlive it.
std::string_view InstrumentContract::identifier() const {
    return std::visit([](const auto& contract) -> std::string_view { return contract->identifier; }, trade);
}

}  // namespace dravik
