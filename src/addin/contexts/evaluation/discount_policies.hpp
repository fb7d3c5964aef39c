#pragma once

#include <string_view>

#include "addin/registry/stored_object.hpp"
#include "addin/xl/readers.hpp"
#include "dravik/pricers/native_pricer.hpp"

namespace dravik::addin {

/// A policy is stored as a `SharedDiscountPolicy`, and read with `registry.get<DiscountPolicy>(handle)`.
template <>
struct ObjectKind<DiscountPolicy> {
    static constexpr std::string_view name = "DiscountPolicy";
    static std::string_view of(const DiscountPolicy& policy) { return policy.type_name(); }
};

/// A fixed-income policy from rows of Currency and Index, which may begin with that header. There may be no rows only
/// when the instrument's own index is preferred.
WorksheetResult<SharedDiscountPolicy> read_discount_mapping(InputGrid table, bool prefer_instrument_index);

}  // namespace dravik::addin
