#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "addin/registry/call_numbering.hpp"
#include "addin/registry/cell_area.hpp"
#include "addin/registry/cell_holdings.hpp"
#include "addin/xl/cell_id.hpp"

namespace dravik::addin {

/// A name that a cell was refused, and the cell that defined it then; or a name that its call found free, or its own,
/// before the call failed for another reason, and so would be refused once another cell defines it.
struct Refusal {
    std::string key;
    /// None for a name that was free.
    std::optional<CellId> holder;
    /// The registry's count of calls begun when the refusal was made.
    std::uint64_t calls_when_made = 0;
    /// The holder's sheet has been renamed since, so that the refusal names a place that is no longer the holder's.
    bool holder_renamed = false;
};

/// Digests of what Excel shows at a tracked cell's place, which a pass at rest compares with every cell's: kept as the
/// texts that they digest change, and first in the cell, so that the pass reads little of each.
struct PlaceDigests {
    /// Of `present_formula`, none where it is not known or the cell's last call could not read it.
    std::optional<std::size_t> formula;
    /// The characters of that formula.
    std::size_t formula_size = 0;
    /// Of `shown_handle`.
    std::optional<std::size_t> handle;
    /// Of what `shown_until_called` holds, 0 for what is no text.
    std::optional<std::size_t> until_called;
    /// Of the formula's shape, as `formula_shape` gives it, where `formula` is known: another cell's formula that Excel
    /// rewrote can read as this one only where the shapes are the same.
    std::optional<std::size_t> shape;
};

/// A cell is tracked from its first call until it is forgotten, even while it holds nothing: the engine may have jobs
/// for it, which must go when its formula does.
struct TrackedCell {
    PlaceDigests digests;
    /// Its last call, which its formula is, failed: Excel shows an error there, alike for every such cell, so that
    /// only its label tells it apart.
    bool shows_an_error = false;
    /// The label that a pass gave it through Excel's Range.ID while it showed an error, 0 for none. Excel keeps the
    /// label with the cell wherever it moves, and drops it as the cell is cleared or deleted, so that it tells two
    /// cells apart that show the same error.
    std::uint64_t label = 0;
    /// As of its last call that could read it, or as read outside a call since; none when not known.
    std::optional<std::string> formula;
    /// The formula was read outside a call, in the A1 style, and no call has read it since.
    bool formula_learned = false;
    /// No formula is learned for the cell until a call reads one: a change has named it while its formula was not
    /// known, and may have been its edit, or Excel could not show its formula outside a call either.
    bool learns_no_formula = false;
    /// Its last call could not read its formula, hidden on a protected sheet, and took `formula` for it. An edit made
    /// while Excel's events were off goes unheard, so the call may have run another, which the timer's pass learns.
    bool formula_unread = false;
    /// A formula of another shape than the one that its last call was taken to run has been read outside a call
    /// since: an edit that went unheard, which the call may have run. The engine's jobs of the cell may be those of
    /// the formula that it replaced, so its next call counts as one with another formula.
    bool formula_replaced_unheard = false;
    /// What Excel shows at its place, read outside a call since its last call: `formula` as Excel has rewritten it for
    /// a renamed sheet, or for rows and columns that came and went, or written in another form. None where Excel is
    /// known to show `formula` itself.
    std::optional<std::string> shown_formula;
    std::optional<std::string> message;
    /// A digest of what its last call answered, error and message included; none before its first answer.
    std::optional<std::size_t> answer;
    /// The handle that its last call answered, where its formula is that one call, so that Excel shows the handle in
    /// the cell and in no other: what tells the cell apart from a neighbour of the same formula.
    std::optional<std::string> shown_handle;
    /// What Excel showed at its place, none for what is no text, when a pass found that the place may hold another
    /// cell, took the cell to stay there and had Excel calculate it again: until its next call, whatever that answers,
    /// the place is as it was while it shows that. It goes with the cell where Excel moves it, as the value does.
    std::optional<std::optional<std::string>> shown_until_called;
    CallNumbering numbering;
    /// The registry's count of calls begun, its last call included.
    std::uint64_t calls_at_last_call = 0;
    CellHoldings holdings;
    bool awaits_sweep = false;
    /// What its present evaluation was refused, since other cells defined it, and the names that it found free and
    /// yet failed.
    std::vector<Refusal> refusals;
};

using TrackedCells = std::map<CellId, TrackedCell>;

/// As the workbook holds it now, as far as the registry knows; none when that is not known.
const std::optional<std::string>& present_formula(const TrackedCell& cell);

/// A digest of a text that Excel shows, to tell it from others without keeping it.
inline std::size_t text_digest(std::string_view text) {
    return std::hash<std::string_view>()(text);
}

/// The digests of the shapes of the formulas last taken, by the digests of their texts: in R1C1 style a block filled
/// down shows one text at every row, whose shape is then worked out once.
class RecentShapes {
public:
    std::size_t digest_of_shape(std::size_t formula_digest, std::string_view formula);

private:
    struct Shape {
        std::size_t formula = 0;
        std::size_t shape = 0;
        bool is_taken = false;
    };
    std::array<Shape, 64> shapes_{};
};

/// What Excel shows at its place, or the formula that it holds, has changed.
void keep_place_digests(TrackedCell& cell, RecentShapes& shapes);

/// How many times, in any table, a tracked cell's digests were kept anew: what was read of the tracked cells' digests
/// holds while this stays, and their places while the table's places revision does.
std::uint64_t digests_kept_anywhere();

/// In order, each once. The cost follows the cells tracked in the areas' rows, not the areas' size.
std::vector<CellId> collect_cells_in_areas(const TrackedCells& cells, SheetId sheet, std::span<const CellArea> areas);

}  // namespace dravik::addin
