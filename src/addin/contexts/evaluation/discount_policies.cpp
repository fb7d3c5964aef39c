/*
 * Turns a two-column table into a discount policy that maps currencies to curve indices. The table
 * is split into rows of two cells, the first row is tested for a header, and the rest are added
 * one by one to a map that the policy then takes over. The first bad row ends the reading.
 */
#include "addin/contexts/evaluation/discount_policies.hpp"

#include <map>
#include <memory>
#include <span>
#include <utility>

#include "addin/xl/text_inputs.hpp"

namespace dravik::addin {
namespace {

using Row = std::vector<InputCell>;

WorksheetResult<bool> is_header(const Row& row) {
    // The first cell decides: "Currency" makes the row a header, and its second cell must then be
    // "Index" or the table is refused. A row that starts with "USD" is data.
    if (!row[0].text() || normalize_header_name(*row[0].text()) != "currency") return false;
    DRAVIK_TRY(const std::string_view second, read_text_cell(row[1], "mapping header"));
    if (normalize_header_name(second) != "index") return refuse("discount mapping headers must be Currency, Index");
    return true;
}

WorksheetResult<> add_mapping(std::map<Currency, MarketIndex>& curves, const Row& row) {
    DRAVIK_TRY(const std::string_view code, read_text_cell(row[0], "discount currency"));
    DRAVIK_TRY(const Currency currency, parse_currency_input(code));
    // Checked before the index is read, so a repeated currency is refused whatever stands beside
    // it.
    if (curves.contains(currency)) return refuse("duplicate discount mapping for {}", currency);

    DRAVIK_TRY(const std::string_view name, read_text_cell(row[1], "discount curve index"));
    if (name.empty()) return refuse("discount curve index cannot be blank");
    DRAVIK_TRY(MarketIndex index, parse_market_index_input(name));
    curves.emplace(currency, std::move(index));
    return {};
}

}  // namespace

WorksheetResult<SharedDiscountPolicy> read_discount_mapping(InputGrid table, bool prefer_instrument_index) {
    DRAVIK_TRY(const InputGrid rows, split_table_columns(std::move(table), 2, "discount mappings (Currency, Index)"));
    DRAVIK_TRY(const bool has_header, rows.empty() ? false : is_header(rows.front()));

    std::map<Currency, MarketIndex> curves;
    for (const Row& row : std::span(rows).subspan(has_header ? 1 : 0))
        DRAVIK_CHECK(add_mapping(curves, row));
    // A header with no rows below it counts as an empty mapping too.
    if (curves.empty() && !prefer_instrument_index)
        return refuse("fixed-income policy requires a currency/index mapping");
    return std::make_shared<const FixedIncomeDiscountPolicy>(std::move(curves), prefer_instrument_index);
}

}  // namespace dravik::addin
