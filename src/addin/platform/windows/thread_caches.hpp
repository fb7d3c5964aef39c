#pragma once

#include <cstddef>

namespace dravik::addin {

/// How many threads keep a cache of the add-in's small blocks: those that have allocated and not yet ended.
std::size_t attached_thread_caches() noexcept;

}  // namespace dravik::addin
