#include "addin/xl/calling_cell.hpp"

#include "addin/xl/callback.hpp"

namespace dravik::addin {
namespace {

const XLREF12* first_rectangle(const XLOPER12& reference) {
    if (base_type(reference) == xltypeSRef) return &reference.val.sref.ref;
    if (base_type(reference) == xltypeRef && reference.val.mref.lpmref) return reference.val.mref.lpmref->reftbl;
    return nullptr;
}

std::optional<SheetId> sheet_of(const XLOPER12& reference, const XLOPER12& sheet_name) {
    if (base_type(reference) == xltypeRef) return reference.val.mref.idSheet;
    const ExcelCall sheet(xlSheetId, {&sheet_name});
    if (!sheet.succeeded() || base_type(sheet.answer()) != xltypeRef) return std::nullopt;
    return sheet.answer().val.mref.idSheet;
}

struct CallerSheet {
    SheetId id;
    std::string qualified_name;
};

std::optional<CallerSheet> sheet_named_by(const XLOPER12& reference) {
    const ExcelCall name(xlSheetNm, {&reference});
    auto text = name.text();
    if (!text) return std::nullopt;
    const auto sheet = sheet_of(reference, name.answer());
    if (!sheet) return std::nullopt;
    return CallerSheet{*sheet, *std::move(text)};
}

std::optional<CallerSheet> sheet_of_caller(const XLOPER12& caller) {
    if (auto sheet = sheet_named_by(caller)) return sheet;
    if (base_type(caller) != xltypeSRef) return std::nullopt;
    // Excel's page on xlSheetNm lets it name the sheet of an internal reference, its page on worksheet references
    // wants an external one, which xlCoerce makes of it on the sheet being calculated.
    const XLOPER12 external_type{.val = {.w = static_cast<std::int32_t>(xltypeRef)}, .xltype = xltypeInt};
    const ExcelCall external(xlCoerce, {&caller, &external_type});
    if (!external.succeeded() || base_type(external.answer()) != xltypeRef) return std::nullopt;
    return sheet_named_by(external.answer());
}

/// A reference to one cell, which the two must outlive.
const XLOPER12& reference_to(const CellId& cell, XLMREF12& area, XLOPER12& reference) {
    area = {.count = 1, .reftbl = {{cell.row, cell.row, cell.column, cell.column}}};
    reference = {.val = {.mref = {.lpmref = &area, .idSheet = cell.sheet}}, .xltype = xltypeRef};
    return reference;
}

}  // namespace

std::optional<CallingCell> calling_cell() {
    const ExcelCall caller(xlfCaller);
    const XLREF12* rectangle = caller.succeeded() ? first_rectangle(caller.answer()) : nullptr;
    if (!rectangle) return std::nullopt;

    auto sheet = sheet_of_caller(caller.answer());
    if (!sheet) return std::nullopt;

    return CallingCell{.cell = {sheet->id, rectangle->rwFirst, rectangle->colFirst},
                       .qualified_sheet_name = std::move(sheet->qualified_name),
                       .formula = ExcelCall(xlfFormulatext, {&caller.answer()}).text()};
}

ShownFormula formula_in(const CellId& cell) {
    XLMREF12 area;
    XLOPER12 reference;
    const ExcelCall formula(xlfFormulatext, {&reference_to(cell, area, reference)});
    if (auto text = formula.text()) return *std::move(text);
    // Excel answers #N/A for a cell without a formula, and for one whose formula is hidden on a protected sheet. Any
    // other answer says nothing of the cell. ISFORMULA tells the two apart, for it shows a hidden formula as one;
    // GET.CELL would too, but a cell's call may not ask it.
    const XLOPER12& answer = formula.answer();
    if (!formula.succeeded() || base_type(answer) != xltypeErr || answer.val.err != xlerrNA) return UnreadableFormula();
    const ExcelCall holds(xlfIsformula, {&reference});
    if (!holds.succeeded() || base_type(holds.answer()) != xltypeBool || holds.answer().val.xbool)
        return UnreadableFormula();
    return NoFormula();
}

std::optional<std::string> qualified_sheet_name(SheetId sheet) {
    XLMREF12 area;
    XLOPER12 reference;
    return ExcelCall(xlSheetNm, {&reference_to({.sheet = sheet}, area, reference)}).text();
}

}  // namespace dravik::addin
