/*
 * Checks two ways of turning derivatives by curve node into derivatives by quote: solving the
 * equations that tie nodes to quotes, and multiplying by explicit rows of node-by-quote
 * derivatives. Both start from the same small forward curve, whose closed form supplies the
 * explicit rows and the expected sums.
 */
#include "dravik/termstructures/node_sensitivities.hpp"

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

/// Three discount factors, each the one before it over one plus a yearly forward rate: x_i (1 + r_i) - x_(i-1) = 0.
struct ForwardCurve {
    std::vector<double> rates{0.03, 0.045, 0.02};
    std::vector<double> factors;

    ForwardCurve() {
        // With the rates above, x_0 = 1 / 1.03, about 0.97087, and x_1 = x_0 / 1.045, about
        // 0.92907.
        for (std::size_t i = 0; i < rates.size(); ++i)
            factors.push_back((i == 0 ? 1.0 : factors.back()) / (1 + rates[i]));
    }

    /// In closed form: x_i = prod_(j <= i) 1 / (1 + r_j).
    double factor_by_rate(std::size_t i, std::size_t j) const { return j <= i ? -factors[i] / (1 + rates[j]) : 0.0; }
};

TEST(NodeSensitivities, ImpliedByTheEquationsOfTheNodesAgreeWithTheClosedForm) {
    const ForwardCurve curve;
    SparseMatrix residuals_by_node(3);
    SparseMatrix residuals_by_quote(3);
    for (std::size_t i = 0; i < 3; ++i) {
        residuals_by_node.add_row();
        // The factor before the first node is the constant 1, not an unknown, so the first row has
        // no entry for it.
        if (i > 0) residuals_by_node.add_to_last_row(i - 1, -1.0);
        residuals_by_node.add_to_last_row(i, 1 + curve.rates[i]);
        residuals_by_quote.add_row();
        // Differentiating the equation gives (1 + r_i) dx_i - dx_(i-1) = -x_i dr_i; this is the
        // right-hand side, hence the minus sign.
        residuals_by_quote.add_to_last_row(i, -curve.factors[i]);
    }
    const NodeSensitivities implied =
        must(NodeSensitivities::implied(residuals_by_node, std::move(residuals_by_quote)));

    SparseMatrix given(3);
    for (std::size_t i = 0; i < 3; ++i) {
        given.add_row();
        for (std::size_t j = 0; j <= i; ++j)
            given.add_to_last_row(j, curve.factor_by_rate(i, j));
    }
    const NodeSensitivities explicit_rows(std::move(given));

    const std::vector<double> by_node{0.5, -2.0, 3.0};
    std::vector<double> from_implied(3);
    std::vector<double> from_rows(3);
    implied.to_quote_derivatives(by_node, from_implied);
    explicit_rows.to_quote_derivatives(by_node, from_rows);
    for (std::size_t j = 0; j < 3; ++j) {
        // The chain rule sums over the nodes. For j = 2 only the last node counts: 3.0 * -x_2 /
        // 1.02, about -2.679.
        double expected = 0.0;
        for (std::size_t i = 0; i < 3; ++i)
            expected += by_node[i] * curve.factor_by_rate(i, j);
        // Solving the equations may round differently from the closed form, while the explicit
        // rows must reproduce the very same sum.
        EXPECT_NEAR(from_implied[j], expected, 1e-15) << j;
        EXPECT_EQ(from_rows[j], expected) << j;
    }
}

}  // namespace
}  // namespace dravik
