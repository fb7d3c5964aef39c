#include "addin/lifecycle/unheard_changes.hpp"

#include <gtest/gtest.h>

#include "tests/addin/lifecycle/following.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin::lifecycle_tests {
namespace {

// A workbook of over 10,000 tracked cells is checked a slice a pass: 10,000 cells, or fewer where their formulas are
// long, each pass going on from the last and round to the first cells.
TEST_F(Following, ChecksALargeWorkbookASliceAPassAndFindsWhatChangedInAnySlice) {
    check_slices(15'000, 0);
}

TEST_F(Following, ChecksALargeWorkbookOfLongFormulasInSmallerSlices) {
    check_slices(12'500, 20);
}

}  // namespace
}  // namespace dravik::addin::lifecycle_tests
