#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "dravik/indices/discount_policy.hpp"
#include "dravik/indices/market_index.hpp"
#include "dravik/indices/pricer_instrument_type.hpp"
#include "dravik/instruments/cashflows/coupons.hpp"
#include "dravik/models/calibration_configuration.hpp"
#include "dravik/time/date.hpp"

namespace dravik {

enum class CurveKind : std::uint8_t {
    /// Also serves to project its index.
    Discount,
    Dividend,
    OptionalDividend,
    Credit,
    VolatilitySurface,
    VolatilityCube,
};

struct CurveRequest {
    CurveKind kind = CurveKind::Discount;
    MarketIndex market_index;

    friend bool operator==(const CurveRequest&, const CurveRequest&) = default;
};

/// For the surface or cube.
CurveRequest request_for(const CalibrationSource& source);

struct FixingRequest {
    MarketIndex market_index;
    Date date;
    /// Whether the request succeeds without it.
    bool optional = false;
};

/// Amounts in `currency` will be valued. The request fails if they cannot be converted into a `target`.
struct CurrencyRequest {
    Currency currency{};
    std::optional<Currency> target;
};

/// All that one valuation needs of a market. The lists are answered in order, and may repeat an entry.
struct MarketDataRequest {
    std::vector<CurveRequest> curves;
    std::vector<FixingRequest> fixings;
    std::vector<CurrencyRequest> currencies;
    std::vector<PricerInstrumentType> pricer_configurations;
    /// Asks for its basket, unless it is null. Its source must be among the curves.
    const ModelCalibrationConfiguration* calibration = nullptr;

    /// Unless it is there already.
    void add_curve(CurveKind kind, const MarketIndex& index);

    /// The discount curves that the policy was configured with, then the one that it chooses for the target. A policy
    /// that refuses the target is left to say so when the trade is valued.
    void add_policy_curves(const DiscountPolicy& policy, const DiscountTarget& target);

    /// Those that `coupon_fixing` reads on a market that anchors its fixings.
    Result<> add_past_fixings(const IndexedCoupon& coupon, Date evaluation_date);
};

}  // namespace dravik
