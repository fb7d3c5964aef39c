/*
 * Enters a book of swaps on one SOFR curve: quotes in G and H, the context and its curve in J1 and
 * J2, then a swap a row in A to C. The pricer in J3 is a separate step. Neither step asks for a
 * calculation, so callers can time the first one.
 */
#include "bench/books/swap_book.hpp"

#include <array>

namespace dravik::bench {
namespace {

// Their number has to match the G1:G30 and H1:H30 that the curve reads.
constexpr std::array tenors{"1W",  "2W",  "3W",  "1M",  "2M",  "3M",  "4M",  "5M",  "6M",  "9M",
                            "1Y",  "18M", "2Y",  "3Y",  "4Y",  "5Y",  "6Y",  "7Y",  "8Y",  "9Y",
                            "10Y", "11Y", "12Y", "15Y", "20Y", "25Y", "30Y", "35Y", "40Y", "50Y"};

std::string quote_row(int row) {
    // Rows count from 1: row 1 is the 1W quote at 0.043, row 30 the 50Y at 0.0372.
    return formatted(R"(G{} = {{"OIS_USD_SOFR_{}", {}}})", row, tenors.at(row - 1), 0.0432 - 0.0002 * row);
}

/// An instrument, a trade and a value. No two swaps have the same rate.
std::string swap_row(int row) {
    // Maturities cycle through 1 to 30 years: row 29 gets 30Y, row 30 gets 1Y.
    return formatted(R"(A{0} = VJ.INSTRUMENT.SWAP("S{0}", J1, "", "", "USD", "SOFR", 1000000, {1}, 0,
                                                  "Actual360", "Simple", "Annual", "Annual", "Annual", "2D", "{2}Y")
                        B{0} = VJ.TRADE.CREATE("T{0}", J1, A{0}, "", "Receive")
                        C{0} = VJ.EVALUATE(J1, B{0}))",
                     row, 0.03 + 1e-6 * row, 1 + row % 30);
}

}  // namespace

void enter_swaps(Session& session, int swaps) {
    session.run(for_rows(static_cast<int>(tenors.size()), quote_row));
    session.run(R"(J1 = VJ.CONTEXT.CREATE("usd", "2025-03-10", "USD", "SOFR")
                   J2 = VJ.CONTEXT.ADD.CURVE(J1, "SOFR", G1:G30, H1:H30))");
    session.run(for_rows(swaps, swap_row));
}

void enter_pricer(Session& session) {
    session.run(
        R"(J3 = VJ.PRICER.CREATE("linear", "DiscountedCashflowPricer", VJ.DISCOUNT.POLICY.CSA("csa", "USD", "SOFR")))");
}

}  // namespace dravik::bench
