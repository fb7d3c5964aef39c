/*
 * Gives the JSON forms of a quote and its parts, and declares those of strikes and stores, which
 * need code of their own. A quote nests two records, its details and its levels, and a store nests
 * quotes under their identifiers. The description of the details relies on the forms of indices,
 * times and strikes, which is why those headers are included and the strike functions are declared
 * first.
 */
#pragma once

#include "dravik/core/description.hpp"
#include "dravik/core/json/reader.hpp"
#include "dravik/core/json/writer.hpp"
#include "dravik/formats/index_forms.hpp"
#include "dravik/formats/time_forms.hpp"
#include "dravik/quotes/quote.hpp"
#include "dravik/quotes/stored_quotes.hpp"
#include "dravik/quotes/strike.hpp"

namespace dravik {

/// "Atm", {"Absolute":0.025} or {"Relative":-0.005}
void write_json(json::Writer& writer, Strike strike);
// The tag decides whether a value must follow: Atm stands alone, while Absolute and Relative need
// their number.
json::Read<> read_json(json::Reader& reader, Strike& strike);

// clang-format off
constexpr auto describe(Type<QuoteDetails>) {
    using Details = QuoteDetails;
    // The fields up to the contract code and leg frequencies carry no mark, even those that only
    // some instruments use. Those from settlement_days on are marked to be omitted when empty, so
    // a quote without such conventions is written without their names. A new optional convention
    // belongs with the latter if the texts of existing quotes are to stay the same.
    return strict_record("QuoteDetails",
        field("identifier", &Details::identifier),
        field("instrument", &Details::instrument),
        field("market_index", &Details::market_index),
        field("option_strategy", &Details::option_strategy),
        field("bond_calibration_strategy", &Details::bond_calibration_strategy),
        field("fx_forward_calibration_strategy", &Details::fx_forward_calibration_strategy),
        field("vol_type", &Details::vol_type),
        field("rate", &Details::rate),
        field("price", &Details::price),
        field("coupon_rate", &Details::coupon_rate),
        field("pay_currency", &Details::pay_currency),
        field("receive_currency", &Details::receive_currency),
        field("strike", &Details::strike),
        field("maturity", &Details::maturity),
        field("tenor", &Details::tenor),
        field("vol_shift", &Details::vol_shift),
        field("currency", &Details::currency),
        field("secondary_market_index", &Details::secondary_market_index),
        field("option_expiry", &Details::option_expiry),
        field("contract_code", &Details::contract_code),
        field("index_tenor", &Details::index_tenor),
        field("pay_leg_frequency", &Details::pay_leg_frequency),
        field("receive_leg_frequency", &Details::receive_leg_frequency),
        field("settlement_days", &Details::settlement_days).omitted_when_empty(),
        field("fixed_day_counter", &Details::fixed_day_counter).omitted_when_empty(),
        field("day_counter", &Details::day_counter).omitted_when_empty(),
        field("floating_day_counter", &Details::floating_day_counter).omitted_when_empty(),
        field("pay_day_counter", &Details::pay_day_counter).omitted_when_empty(),
        field("receive_day_counter", &Details::receive_day_counter).omitted_when_empty(),
        field("yield_day_counter", &Details::yield_day_counter).omitted_when_empty(),
        field("compounding", &Details::compounding).omitted_when_empty(),
        field("frequency", &Details::frequency).omitted_when_empty());
}
// clang-format on

constexpr auto describe(Type<QuoteLevels>) {
    // The three levels are separate fields, and nothing in this form ties them together: it
    // neither derives the mid from bid and ask nor checks their order.
    return lenient_record("QuoteLevels", field("mid", &QuoteLevels::mid), field("bid", &QuoteLevels::bid),
                          field("ask", &QuoteLevels::ask));
}

// The identifier lies inside the details, so a quote can be read without the key it is stored
// under. Reading a store depends on this, as it takes the identifier from the quote.
constexpr auto describe(Type<Quote>) {
    return lenient_record("Quote", field("details", &Quote::details), field("levels", &Quote::levels));
}

/// The quotes are keyed by identifier and in byte order, so that equal stores give equal texts.
void write_json(json::Writer& writer, const StoredQuotes& quotes);

/// Goes by the identifiers inside the quotes, not by their keys, and refuses two that differ only in case.
json::Read<> read_json(json::Reader& reader, StoredQuotes& quotes);

}  // namespace dravik
