/*
 * Checks the dense lu_solve and the sparse SparseLu on small systems that can be worked by hand.
 * The helper matrix builds the inputs, must unwraps results that have to succeed, and error_of
 * reads the message of those that have to fail. Sparse solutions are compared with dense ones, so
 * the hand-checked values of the dense test stand behind both.
 */
#include "dravik/math/lu_solve.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

// Entries are given row by row, and their count must be a multiple of columns: nine entries at
// three columns make three rows.
Matrix matrix(std::size_t columns, std::initializer_list<double> entries) {
    Matrix result(entries.size() / columns, columns);
    std::ranges::copy(entries, result.entries().begin());
    return result;
}

TEST(LuSolve, SolvesASystemThatNeedsPivoting) {
    // The zero in the top left corner cannot be a pivot, so rows must be exchanged. For x = (1, 2,
    // 3) the first row gives 0 + 4 + 3 = 7.
    const Matrix a = matrix(3, {0, 2, 1, 1, 1, 0, 4, 0, 3});
    const Matrix expected = matrix(2, {1, -1, 2, 0, 3, 2});
    const Matrix solutions = must(lu_solve(a, matrix(2, {7, 2, 3, -1, 13, 2})));
    const std::vector<double> first = must(lu_solve(a, std::vector<double>{7, 3, 13}));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(first[i], expected(i, 0), 1e-14);
        for (std::size_t j = 0; j < 2; ++j)
            EXPECT_NEAR(solutions(i, j), expected(i, j), 1e-14);
    }
}

TEST(LuSolve, RefusesWhatHasNoUniqueSolution) {
    const std::vector<double> zeros(2);
    // In the first matrix the second row is twice the first; in the other the last pivot is NaN,
    // which must count as singular too.
    for (const Matrix& singular : {matrix(2, {1, 2, 2, 4}), matrix(2, {1, 0, 0, std::nan("")})})
        EXPECT_EQ(error_of(lu_solve(singular, zeros)), "Solver error: Singular Jacobian");
    EXPECT_EQ(error_of(lu_solve(Matrix(2, 3), zeros)), "Solver error: Linear system dimensions are inconsistent");
}

TEST(SparseLu, SolvesAsTheDenseDecompositionDoes) {
    // One decomposition serves both right sides, so solve must leave it reusable.
    const SparseLu lu = must(SparseLu::decompose(SparseMatrix::from_dense(matrix(3, {0, 2, 1, 1, 1, 0, 4, 0, 3}))));
    for (const std::vector<double>& right_side : {std::vector<double>{7, 3, 13}, std::vector<double>{2, -1, 2}}) {
        const std::vector<double> solution = must(lu.solve(right_side));
        const std::vector<double> dense = must(lu_solve(matrix(3, {0, 2, 1, 1, 1, 0, 4, 0, 3}), right_side));
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(solution[i], dense[i], 1e-14);
    }
}

TEST(SparseLu, RefusesWhatHasNoUniqueSolution) {
    for (const Matrix& singular :
         {matrix(2, {1, 2, 2, 4}), matrix(2, {1, 0, 0, 0}), matrix(2, {1, 0, 0, std::nan("")})})
        EXPECT_EQ(error_of(SparseLu::decompose(SparseMatrix::from_dense(singular))), "Solver error: Singular Jacobian");
    EXPECT_EQ(error_of(SparseLu::decompose(SparseMatrix::from_dense(Matrix(2, 3)))),
              "Solver error: Linear system dimensions are inconsistent");
}

}  // namespace
}  // namespace dravik
