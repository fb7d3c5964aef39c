/*
 * Describes the settings of a loan, with its prepayment model and coupon segments, as named fields
 * for the JSON writer. Because the resulting text goes into a fingerprint, the names and the shape
 * are part of its value: renaming, adding or removing a field can change the fingerprint of a loan
 * that is itself unchanged.
 */
#pragma once

#include "dravik/core/description.hpp"
#include "dravik/formats/index_forms.hpp"
#include "dravik/formats/time_forms.hpp"
#include "dravik/instruments/loans/loan_settings.hpp"

// Written as part of a loan's fingerprint, and never read.
namespace dravik {

constexpr auto describe(Type<PrepaymentModel>) {
    // Cpr and CprCurve carry the value of a single member directly, Refinancing carries named
    // fields, and None carries nothing.
    return tagged_union("PrepaymentModel", without_data("None"), with_value("Cpr", &ConstantCpr::cpr),
                        with_value("CprCurve", &CprCurve::points),
                        with_fields("Refinancing", field("base_cpr", &Refinancing::base_cpr),
                                    field("incentive_multiplier", &Refinancing::incentive_multiplier),
                                    field("maximum_cpr", &Refinancing::maximum_cpr)));
}

// No field is marked as defaulted or omitted, here or in the settings below, so an unset value has
// no special treatment.
constexpr auto describe(Type<CouponSegment>) {
    return strict_record("CouponSegment", field("rate", &CouponSegment::rate),
                         field("market_index", &CouponSegment::market_index),
                         field("periods", &CouponSegment::periods));
}

constexpr auto describe(Type<LoanSettings>) {
    using S = LoanSettings;
    // A setting that is missing from this list has no influence on the text, so two loans that
    // differ only in it would be written alike.
    return strict_record(
        "LoanSettings", field("balloon_fraction", &S::balloon_fraction), field("prepayment", &S::prepayment),
        field("credit_index", &S::credit_index), field("recovery", &S::recovery),
        field("amortization_rate", &S::amortization_rate), field("fixing_frequency", &S::fixing_frequency),
        field("fixing_lag", &S::fixing_lag), field("index_tenor", &S::index_tenor), field("calendar", &S::calendar),
        field("business_day_convention", &S::business_day_convention), field("floor", &S::floor), field("cap", &S::cap),
        field("introductory_periods", &S::introductory_periods), field("introductory_rate", &S::introductory_rate),
        field("coupon_segments", &S::coupon_segments));
}

}  // namespace dravik
