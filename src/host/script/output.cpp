/*
 * Lays out an evaluated expression either as an aligned table or as one line of JSON. Both forms
 * take the grid's values row by row and find messages by the same running index: in three columns,
 * index 4 is row 1, column 1, counted from 0.
 */
#include "host/script/output.hpp"

#include <algorithm>
#include <vector>

#include "dravik/core/format.hpp"
#include "dravik/core/text.hpp"
#include "dravik/core/utf16.hpp"
#include "host/script/json_values.hpp"

namespace dravik::host {
namespace {

std::vector<std::size_t> column_widths(const Grid& grid) {
    std::vector<std::size_t> widths(grid.columns);
    for (std::size_t i = 0; i < grid.values.size(); ++i)
        widths[i % widths.size()] = std::max(widths[i % widths.size()], utf16_length(shown_text(grid.values[i])));
    return widths;
}

/// Numbers to the right, all else to the left.
std::string aligned(const Value& value, std::size_t width) {
    const std::string text = shown_text(value);
    // The width must not be less than the text's length, or the unsigned difference would wrap;
    // column_widths takes the maximum over the same texts.
    const std::string padding(width - utf16_length(text), ' ');
    return std::holds_alternative<double>(value) ? padding + text : text + padding;
}

}  // namespace

std::string plain_form(const Printed& printed) {
    const std::vector<Value>& values = printed.grid.values;
    const std::vector<std::size_t> widths = column_widths(printed.grid);
    std::string form = formatted("{}{}", printed.reference, values.size() == 1 ? "" : "\n");
    for (std::size_t first = 0; first < values.size(); first += widths.size()) {
        std::string line;
        std::string remarks;
        for (std::size_t column = 0; column < widths.size(); ++column) {
            line += "  " + aligned(values[first + column], widths[column]);
            if (const auto message = printed.messages.find(first + column); message != printed.messages.end())
                remarks += "  " + message->second;
        }
        // Trimming drops the last column's padding where no message follows.
        form.append(trim_end(line + remarks)).append("\n");
    }
    return form;
}

std::string json_form(const Printed& printed) {
    const Grid& grid = printed.grid;
    Json line{{"ref", printed.reference}, {"value", json_of(grid.values.front())}};
    // Outside a range only the first value and the first message are written.
    if (!printed.is_range) {
        if (!printed.messages.empty()) line["message"] = printed.messages.begin()->second;
        return text_of(line) + '\n';
    }
    // Replaces the single value by an array of rows. Indexing one past the end adds a row, and
    // push_back turns its null into an array.
    Json& rows = line["value"] = Json::array();
    for (std::size_t i = 0; i < grid.values.size(); ++i)
        rows[i / grid.columns].push_back(json_of(grid.values[i]));
    // Beside the values, in their shape, so that a reader finds a cell's message where it finds the cell.
    if (!printed.messages.empty()) {
        // A new member may move the others in an ordered object, so `rows` must not be used after
        // this.
        Json& messages = line["messages"] = Json::array();
        for (std::size_t i = 0; i < grid.values.size(); ++i) {
            const auto message = printed.messages.find(i);
            messages[i / grid.columns].push_back(message == printed.messages.end() ? Json() : Json(message->second));
        }
    }
    return text_of(line) + '\n';
}

}  // namespace dravik::host
