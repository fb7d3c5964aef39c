/*
 * Supplies compile-time help strings that the worksheet declarations refer to by name, so a change
 * to one string changes the help of each function that uses it.
 */
#pragma once

#include <string_view>

// The help that several pricing functions share.
namespace dravik::addin {

inline constexpr std::string_view pricing_errors =
    "#VALUE! for invalid inputs, stale or wrong-type handles, unsupported target/pricer/trade combinations or native "
    "evaluation errors; #N/A when the result does not contain the requested measure.";

inline constexpr std::string_view request_name_help =
    "One request: Value (omitted or blank default), FairRate(index), YieldToMaturity, ModifiedDuration, ZSpread, OAS; "
    "VJ.EVALUATE also returns Cashflows or Sensitivities tables";

// An omitted pricer and a blank one mean the same, as read_pricer_choice turns an absent text into
// an empty one.
inline constexpr std::string_view optional_pricer_help =
    "Optional pricer handle from VJ.PRICER.CREATE or VJ.LOAN.PRICER; omitted or blank uses the default pricer of the "
    "trade's kind; a swaption has none";

}  // namespace dravik::addin
