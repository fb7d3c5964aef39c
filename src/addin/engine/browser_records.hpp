#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "addin/xl/cell_id.hpp"
#include "dravik/core/description.hpp"

// The tables and listings that the companion shows. Numbers in their texts are written as `plain_text` does.
namespace dravik::addin {

struct BrowserDetail {
    std::string label;
    std::string value;
    bool numeric = false;
};

struct BrowserView {
    std::string title;
    /// A note to show under the table.
    std::string message;
    std::vector<std::string> curves;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    /// Counted from 0.
    std::vector<std::uint64_t> numeric_columns;
    /// One list for each row, or none at all.
    std::vector<std::vector<BrowserDetail>> parameters;
    /// When there is one, all else is empty.
    std::string error;

    static BrowserView from_error(std::string message) { return {.error = std::move(message)}; }

    static BrowserView with_columns(std::string title, std::vector<std::string> columns) {
        return {.title = std::move(title), .columns = std::move(columns)};
    }
};

/// Rows and columns count from 1.
struct BrowserCell {
    SheetId sheet_id = 0;
    std::string sheet;
    std::int64_t row = 0;
    std::int64_t column = 0;
    std::string formula;

    /// With neither its sheet's name nor its formula.
    static BrowserCell at(const CellId& cell) {
        return {.sheet_id = cell.sheet, .row = std::int64_t{cell.row} + 1, .column = std::int64_t{cell.column} + 1};
    }
};

struct BrowserObjectEntry {
    std::string name;
    std::string handle;
    std::string kind;
    std::string family;
    std::uint64_t revision = 0;
    /// All that it was built from is still as it was.
    bool current_inputs = false;
    // These three are empty but for a pricing context.
    std::string evaluation_date;
    std::string snapshot_timestamp;
    std::string quote_level;
    std::vector<BrowserDetail> details;
    /// The cells that produce it.
    std::vector<BrowserCell> locations;
    /// The handles of what it was built from.
    std::vector<std::string> dependencies;
    /// The market indices of the curves that it offers to view.
    std::vector<std::string> curves;
};

constexpr auto describe(Type<BrowserDetail>) {
    return strict_record("BrowserDetail", field("label", &BrowserDetail::label), field("value", &BrowserDetail::value),
                         field("numeric", &BrowserDetail::numeric).omitted_when_empty());
}

constexpr auto describe(Type<BrowserView>) {
    using View = BrowserView;
    return strict_record("BrowserView", field("title", &View::title), field("message", &View::message),
                         field("curves", &View::curves), field("columns", &View::columns), field("rows", &View::rows),
                         field("numeric_columns", &View::numeric_columns).omitted_when_empty(),
                         field("parameters", &View::parameters), field("error", &View::error));
}

constexpr auto describe(Type<BrowserCell>) {
    using Cell = BrowserCell;
    return strict_record("BrowserCell", field("sheet_id", &Cell::sheet_id), field("sheet", &Cell::sheet),
                         field("row", &Cell::row), field("column", &Cell::column), field("formula", &Cell::formula));
}

constexpr auto describe(Type<BrowserObjectEntry>) {
    using Entry = BrowserObjectEntry;
    return strict_record(
        "BrowserObjectEntry", field("name", &Entry::name), field("handle", &Entry::handle), field("kind", &Entry::kind),
        field("family", &Entry::family), field("revision", &Entry::revision),
        field("current_inputs", &Entry::current_inputs), field("evaluation_date", &Entry::evaluation_date),
        field("snapshot_timestamp", &Entry::snapshot_timestamp), field("quote_level", &Entry::quote_level),
        field("details", &Entry::details), field("locations", &Entry::locations),
        field("dependencies", &Entry::dependencies), field("curves", &Entry::curves));
}

}  // namespace dravik::addin
