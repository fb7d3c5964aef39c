#pragma once

#include <memory>
#include <span>

#include "addin/contexts/context_input.hpp"

namespace dravik::addin {

/// The root's settings with all that the inputs contribute. Inputs may give different sides of one quote; anything
/// else that is given twice is a conflict, and the first conflict in the order of the inputs is the failure.
WorksheetResult<PricingContext> assemble_context(const MarketData& root,
                                                 std::span<const std::shared_ptr<const ContextInput>> inputs);

}  // namespace dravik::addin
