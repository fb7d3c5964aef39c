#pragma once

#include <memory>
#include <span>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/math/matrix.hpp"
#include "dravik/math/sparse_matrix.hpp"

// Square linear systems, by LU decomposition with partial pivoting. Both fail `Solver`: "Linear system dimensions are
// inconsistent", or "Singular Jacobian" when there is no unique and finite solution.
namespace dravik {

Result<std::vector<double>> lu_solve(const Matrix& jacobian, std::span<const double> right_side);

/// One solution for each column of `right_sides`, from a single decomposition.
Result<Matrix> lu_solve(const Matrix& jacobian, const Matrix& right_sides);

/// A square sparse matrix, decomposed once for any number of solves. Copies share the decomposition, which threads may
/// read together.
class SparseLu {
public:
    static Result<SparseLu> decompose(const SparseMatrix& matrix);

    std::size_t size() const;

    Result<std::vector<double>> solve(std::span<const double> right_side) const;

private:
    struct Decomposition;

    explicit SparseLu(std::shared_ptr<const Decomposition> decomposition) : decomposition_(std::move(decomposition)) {}

    std::shared_ptr<const Decomposition> decomposition_;
};

}  // namespace dravik
