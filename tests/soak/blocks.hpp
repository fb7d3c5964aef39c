#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/soak/draw.hpp"

// The desk's filled blocks: how each is laid out, and the changes of lines that a user makes to one, each with the
// statements that make it.
namespace dravik::soak {

/// The address of one of a line's cells, by its place within the line, as in A7 or D1.
using LineCells = std::function<std::string(std::size_t)>;

/// How a desk fills one block: each line (a row, or a column) holds a name, a rate and the same formulas, which read
/// the line's own cells by relative references and the block's shared inputs by absolute ones.
struct BlockLayout {
    std::string_view sheet;
    /// The lines are rows, or else columns.
    bool down = true;
    /// Counted from 0. Lines stand from `lowest` to `highest`. The shared inputs stand before `lowest`, where no line
    /// inserted or deleted moves them, and a sort passes through `spare`, which lies beyond `highest`.
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
    std::int32_t spare = 0;
    /// The cells of a line.
    std::size_t width = 0;
    std::size_t name = 0;
    std::size_t rate = 0;
    /// Each with the place that it has within the line.
    std::vector<std::pair<std::size_t, std::string (*)(const LineCells&)>> formulas;
    /// The cells that every line reads, each with what it may hold.
    std::vector<std::pair<std::string_view, std::string (*)(Draw&)>> shared;
    /// The names that the lines give their objects begin with this, so that the lines of two blocks never define one
    /// name.
    std::string_view prefix;
    /// What covers every cell that a line can reach.
    std::string area;
    /// How many lines a new desk fills.
    std::int32_t filled = 4;
    /// A line written anew fails one time in ten on a rate that is no number, as a line of a large blotter now and then
    /// does: its readers show one error, which tells none of them apart.
    bool has_failing_lines = false;
};

/// The blotter of a large desk: most of its lines filled, some of them failing, and room for more. Only before the
/// first use of the layouts.
void size_blotter(std::int32_t lines);

/// The blocks of a desk: a blotter of contexts, curves, discount factors, readers and policies filled down, and
/// scenarios of the same filled across.
const std::vector<BlockLayout>& block_layouts();

/// The lines of one filled block as the workbook holds them now. Each line's formulas are those of its present
/// place, for Excel writes a relative reference anew when its cells move, so a change of lines is followed by
/// moving the lines alone. Each change answers the statements that make it, on the block's sheet.
class FilledBlock {
public:
    explicit FilledBlock(const BlockLayout& layout) : layout_(&layout) {}

    std::string_view sheet() const { return layout_->sheet; }

    /// The shared inputs and a few lines, for a new desk.
    std::string fill(Draw& draw);

    /// Adds each cell that holds something, as "Blotter!B4", with its formula as a workbook file writes it.
    void add_formulas(std::map<std::string, std::string>& formulas) const;

    /// Lines inserted inside the block, before it or at its end, and most of the new lines written, their formulas
    /// always and their names and rates now and then.
    std::string insert_and_write(Draw& draw);
    std::string delete_lines(Draw& draw);
    /// Lines deleted, and then the formulas written again over the block as it stood before.
    std::string delete_and_write_again(Draw& draw);
    /// A formula or a line written where no line is, and lines inserted before it, which take it to where a line was.
    std::string write_and_insert(Draw& draw);
    /// Two lines swapped by cutting and pasting through the spare line, and then lines inserted.
    std::string sort_and_insert(Draw& draw);
    /// A line's name or rate, or a shared input.
    std::string edit(Draw& draw);

private:
    struct Line {
        std::string name;
        std::string rate;
        /// The layout's formulas that the line holds, a bit each in the layout's order, since a line may be written in
        /// part.
        std::uint32_t formulas = 0;
    };

    std::string address(std::int32_t line, std::size_t place) const;
    /// "rows 4:5" or "columns C:D".
    std::string lines_text(std::int32_t first, std::int32_t count) const;
    std::int32_t last() const { return lines_.empty() ? layout_->lowest - 1 : lines_.rbegin()->first; }
    std::uint32_t all_formulas() const { return (1U << layout_->formulas.size()) - 1; }
    Line new_line(Draw& draw, bool with_inputs);
    /// Writes what the line holds at the place; what it holds already stays.
    std::string write(std::int32_t at, const Line& line);
    std::string insert(std::int32_t at, std::int32_t count);
    std::string remove(std::int32_t at, std::int32_t count);
    std::string move(std::int32_t from, std::int32_t to);

    const BlockLayout* layout_;
    std::map<std::int32_t, Line> lines_;
    std::map<std::string_view, std::string> shared_;
    std::uint32_t names_ = 0;
};

}  // namespace dravik::soak
