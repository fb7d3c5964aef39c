#include "addin/lifecycle/row_shifts.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <ranges>
#include <utility>
#include <vector>

#include "dravik/core/containers.hpp"

namespace dravik::addin {
namespace {

/// No definition: the place shows no handle of the sheet's, or one of another column, which no row moves there.
constexpr std::size_t no_definition = std::numeric_limits<std::size_t>::max();

/// What became of a tracked cell: moved by so many rows, or gone with its row.
struct Fate {
    std::int32_t rows = 0;
    bool gone = false;

    friend bool operator==(const Fate&, const Fate&) = default;
};

/// The definitions of a sheet, which show their handles, in order, and what the places read have told of them.
class Definitions {
public:
    Definitions(std::span<const CellDigest> cells, const ReadShown& read, std::size_t most_reads)
        : cells_(cells), read_(read), reads_left_(most_reads) {
        std::vector<std::pair<std::size_t, std::size_t>> shown;
        for (std::size_t index = 0; index < cells.size(); ++index) {
            const CellDigest& cell = cells[index];
            // A place taken as it showed until the cell's next call shows another cell's handle or none.
            if (cell.handle && !cell.shown_until_called) shown.emplace_back(*cell.handle, index);
        }
        std::ranges::sort(shown);
        // A handle shown twice, as after a copy of its cell, tells neither apart.
        for (auto first = shown.begin(); first != shown.end();) {
            const auto end =
                std::find_if(first, shown.end(), [&](const auto& other) { return other.first != first->first; });
            if (end - first == 1) definitions_.push_back(first->second);
            first = end;
        }
        std::ranges::sort(definitions_);
        std::vector<std::pair<std::size_t, std::size_t>> by_handle;
        by_handle.reserve(definitions_.size());
        for (std::size_t definition = 0; definition < definitions_.size(); ++definition)
            by_handle.emplace_back(*cells[definitions_[definition]].handle, definition);
        by_handle_ = SortedIndex<std::size_t>(std::move(by_handle));
        shown_.resize(definitions_.size());
        fates_.resize(definitions_.size());
    }

    std::size_t size() const { return definitions_.size(); }
    bool out_of_reads() const { return out_of_reads_; }
    bool inconsistent() const { return inconsistent_; }
    const CellId& place(std::size_t definition) const { return cells_[definitions_[definition]].cell; }
    std::size_t cell_index(std::size_t definition) const { return definitions_[definition]; }
    const std::optional<Fate>& fate(std::size_t definition) const { return fates_[definition]; }

    void settle(std::size_t definition, Fate fate) {
        std::optional<Fate>& known = fates_[definition];
        if (known && *known != fate) inconsistent_ = true;
        known = fate;
    }

    /// The definition that the place of another shows now, and that it has moved there.
    PlatformResult<std::size_t> shown_at(std::size_t definition) {
        if (const std::optional<std::size_t>& known = shown_[definition]) return *known;
        DRAVIK_TRY(const std::size_t shown, definition_at(place(definition)));
        shown_[definition] = shown;
        if (shown != no_definition) settle(shown, {place(definition).row - place(shown).row});
        return shown;
    }

    /// Whether the definition shows its handle where it would be, moved by so many rows. The definition shown there, if
    /// any, has moved there, as wherever a place is read: a handle shown at two places read leaves the shifts open.
    PlatformResult<bool> is_at(std::size_t definition, std::int32_t rows) {
        CellId moved = place(definition);
        moved.row += rows;
        if (moved.row < 0) return false;
        DRAVIK_TRY(const std::size_t shown, definition_at(moved));
        if (shown != no_definition) settle(shown, {moved.row - place(shown).row});
        return shown == definition;
    }

private:
    PlatformResult<std::size_t> definition_at(const CellId& at) {
        if (reads_left_ == 0) {
            out_of_reads_ = true;
            return no_definition;
        }
        --reads_left_;
        DRAVIK_TRY(const std::optional<std::size_t> shown, read_(at));
        if (!shown) return no_definition;
        const std::optional<std::size_t> found = by_handle_.find(*shown);
        if (!found || place(*found).column != at.column) return no_definition;
        return *found;
    }

    std::span<const CellDigest> cells_;
    const ReadShown& read_;
    std::size_t reads_left_;
    bool out_of_reads_ = false;
    bool inconsistent_ = false;
    /// Indices of the cells that define, in order.
    std::vector<std::size_t> definitions_;
    /// The definition that shows each handle.
    SortedIndex<std::size_t> by_handle_{{}};
    /// For each definition, what its place was read to show, where it was read.
    std::vector<std::optional<std::size_t>> shown_;
    std::vector<std::optional<Fate>> fates_;
};

/// A place that shows no definition, as where rows moved a line without one there, tells nothing of the span that it
/// ends: this many places beside it are read for one that does, before the span is halved.
constexpr std::size_t most_places_read_beside = 4;

/// Of the definitions after `end` up to `other`, or before it down to `other`, both left out, the nearest whose place
/// shows a definition, within `most_places_read_beside` of it; none where those show none.
PlatformResult<std::optional<std::size_t>> nearest_shown(Definitions& definitions, std::size_t end, std::size_t other) {
    const bool onwards = other > end;
    const std::size_t between = onwards ? other - end - 1 : end - other - 1;
    for (std::size_t step = 1; step <= std::min(between, most_places_read_beside); ++step) {
        const std::size_t definition = onwards ? end + step : end - step;
        DRAVIK_TRY(const std::size_t shown, definitions.shown_at(definition));
        if (shown != no_definition) return std::optional(definition);
    }
    return std::optional<std::size_t>();
}

/// Reads the places of the definitions from `first` to `last`, both read, halving the span until the definitions shown
/// at its two ends have moved alike: those between them have moved so too. An end whose place shows no definition
/// gives way to the nearest beside it that shows one; those passed over are settled with the others that no place read
/// showed.
PlatformResult<> settle_between(Definitions& definitions, std::size_t first, std::size_t last) {
    if (last <= first + 1 || definitions.out_of_reads()) return {};
    DRAVIK_TRY(const std::size_t shown_first, definitions.shown_at(first));
    DRAVIK_TRY(const std::size_t shown_last, definitions.shown_at(last));
    if (shown_first == no_definition || shown_last == no_definition) {
        const bool at_first = shown_first == no_definition;
        DRAVIK_TRY(const std::optional<std::size_t> inner,
                   nearest_shown(definitions, at_first ? first : last, at_first ? last : first));
        if (inner)
            return at_first ? settle_between(definitions, *inner, last) : settle_between(definitions, first, *inner);
    }
    if (shown_first != no_definition && shown_last != no_definition &&
        *definitions.fate(shown_first) == *definitions.fate(shown_last)) {
        for (std::size_t between = shown_first + 1; between < shown_last; ++between)
            definitions.settle(between, *definitions.fate(shown_first));
        return {};
    }
    const std::size_t middle = first + (last - first) / 2;
    DRAVIK_CHECK(definitions.shown_at(middle));
    DRAVIK_CHECK(settle_between(definitions, first, middle));
    return settle_between(definitions, middle, last);
}

/// The first of the definitions from `first` to `end` for which `holds` fails, where it holds of all before it.
template <class Holds>
PlatformResult<std::size_t> first_failing(std::size_t first, std::size_t end, const Holds& holds) {
    while (first < end) {
        const std::size_t middle = first + (end - first) / 2;
        DRAVIK_TRY(const bool held, holds(middle));
        if (held) {
            first = middle + 1;
        } else {
            end = middle;
        }
    }
    return first;
}

/// Rows deleted from `first` to before `end`.
struct DeletedRows {
    std::int32_t first;
    std::int32_t end;
};

/// The definitions that no place read has shown lie in runs between others whose moves are known: the first of a run
/// moved as the one before it, the last as the one after it, and those in the middle are gone with their rows, where
/// every row between those that moved was deleted, as the two moves tell. A run that they do not explain leaves the
/// sheet to be followed whole, and so does one after the last definition shown, which may have gone anywhere.
PlatformResult<std::optional<std::vector<DeletedRows>>> settle_the_unseen(Definitions& definitions) {
    std::vector<DeletedRows> deleted;
    for (std::size_t first = 0; first < definitions.size();) {
        if (definitions.fate(first)) {
            ++first;
            continue;
        }
        std::size_t end = first;
        while (end < definitions.size() && !definitions.fate(end))
            ++end;
        // Only a run's own definitions are taken for gone, below: those around it were shown at places read, or lie
        // between two that were.
        const Fate before = first > 0 ? *definitions.fate(first - 1) : Fate{};
        DRAVIK_TRY(const std::size_t moved_before, first_failing(first, end, [&](std::size_t definition) {
                       return definitions.is_at(definition, before.rows);
                   }));
        if (end == definitions.size()) {
            if (moved_before < end) return std::nullopt;
        } else {
            const Fate after = *definitions.fate(end);
            DRAVIK_TRY(const std::size_t moved_after,
                       first_failing(moved_before, end, [&](std::size_t definition) -> PlatformResult<bool> {
                           DRAVIK_TRY(const bool there, definitions.is_at(definition, after.rows));
                           return !there;
                       }));
            if (moved_after > moved_before) {
                // Between the last that moved as those before and the first that moved as those after, as many rows
                // as the moves differ by were deleted, and so all of them, if they are all the rows between. One taken
                // for gone in the row of one that moved tells that row apart, which the shift found then refuses.
                const std::int32_t last_kept = moved_before > 0 ? definitions.place(moved_before - 1).row : -1;
                const std::int32_t next_kept = definitions.place(moved_after).row;
                const std::int32_t rows = before.rows - after.rows;
                if (rows <= 0 || next_kept - last_kept - 1 != rows) return std::nullopt;
                deleted.push_back({last_kept + 1, next_kept});
            }
            for (std::size_t definition = moved_before; definition < end; ++definition)
                definitions.settle(definition, definition < moved_after ? Fate{.gone = true} : after);
        }
        for (std::size_t definition = first; definition < moved_before; ++definition)
            definitions.settle(definition, before);
        first = end;
    }
    return deleted;
}

/// Between two definitions next to each other that both stayed, the later moved up by as many rows as lie between
/// them: every one of those rows was deleted, with what it held, such as cells that fail and so show no handle. Fewer
/// deleted leave open which.
void note_rows_deleted_between(const Definitions& definitions, std::vector<DeletedRows>& deleted) {
    for (std::size_t next = 1; next < definitions.size(); ++next) {
        const std::optional<Fate>& before = definitions.fate(next - 1);
        const std::optional<Fate>& after = definitions.fate(next);
        if (!before || !after || before->gone || after->gone || after->rows >= before->rows) continue;
        const std::int32_t first = definitions.place(next - 1).row + 1;
        const std::int32_t end = definitions.place(next).row;
        if (end - first == before->rows - after->rows) deleted.push_back({first, end});
    }
}

/// The fate of a cell that the definitions around it leave open, where its label stands where one of them took it.
/// None where it stands at neither, or where `labels_left` reads are spent.
PlatformResult<std::optional<Fate>> fate_by_label(const CellDigest& cell, std::span<const std::optional<Fate>> ways,
                                                  const ReadLabel& read_label, std::size_t& labels_left) {
    if (!read_label || cell.label == 0 || cell.label == label_refused) return std::nullopt;
    for (const std::optional<Fate>& way : ways) {
        if (!way || way->gone || labels_left == 0) continue;
        --labels_left;
        CellId moved = cell.cell;
        moved.row += way->rows;
        if (moved.row < 0) continue;
        DRAVIK_TRY(const bool there, read_label(moved, cell.label));
        if (there) return way;
    }
    return std::nullopt;
}

/// The fate of a cell that shows no handle and that the definitions around it leave open, where a formula of its shape
/// stands where one of the two ways took it and not where the other did. None where both or neither show one, where a
/// way is that of rows deleted, or where `formulas_left` reads are spent.
PlatformResult<std::optional<Fate>> fate_by_formula(const CellDigest& cell, std::span<const std::optional<Fate>> ways,
                                                    const ReadFormula& read_formula, std::size_t& formulas_left) {
    if (!read_formula || cell.handle || ways.size() != 2) return std::nullopt;
    std::optional<Fate> found;
    for (const std::optional<Fate>& way : ways) {
        if (!way || way->gone || formulas_left == 0) return std::nullopt;
        --formulas_left;
        CellId moved = cell.cell;
        moved.row += way->rows;
        if (moved.row < 0) continue;
        DRAVIK_TRY(const bool there, read_formula(cell, moved));
        if (!there) continue;
        if (found) return std::nullopt;
        found = way;
    }
    return found;
}

/// What became of each cell: a definition's fate, gone where its row was deleted, or that of the definitions of its
/// row, or of those around it where they moved alike. None where that is open.
PlatformResult<std::optional<std::vector<Fate>>> fates_of_cells(std::span<const CellDigest> cells,
                                                                const Definitions& definitions,
                                                                std::span<const DeletedRows> deleted,
                                                                const ReadLabel& read_label,
                                                                const ReadFormula& read_formula) {
    // Labels and formulas are read for a few cells beside rows that came and went, not for a sheet's worth.
    std::size_t labels_left = 64;
    std::size_t formulas_left = 64;
    std::vector<Fate> fates(cells.size());
    std::vector<bool> known(cells.size());
    for (std::size_t definition = 0; definition < definitions.size(); ++definition) {
        fates[definitions.cell_index(definition)] = *definitions.fate(definition);
        known[definitions.cell_index(definition)] = true;
    }
    // Of the definitions, the last before each cell and the first after it.
    std::size_t next = 0;
    for (std::size_t index = 0; index < cells.size(); ++index) {
        while (next < definitions.size() && definitions.cell_index(next) <= index)
            ++next;
        if (known[index]) continue;
        const std::int32_t row = cells[index].cell.row;
        if (std::ranges::any_of(deleted,
                                [&](const DeletedRows& rows) { return rows.first <= row && row < rows.end; })) {
            fates[index] = {.gone = true};
            continue;
        }
        const std::optional<std::size_t> before = next > 0 ? std::optional(next - 1) : std::nullopt;
        const std::optional<std::size_t> after = next < definitions.size() ? std::optional(next) : std::nullopt;
        const auto in_row = [&](const std::optional<std::size_t>& definition) {
            return definition && definitions.place(*definition).row == row;
        };
        std::optional<Fate> fate;
        if (in_row(before)) {
            fate = *definitions.fate(*before);
        } else if (in_row(after)) {
            fate = *definitions.fate(*after);
        } else if (before && after && *definitions.fate(*before) == *definitions.fate(*after) &&
                   !definitions.fate(*before)->gone) {
            fate = *definitions.fate(*before);
        } else if (!before && after && *definitions.fate(*after) == Fate{}) {
            fate = Fate{};
        }
        if (!fate) {
            const std::optional<Fate> ways[]{before ? definitions.fate(*before) : std::nullopt,
                                             after ? definitions.fate(*after) : std::nullopt};
            DRAVIK_TRY(fate, fate_by_label(cells[index], ways, read_label, labels_left));
            if (!fate) {
                DRAVIK_TRY(fate, fate_by_formula(cells[index], ways, read_formula, formulas_left));
            }
        }
        if (!fate) return std::optional<std::vector<Fate>>();
        fates[index] = *fate;
    }
    return std::optional(std::move(fates));
}

/// For each cell, the fates of the nearest definitions before and after it that stayed, none where there is none.
struct WaysAround {
    std::vector<std::optional<Fate>> before;
    std::vector<std::optional<Fate>> after;
};

WaysAround ways_around(std::size_t cells, const Definitions& definitions) {
    WaysAround ways{std::vector<std::optional<Fate>>(cells), std::vector<std::optional<Fate>>(cells)};
    const auto stayed = [&](std::size_t definition) {
        const std::optional<Fate>& fate = definitions.fate(definition);
        return fate->gone ? std::nullopt : fate;
    };
    std::optional<Fate> last;
    for (std::size_t index = 0, definition = 0; index < cells; ++index) {
        ways.before[index] = last;
        if (definition < definitions.size() && definitions.cell_index(definition) == index)
            if (const auto fate = stayed(definition++)) last = fate;
    }
    last.reset();
    for (std::size_t index = cells, definition = definitions.size(); index-- > 0;) {
        ways.after[index] = last;
        if (definition > 0 && definitions.cell_index(definition - 1) == index)
            if (const auto fate = stayed(--definition)) last = fate;
    }
    return ways;
}

/// Whether a cell that shows no handle, taken for gone with its row, stands elsewhere as rows would have taken it: a
/// formula of its shape where the definitions before or after it took theirs, and where no other cell went. Rows
/// deleted do not explain such a formula, as where a macro swapped two lines by moves and the rows between the
/// definitions of the lines around them were counted deleted: the place would hold no cell, and the message of a failed
/// one would be lost. Where `formulas_left` reads are spent, that cannot be told either.
PlatformResult<bool> gone_cell_stands_elsewhere(std::span<const CellDigest> cells, const Definitions& definitions,
                                                std::span<const Fate> fates, std::span<const CellId> places,
                                                const ReadFormula& read_formula) {
    const auto taken_for_gone = [&](std::size_t index) { return fates[index].gone && !cells[index].handle; };
    if (!read_formula || std::ranges::none_of(std::views::iota(std::size_t{0}, cells.size()), taken_for_gone))
        return false;
    std::size_t formulas_left = 64;
    const WaysAround ways = ways_around(cells.size(), definitions);
    for (std::size_t index = 0; index < cells.size(); ++index) {
        if (!taken_for_gone(index)) continue;
        for (const std::optional<Fate>& way : {ways.before[index], ways.after[index]}) {
            if (!way) continue;
            CellId moved = cells[index].cell;
            moved.row += way->rows;
            if (moved.row < 0 || std::ranges::binary_search(places, moved)) continue;
            if (formulas_left == 0) return true;
            --formulas_left;
            DRAVIK_TRY(const bool there, read_formula(cells[index], moved));
            if (there) return true;
        }
    }
    return false;
}

}  // namespace

PlatformResult<std::optional<RowShifts>> find_row_shifts(std::span<const CellDigest> cells, const ReadShown& read,
                                                         std::size_t most_reads, const ReadLabel& read_label,
                                                         const ReadFormula& read_formula) {
    Definitions definitions(cells, read, most_reads);
    if (definitions.size() == 0) return std::nullopt;
    const std::size_t last = definitions.size() - 1;
    DRAVIK_CHECK(definitions.shown_at(0));
    DRAVIK_CHECK(definitions.shown_at(last));
    DRAVIK_CHECK(settle_between(definitions, 0, last));
    DRAVIK_TRY(std::optional<std::vector<DeletedRows>> deleted, settle_the_unseen(definitions));
    if (!deleted || definitions.out_of_reads() || definitions.inconsistent()) return std::nullopt;
    note_rows_deleted_between(definitions, *deleted);
    DRAVIK_TRY(const std::optional<std::vector<Fate>> fates,
               fates_of_cells(cells, definitions, *deleted, read_label, read_formula));
    if (!fates) return std::nullopt;

    RowShifts shifts;
    std::vector<CellId> places;
    places.reserve(cells.size());
    for (std::size_t index = 0; index < cells.size(); ++index) {
        const Fate& fate = (*fates)[index];
        // Rows move whole: cells of one row told apart, as where a definition's handle is shown at another place of
        // its column too, are not what rows did.
        if (index > 0 && cells[index - 1].cell.row == cells[index].cell.row && (*fates)[index - 1] != fate)
            return std::nullopt;
        CellId now = cells[index].cell;
        now.row += fate.rows;
        if (fate.gone) {
            shifts.gone.push_back(cells[index].cell);
            continue;
        }
        // Rows move cells apart as they were, and never onto each other or off the sheet.
        if (now.row < 0) return std::nullopt;
        places.push_back(now);
        if (fate.rows != 0) shifts.moves.push_back({cells[index].cell, now});
    }
    std::ranges::sort(places);
    if (std::ranges::adjacent_find(places) != places.end()) return std::nullopt;
    if (shifts.moves.empty() && shifts.gone.empty()) return std::nullopt;
    DRAVIK_TRY(const bool unexplained, gone_cell_stands_elsewhere(cells, definitions, *fates, places, read_formula));
    if (unexplained) return std::nullopt;
    return shifts;
}

}  // namespace dravik::addin
