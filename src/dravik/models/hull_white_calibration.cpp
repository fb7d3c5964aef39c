/*
 * Solves, for each caplet or swaption of a basket, for the one sigma at which the Hull-White price
 * equals the market price. A quote is reduced to fixed periods, and these to an annuity, a forward
 * rate, a strike and a put on a coupon bond, none of which depends on sigma. The market volatility
 * is read after that, since the lookup needs the strike and the forward rate. All members are
 * prepared before the first is fitted, and any failure abandons the whole batch.
 */
#include "dravik/models/hull_white_calibration.hpp"

#include <algorithm>
#include <utility>
#include <variant>

#include "dravik/math/bisection.hpp"
#include "dravik/models/hull_white_options.hpp"
#include "dravik/models/mean_reversion.hpp"
#include "dravik/models/option_formulas.hpp"

namespace dravik {
namespace {

// The bounds and the tolerance serve different quantities in `fit`: sigma is sought between the
// bounds, while the tolerance is also the largest price error accepted.
constexpr Bisection sigma_search{.lower = 1e-8, .upper = 2.0, .tolerance = 1e-12, .max_iterations = 200};

struct FixedPeriod {
    double payment_time;
    double accrual;
};

/// What a caplet and a swaption both are: an option to pay a fixed rate over some periods.
struct Underlying {
    double expiry_time;
    // In order of date and never empty, since `member_of` takes the last one as the final payment.
    std::vector<FixedPeriod> periods;
};

/// A member of the basket, with all that no trial sigma changes.
struct Member {
    std::string identifier;
    OptionTerm term;
    VolatilityType volatility_type;
    double market_volatility;
    double expiry_time;
    double end_time;
    double annuity;
    double forward_rate;
    double strike;
    HullWhiteBondOption<double> bond_put;

    // The volatility is an argument, not read from the member, so that `vega` can move it. The
    // annuity turns the formula's value, a rate, into a price on a notional of 1, comparable with
    // that of `bond_put`.
    Result<double> market_price(double volatility) const {
        const auto formula = volatility_type == VolatilityType::Normal ? bachelier_price : black_price;
        DRAVIK_TRY(const double undiscounted, formula(forward_rate, strike, volatility, expiry_time));
        return annuity * undiscounted;
    }
};

Result<Underlying> annual_swap(const QuoteDetails& details, const YieldTermStructure& curve) {
    // No swaption is built from a quote that lacks either period.
    DRAVIK_TRY(const Date expiry, curve.reference_date().advance(details.option_expiry.value()));
    DRAVIK_TRY(const Date maturity, expiry.advance(details.tenor.value()));
    Underlying swap{curve.time_of(expiry), {}};
    Date start = expiry;
    // Periods run forward from the expiry, and the last is cut at the maturity: a tenor of 18M
    // gives one of 12 months and one of 6. The body runs before the test, so there is at least one
    // period.
    do {
        DRAVIK_TRY(const Date anniversary, start.advance(months(12)));
        const Date end = std::min(anniversary, maturity);
        swap.periods.push_back({curve.time_of(end), year_fraction(curve.day_counter(), start, end)});
        start = end;
    } while (start < maturity);
    return swap;
}

Result<Underlying> underlying_of(const CalibrationQuote& quote, const YieldTermStructure& curve) {
    if (const auto* const caplet = std::get_if<CapletFloorletTrade>(&quote.instrument.trade)) {
        // A caplet is taken to expire when its accrual starts and to pay when it ends.
        const double start = curve.time_of(caplet->accrual_start);
        const double end = curve.time_of(caplet->accrual_end);
        return Underlying{start, {{end, end - start}}};
    }
    if (std::holds_alternative<EuropeanSwaptionTrade>(quote.instrument.trade)) return annual_swap(quote.details, curve);
    return fail::invalid_value("extract_calibration_params: unsupported instrument type {}", quote.instrument.kind());
}

/// Complete but for its market volatility.
Result<Member> member_of(const CalibrationQuote& quote, double alpha, const YieldTermStructure& curve) {
    DRAVIK_TRY(const Underlying underlying, underlying_of(quote, curve));
    DRAVIK_TRY(const double expiry_discount, curve.discount_at_time(underlying.expiry_time));
    std::vector<JamshidianTerm<double>> terms;
    double annuity = 0.0;
    for (const auto& [payment_time, accrual] : underlying.periods) {
        DRAVIK_TRY(const double discount, curve.discount_at_time(payment_time));
        terms.push_back({accrual, decayed_time(alpha, payment_time - underlying.expiry_time), discount});
        annuity += accrual * discount;
    }

    const QuoteDetails& details = quote.details;
    const double forward_rate = (expiry_discount - terms.back().discount) / annuity;
    // A quote without a strike is taken at the money. A relative strike becomes a rate here, which
    // is why the forward rate must come first.
    const double strike = details.strike.value_or(Strike::atm()).level_at(forward_rate);
    // Until now each amount is a bare accrual, because the strike was unknown while the annuity
    // was being summed.
    for (JamshidianTerm<double>& term : terms)
        term.amount *= strike;
    // The principal joins the last coupon. With one annual period and discounts of 0.98 and 0.95
    // the forward rate is 0.03 / 0.95, about 3.16%, and a strike of 3% makes the single amount
    // 1.03.
    terms.back().amount += 1.0;
    return Member{
        .identifier = details.identifier,
        .term = {details.option_expiry.value(), details.tenor.value_or(Period{})},
        .volatility_type = details.vol_type.value_or(VolatilityType::Black),
        .expiry_time = underlying.expiry_time,
        .end_time = underlying.periods.back().payment_time,
        .annuity = annuity,
        .forward_rate = forward_rate,
        .strike = strike,
        .bond_put = {OptionType::Put, expiry_discount, std::move(terms)},
    };
}

Result<double> quoted_volatility(const Member& member, const VolatilitySource& source) {
    // The quote's type picks the pricing formula, so a volatility of the other convention would be
    // priced without an error.
    if (member.volatility_type != source.volatility_type())
        return fail::invalid_value(
            "Volatility convention mismatch for {}: quote is {} but the calibration source is {}", member.identifier,
            member.volatility_type, source.volatility_type());
    return source.volatility_at_strike(member.term, member.strike, member.forward_rate);
}

/// Of a price, by a central difference about a positive volatility.
template <class Price>
Result<double> vega(const Price& price, double volatility) {
    // Relative, so that the lower point stays positive whatever the scale: 0.2 is moved by 2e-6.
    const double bump = 1e-5 * volatility;
    DRAVIK_TRY(const double above, price(volatility + bump));
    DRAVIK_TRY(const double below, price(volatility - bump));
    return (above - below) / (2.0 * bump);
}

Result<HullWhiteCalibrationRow> fit(const Member& member, double alpha) {
    // Times sigma squared, this is the short rate's variance at expiry. With alpha 0 and 5 years
    // it is 5, and a sigma of 0.01 gives 0.0005.
    const double variance_per_sigma_squared = unit_variance(alpha, member.expiry_time);
    const auto model = [&](double sigma) { return member.bond_put.price(sigma * sigma * variance_per_sigma_squared); };
    const auto market = [&](double volatility) { return member.market_price(volatility); };

    DRAVIK_TRY(const double market_price, market(member.market_volatility));
    const auto error = [&](double sigma) {
        return model(sigma).map([&](double price) { return price - market_price; });
    };
    DRAVIK_TRY(const BisectionResult solution, bisection(sigma_search, error));
    // The value is the model's price less the market's. A narrow bracket in sigma is not enough:
    // the price itself must match.
    if (abs(solution.value) >= sigma_search.tolerance)
        return fail::solver("Hull-White calibration to {} did not converge: the price is off by {}", member.identifier,
                            solution.value);

    DRAVIK_TRY(const double model_price, model(solution.root));
    // Along the fit both prices stay equal, so sigma moves with the quoted volatility by the ratio
    // of the vegas. Vegas of 0.4 for the market and 20 for the model give 0.02: a rise of 0.01 in
    // volatility adds 0.0002 to sigma.
    DRAVIK_TRY(const double model_vega, vega(model, solution.root));
    DRAVIK_TRY(const double market_vega, vega(market, member.market_volatility));
    return HullWhiteCalibrationRow{
        .identifier = member.identifier,
        .term = member.term,
        .t = member.expiry_time,
        .big_t = member.end_time,
        .market_vol = member.market_volatility,
        .market_price = market_price,
        .model_price = model_price,
        .calibrated_sigma = solution.root,
        .forward_rate = member.forward_rate,
        .effective_strike = member.strike,
        .sigma_per_volatility = market_vega / model_vega,
    };
}

}  // namespace

Result<std::vector<HullWhiteCalibrationRow>> calibrate_hull_white(double alpha, const YieldTermStructure& curve,
                                                                  const SelectedBasket& basket,
                                                                  const StoredQuotes& quotes, QuoteLevel level) {
    DRAVIK_TRY(const std::vector<CalibrationQuote> selected, select_calibration_quotes(basket, quotes, level));
    std::vector<Member> members;
    for (const CalibrationQuote& quote : selected) {
        DRAVIK_TRY(Member member, member_of(quote, alpha, curve));
        DRAVIK_TRY(member.market_volatility, quoted_volatility(member, *basket.source));
        members.push_back(std::move(member));
    }

    std::vector<HullWhiteCalibrationRow> rows;
    for (const Member& member : members) {
        DRAVIK_TRY(HullWhiteCalibrationRow row, fit(member, alpha));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace dravik
