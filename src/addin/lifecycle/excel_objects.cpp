/*
 * Turns what Excel's automation objects answer into the add-in's own identities, sheet maps and
 * cell areas, and keeps no state between calls. Lookups of recorded sheets go down from the
 * application to the workbook and then its worksheets, matching by identity where one is recorded
 * and by name otherwise. Both those lookups and the splitting of a range into areas walk a
 * collection through `items_of`, which leaves each caller to decide whether one unreadable member
 * matters. Excel counts rows and columns from 1, while areas here count from 0 and end one past
 * their last row and column.
 */
#include "addin/lifecycle/excel_objects.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "addin/workbooks/sheet_name.hpp"
#include "dravik/core/text.hpp"

// The readings of Excel's object model: its collections, the identities and names of workbooks and worksheets, the
// worksheets that the table records, and the areas and addresses of ranges.
namespace dravik::addin {
namespace {

constexpr std::int32_t xl_calculating = 1;

/// The position moved by the distance, saturating at 0 and at the end of an unbounded area, since the numbers come
/// from outside.
std::int32_t offset_by(std::int32_t position, std::int64_t distance) {
    // The sum is taken in 64 bits, so it cannot overflow before the clamp brings it back into the
    // range of a position.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(position + distance, 0, CellArea{}.end_row));
}

// Excel's row 2, column 2, with 3 rows and 2 columns, becomes first row 1, first column 1, end row
// 4 and end column 3. The ends are reckoned from the first positions already shifted, so they come
// out one past the last.
PlatformResult<CellArea> rectangle_of(const AutomationObject& area) {
    DRAVIK_TRY(const std::int32_t row, area.get_int("Row"));
    DRAVIK_TRY(const std::int32_t column, area.get_int("Column"));
    DRAVIK_TRY(const std::int32_t rows, count_of(area, "Rows"));
    DRAVIK_TRY(const std::int32_t columns, count_of(area, "Columns"));
    const std::int32_t first_row = offset_by(row, -1);
    const std::int32_t first_column = offset_by(column, -1);
    return CellArea{first_row, first_column, offset_by(first_row, rows), offset_by(first_column, columns)};
}

/// The cell of an address such as "B2" or "$B$2", counting from 0; none for any other text.
std::optional<CellId> parse_cell(std::string_view text) {
    if (text.starts_with('$')) text.remove_prefix(1);
    std::int64_t column = 0;
    // The letters are digits of base 26 that run from 1 to 26: "AB" gives 1 * 26 + 2 = 28, which
    // is column 27 counting from 0. Three letters at most are taken, so a fourth stays in front of
    // the row number and the text is refused.
    std::size_t at = 0;
    for (; at < text.size() && at < 3 && to_upper(text[at]) >= 'A' && to_upper(text[at]) <= 'Z'; ++at)
        column = column * 26 + (to_upper(text[at]) - 'A' + 1);
    if (at == 0) return std::nullopt;
    text.remove_prefix(at);
    if (text.starts_with('$')) text.remove_prefix(1);
    const auto row = parse_integer<std::int32_t>(text);
    // Row 0 is refused here, since it would come out as row -1.
    if (!row || *row < 1) return std::nullopt;
    return CellId{.row = *row - 1, .column = static_cast<std::int32_t>(column - 1)};
}

}  // namespace

// A property that cannot be read counts as busy, so a failed call never passes for idleness. A
// calculation that is pending but not running does not count as busy by its state.
bool is_idle(const AutomationObject& application) {
    return application.get_bool("Ready").value_or(false) &&
           application.get_int("CalculationState").value_or(xl_calculating) != xl_calculating;
}

PlatformResult<std::int32_t> count_of(const AutomationObject& owner, std::string_view collection) {
    DRAVIK_TRY(const AutomationObject members, owner.get_object(collection));
    return members.get_int("Count");
}

// The outer result fails only where the collection or its count cannot be read; each member
// carries its own result. `find_workbook` and `listed_worksheets` skip a failed member, while
// `worksheets_of` and `areas_of` fail as a whole.
PlatformResult<std::vector<PlatformResult<AutomationObject>>> items_of(const AutomationObject& owner,
                                                                       std::string_view collection) {
    DRAVIK_TRY(const AutomationObject members, owner.get_object(collection));
    DRAVIK_TRY(const std::int32_t count, members.get_int("Count"));
    std::vector<PlatformResult<AutomationObject>> items;
    for (std::int32_t i = 0; i < count; ++i)
        items.push_back(members.get_object("Item", {i + 1}));
    return items;
}

PlatformResult<OpenWorkbook> identify_workbook(const AutomationObject& workbook) {
    DRAVIK_TRY(const automation::Identity identity, workbook.identity());
    DRAVIK_TRY(std::string name, workbook.get_text("Name"));
    return OpenWorkbook{identity, std::move(name)};
}

PlatformResult<SheetName> name_of_sheet(const AutomationObject& worksheet) {
    DRAVIK_TRY(const AutomationObject workbook, worksheet.get_object("Parent"));
    SheetName name;
    DRAVIK_TRY(name.workbook, workbook.get_text("Name"));
    DRAVIK_TRY(name.sheet, worksheet.get_text("Name"));
    return name;
}

PlatformResult<OpenWorksheet> identify_worksheet(const AutomationObject& worksheet) {
    DRAVIK_TRY(HeldIdentity identity, HeldIdentity::of(worksheet));
    DRAVIK_TRY(std::string name, worksheet.get_text("Name"));
    return OpenWorksheet{std::move(identity), std::move(name)};
}

PlatformResult<std::vector<OpenWorksheet>> worksheets_of(const AutomationObject& workbook) {
    DRAVIK_TRY(const auto items, items_of(workbook, "Worksheets"));
    std::vector<OpenWorksheet> sheets;
    for (const auto& item : items) {
        // One sheet that cannot be identified fails the list, so a caller never takes a partial
        // list for the full one.
        DRAVIK_TRY(OpenWorksheet sheet, item.and_then(identify_worksheet));
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

namespace {

/// The open workbook that the entry records, by its identity or else by its name.
PlatformResult<AutomationObject> find_workbook(const AutomationObject& application, const WorkbookEntry& workbook) {
    DRAVIK_TRY(const auto books, items_of(application, "Workbooks"));
    for (const auto& book : books) {
        if (!book) continue;
        const auto open = identify_workbook(*book);
        // Where an identity is recorded the name is not consulted, so another open workbook of the
        // same name is not taken for this one.
        if (open &&
            (workbook.identity ? open->identity == *workbook.identity : equal_ignoring_case(open->name, workbook.name)))
            return *book;
    }
    return Failure<PlatformError>(PlatformError::of(automation::Status::Disconnected));
}

// A sheet with a recorded identity is still found after it is renamed; the name decides only where
// no identity is recorded.
bool is_recorded_as(const OpenWorksheet& open, const RecordedSheet& recorded) {
    return recorded.identity ? open.identity == *recorded.identity : open.name == recorded.name;
}

/// The workbook's open worksheets that stand for its recorded sheets, found by listing them.
PlatformResult<std::map<SheetId, AutomationObject>> listed_worksheets(const AutomationObject& application,
                                                                      const WorkbookEntry& workbook) {
    DRAVIK_TRY(const AutomationObject book, find_workbook(application, workbook));
    DRAVIK_TRY(const auto worksheets, items_of(book, "Worksheets"));
    std::map<SheetId, AutomationObject> found;
    for (const auto& worksheet : worksheets) {
        const auto open = worksheet.and_then(identify_worksheet);
        // A worksheet that cannot be read is left out just as a closed one is, so the map may hold
        // fewer sheets than the entry records, and callers have to look each one up.
        if (!open) continue;
        for (const auto& [sheet, recorded] : workbook.sheets)
            if (is_recorded_as(*open, recorded)) found.emplace(sheet, *worksheet);
    }
    return found;
}

}  // namespace

PlatformResult<AutomationObject> find_worksheet(const AutomationObject& application, const WorkbookEntry& workbook,
                                                SheetId sheet) {
    // A sheet that the entry does not record is answered without any call to Excel.
    if (!workbook.sheets.contains(sheet))
        return Failure<PlatformError>(PlatformError::of(automation::Status::Disconnected));
    DRAVIK_TRY(const auto listed, listed_worksheets(application, workbook));
    const auto found = listed.find(sheet);
    if (found == listed.end()) return Failure<PlatformError>(PlatformError::of(automation::Status::Disconnected));
    return found->second;
}

PlatformResult<std::map<SheetId, AutomationObject>> recorded_worksheets(const AutomationObject& application,
                                                                        const WorkbookEntry& workbook) {
    // The worksheet that the table holds, without a look, where every recorded sheet has one.
    if (std::ranges::all_of(workbook.sheets, [](const auto& sheet) { return sheet.second.identity.has_value(); })) {
        // An entry without recorded sheets comes here too, and gets an empty map.
        std::map<SheetId, AutomationObject> held;
        for (const auto& [sheet, recorded] : workbook.sheets)
            held.emplace(sheet, recorded.identity->object());
        return held;
    }
    // A single sheet without an identity has all of them looked up by listing.
    return listed_worksheets(application, workbook);
}

// Row, Column and the counts of a range of several areas describe its first area alone, so each
// area is measured by itself.
PlatformResult<std::vector<CellArea>> areas_of(const AutomationObject& range) {
    DRAVIK_TRY(const auto items, items_of(range, "Areas"));
    std::vector<CellArea> areas;
    for (const auto& item : items) {
        DRAVIK_TRY(const AutomationObject& area, item);
        DRAVIK_TRY(areas.emplace_back(), rectangle_of(area));
    }
    return areas;
}

PlatformResult<std::optional<AutomationObject>> find_value(const AutomationObject& range, std::string_view text,
                                                           const std::optional<AutomationObject>& after) {
    // Excel remembers where and how the last Find looked, and reuses that for arguments left out;
    // giving them here keeps an earlier search from changing this one.
    constexpr std::int32_t xl_values = -4163;
    constexpr std::int32_t xl_whole = 1;
    constexpr std::int32_t xl_by_rows = 1;
    constexpr std::int32_t xl_next = 1;
    constexpr automation::Omitted match_byte;
    constexpr bool match_case = false;
    constexpr bool search_format = false;
    // The search begins after this cell and wraps round, so a caller that steps from match to
    // match comes back to the first one.
    const automation::Value from = after ? after->as_argument() : automation::Value(automation::Omitted());
    DRAVIK_TRY(const automation::Value found,
               range.call("Find", {std::string(text), from, xl_values, xl_whole, xl_by_rows, xl_next, match_case,
                                   match_byte, search_format}));
    // No match is a success that holds nothing, apart from a call that failed.
    auto cell = AutomationObject::from(found);
    return cell ? std::optional(*std::move(cell)) : std::nullopt;
}

PlatformResult<std::pair<std::int32_t, std::int32_t>> row_and_column_of(const AutomationObject& cell) {
    DRAVIK_TRY(const std::int32_t row, cell.get_int("Row"));
    DRAVIK_TRY(const std::int32_t column, cell.get_int("Column"));
    return std::pair(row - 1, column - 1);
}

PlatformResult<CellArea> used_area_of(const AutomationObject& worksheet) {
    DRAVIK_TRY(const AutomationObject used, worksheet.get_object("UsedRange"));
    DRAVIK_TRY(const std::string address, used.get_text("Address"));
    // "$B$2:$D$5" gives rows 1 up to 5 and columns 1 up to 4, ends excluded. A used range of one
    // cell has no colon, and that cell is then both corners.
    const std::size_t colon = address.find(':');
    const auto first = parse_cell(std::string_view(address).substr(0, colon));
    const auto last = colon == std::string::npos ? first : parse_cell(std::string_view(address).substr(colon + 1));
    // An address of whole columns or rows, such as "$A:$C", names no cell at its corners and is
    // answered as a type mismatch.
    if (!first || !last || last->row < first->row || last->column < first->column)
        return Failure<PlatformError>(PlatformError::of(automation::Status::TypeMismatch));
    return CellArea{first->row, first->column, last->row + 1, last->column + 1};
}

// The area must hold at least one cell: its ends lie one past the last, so 1 is taken off each to
// name the far corner.
std::string address_of(const CellArea& area) {
    const std::string first = cell_reference("", {.row = area.first_row, .column = area.first_column});
    if (area.end_row - area.first_row == 1 && area.end_column - area.first_column == 1) return first;
    return first + ':' + cell_reference("", {.row = area.end_row - 1, .column = area.end_column - 1});
}

}  // namespace dravik::addin
