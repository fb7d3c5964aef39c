/*
 * Turns a two-column table of setting names and values into typed optional fields for one named
 * pricer. A constant table links a pricer and a setting name to the function that reads the cell
 * into the right field, so a row is looked up by both names and then dispatched through that
 * function pointer. Names are normalized before they are compared, while error messages quote them
 * as the user wrote them. The first bad row ends the read with an error, and no partial settings
 * are returned.
 */
#include "addin/contexts/evaluation/pricer_settings.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "addin/xl/text_inputs.hpp"

namespace dravik::addin {
namespace {

using Row = std::vector<InputCell>;

WorksheetResult<MarketIndex> read_index_cell(const InputCell& cell, std::string_view name) {
    return read_text_cell(cell, name).and_then(parse_market_index_input);
}

// A boolean cell is taken as it is, and a number only when it is exactly 0 or 1, so 0.5 or 2 is
// refused and not rounded to a switch.
WorksheetResult<bool> read_switch_cell(const InputCell& cell, std::string_view name) {
    if (cell.boolean()) return *cell.boolean();
    if (const double* number = cell.number(); number && (*number == 0.0 || *number == 1.0)) return *number == 1.0;
    return refuse("{} must be TRUE/FALSE or numeric 0/1", name);
}

// The field and its cell reader are template arguments, so each instantiation is a plain function
// whose address fits `Setting::read`.
template <auto field, auto read_cell>
WorksheetResult<> assign(PricerSettings& settings, const InputCell& cell, std::string_view name) {
    DRAVIK_TRY(settings.*field, read_cell(cell, name));
    return {};
}

struct Setting {
    std::string_view pricer;
    std::string_view name;
    WorksheetResult<> (*read)(PricerSettings&, const InputCell&, std::string_view name_as_written);
};

// Both names must be written here in normalized form, because `find_setting` compares them exactly
// with normalized input.
constexpr auto known_settings = std::to_array<Setting>({
    {"loanpricer", "refinancingbenchmarkindex", assign<&PricerSettings::refinancing_benchmark_index, read_index_cell>},
    {"loanpricer", "rebuildamortizationforfairrate",
     assign<&PricerSettings::rebuild_amortization_for_fair_rate, read_switch_cell>},
    {"closedformhullwhiteswaptionpricer", "alpha", assign<&PricerSettings::alpha, read_number_cell>},
    {"closedformhullwhiteswaptionpricer", "sigma", assign<&PricerSettings::sigma, read_number_cell>},
});

// The pointer refers into the constant table, so it stays valid and also serves as the identity of
// a setting.
const Setting* find_setting(std::string_view pricer, std::string_view name) {
    const auto found = std::ranges::find_if(
        known_settings, [&](const Setting& setting) { return setting.pricer == pricer && setting.name == name; });
    return found == known_settings.end() ? nullptr : &*found;
}

WorksheetResult<bool> is_header(const Row& row) {
    // A first row that does not start with "Setting" is data, not an error.
    if (!row[0].text() || normalize_header_name(*row[0].text()) != "setting") return false;
    DRAVIK_TRY(const std::string_view second, read_text_cell(row[1], "settings header"));
    return normalize_header_name(second) == "value";
}

}  // namespace

WorksheetResult<PricerSettings> read_pricer_settings(std::string_view pricer, InputGrid table) {
    DRAVIK_TRY(const InputGrid rows, split_table_columns(std::move(table), 2, "pricer settings"));
    DRAVIK_TRY(const bool has_header, rows.empty() ? false : is_header(rows.front()));

    PricerSettings settings;
    // Holds table entries and not names, so two spellings that normalize alike count as one
    // setting.
    std::set<const Setting*> seen;
    for (const Row& row : std::span(rows).subspan(has_header ? 1 : 0)) {
        DRAVIK_TRY(const std::string_view name, read_text_cell(row[0], "pricer setting name"));
        const Setting* setting = find_setting(normalize_header_name(pricer), normalize_header_name(name));
        if (!setting) return refuse("setting '{}' is not supported by {}", name, pricer);
        if (!seen.insert(setting).second) return refuse("duplicate pricer setting '{}'", name);
        // A blank value is skipped only after the name checks, so an unknown or repeated name is
        // refused even with nothing beside it.
        if (!row[1].is_blank()) DRAVIK_CHECK(setting->read(settings, row[1], name));
    }
    return settings;
}

}  // namespace dravik::addin
