#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dravik/indices/currency.hpp"
#include "dravik/instruments/date_or_tenor.hpp"

namespace dravik {

/// Settlement in cash, against the spot rate of the fixing date.
struct NonDeliverable {
    Currency settlement_currency{};
    /// Not after the delivery date.
    Date fixing_date;

    friend bool operator==(NonDeliverable, NonDeliverable) = default;
};

struct FxForwardTrade {
    static constexpr std::string_view kind = "FxForward";

    std::string identifier;
    /// In the quote currency per unit of the base currency. At least one of the two is present.
    std::optional<double> forward_price;
    std::optional<double> forward_points;
    /// Absent when the currencies are delivered.
    std::optional<NonDeliverable> non_deliverable;
    Date delivery_date;
    Currency base_currency{};
    Currency quote_currency{};
};

struct MakeFxForward {
    std::optional<std::string> identifier;
    std::optional<Currency> base_currency;
    std::optional<Currency> quote_currency;
    std::optional<double> forward_price;
    std::optional<double> forward_points;
    DateOrTenor delivery;
    std::optional<NonDeliverable> non_deliverable;
    /// Counted from the evaluation date. With `ndf_settlement_currency` it replaces `non_deliverable`.
    std::optional<Period> fixing_tenor;
    std::optional<Currency> ndf_settlement_currency;

    Result<FxForwardTrade> build() const;
    Result<FxForwardTrade> build_using(const InstrumentMarket& market) const;
};

}  // namespace dravik
