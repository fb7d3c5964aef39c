#pragma once

#include <cstdint>

#include "dravik/pricers/loans/loan_outlook.hpp"

namespace dravik {

/// The fixed rate, or the spread, at which a loan that has not started is worth its advance.
///
/// A segment is a run of coupons with the same rate, or the same index and spread; they are counted from 0. Each is
/// solved in turn, between -5% and 50%, as if the loan were repaid at its end and the segments before it paid their own
/// fair rates. With `rebuild_amortization` the instalments are sized again at each rate tried for the first segment.
Result<double> loan_fair_rate(const LoanTrade& loan, const LoanIndices& indices, const MarketDataResponse& market,
                              std::uint64_t segment, bool rebuild_amortization);

}  // namespace dravik
