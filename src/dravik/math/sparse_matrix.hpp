#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "dravik/core/fault.hpp"
#include "dravik/math/matrix.hpp"

namespace dravik {

/// A matrix that keeps only its entries that are not zero, row by row. It grows a row at a time.
class SparseMatrix {
public:
    struct Entry {
        std::size_t column;
        double value;
    };

    /// No rows yet.
    explicit SparseMatrix(std::size_t columns) : columns_(columns) {}

    /// The entries of a dense matrix that are not zero.
    static SparseMatrix from_dense(const Matrix& dense) {
        SparseMatrix matrix(dense.columns());
        for (std::size_t i = 0; i < dense.rows(); ++i)
            matrix.add_dense_row(dense.row(i));
        return matrix;
    }

    std::size_t rows() const { return row_ends_.size(); }
    std::size_t columns() const { return columns_; }
    std::size_t entry_count() const { return entries_.size(); }

    /// Appends a row of zeros.
    void add_row() { row_ends_.push_back(entries_.size()); }

    /// Sets an entry of the last row, to the right of those set before it. A zero is left out.
    void add_to_last_row(std::size_t column, double value) {
        ensure(!row_ends_.empty() && column < columns_ &&
                   (entries_.size() == row_start(rows() - 1) || entries_.back().column < column),
               "a sparse row is set from left to right");
        if (value == 0.0) return;
        entries_.push_back({column, value});
        ++row_ends_.back();
    }

    /// Appends a row with the entries of a dense one.
    void add_dense_row(std::span<const double> row) {
        ensure(row.size() == columns_, "a row has an entry for each column");
        add_row();
        for (std::size_t column = 0; column < row.size(); ++column)
            add_to_last_row(column, row[column]);
    }

    std::span<const Entry> row(std::size_t i) const {
        ensure(i < rows(), "a row lies within its matrix");
        return std::span(entries_).subspan(row_start(i), row_ends_[i] - row_start(i));
    }

    /// `sums` grows by the transpose times `weights`: by the sum, over the rows, of each row times its weight.
    void add_transposed_product(std::span<const double> weights, std::span<double> sums) const {
        ensure(weights.size() == rows() && sums.size() == columns_, "a product has matching dimensions");
        for (std::size_t i = 0; i < rows(); ++i) {
            const double weight = weights[i];
            if (weight == 0.0) continue;
            for (const auto [column, value] : row(i))
                sums[column] += weight * value;
        }
    }

private:
    std::size_t row_start(std::size_t i) const { return i == 0 ? 0 : row_ends_[i - 1]; }

    std::size_t columns_;
    std::vector<Entry> entries_;
    std::vector<std::size_t> row_ends_;
};

}  // namespace dravik
