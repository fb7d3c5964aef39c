/*
 * Lists the asset classes and their names, which are matched by position, so both lists must keep
 * one order.
 */
#pragma once

#include <cstdint>

#include "dravik/core/enum_names.hpp"

namespace dravik {

enum class AssetClass : std::uint8_t { FixedIncome, InterestRate, Equity, Fx, Credit, Other };

constexpr auto names_of(AssetClass) {
    return names("FixedIncome", "InterestRate", "Equity", "Fx", "Credit", "Other");
}

}  // namespace dravik
