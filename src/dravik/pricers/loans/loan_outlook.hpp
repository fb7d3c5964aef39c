#pragma once

#include <optional>

#include "dravik/market/market_data_response.hpp"
#include "dravik/pricers/loans/loan_period.hpp"

namespace dravik {

/// The indices that a pricer chooses for a loan.
struct LoanIndices {
    MarketIndex discount;
    /// Present when the loan's prepayment model requires one.
    std::optional<MarketIndex> benchmark;
};

/// A loan valued up to some period.
struct LoanTally {
    /// For the lender, in the loan's currency.
    Real value;
    /// The chances that so far the borrower has not defaulted, and has not prepaid.
    Real survival = 1.0;
    Real not_prepaid = 1.0;

    /// Later periods then add nothing, and are not read.
    bool is_prepaid() const { return not_prepaid == 0.0; }
    Result<Real> finite_value() const;
};

/// What the lender expects on a period's payment date, undiscounted.
struct ExpectedFlows {
    /// The chance that the period's interest and redemption are paid.
    double performing = 0.0;
    double redemption = 0.0;
    double prepayment = 0.0;
    double recovery = 0.0;
};

/// How a market expects a loan to run off, period by period. The borrower defaults as the credit curve says and,
/// independently, prepays the whole balance on a payment date as the prepayment model says.
class LoanOutlook {
public:
    /// Refers to all its arguments.
    static Result<LoanOutlook> make(const LoanTrade& loan, const LoanIndices& indices,
                                    const MarketDataResponse& market);

    /// Before the first unpaid period. A default ahead of the advance recovers nothing.
    LoanTally opening_tally() const { return {.survival = opening_survival_}; }

    /// Periods are added in order.
    Result<ExpectedFlows> add(LoanPeriod& period, LoanTally& tally) const;

private:
    /// A curve's factors as seen from the evaluation date.
    struct RebasedCurve {
        Result<Real> at(Date date) const;

        /// Null for factors of 1.
        const CurveView* curve = nullptr;
        Real base;
    };

    LoanOutlook(const LoanTrade& loan, const LoanIndices& indices, const MarketDataResponse& market)
        : loan_(loan), indices_(indices), market_(market), today_(market.evaluation_date()) {}

    Result<> read_prepayment(LoanPeriod& period) const;
    Result<PrepaymentPeriod> prepayment_period(const Coupon& coupon) const;

    const LoanTrade& loan_;
    const LoanIndices& indices_;
    const MarketDataResponse& market_;
    Date today_;
    RebasedCurve discount_;
    RebasedCurve survival_;
    Real opening_survival_;
};

}  // namespace dravik
