/*
 * Gives the functions that add to a context one declaration form, shared parameters and one way to
 * submit. A body reads its arguments, looks up the root with root_context_of if it needs the
 * root's settings, and ends in submit_context_input. ContextAddition then fills in the route,
 * category and error texts that are equal for these functions.
 */
#pragma once

#include <string_view>
#include <utility>

#include "addin/contexts/context_input.hpp"
#include "addin/functions/declaration.hpp"

// What the VJ.CONTEXT.ADD functions have in common.
namespace dravik::addin {

/// All that differs between their declarations.
struct ContextAddition {
    std::string_view name;
    std::string_view internal_name;
    Answer (*body)(const Call&);
    std::string_view description;
    Parameters parameters;

    // Left implicit on purpose of use: a declaration can be written as WorksheetFunction x =
    // ContextAddition{...} and still be constexpr.
    constexpr operator WorksheetFunction() const {
        return {
            .name = name,
            .internal_name = internal_name,
            .route = Route::Definition,
            .category = Category::Pricing,
            .body = body,
            .description = description,
            .parameters = parameters,
            .result =
                "Context contribution owned by its source cell. All additions reference the same stable root; edits, "
                "removals and failed inputs invalidate registered consumers after the definition pass.",
            .errors =
                "#VALUE! for invalid root context, malformed arrays or conventions, invalid configuration, duplicate "
                "observations or registry errors. Market-dependent validation runs at pricing.",
        };
    }
};

namespace takes {

// root_context_of and submit_context_input fetch the argument by the name "context", so the three
// have to agree on it.
inline constexpr Parameter root_context =
    text("context",
         "The same root context cell from VJ.CONTEXT.CREATE for every addition; never reference the previous addition");

inline constexpr Parameter identifiers = anything("identifiers");
inline constexpr Parameter mid = anything("mid");
inline constexpr Parameter bid = anything("bid");
inline constexpr Parameter ask = anything("ask");

}  // namespace takes

inline WorksheetResult<PricingContext> root_context_of(const Call& call) {
    return call.registry().get<MarketData>(call.text("context"));
}

/// Stores the contribution as the calling cell's, anew only when the label or one of the values has changed.
template <class... Values>
Answer submit_context_input(const Call& call, ContextContribution contribution, std::string_view label,
                            const Values&... values) {
    // The fingerprint sees the label and the values, not the contribution. A change that shows up
    // in neither goes unnoticed, so callers pass extra inputs such as the quote table.
    return add_context_input(call.registry(), call.text("context"), std::move(contribution),
                             fingerprint_inputs(label, values...));
}

}  // namespace dravik::addin
