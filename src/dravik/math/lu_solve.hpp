#pragma once

#include <span>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/math/matrix.hpp"

// Square linear systems, by LU decomposition with partial pivoting. Both fail `Solver`: "Linear system dimensions are
// inconsistent", or "Singular Jacobian" when there is no unique and finite solution.
namespace dravik {

Result<std::vector<double>> lu_solve(const Matrix& jacobian, std::span<const double> right_side);

/// One solution for each column of `right_sides`, from a single decomposition.
Result<Matrix> lu_solve(const Matrix& jacobian, const Matrix& right_sides);

}  // namespace dravik
