#include "dravik/math/lu_solve.hpp"

#include <algorithm>

#include <Eigen/LU>

namespace dravik {
namespace {

using RowByRow = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

Eigen::Map<const RowByRow> mapped(const Matrix& matrix) {
    return {matrix.entries().data(), static_cast<Eigen::Index>(matrix.rows()),
            static_cast<Eigen::Index>(matrix.columns())};
}

}  // namespace

Result<std::vector<double>> lu_solve(const Matrix& jacobian, std::span<const double> right_side) {
    Matrix column(right_side.size(), 1);
    std::ranges::copy(right_side, column.entries().begin());
    DRAVIK_TRY(const Matrix solution, lu_solve(jacobian, column));
    return std::vector(solution.entries().begin(), solution.entries().end());
}

Result<Matrix> lu_solve(const Matrix& jacobian, const Matrix& right_sides) {
    if (jacobian.columns() != jacobian.rows() || right_sides.rows() != jacobian.rows())
        return fail::solver("Linear system dimensions are inconsistent");
    Matrix solutions(right_sides.rows(), right_sides.columns());
    if (solutions.entries().empty()) return solutions;

    const Eigen::PartialPivLU<Eigen::MatrixXd> lu(mapped(jacobian));
    const Eigen::MatrixXd solved = lu.solve(mapped(right_sides));
    const bool has_zero_pivot = (lu.matrixLU().diagonal().array() == 0.0).any();
    if (has_zero_pivot || !lu.matrixLU().allFinite() || !solved.allFinite()) return fail::solver("Singular Jacobian");
    Eigen::Map<RowByRow>(solutions.entries().data(), solved.rows(), solved.cols()) = solved;
    return solutions;
}

}  // namespace dravik
