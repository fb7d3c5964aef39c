#pragma once

#include <span>
#include <vector>

#include "dravik/ad/fwd.hpp"
#include "dravik/indices/interest_rate.hpp"
#include "dravik/pricers/bonds/settled_bond.hpp"

namespace dravik {

/// A bond's flows discounted to its settlement date at one rate, which is quoted under the given conventions.
class YieldDiscounting {
public:
    YieldDiscounting(std::span<const BondCashflow> cashflows, Date settlement_date, RateDefinition definition);

    Result<double> yield_to_maturity(double dirty_value) const;

    /// The relative fall in value per unit rise of the yield, in the yield's own compounding.
    Result<double> modified_duration(double yield) const;

private:
    struct Payment {
        double amount;
        double time;
    };

    Result<Fwd<double>> value_at(Fwd<double> yield) const;
    double lowest_yield() const;

    /// In order of time.
    std::vector<Payment> payments_;
    RateDefinition definition_;
};

}  // namespace dravik
