/*
 * Checks how a table of currencies and indices is read into a discount policy: which fault of a
 * bad table is named, and when an empty table will do.
 */
#include "addin/contexts/evaluation/discount_policies.hpp"

#include <utility>

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

TEST(DiscountMapping, NamesTheFirstThingThatIsWrong) {
    using Row = std::vector<InputCell>;
    // Case is ignored in headers and currencies: "currency" is taken for a header, and "EUR" after
    // "eur" is a duplicate, reported before that row's numeric index.
    const std::pair<InputGrid, const char*> cases[] = {
        {{Row{"Currency", "Index"}}, "fixed-income policy requires a currency/index mapping"},
        {{Row{"Currency", "Curve"}}, "discount mapping headers must be Currency, Index"},
        {{Row{"currency", 1.0}}, "mapping header must be text"},
        {{Row{840.0, "SOFR"}}, "discount currency must be text"},
        {{Row{"USD", 1.0}}, "discount curve index must be text"},
        {{Row{"USD", " "}}, "discount curve index cannot be blank"},
        {{Row{"eur", "ESTR"}, Row{"EUR", 1.0}}, "duplicate discount mapping for EUR"},
    };
    for (const auto& [table, message] : cases)
        EXPECT_EQ(error_of(read_discount_mapping(table, false)), message);
}

TEST(DiscountMapping, MayBeEmptyWhenInstrumentsNameTheirOwnCurves) {
    // With true an empty table gives an empty policy; with false a lone header is refused.
    EXPECT_TRUE(must(read_discount_mapping({}, true))->discount_indices().empty());
}

}  // namespace
}  // namespace dravik::addin
