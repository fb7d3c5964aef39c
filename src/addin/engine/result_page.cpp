/*
 * Turns an engine value into one page of rows for display, together with the total row count that
 * paging needs. A browser view is copied with its rows and parameters cut to the page, an array is
 * read as a table whose first row holds the column names, and a single number becomes a table of
 * one cell. Any other value gives the view that says the result is unavailable.
 */
#include "addin/engine/result_page.hpp"

#include <algorithm>
#include <span>

namespace dravik::addin {
namespace {

constexpr std::size_t rows_that_decide_alignment = 256;

BrowserView pricing_results(std::vector<std::string> columns) {
    return BrowserView::with_columns("Pricing results", std::move(columns));
}

BrowserView unavailable() {
    return BrowserView::from_error("The requested result is unavailable.");
}

template <class Row>
std::vector<Row> some_of(const std::vector<Row>& rows, std::uint64_t first, std::uint64_t count) {
    // Both limits are clamped, since `subspan` and `first` must stay within the span. Of 10 rows,
    // a page from 8 with a count of 5 has 2 rows, and a page from 12 is empty.
    const auto rest = std::span(rows).subspan(std::min(first, rows.size()));
    const auto page = rest.first(std::min(count, rest.size()));
    return {page.begin(), page.end()};
}

ResultPage page_of_view(const BrowserView& view, std::uint64_t first_row, std::uint64_t row_count) {
    return {{view.title, view.message, view.curves, view.columns, some_of(view.rows, first_row, row_count),
             view.numeric_columns, some_of(view.parameters, first_row, row_count), view.error},
            view.rows.size()};
}

std::vector<std::string> texts_of_row(const EngineValue::Array& table, std::size_t row) {
    const EngineValue::Cells cells = table.cells();
    std::vector<std::string> texts;
    // The cells lie row by row: with 3 columns, row 2 and column 1 is cell 7.
    for (std::size_t column = 0; column < table.columns; ++column)
        texts.push_back(cells[row * table.columns + column].to_text());
    return texts;
}

bool is_numeric(const EngineValue::Array& table, std::size_t column) {
    const EngineValue::Cells cells = table.cells();
    // Row 0 holds the column name and is skipped. One number among the rows examined is enough,
    // even if the others are text.
    for (std::size_t row = 1; row < table.rows && row <= rows_that_decide_alignment; ++row)
        if (cells[row * table.columns + column].number()) return true;
    return false;
}

ResultPage page_of_table(const EngineValue::Array& table, std::uint64_t first_row, std::uint64_t row_count) {
    // The heading is not counted, so 5 rows give 4. Raising the count to at least 1 keeps an empty
    // table from wrapping round below zero.
    const std::size_t total_rows = std::max<std::size_t>(table.rows, 1) - 1;
    if (table.columns == 0) return {unavailable(), total_rows};
    BrowserView view = pricing_results(table.rows > 0 ? texts_of_row(table, 0) : std::vector<std::string>());
    // Comparing the difference avoids the sum `first_row + row_count`, which could overflow for a
    // very large count.
    for (std::uint64_t row = first_row; row < total_rows && row - first_row < row_count; ++row)
        view.rows.push_back(texts_of_row(table, row + 1));
    // Judged from the start of the table and not from the page, so a column keeps its alignment
    // from page to page.
    for (std::size_t column = 0; column < table.columns; ++column)
        if (is_numeric(table, column)) view.numeric_columns.push_back(column);
    return {std::move(view), total_rows};
}

}  // namespace

ResultPage build_result_page(const EngineValue& value, std::uint64_t first_row, std::uint64_t row_count) {
    if (const BrowserView* view = value.browser()) return page_of_view(*view, first_row, row_count);
    if (const EngineValue::Array* table = value.array()) return page_of_table(*table, first_row, row_count);
    if (!value.number()) return {unavailable(), 1};
    BrowserView view = pricing_results({"Value"});
    view.rows = {{value.to_text()}};
    view.numeric_columns = {0};
    return {std::move(view), 1};
}

}  // namespace dravik::addin
