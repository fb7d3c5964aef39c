/*
 * Makes the statements that edit two blocks of repeated lines in a workbook, one filled down and
 * one filled across, and keeps a model of what each then holds. A change updates lines_ or shared_
 * and returns the statements for the same change, so workbook and model agree only while the
 * statements are run in the order returned. The public changes draw their counts and places and
 * are put together from write, insert, remove and move; some turn to another change when the block
 * is empty or full. Lines count from 0 in the model and from 1 in the addresses.
 */
#include "tests/soak/blocks.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "dravik/core/format.hpp"
#include "host/formulas/address.hpp"
#include "tests/soak/desk.hpp"

// The layouts of the blotter filled down and of the scenarios filled across, and the statements of each change of their
// lines. The lines are kept by their present places, so that a change of lines moves them and nothing else.
namespace dravik::soak {
namespace {

using Choices = std::vector<std::string>;

// The content must hold no quote of its own, as none is doubled here.
std::string text(std::string_view content) {
    return formatted("\"{}\"", content);
}

/// Set before the layouts are first made; 0 for the small blotter.
std::int32_t blotter_lines = 0;
// Once set, size_blotter refuses, since the layouts read blotter_lines a single time.
bool layouts_made = false;

// The formula makers capture nothing, because BlockLayout stores plain function pointers; whatever
// varies by line has to come through LineCells.
std::vector<BlockLayout> all_layouts() {
    // Every line's contexts, curves and policies are named by the line's name cell, and its readers read its own
    // context, or the blotter's shared one, which stands where no line's change reaches it.
    BlockLayout blotter{
        .sheet = "Blotter",
        .down = true,
        .lowest = 2,
        .highest = 15,
        .spare = 29,
        .width = 9,
        .name = 0,
        .rate = 2,
        .formulas =
            {
                {1,
                 [](const LineCells& at) {
                     return formatted(R"(VJ.CONTEXT.CREATE({}, Quotes!$B$1, "USD", "SOFR"))", at(0));
                 }},
                {3,
                 [](const LineCells& at) {
                     // Places 3, 4 and 7 all take the context from place 1, so the readers at 4
                     // and 7 hold no cell reference to the one that adds the curve.
                     return formatted(R"(VJ.CONTEXT.ADD.CURVE({}, "SOFR", $A$1, {}))", at(1), at(2));
                 }},
                {4, [](const LineCells& at) { return formatted(R"(VJ.CURVE.GET({}, "SOFR"))", at(1)); }},
                {5, [](const LineCells& at) { return formatted("VJ.CURVE.DISCOUNT({}, $B$1)", at(4)); }},
                {6, [](const LineCells&) { return std::string("VJ.CONTEXT.QUOTE($C$1, $A$1)"); }},
                {7, [](const LineCells& at) { return formatted("VJ.CONTEXT.QUOTE({}, $A$1)", at(1)); }},
                {8,
                 [](const LineCells& at) { return formatted(R"(VJ.DISCOUNT.POLICY.CSA({}, "USD", "SOFR"))", at(0)); }},
            },
        .shared =
            {
                {"A1",
                 [](Draw& draw) {
                     return text(draw.pick(Choices{"OIS_USD_SOFR_5Y", "OIS_USD_SOFR_7Y"}));
                 }},
                {"B1", [](Draw& draw) { return text(formatted("20{}-03-12", 26 + draw.below(5))); }},
                {"C1",
                 [](Draw&) { return std::string(R"(VJ.CONTEXT.CREATE("blotter", Quotes!$B$1, "USD", "SOFR"))"); }},
                {"D1", [](Draw& draw) { return formatted("VJ.CONTEXT.ADD.QUOTE(C1, $A$1, {})", rate(draw)); }},
            },
        .prefix = "b",
        .area = "A1:I20",
    };
    if (blotter_lines > 0) {
        // As the small one, shifted: the spare line lies 14 beyond the last, and the area covers 5 lines beyond it.
        blotter.highest = blotter.lowest + blotter_lines - 1;
        blotter.spare = blotter.highest + 14;
        blotter.area = formatted("A1:I{}", blotter.highest + 6);
        blotter.filled = blotter_lines - 10;
        blotter.has_failing_lines = true;
    }
    BlockLayout scenarios{
        .sheet = "Scenarios",
        .down = false,
        .lowest = 1,
        .highest = 11,
        .spare = 19,
        .width = 9,
        .name = 0,
        .rate = 2,
        .formulas =
            {
                {1,
                 [](const LineCells& at) { return formatted(R"(VJ.CONTEXT.CREATE({}, $A$2, "USD", "SOFR"))", at(0)); }},
                {3,
                 [](const LineCells& at) {
                     return formatted(R"(VJ.CONTEXT.ADD.CURVE({}, "SOFR", Quotes!$D$3, {}))", at(1), at(2));
                 }},
                {4, [](const LineCells& at) { return formatted(R"(VJ.CURVE.GET({}, "SOFR"))", at(1)); }},
                {5, [](const LineCells& at) { return formatted("VJ.CURVE.DISCOUNT({}, $A$6)", at(4)); }},
                {6,
                 [](const LineCells& at) {
                     return formatted(R"(VJ.DISCOUNT.POLICY.FIXED.INCOME({}, "USD", "SOFR"))", at(0));
                 }},
                {7, [](const LineCells& at) { return formatted("VJ.CONTEXT.QUOTE({}, Quotes!$D$3)", at(1)); }},
                {8, [](const LineCells&) { return std::string("VJ.CONTEXT.QUOTE(Blotter!$C$1, Blotter!$A$1)"); }},
            },
        .shared =
            {
                {"A2",
                 [](Draw& draw) {
                     return text(draw.pick(Choices{"2025-03-10", "2025-03-11", "2025-04-10", "2025-06-02"}));
                 }},
                // Within the two years of the curve's one quote.
                {"A6",
                 [](Draw& draw) {
                     return text(draw.pick(Choices{"2025-09-15", "2026-03-16", "2026-09-15"}));
                 }},
            },
        .prefix = "s",
        .area = "A1:N9",
    };
    return {std::move(blotter), std::move(scenarios)};
}

}  // namespace

// The least size, 12, still leaves 2 lines filled at the start.
void size_blotter(std::int32_t lines) {
    if (layouts_made || lines < 12)
        throw std::logic_error("a blotter is sized before its first use, to 12 lines or more");
    blotter_lines = lines;
}

const std::vector<BlockLayout>& block_layouts() {
    // Built once and kept to the program's end, so the pointer that a FilledBlock keeps to one of
    // these layouts stays valid.
    static const std::vector<BlockLayout> layouts = [] {
        layouts_made = true;
        return all_layouts();
    }();
    return layouts;
}

std::string FilledBlock::address(std::int32_t line, std::size_t place) const {
    const auto across = static_cast<std::int32_t>(place);
    if (layout_->down) return formatted("{}{}", host::column_letters(across), line + 1);
    return formatted("{}{}", host::column_letters(line), across + 1);
}

// Both ends are included: first 3 and count 2 give rows 4:5, or columns D:E.
std::string FilledBlock::lines_text(std::int32_t first, std::int32_t count) const {
    if (layout_->down) return formatted("rows {}:{}", first + 1, first + count);
    return formatted("columns {}:{}", host::column_letters(first), host::column_letters(first + count - 1));
}

FilledBlock::Line FilledBlock::new_line(Draw& draw, bool with_inputs) {
    // The empty name and rate tell write to leave those cells alone.
    if (!with_inputs) return {.formulas = all_formulas()};
    // The chance is drawn only for a layout with failing lines; other layouts spend no draw on it.
    const bool fails = layout_->has_failing_lines && draw.chance(0.1);
    // The counter only rises, so a name is not given twice within a block, even after its line is
    // deleted.
    return {text(formatted("{}{}", layout_->prefix, ++names_)), fails ? text("two percent") : rate(draw),
            all_formulas()};
}

std::string FilledBlock::write(std::int32_t at, const Line& line) {
    // Makes the line if the place was empty, and otherwise adds to what stands there.
    Line& kept = lines_[at];
    std::string statements;
    const auto written = [&](std::size_t place, const std::string& content) {
        statements += formatted("{} = {}\n", address(at, place), content);
    };
    if (!line.name.empty()) written(layout_->name, kept.name = line.name);
    if (!line.rate.empty()) written(layout_->rate, kept.rate = line.rate);
    const LineCells cells = [&](std::size_t place) { return address(at, place); };
    // Bits follow the order of the layout's formulas, not their places: a mask of 5 writes
    // formulas 0 and 2, which stand at places 1 and 4.
    for (std::size_t formula = 0; formula < layout_->formulas.size(); ++formula)
        if ((line.formulas >> formula & 1U) != 0) {
            const auto& [place, of] = layout_->formulas[formula];
            written(place, of(cells));
        }
    // Joined rather than assigned, so formulas written earlier stay recorded: a line holding 1
    // that is written with 4 holds 5.
    kept.formulas |= line.formulas;
    return statements;
}

std::string FilledBlock::insert(std::int32_t at, std::int32_t count) {
    std::map<std::int32_t, Line> moved;
    for (auto& [line, content] : lines_)
        moved.emplace(line >= at ? line + count : line, std::move(content));
    lines_ = std::move(moved);
    return formatted("insert {}\n", lines_text(at, count));
}

std::string FilledBlock::remove(std::int32_t at, std::int32_t count) {
    std::map<std::int32_t, Line> kept;
    for (auto& [line, content] : lines_)
        if (line < at || line >= at + count) kept.emplace(line >= at ? line - count : line, std::move(content));
    lines_ = std::move(kept);
    return formatted("delete {}\n", lines_text(at, count));
}

std::string FilledBlock::move(std::int32_t from, std::int32_t to) {
    if (const auto found = lines_.find(from); found != lines_.end()) {
        lines_[to] = std::move(found->second);
        lines_.erase(from);
    }
    const auto across = static_cast<std::int32_t>(layout_->width) - 1;
    if (layout_->down) return formatted("move A{0}:{1}{0} to A{2}\n", from + 1, host::column_letters(across), to + 1);
    return formatted("move {0}1:{0}{1} to {2}1\n", host::column_letters(from), across + 1, host::column_letters(to));
}

std::string FilledBlock::fill(Draw& draw) {
    std::string statements;
    for (const auto& [cell, valid] : layout_->shared)
        statements += formatted("{} = {}\n", cell, shared_[cell] = valid(draw));
    for (std::int32_t line = layout_->lowest + 1; line <= layout_->lowest + layout_->filled; ++line)
        statements += write(line, new_line(draw, true));
    return statements;
}

void FilledBlock::add_formulas(std::map<std::string, std::string>& formulas) const {
    // Shared inputs are kept as text under fixed addresses, since they stand where no change of
    // lines moves them. A cell already in the map keeps its entry.
    for (const auto& [cell, formula] : shared_)
        formulas.emplace(formatted("{}!{}", layout_->sheet, cell), formula);
    for (const auto& [line, content] : lines_) {
        const auto kept = [&](std::size_t place, const std::string& formula) {
            formulas.emplace(formatted("{}!{}", layout_->sheet, address(line, place)), formula);
        };
        if (!content.name.empty()) kept(layout_->name, content.name);
        if (!content.rate.empty()) kept(layout_->rate, content.rate);
        // Formulas are made from the line's present place, so a line moved from 3 to 5 reads row 6
        // without any stored text being rewritten.
        const LineCells cells = [&](std::size_t place) { return address(line, place); };
        for (std::size_t formula = 0; formula < layout_->formulas.size(); ++formula)
            if ((content.formulas >> formula & 1U) != 0)
                kept(layout_->formulas[formula].first, layout_->formulas[formula].second(cells));
    }
}

std::string FilledBlock::insert_and_write(Draw& draw) {
    const auto count = static_cast<std::int32_t>(1 + draw.below(2));
    // A full block shrinks instead. This cannot go back and forth with delete_lines, which returns
    // here only when the block is empty and so has room.
    if (last() + count > layout_->highest) return delete_lines(draw);
    // Runs from lowest to one past the last line: with lowest 2 and last 6 there are 6 choices, 2
    // to 7. An empty block leaves only lowest.
    const auto at =
        static_cast<std::int32_t>(layout_->lowest + draw.below(static_cast<std::size_t>(last() + 2 - layout_->lowest)));
    // Inserted first, so that the writes below land in the opened gap and not on lines about to
    // move. A new line that is skipped stays as a gap inside the block.
    std::string statements = insert(at, count);
    for (std::int32_t line = at; line < at + count; ++line)
        if (draw.chance(0.85)) statements += write(line, new_line(draw, draw.chance(0.5)));
    return statements;
}

std::string FilledBlock::delete_lines(Draw& draw) {
    if (lines_.empty()) return insert_and_write(draw);
    const auto count = static_cast<std::int32_t>(1 + draw.below(2));
    // Mostly starts at a filled line, and otherwise anywhere up to the last, where it may meet a
    // gap.
    std::int32_t at = draw.chance(0.8)
                          ? std::next(lines_.begin(), static_cast<std::ptrdiff_t>(draw.below(lines_.size())))->first
                          : static_cast<std::int32_t>(
                                layout_->lowest + draw.below(static_cast<std::size_t>(last() + 1 - layout_->lowest)));
    // Keeps the whole range within the block: with highest 15, deleting 2 from 15 starts at 14
    // instead.
    at = std::min(at, layout_->highest + 1 - count);
    return remove(at, count);
}

std::string FilledBlock::delete_and_write_again(Draw& draw) {
    if (lines_.empty()) return insert_and_write(draw);
    // Both ends are taken before the deletion, which moves the lines.
    const std::int32_t first = lines_.begin()->first;
    const std::int32_t before = last();
    std::string statements = delete_lines(draw);
    // A desk's macro fills the formulas down the block as it was, or as it is now.
    const std::int32_t end = draw.chance(0.5) ? before : last();
    for (std::int32_t line = first; line <= end; ++line)
        statements += write(line, {.formulas = all_formulas()});
    return statements;
}

std::string FilledBlock::write_and_insert(Draw& draw) {
    const auto count = static_cast<std::int32_t>(1 + draw.below(2));
    std::vector<std::int32_t> landing;
    std::vector<std::int32_t> empty;
    // The bound leaves room for the insert to push both the last line and the new one without
    // passing highest.
    for (std::int32_t line = layout_->lowest; std::max(last(), line) + count <= layout_->highest; ++line) {
        if (lines_.contains(line)) continue;
        empty.push_back(line);
        if (lines_.contains(line + count)) landing.push_back(line);
    }
    if (empty.empty()) return delete_lines(draw);
    const std::int32_t line = draw.pick(landing.empty() ? empty : landing);
    // Either a single formula, one bit of the mask, or a new line with all of them.
    const Line written = draw.chance(0.5) ? Line{.formulas = 1U << draw.below(layout_->formulas.size())}
                                          : new_line(draw, draw.chance(0.5));
    std::string statements = write(line, written);
    // Calculated, the add-in meets the new cell at its call, though it heard nothing of its writing.
    if (draw.chance(0.5)) statements += "calc\n";
    // At or before the written line, so the insert is sure to move it.
    const auto at =
        static_cast<std::int32_t>(layout_->lowest + draw.below(static_cast<std::size_t>(line + 1 - layout_->lowest)));
    return statements + insert(at, count);
}

std::string FilledBlock::sort_and_insert(Draw& draw) {
    if (lines_.size() < 2) return insert_and_write(draw);
    const auto line_at = [&](std::size_t index) {
        return std::next(lines_.begin(), static_cast<std::ptrdiff_t>(index))->first;
    };
    const std::size_t one = draw.below(lines_.size());
    // An offset of 1 to size - 1, wrapped round, never lands on the first choice: with 4 lines and
    // one at 3, it gives 0, 1 or 2.
    const std::size_t other = (one + 1 + draw.below(lines_.size() - 1)) % lines_.size();
    // Places are looked up before the moves, which would change what an index stands for.
    const std::int32_t first = line_at(one);
    const std::int32_t second = line_at(other);
    // Each move goes to a vacant place, which is why the swap needs the spare. The last move
    // empties it again; otherwise last() would answer the spare line and no insert would seem to
    // fit.
    std::string statements = move(first, layout_->spare);
    statements += move(second, first);
    statements += move(layout_->spare, second);
    const auto count = static_cast<std::int32_t>(1 + draw.below(2));
    if (last() + count > layout_->highest) return statements;
    const auto at =
        static_cast<std::int32_t>(layout_->lowest + draw.below(static_cast<std::size_t>(last() + 2 - layout_->lowest)));
    return statements + insert(at, count);
}

std::string FilledBlock::edit(Draw& draw) {
    // Of ten choices, 0 to 2 change a shared input, 3 to 6 a name and 7 to 9 a rate. With no
    // lines, a shared input is changed whatever was drawn.
    const std::size_t choice = draw.below(10);
    if (choice < 3 || lines_.empty()) {
        const auto& [cell, valid] = layout_->shared[draw.below(layout_->shared.size())];
        return formatted("{} = {}\n", cell, shared_[cell] = valid(draw));
    }
    const std::int32_t line = std::next(lines_.begin(), static_cast<std::ptrdiff_t>(draw.below(lines_.size())))->first;
    // The formula mask is left at 0, so only the name cell is written, with a number not used
    // before in this block.
    if (choice < 7) return write(line, {.name = text(formatted("{}{}", layout_->prefix, ++names_))});
    return write(line, {.rate = rate(draw)});
}

}  // namespace dravik::soak
