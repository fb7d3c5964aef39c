#pragma once

#include <span>
#include <string_view>

namespace dravik::addin {

/// A market and the objects that the valid calls name by their cells: a context with curves, surfaces, a cube,
/// simulations, fixings and FX, a spare context to add to, trades, a portfolio, pricers, results and archives.
/// Entered again after its objects are cleared, it builds them anew under new handles.
extern const std::string_view market_setup;

/// The cells of `market_setup` that hold its objects.
extern const std::string_view market_handles;

/// A call of a worksheet function that succeeds on the market above, in the host's formula language.
struct ValidCall {
    std::string_view function;
    std::string_view arguments;
    /// For a function whose every answer here is a refusal, a part of its message.
    std::string_view refusal = {};
    /// Whether the function removes objects, and so may remove the market's when it is given their handles.
    bool removes_objects = false;
};

std::span<const ValidCall> valid_calls();

}  // namespace dravik::addin
