/*
 * Builds a rate futures trade from terms that may be incomplete. `build` needs absolute dates and
 * checks the required inputs before it reads them. `build_using` works on a copy, turns its start
 * and end into dates, and hands it to `build`, so both routes pass the same checks.
 */
#include "dravik/instruments/rates/rate_futures.hpp"

#include "dravik/indices/rate_index.hpp"
#include "dravik/instruments/required_inputs.hpp"

namespace dravik {
namespace {

constexpr double default_contract_size = 2500.0;

// The market index is dereferenced without a test, so `check_required` must have passed first. A
// definition set on the maker returns before the index is resolved.
Result<RateDefinition> rate_definition_of(const MakeRateFutures& maker) {
    if (maker.rate_definition) return *maker.rate_definition;
    DRAVIK_TRY(const RateIndex index, maker.market_index->rate_index());
    return index.rate_definition();
}

}  // namespace

Result<RateFuturesTrade> MakeRateFutures::build() const {
    DRAVIK_CHECK(check_dates_resolved("MakeRateFutures", {start, end}));
    DRAVIK_CHECK(check_required({{"Identifier", identifier},
                                 {"Market index", market_index},
                                 {"Start date", start.date},
                                 {"End date", end.date},
                                 {"Futures price", futures_price}}));
    DRAVIK_TRY(const RateDefinition definition, rate_definition_of(*this));
    return RateFuturesTrade{
        .identifier = *identifier,
        .market_index = *market_index,
        .futures_price = *futures_price,
        .contract_size = contract_size.value_or(default_contract_size),
        .rate_definition = definition,
        .start_date = *start.date,
        .end_date = *end.date,
    };
}

Result<RateFuturesTrade> MakeRateFutures::build_using(const InstrumentMarket& market) const {
    MakeRateFutures dated = *this;
    DRAVIK_TRY(dated.start, resolve_date_or_tenor(start, market.evaluation_date(), "start_date"));
    // The end counts from the resolved start, so the start has to come first. From 15 January, a
    // start of 3M and an end of 3M give 15 April and 15 July before any adjustment.
    DRAVIK_TRY(dated.end, resolve_date_or_tenor(end, *dated.start.date, "end_date"));
    return dated.build();
}

}  // namespace dravik
