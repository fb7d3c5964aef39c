#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "dravik/time/date.hpp"

namespace dravik::holidays {

/// The list is ascending, with its dates written as 2024'10'07.
inline bool is_listed(std::span<const std::int32_t> list, Date date) {
    const auto [year, month, day] = date.ymd();
    return std::ranges::binary_search(list, std::int64_t{year} * 10'000 + month * 100 + day);
}

}  // namespace dravik::holidays
