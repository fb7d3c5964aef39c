#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "addin/contexts/instrument_objects.hpp"
#include "addin/contexts/pricing_context.hpp"
#include "addin/functions/declaration.hpp"

// What the functions that build instruments and trades have in common. Each takes a `name` and a `context` first.
namespace dravik::addin {

struct ConstructionContext {
    PricingContext market;
    /// For `InputFingerprint::in_context`.
    std::shared_ptr<const std::string> identity;
};

WorksheetResult<ConstructionContext> read_construction_context(const Call& call);

/// The call's texts and numbers as they were typed, so another writing of the same value is another fingerprint. An
/// omitted argument and an empty cell are alike. Not for a function that takes a range or a flag.
InputFingerprint fingerprint_arguments(const Call& call, const ConstructionContext& context);

/// A contract whose maker has no notional is one unit.
template <class Maker>
WorksheetResult<InstrumentContract> build_instrument_contract(const Maker& maker, const InstrumentMarket& market) {
    DRAVIK_TRY(auto contract, maker.build_using(market));
    if constexpr (requires { maker.foreign; })
        return InstrumentContract(std::move(contract), maker.domestic.notional.value(), maker.foreign.notional);
    else if constexpr (requires { maker.notional; })
        return InstrumentContract(std::move(contract), maker.notional.value());
    else
        return InstrumentContract(std::move(contract), 1.0);
}

/// The body of a constructor. `read_maker` turns its own arguments into a maker, checking them in the order in which
/// their faults are to be reported; the maker's identifier is set here.
template <auto read_maker>
Answer construct(const Call& call) {
    using Contract = typename decltype(read_maker(call)->build())::value_type;
    DRAVIK_TRY(const ConstructionContext context, read_construction_context(call));
    const auto build = [&]() -> WorksheetResult<InstrumentContract> {
        DRAVIK_TRY(auto maker, read_maker(call));
        maker.identifier = call.text("name");
        return build_instrument_contract(maker, *context.market);
    };
    return call.registry().reuse_or_build(call.text("name"), Contract::kind, fingerprint_arguments(call, context),
                                          build);
}

/// Completes a constructor's declaration with what all of them declare alike.
consteval WorksheetFunction instrument_constructor(WorksheetFunction function) {
    function.route = Route::Engine;
    function.category = Category::Instruments;
    function.result =
        "Concrete instrument handle built using the supplied construction context. #N/A means construction is "
        "pending; no unresolved product handle is published. Pass it to VJ.EVALUATE, or use VJ.TRADE.CREATE for side, "
        "execution date/tenor, quantity or bond anchor.";
    function.errors =
        "#VALUE! for invalid contract terms, missing dependencies, native builder errors or registry failures.";
    return function;
}

inline constexpr std::string_view instrument_discount_index_help =
    "Optional instrument discount index; blank leaves policy selection to the pricer; a fixed-income policy may prefer "
    "or override this index";

namespace takes {

inline constexpr Parameter construction_context =
    text("context",
         "Required prepared context handle used to build concrete dates and initial contractual terms; construction "
         "waits for committed market inputs");

}  // namespace takes

}  // namespace dravik::addin
