/*
 * Turns worksheet grids into quotes, identifiers, FX rates and fixings, ending at the first
 * failure. Quotes given as separate arguments are first joined by read_quote_columns into the same
 * kind of grid that a single table would be, and read_curve_quote_inputs then tells a bare
 * identifier list from a quote table by the width of its rows. Quote tables and fixings share
 * data_rows, which drops an optional header. Repeated quotes, FX pairs and fixings are refused,
 * not overwritten.
 */
#include "addin/contexts/market_input_tables.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

#include "addin/xl/curve_inputs.hpp"
#include "addin/xl/text_inputs.hpp"
#include "dravik/quotes/quote_identifier.hpp"

namespace dravik::addin {
namespace {

using Row = std::vector<InputCell>;
using Headers = std::span<const std::string_view>;

// The order matters: a column's position here picks its label in messages and, less one, its slot
// in read_quote_levels. Narrower tables use a prefix of it.
constexpr auto quote_headers = names("Identifier", "Mid", "Bid", "Ask");
constexpr auto fixing_headers = names("Market index", "Date", "Value");

// Both sides are normalized before they are compared. A cell without text, such as a number, is no
// header.
bool is_header(const InputCell& cell, std::string_view header) {
    return cell.text() && normalize_header_name(*cell.text()) == normalize_header_name(header);
}

bool is_blank_row(const Row& row) {
    return std::ranges::all_of(row, &InputCell::is_blank);
}

/// The rows that are neither blank nor the header. Each has one cell for each of the headers.
WorksheetResult<InputGrid> data_rows(const InputGrid& table, Headers headers, std::string_view name) {
    DRAVIK_TRY(InputGrid rows, split_table_columns(table, headers.size(), name));
    // The whole row has to match, so a row with one unfamiliar heading stays and is read as data.
    // Blank rows are already gone, so a header may stand below some of them.
    if (!rows.empty() && std::ranges::equal(rows.front(), headers, is_header)) rows.erase(rows.begin());
    return rows;
}

// Expects two to four cells, which read_quotes_table ensures. Cells 1, 2 and 3 fill slots 0, 1 and
// 2, and a blank or missing one stays empty: an identifier followed by blank, 99.5 and 100.5 has
// no mid, a bid of 99.5 and an ask of 100.5.
WorksheetResult<QuoteLevels> read_quote_levels(const Row& row) {
    std::array<std::optional<double>, 3> sides;
    for (std::size_t column = 1; column < row.size(); ++column) {
        if (row[column].is_blank()) continue;
        DRAVIK_TRY(sides.at(column - 1), read_number_cell(row[column], quote_headers.at(column)));
    }
    return QuoteLevels{sides[0], sides[1], sides[2]};
}

WorksheetResult<std::vector<std::string>> read_identifier_column(const InputGrid& table) {
    DRAVIK_TRY(const InputGrid rows, split_table_columns(table, 1, "identifiers"));
    std::vector<std::string> identifiers;
    for (const Row& row : rows) {
        DRAVIK_TRY(const std::string_view identifier, read_text_cell(row[0], "quote identifier"));
        identifiers.emplace_back(identifier);
    }
    // An empty column is a valid answer, so the check of the list as a whole is passed over for
    // it.
    if (!identifiers.empty()) DRAVIK_CHECK(validate_curve_quote_identifiers(identifiers));
    return identifiers;
}

WorksheetResult<Currency> read_currency_cell(const InputCell& cell, std::string_view name) {
    return read_text_cell(cell, name).and_then(parse_currency_input);
}

}  // namespace

WorksheetResult<InputGrid> read_quote_columns(const Call& call) {
    // The arguments are joined in the order of quote_headers, which the readers of the table rely
    // on.
    DRAVIK_TRY(InputGrid table, read_aligned_columns({call["identifiers"], call["mid"], call["bid"], call["ask"]}));
    // An argument counts as omitted when it has no cells or a single blank one. A range of several
    // blank cells counts as given.
    const auto is_omitted = [&](std::string_view side) {
        const EngineValue::Cells cells = call[side].value.cells();
        return cells.empty() || (cells.size() == 1 && cells.front().is_blank());
    };
    // Cutting the rows to one cell is what makes read_curve_quote_inputs take them for a list of
    // identifiers and not for quotes without levels.
    if (is_omitted("mid") && is_omitted("bid") && is_omitted("ask")) {
        for (Row& row : table)
            row.resize(1);
    } else if (!table.empty() && is_header(table[0][0], quote_headers[0])) {
        // A side that is not given has no header of its own, and must not make the header row look like data.
        for (std::size_t column = 1; column < quote_headers.size(); ++column)
            if (table[0][column].is_blank()) table[0][column] = quote_headers[column];
    }
    return table;
}

WorksheetResult<StoredQuotes> read_quotes_table(Date reference_date, const InputGrid& table) {
    StoredQuotes quotes(reference_date);
    // Also true of a table with no rows, so front() below has a row to look at.
    if (std::ranges::all_of(table, is_blank_row)) return quotes;
    const std::size_t width = table.front().size();
    if (width < 2 || width > quote_headers.size())
        return refuse("quotes must have Identifier/Mid columns and optional Bid/Ask columns");

    // The header is cut to the table's width, so a table of two columns needs just Identifier and
    // Mid in its first row.
    DRAVIK_TRY(const InputGrid rows, data_rows(table, Headers(quote_headers).first(width), "quotes"));
    for (const Row& row : rows) {
        DRAVIK_TRY(const std::string_view identifier, read_text_cell(row[0], "quote identifier"));
        DRAVIK_TRY(QuoteDetails details, parse_quote_identifier(identifier));
        // Looked up before the insertion, so a repeated identifier is reported and neither row
        // silently wins.
        if (quotes.get(identifier)) return refuse("duplicate quote identifier: {}", identifier);
        DRAVIK_TRY(const QuoteLevels levels, read_quote_levels(row));
        quotes.insert({std::move(details), levels});
    }
    return quotes;
}

WorksheetResult<CurveQuoteInputs> read_curve_quote_inputs(Date reference_date, const InputGrid& table) {
    CurveQuoteInputs inputs{.quotes = StoredQuotes(reference_date)};
    // A table without rows passes this test too and gives an empty list with an empty store.
    if (std::ranges::all_of(table, [](const Row& row) { return row.size() == 1; })) {
        DRAVIK_TRY(inputs.identifiers, read_identifier_column(table));
        return inputs;
    }
    DRAVIK_TRY(inputs.quotes, read_quotes_table(reference_date, table));
    // Sorted order makes the list independent of how the rows were arranged on the sheet.
    for (const Quote* quote : inputs.quotes.sorted())
        inputs.identifiers.push_back(quote->identifier());
    return inputs;
}

WorksheetResult<std::vector<FxRateRecord>> read_fx_table(const InputGrid& table) {
    DRAVIK_TRY(const InputGrid rows, split_table_columns(table, 3, "FX arrays"));
    std::vector<FxRateRecord> records;
    // Serves just to detect repeated pairs: its insert answers with something when the pair was
    // already there. The records themselves keep the order of the rows.
    FxStore seen;
    for (const Row& row : rows) {
        DRAVIK_TRY(const Currency base, read_currency_cell(row[0], "base currency"));
        DRAVIK_TRY(const Currency quote, read_currency_cell(row[1], "quote currency"));
        DRAVIK_TRY(const double rate, read_number_cell(row[2], "FX rate"));
        // Zero is refused along with negative rates, before the pair is noted as seen.
        if (rate <= 0.0) return refuse("FX rate must be positive");
        if (seen.insert(base, quote, rate)) return refuse("duplicate FX pair");
        records.push_back({base, quote, rate});
    }
    return records;
}

WorksheetResult<FixingStore> read_fixings_table(const InputGrid& table) {
    DRAVIK_TRY(const InputGrid rows, data_rows(table, fixing_headers, "fixings"));
    FixingStore fixings;
    for (const Row& row : rows) {
        DRAVIK_TRY(const std::string_view index_text, read_text_cell(row[0], "market index"));
        if (index_text.empty()) return refuse("market index must not be blank");
        DRAVIK_TRY(const MarketIndex index, parse_market_index_input(index_text));
        DRAVIK_TRY(const Date date, read_text_cell(row[1], "fixing date").and_then(parse_iso_date));
        DRAVIK_TRY(const double value, read_number_cell(row[2], "fixing value"));
        // An index may recur on other dates; the pair of index and date is what must be unique.
        if (fixings.find(index, date)) return refuse("duplicate fixing: {} on {}", index, date);
        fixings.insert(index, date, value);
    }
    return fixings;
}

}  // namespace dravik::addin
