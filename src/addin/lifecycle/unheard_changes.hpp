#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "addin/lifecycle/cell_digest.hpp"
#include "addin/lifecycle/cell_labels.hpp"
#include "addin/lifecycle/cell_moves.hpp"
#include "addin/lifecycle/digests_at_rest.hpp"
#include "addin/lifecycle/formula_reader.hpp"
#include "addin/lifecycle/place_blocks.hpp"
#include "addin/lifecycle/sheet_change.hpp"
#include "addin/lifecycle/shifted_rows.hpp"
#include "addin/lifecycle/slices_at_rest.hpp"
#include "addin/lifecycle/sought_cells.hpp"
#include "addin/platform/automation_object.hpp"
#include "addin/registry/cell_area.hpp"
#include "addin/workbooks/workbooks.hpp"
#include "addin/xl/cell_id.hpp"

namespace dravik::addin {

/// The registry's count of calls begun and its places' revision: while both stay, no cell has called, come, moved or
/// gone.
std::pair<std::uint64_t, std::uint64_t> calls_and_places(const WorkbookRegistry& registry);

/// A pass that follows what changed reads about this many cells, of the tracked cells' places and the sheets' used
/// ranges, or the cells of one sheet where that has more; the rest waits for the next passes.
inline constexpr std::size_t most_cells_followed_at_a_pass = 40'000;
/// A sheet to be followed whole whose used range holds more than two bands' cells is read a band of rows of about this
/// many cells a pass.
inline constexpr std::int64_t most_cells_read_in_a_band = 8'000;
/// How many times such bands start again, where something changed between two of them, before the sheet is read at
/// one pass.
inline constexpr int most_band_restarts = 3;
/// Beside each band, a slice of at most this many of the workbook's other tracked cells is checked at rest.
inline constexpr std::size_t most_cells_checked_beside_bands = 2'000;
/// The places of a block whose formulas differ from their cells' are read in the other reference style over the blocks
/// that they make, where they make no more than this many, and else over the whole block.
inline constexpr std::size_t most_blocks_read_in_other_style = 8;

/// What a tracked cell's place shows: null for what is no text, or was not read.
struct PlaceShows {
    /// The formula as the formula bar shows it.
    const std::string* formula = nullptr;
    /// The same in the other reference style, read only where the first differs from the cell's formula.
    const std::string* other_style = nullptr;
    const std::string* value = nullptr;
    /// Of `formula`, where the cell's formula is known to compare it with, so that it is taken once.
    std::size_t formula_digest = 0;
};

/// Follows what was done to the tracked cells while Excel told nothing, as when a macro turns events off. Each is
/// checked against what the workbook holds at its place, read a block at a time: the formula, and the handle that a
/// definition's cell shows, which no other cell shows. A cell whose formula Excel shows there, or rewritten as Excel
/// rewrites references, and whose handle it shows there, is as it was; where a sheet is read whole, a cell that failed
/// is so only where its place shows no handle, which would be another cell's. A cell whose formula is gone from its
/// place, or replaced by another, has been emptied, edited or moved; one whose place shows its formula with another
/// handle has been displaced by a neighbour of the same formula, as lines of a filled block come and go. Such cells are
/// looked for in the used ranges of the workbook's called sheets: by the handle where they show one, and else where the
/// others' formulas went against theirs, and each found moves there with what it holds and defines; a cell that is gone
/// is forgotten, as the edit's event would have had it. A used range that grew or shrank without an event that told of
/// it has the same look. The sheets that cells left or came to, or whose lines came and went, are calculated again, and
/// so is every formula of ours that no tracked cell holds: only a call made afresh tells what a cell holds now.
///
/// A cell that shows an error carries a label of its own (`CellLabels`), and a pass at rest that finds another label at
/// its place follows that sheet as one whose lines came and went. Outside any call, and only while Excel is idle. A
/// workbook that cannot be read is left for the next pass.
class UnheardChanges {
public:
    /// Both must outlive this.
    UnheardChanges(Workbooks& workbooks, KnownFormulaProperties& formula_properties)
        : workbooks_(workbooks), formula_properties_(formula_properties) {}

    void follow(const AutomationObject& application);

    /// An event has told of a change of the sheet, whose used range may then have grown or shrunk as it says: the
    /// range is remembered as it is now, unless the change cannot account for it, or no pass has seen the sheet yet.
    /// Then rows or columns may have come or gone unheard before it, as a macro with events off inserts them, and the
    /// next pass follows the sheet.
    void note_heard(const SheetKey& sheet, const SheetChange& change);

    /// How many sheets' used ranges are kept: only those of open workbooks, once a pass has run.
    std::size_t sheets_remembered() const { return used_ranges_.size(); }

private:
    /// Keeps what the next pass compares the registries with, and drops what is kept of workbooks closed and sheets
    /// gone.
    void end_pass();
    /// The reference style in which a sheet of the workbook followed whole is read: the one that its cells' formulas
    /// are known in, as the slices at rest found them, else the one that `r1c1` tells that Excel shows.
    bool r1c1_of_formulas(WorkbookId workbook, const std::function<bool()>& r1c1) const;
    /// The sheets of the workbook whose used ranges changed, those seen for the first time, and those whose cells
    /// called unheard are to be followed.
    void note_unsettled_sheets(WorkbookId workbook, const std::map<SheetId, AutomationObject>& worksheets,
                               const std::set<std::pair<WorkbookId, SheetId>>& called_unheard, Following& following,
                               bool uncalled);
    /// Checks a slice of the workbook's cells at rest, from `from`, and follows at once what it finds unsettled, within
    /// the budget, which it lowers by what it reads. Answers where the next pass goes on, none where the registry is
    /// gone. `r1c1` asks Excel for its reference style only where a read needs it. Beside a sheet followed a band at a
    /// pass, `beside`, the slice leaves its cells out, and what it finds unsettled is followed from the next pass.
    std::optional<CellId> check_at_rest(const WorkbookEntry& entry,
                                        const std::map<SheetId, AutomationObject>& worksheets, Following& following,
                                        const CellId& from, std::size_t& budget, const std::function<bool()>& r1c1,
                                        std::optional<SheetId> beside = std::nullopt);
    /// Checks a slice at rest with what is left of the budget, where the pass `followed_sheets` none and left none
    /// unsettled, or else a slice of the other sheets beside the bands of a sheet followed a band at a pass. Answers
    /// where the next pass goes on, none where the registry is gone.
    std::optional<CellId> check_rest_of_pass(const WorkbookEntry& entry,
                                             const std::map<SheetId, AutomationObject>& worksheets,
                                             Following& following, const CellId& from, std::size_t& budget,
                                             bool followed_sheets, const std::function<bool()>& r1c1);
    /// The sheet that the workbook's passes follow a band at a pass, where nothing else of the workbook is unsettled.
    std::optional<SheetId> sheet_in_bands_alone(WorkbookId workbook, const Following& following) const;
    /// Of the failing cells of a slice, whose places show them as they were, those whose labels the pass asks for, or
    /// gives: all, or as many as a pass asks, in turn.
    std::vector<CellDigest> labels_to_ask(WorkbookId workbook, const std::vector<CellDigest>& failing);
    /// The tracked cells of the workbook's recorded sheets, in order, from that cell on and as many as a pass at rest
    /// checks; and the cell where the next pass goes on, which is the first when it starts again. Taken from what the
    /// slices gathered where that still holds.
    std::optional<std::pair<std::vector<CellDigest>, CellId>> digests_to_check(const WorkbookEntry& entry,
                                                                               const CellId& from);
    /// The tracked cells of a sheet followed whole, in order, as `digests_of_sheet` gives them: taken from what the
    /// slices gathered where that still holds, rather than from every tracked cell that the registry keeps.
    std::vector<CellDigest> digests_of_followed(const WorkbookEntry& entry, const WorkbookRegistry& registry,
                                                SheetId sheet);
    /// The workbook's called sheets whose used ranges have grown or shrunk since the last pass or the last event that
    /// told of a change there, and those seen for the first time; each is remembered as it is now.
    std::pair<std::vector<std::pair<SheetId, CellArea>>, std::vector<SheetId>> sheets_whose_lines_changed(
        WorkbookId workbook, const std::map<SheetId, AutomationObject>& worksheets);
    /// Reads what the cells' places show, a block at a time, and calls `visit` (digest, shows) with each, until it
    /// answers false: the answer is whether it never did. The places of a sheet whose used range was read whole are
    /// taken from `used`.
    using VisitPlace = std::function<bool(const CellDigest& digest, const PlaceShows& shows)>;
    PlatformResult<bool> read_places(const std::map<SheetId, AutomationObject>& worksheets,
                                     std::span<const CellDigest> digests, bool r1c1, const VisitPlace& visit,
                                     const std::map<SheetId, UsedRangeTexts>& used = {});
    /// The same for a block of a sheet, from the sheet's used range where that was read.
    PlatformResult<bool> read_block(const AutomationObject& worksheet, const Block& block,
                                    const UsedRangeTexts* used_range, bool r1c1, const VisitPlace& visit);
    /// What the places of the block that `differing` holds show in the other reference style, from the block's range
    /// where that was made; none for what cannot be read.
    std::vector<BlockTexts> read_in_other_style(const AutomationObject& worksheet,
                                                const std::optional<AutomationObject>& block_range, const Block& block,
                                                std::span<const CellDigest> differing, bool r1c1);
    bool formula_is_as_it_was(const CellDigest& digest, const PlaceShows& shows) const;
    bool handle_is_as_it_was(const CellDigest& digest, const PlaceShows& shows) const;
    /// The text that the place shows is the cell's formula, in another form or as Excel rewrites references.
    void accept_formula(const CellId& cell, std::string_view shown);
    /// Whether the place shows the cell's own handle and a formula of its formula's shape, which is then taken as the
    /// cell's, as Excel rewrote it where the cell stays.
    bool is_rewritten_in_place(WorkbookId workbook, const CellDigest& digest, const PlaceShows& shows);
    /// Lets the engine drop the results that wait for the workbook's tracked cells whose places show no formula of
    /// ours, which no cell there can take, whatever else the passes have still to do: the pass that would find such a
    /// cell gone may be a share of moves or a slice at rest away, and a calculation would wait on it until then.
    PlatformResult<> drop_untaken_results(WorkbookId workbook, const std::map<SheetId, AutomationObject>& worksheets,
                                          std::size_t& budget, bool r1c1);
    /// Follows the sheets found unsettled: one whose rows came and went, as a few reads of its definitions' handles
    /// tell, or else as many whole as the budget has room for; then looks for the cells gone from them on the other
    /// sheets. Within the budget of cells to read that the pass has left, which it lowers by what it reads; where the
    /// pass `has_read` a slice already, a sheet to be followed a band at a pass starts at the next.
    PlatformResult<> follow_unsettled(const WorkbookEntry& entry, const std::map<SheetId, AutomationObject>& worksheets,
                                      Following& following, std::size_t& budget, bool r1c1, bool has_read = false);
    /// Follows the rows that came and went on a sheet found unsettled, as its definitions' handles tell them, or makes
    /// the next share of the moves that they made. Answers whether that took the pass, whose budget it then spends;
    /// `looked` tells whether it read a sheet for them. A sheet followed a band at a pass is not looked at again.
    PlatformResult<bool> follow_shifted_rows(const WorkbookEntry& entry,
                                             const std::map<SheetId, AutomationObject>& worksheets,
                                             Following& following, std::size_t& budget, bool r1c1, bool& looked);
    /// Follows the sheets found unsettled whole, as many as the budget has room for and at least one, and then the
    /// first whose used range holds more than two bands a band at a pass, where the others read no more than a band.
    /// Its first band waits for the next pass unless `may_start_bands` and nothing else was read. Answers false where
    /// the workbook's registry is gone.
    PlatformResult<bool> follow_sheets_whole(const WorkbookEntry& entry,
                                             const std::map<SheetId, AutomationObject>& worksheets,
                                             Following& following, std::size_t& budget, bool r1c1,
                                             bool may_start_bands);
    /// The first sheet found unsettled that is to be followed a band at a pass, if any.
    std::optional<SheetId> sheet_to_band(WorkbookId workbook, const std::map<SheetId, AutomationObject>& worksheets,
                                         const Following& following) const;
    /// Follows the sheet, found unsettled, a band of rows at a pass: each band's places are compared and its
    /// candidates gathered, and the moves are found once the last band is in. Answers whether it took the pass, which
    /// it does without a read where the bands are to start and `may_start` does not hold, and false where the sheet is
    /// to be read whole.
    PlatformResult<bool> follow_in_bands(const WorkbookEntry& entry,
                                         const std::map<SheetId, AutomationObject>& worksheets, SheetId sheet,
                                         Following& following, bool r1c1, bool may_start);
    /// What the places of the cells, whose digests these are, show that differs from what the cells were.
    struct PlacesRead {
        /// The cells whose places may hold another cell now.
        std::vector<MovingCell> moving;
        std::set<CellId> unsettled;
        /// The cells whose texts Excel may have rewritten alone, with what their places show.
        std::vector<std::pair<CellId, std::string>> rewritten;
        std::size_t cells_read = 0;
        /// Of `moving`, the first of those whose places were read in every form.
        std::size_t first_read_in_every_form = 0;
    };
    /// A place that shows another text than the cell's formula as it was, which may still be the formula in another
    /// form: Excel is asked for it in every form that it knows.
    struct DifferingPlace {
        CellId cell;
        std::optional<std::string> formula;
        std::string shown;
        bool handle_as_it_was;
        std::optional<std::string> value;
    };
    /// What the bands of a sheet followed a band at a pass have shown so far, as they found it: while the sheet's used
    /// range stays and no cell calls, comes, moves or goes between the bands, they read one sheet.
    struct BandsRead {
        SheetId sheet = 0;
        CellArea used;
        /// The first row of the next band.
        std::int32_t next_row = 0;
        std::pair<std::uint64_t, std::uint64_t> calls_and_places;
        /// Whether the first band has been read.
        bool started = false;
        /// The cells of `read.moving` whose places were read in every form come after the others, as where the sheet
        /// is read at once, so that the moves are found alike.
        PlacesRead read;
        std::vector<MovingCell> read_in_every_form;
        std::vector<Candidate> candidates;
        /// How many times a change between the bands had them start again.
        int restarts = 0;
    };
    /// The bands of the workbook's sheet, as the last went on where nothing has changed since, or started afresh, and
    /// then `waits` for the next pass unless `may_start`; none where they have started again as often as they may.
    BandsRead* bands_going_on(WorkbookId workbook, SheetId sheet, const CellArea& used,
                              const WorkbookRegistry& registry, bool may_start, bool& waits);
    /// Reads the next band into what the bands have shown. Answers whether it was the last, none where the sheet or
    /// the workbook's registry is gone.
    PlatformResult<std::optional<bool>> read_band(const WorkbookEntry& entry,
                                                  const std::map<SheetId, AutomationObject>& worksheets,
                                                  const AutomationObject& worksheet, BandsRead& state, bool r1c1);
    /// The last band is in: moves the cells as the bands found them, or leaves the sheet to be read whole at the next
    /// pass where a definition went nowhere that they showed.
    PlatformResult<> settle_bands(const WorkbookEntry& entry, const std::map<SheetId, AutomationObject>& worksheets,
                                  BandsRead done, Unsettling why, Following& following);
    /// The followed sheets' places have been read: finds where the cells that left went, moves them, and has Excel
    /// calculate what that leaves, as `follow_sheets` says. `candidates` (cells read, which it adds to) answers the
    /// places where they may have gone. Answers how many cells were read.
    using CandidatesOf = std::function<PlatformResult<std::vector<Candidate>>(std::size_t& cells_read)>;
    PlatformResult<std::size_t> settle_places(const WorkbookEntry& entry,
                                              const std::map<SheetId, AutomationObject>& worksheets,
                                              const std::map<SheetId, Unsettling>& sheets, Following& following,
                                              PlacesRead& read, bool looks_whole, const CandidatesOf& candidates);
    /// The registry of the workbook, where it tracks the cell.
    const WorkbookRegistry* registry_tracking(WorkbookId workbook, const CellId& cell) const;
    /// Reads the places, those of a sheet in `used` from there, and accepts the texts that are the cells' formulas in
    /// another form.
    PlatformResult<PlacesRead> read_unsettled_places(WorkbookId workbook,
                                                     const std::map<SheetId, AutomationObject>& worksheets,
                                                     std::span<const CellDigest> digests, bool r1c1,
                                                     const std::map<SheetId, UsedRangeTexts>& used);
    /// The sheet's cells among the digests are a good share of its used range as last seen.
    bool fills_its_used_range(WorkbookId workbook, SheetId sheet, std::span<const CellDigest> digests) const;
    /// The same, of the sheet's number of tracked cells.
    bool fills_its_used_range(WorkbookId workbook, SheetId sheet, std::size_t cells) const;
    /// The places of the followed sheets that show a formula of ours where no tracked cell of the digests stands, or
    /// only one that is `unsettled`: taken from the used ranges already read where given, else read now, which adds
    /// to `cells_read`.
    PlatformResult<std::vector<Candidate>> places_to_go_from(const std::map<SheetId, AutomationObject>& followed,
                                                             const std::map<SheetId, UsedRangeTexts>* used,
                                                             std::span<const CellDigest> digests,
                                                             const std::set<CellId>& unsettled, bool r1c1,
                                                             std::size_t& cells_read);
    /// The used ranges of the sheets, each read whole for its formulas, but those that are empty or larger than is
    /// searched; with the values of the places whose cells, of those digests, check their handles, and of the places
    /// of ours that show another formula than a tracked cell's there.
    PlatformResult<std::map<SheetId, UsedRangeTexts>> read_used_ranges(
        const std::map<SheetId, AutomationObject>& worksheets, std::span<const CellDigest> digests, bool r1c1,
        std::optional<RowSpan> rows = std::nullopt);
    /// The cell's place may hold another cell now, as `how` says, and shows `value`.
    void unsettle(PlacesRead& read, WorkbookId workbook, const CellId& cell, std::optional<std::string> formula,
                  Unsettled how, const std::string* value = nullptr) const;
    /// Asks Excel for the places of one sheet in every form that it knows, and takes each as its cell's formula, or
    /// its cell as rewritten alone or gone.
    PlatformResult<> read_differing_places(WorkbookId workbook, const AutomationObject& worksheet,
                                           std::vector<DifferingPlace> places, PlacesRead& read);
    /// Follows what was done to the sheets' cells, whose digests these are; answers how many cells it read.
    PlatformResult<std::size_t> follow_sheets(const WorkbookEntry& entry,
                                              const std::map<SheetId, AutomationObject>& worksheets,
                                              std::span<const CellDigest> digests,
                                              const std::map<SheetId, Unsettling>& sheets, Following& following,
                                              bool r1c1);
    /// Has Excel calculate the sheets `whole` and the cells, and the failing cells of the other sheets whose lines came
    /// and went, `shifted`.
    void recalculate_with_failing(WorkbookId workbook, const std::map<SheetId, AutomationObject>& worksheets,
                                  std::set<SheetId> shifted, const std::set<SheetId>& whole, std::vector<CellId> cells);
    /// As the formula bar shows them, in this style or the other, asking Excel only for the properties that it knows.
    PlatformResult<automation::Value> read_formulas(const AutomationObject& range, bool r1c1);

    Workbooks& workbooks_;
    KnownFormulaProperties& formula_properties_;
    /// The called sheets' used ranges, by workbook and sheet, as the last pass or event found them: one that has grown
    /// or shrunk since tells that lines came or went unheard.
    UsedRanges used_ranges_;
    SoughtCells sought_cells_{workbooks_, formula_properties_};
    CellLabels labels_{workbooks_};
    ShiftedRows shifted_rows_{workbooks_, formula_properties_, used_ranges_, labels_};
    /// Where the next pass goes on checking a workbook that it could not check whole.
    std::map<WorkbookId, CellId> resume_at_;
    std::map<WorkbookId, Following> following_;
    /// The registries' counts of calls begun, and their places' revisions, as the last pass ended: a call or an edit
    /// that Excel told of since may have been taken for another cell's where Excel has moved cells unheard.
    std::map<WorkbookId, std::pair<std::uint64_t, std::uint64_t>> calls_after_pass_;
    /// What the slices at rest gathered of each workbook's tracked cells.
    std::map<WorkbookId, DigestsAtRest> digests_at_rest_;
    /// By workbook, the failing cells whose labels were asked in their slices' present rounds.
    std::map<WorkbookId, std::set<CellId>> labels_asked_;
    /// By workbook, the sheet followed a band at a pass.
    std::map<WorkbookId, BandsRead> bands_;
    /// By workbook, where the next slice checked beside the bands of a sheet goes on.
    std::map<WorkbookId, CellId> checked_beside_bands_;
    /// The sheets whose bands, once all were in, left a cell that went nowhere that they showed: a change between two
    /// bands may have moved it from one not yet read to one read already, so the sheet is read whole at one pass.
    std::set<std::pair<WorkbookId, SheetId>> read_whole_next_;
    /// By workbook, whether its tracked cells' formulas are known in the R1C1 reference style, as the last slice at
    /// rest found most of its own before it took them as Excel showed them.
    std::map<WorkbookId, bool> r1c1_of_formulas_;
};

}  // namespace dravik::addin
