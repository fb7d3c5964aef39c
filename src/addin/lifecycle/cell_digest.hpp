#pragma once

#include <cstddef>
#include <optional>

#include "addin/xl/cell_id.hpp"

namespace dravik::addin {

/// What a pass keeps of a tracked cell to find it as it was, which at rest all are: digests of its formula, where that
/// is known, and of the handle that Excel shows in it, where it shows one.
struct CellDigest {
    CellId cell;
    std::optional<std::size_t> formula;
    std::optional<std::size_t> handle;
    /// Its last call, which its formula is, failed.
    bool shows_an_error = false;
    /// Of what its place was taken to show until the cell's next call, 0 for what is no text.
    std::optional<std::size_t> shown_until_called;
};

}  // namespace dravik::addin
