/*
 * Checks which quotes a shift selects and how successive shifts add up.
 */
#include "dravik/quotes/quote_shift.hpp"

#include <gtest/gtest.h>

namespace dravik {
namespace {

TEST(QuoteShifts, ApplyInOrderToTheLevelsOfTheQuotesTheySelect) {
    const Quote quote{{.identifier = "swap_USD_SOFR_5Y"}, {.mid = 2.0, .ask = 3.0}};
    // Parts match whole, in any order and case. Mid goes 2 + 1 = 3, then 3 x 1.5 = 4.5; ask goes
    // 3, 4, 6.
    const QuoteShift shifts[]{
        {.identifier = "5y_usd", .value = 1.0},
        {.identifier = "SOFR_10Y", .value = 100.0},
        {.identifier = "SOF", .value = 100.0},
        {.identifier = "", .value = 100.0},
        {.identifier = "SWAP_USD_SOFR_5Y", .value = 0.5, .relative = true},
    };
    EXPECT_EQ(apply_quote_shifts(shifts, quote), (Quote{quote.details, {.mid = 4.5, .ask = 6.0}}));
}

}  // namespace
}  // namespace dravik
