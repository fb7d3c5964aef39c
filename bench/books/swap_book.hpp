#pragma once

#include "bench/books/workbook_benchmark.hpp"

namespace dravik::bench {

/// On the current sheet: thirty SOFR quotes in G1:H30, their context of 10 March 2025 in J1, and a row for each swap
/// with its instrument in A, its trade in B and its value in C. The swaps run for 1 to 30 years; no two have one rate.
void enter_swaps(Session& session, int swaps);

/// In J3, for those swaps.
void enter_pricer(Session& session);

}  // namespace dravik::bench
