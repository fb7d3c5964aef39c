#pragma once

#include <string_view>

#include "addin/registry/stored_object.hpp"
#include "addin/xl/call.hpp"
#include "dravik/instruments/loans/loan_settings.hpp"

// A loan's optional terms as a worksheet gives them. How they fit together is checked when the loan is built.
namespace dravik::addin {

template <>
struct ObjectKind<LoanSettings> {
    static constexpr std::string_view name = "LoanSettings";
};

/// From the arguments of VJ.LOAN.SETTINGS. A blank one leaves its setting absent.
WorksheetResult<LoanSettings> parse_loan_settings(const Call& call);

/// From the arguments of VJ.INSTRUMENT.LOAN: the object behind `settings`, if there is one, with the call's own coupon
/// segments and dated CPRs. Each of the two tables may begin with its header.
WorksheetResult<LoanSettings> read_loan_inputs(const Call& call);

}  // namespace dravik::addin
