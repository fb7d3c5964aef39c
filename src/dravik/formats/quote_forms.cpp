/*
 * Reads and writes strikes and whole stores of quotes. A store is not read in place: its text
 * first fills a plain map, and the quotes then move one by one into a new store, which is where
 * duplicate identifiers are caught.
 */
#include "dravik/formats/quote_forms.hpp"

#include <map>
#include <string>
#include <utility>

#include "dravik/core/json/from_text.hpp"
#include "dravik/core/json/to_text.hpp"
#include "dravik/core/text.hpp"

namespace dravik {
namespace {

/// A store as it stands in a text, before its identifiers have been checked.
struct KeyedQuotes {
    Date reference_date;
    std::map<std::string, Quote> quotes;
};

// Takes the name of the real store, since the helper type is of no interest to a reader of the
// text. The field names must agree with those that write_json writes by hand.
constexpr auto describe(Type<KeyedQuotes>) {
    return lenient_record("StoredQuotes", field("reference_date", &KeyedQuotes::reference_date),
                          field("quotes", &KeyedQuotes::quotes));
}

}  // namespace

void write_json(json::Writer& writer, Strike strike) {
    if (strike.type == StrikeType::Atm)
        write_json(writer, strike.type);
    else
        write_variant(writer, to_string(strike.type), strike.value);
}

json::Read<> read_json(json::Reader& reader, Strike& strike) {
    DRAVIK_TRY(auto variant, json::VariantReader::begin(reader, enum_names<StrikeType>));
    // Sets the value to its default as well, so an Atm strike keeps nothing of what the variable
    // held before.
    strike = {.type = enum_values<StrikeType>[variant.index()]};
    if (strike.type == StrikeType::Atm) return variant.without_data();
    return variant.with_data("newtype", [&] { return read_json(reader, strike.value); });
}

void write_json(json::Writer& writer, const StoredQuotes& quotes) {
    writer.begin_object();
    write_member(writer, "reference_date", quotes.reference_date());
    writer.key("quotes");
    writer.begin_object();
    for (const Quote* quote : quotes.sorted())
        write_member(writer, quote->identifier(), *quote);
    writer.end_object();
    writer.end_object();
}

json::Read<> read_json(json::Reader& reader, StoredQuotes& quotes) {
    KeyedQuotes keyed;
    DRAVIK_CHECK(read_json(reader, keyed));
    quotes = StoredQuotes(keyed.reference_date);
    for (auto& [key, quote] : keyed.quotes) {
        // The map rules out equal keys only, so two entries with different keys can still hold the
        // same identifier. The check comes before the insertion and the move, while the quote is
        // still whole enough to name in the message.
        if (quotes.get(quote.identifier()))
            return reader.fail(
                formatted("duplicate quote identifier (case insensitive): {}", to_lower(quote.identifier())));
        quotes.insert(std::move(quote));
    }
    return {};
}

}  // namespace dravik
