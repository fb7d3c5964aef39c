/*
 * Keeps a dense matrix in one contiguous vector, where entry (i, j) sits at i * columns + j.
 * Element and row access check their indices first, while `entries` exposes the whole storage for
 * bulk work.
 */
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "dravik/core/fault.hpp"

namespace dravik {

/// A dense matrix, stored row by row.
class Matrix {
public:
    Matrix() = default;

    /// All zeros.
    Matrix(std::size_t rows, std::size_t columns) : rows_(rows), columns_(columns), entries_(rows * columns) {}

    std::size_t rows() const { return rows_; }
    std::size_t columns() const { return columns_; }

    double& operator()(std::size_t i, std::size_t j) { return entries_[start_of(i) + checked_column(j)]; }
    double operator()(std::size_t i, std::size_t j) const { return entries_[start_of(i) + checked_column(j)]; }

    std::span<double> row(std::size_t i) { return entries().subspan(start_of(i), columns_); }
    std::span<const double> row(std::size_t i) const { return entries().subspan(start_of(i), columns_); }

    std::span<double> entries() { return entries_; }
    std::span<const double> entries() const { return entries_; }

private:
    // In a 3 by 4 matrix, row 2 starts at entry 8.
    std::size_t start_of(std::size_t i) const {
        ensure(i < rows_, "a row lies within its matrix");
        return i * columns_;
    }

    // Checked apart from the row, because in a 3 by 4 matrix (0, 4) would otherwise land on the
    // first entry of row 1.
    std::size_t checked_column(std::size_t j) const {
        ensure(j < columns_, "a column lies within its matrix");
        return j;
    }

    std::size_t rows_ = 0;
    std::size_t columns_ = 0;
    std::vector<double> entries_;
};

}  // namespace dravik
