/*
 * Answers an add-in's calls of the Excel C API in Excel's place. MdCallBack12() checks the
 * operands and passes the call to the one living Callbacks, whose answer() first asks whether the
 * call is allowed at all, then whether Excel would refuse it, then lets intercept decide, and only
 * then dispatches it. Dispatch gives an owned value, or nothing for a failed call. Values with
 * memory of their own are kept in lent_ until the add-in hands them back through xlFree. The rules
 * depend on context_, aborted_ and thread_safe_, which belong to the call into the add-in that is
 * under way.
 */
#include "host/hosting/callbacks.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>
#include <vector>

#include "dravik/core/fault.hpp"
#include "dravik/core/text.hpp"
#include "host/hosting/faults.hpp"
#include "host/hosting/violations.hpp"

namespace dravik::host {
namespace {

using Kind = Callbacks::Context::Kind;

constexpr int most_operands = 255;

// Null while no Callbacks lives. It is atomic because an add-in may call from any thread, and the
// pointer is read before is_allowed() turns other threads away.
std::atomic<Callbacks*> current = nullptr;

/// The XLM functions that tell about a workbook, its sheets and cells, or Excel, which xlfCaller is not: only a
/// function registered with `#` in its type text may call them, and the add-in registers none so.
constexpr std::array information_functions{
    xlfGetFormula,  xlfGetName,     xlfGetDef,        xlfGetChartItem,  xlfGetBar,       xlfGetCell,    xlfGetWorkspace,
    xlfGetWindow,   xlfGetDocument, xlfGetNote,       xlfGetLinkInfo,   xlfGetObject,    xlfGetToolbar, xlfGetTool,
    xlfGetWorkbook, xlfGetMovie,    xlfGetPivotTable, xlfGetPivotField, xlfGetPivotItem,
};

/// What Excel's page on multithreaded recalculation counts as thread-safe: these of the C API's own, and the worksheet
/// functions that are. It names neither xlfCaller nor any other XLM function, xlUDF or a command, and the stricter
/// reading is taken where it is unclear.
constexpr std::array thread_safe_functions{
    xlFree,    xlCoerce,        xlSheetId,          xlSheetNm,      xlAbort,      xlGetInst,
    xlGetHwnd, xlGetBinaryName, xlDefineBinaryName, xlfFormulatext, xlfIsformula,
};

// The top left cell of the reference's first rectangle. Nothing for a value that is no reference,
// or for an external one that carries a sheet's id without cells.
std::optional<Position> position_of(const XLOPER12& reference) {
    if (base_type(reference) == xltypeSRef)
        return Position{reference.val.sref.ref.rwFirst, reference.val.sref.ref.colFirst};
    if (base_type(reference) != xltypeRef || !reference.val.mref.lpmref) return std::nullopt;
    const XLREF12& rectangle = reference.val.mref.lpmref->reftbl[0];
    return Position{rectangle.rwFirst, rectangle.colFirst};
}

}  // namespace

// The C API's code inside an add-in looks this function up by name in the running program, so its
// name and parameters must stay as they are.
DRAVIK_HOST_EXPORT int MdCallBack12(int function, int operand_count, XLOPER12** operands, XLOPER12* result) {
    Callbacks* callbacks = current;
    if (!callbacks) return xlretFailed;
    const AllocationsOf host(Allocator::Host);
    try {
        // The count is checked before it becomes a size, where -1 would turn into a huge length. A
        // null array is fine as long as no operands are announced.
        if (operand_count >= 0 && operand_count <= most_operands && (operands || operand_count == 0)) {
            const Callbacks::Operands given(operands, static_cast<std::size_t>(operand_count));
            // From here on operands are dereferenced without a test for null.
            if (std::ranges::count(given, nullptr) == 0) return callbacks->answer(function, given, result);
        }
        report_violation(formatted("callback {} with invalid operands", function));
    } catch (const std::bad_alloc&) {
        // Excel answers that it failed; it never unwinds into an add-in.
    }
    return xlretFailed;
}

Callbacks::Scope::Scope(Callbacks& callbacks, Context context) : context_(callbacks.context_, context) {}

// Gives the call into the add-in its own two flags: not aborted, and thread-safe or not as the
// function was declared. Without a Callbacks there is nothing to set, and both members stay empty.
Callbacks::Entry::Entry(bool is_thread_safe) {
    if (Callbacks* callbacks = current) {
        aborted_.emplace(callbacks->aborted_, false);
        thread_safe_.emplace(callbacks->thread_safe_, is_thread_safe);
    }
}

// Keeps references to both arguments, so they must outlive it. The check comes before current is
// set, so a second instance cannot displace the first.
Callbacks::Callbacks(Workbooks& workbooks, Functions& functions) : workbooks_(workbooks), functions_(functions) {
    ensure(!current, "there is one Excel at a time");
    current = this;
}

// A callback that comes later is answered xlretFailed.
Callbacks::~Callbacks() {
    current = nullptr;
}

int Callbacks::answer(int function, Operands operands, XLOPER12* result) {
    if (!is_allowed(function)) return xlretFailed;
    // Freeing is settled before anything else can refuse or intercept it, and its result is left
    // alone.
    if (function == xlFree) {
        for (const XLOPER12* operand : operands)
            take_back(*operand);
        return xlretSuccess;
    }
    // Set ahead of every later return, so a call that is refused, intercepted or failed leaves
    // #VALUE! in the result rather than what was there before.
    if (result) *result = {{.err = xlerrValue}, xltypeErr};
    if (const auto code = refusal(function)) return *code;
    // A code from intercept is the whole answer and dispatch is skipped; nullopt lets the call go
    // on.
    if (const auto code = intercept ? intercept(function, operands) : std::nullopt) {
        // Once set by xlretAbort, the flag stays set through later answers, and is_allowed() then
        // refuses everything but xlFree.
        aborted_ = aborted_ || *code == xlretAbort;
        return *code;
    }
    Answer answer = dispatch(function, operands);
    if (!answer) return xlretFailed;
    // When the add-in wants no result, the answer is simply destroyed here and nothing is lent.
    if (result) lend(std::move(*answer), *result);
    return xlretSuccess;
}

// Each refusal here is reported as a violation, unlike those of refusal(), which only return a
// code.
bool Callbacks::is_allowed(int function) const {
    const auto refuse = [&](std::string_view place) {
        report_violation(formatted("callback {} from {}", function, place));
        return false;
    };
    // Comes first, so that the state below is read on the main thread alone.
    if (std::this_thread::get_id() != main_thread_) return refuse("a thread other than the main one");
    // Memory must be returnable even after an abort or from a message, or lent values could not be
    // given back there.
    if (function == xlFree) return true;
    if (aborted_) return refuse("an add-in that Excel has answered xlretAbort");
    if (context_.kind == Kind::Message) return refuse("a timer, an event or a call of the companion");
    const bool is_command = function == xlfRegister || function == xlfUnregister || function == xlfSetName;
    const bool informs = std::ranges::find(information_functions, function) != information_functions.end();
    if ((is_command || informs) && context_.kind == Kind::Worksheet) return refuse("a worksheet function");
    return true;
}

// These are Excel's answers, not breaches of its rules: an add-in may try them and must take the refusal.
std::optional<int> Callbacks::refusal(int function) const {
    // Within a thread-safe function even xlfCaller gets xlretNotThreadSafe, as the list lacks it.
    if (thread_safe_ && std::ranges::find(thread_safe_functions, function) == thread_safe_functions.end())
        return xlretNotThreadSafe;
    return std::nullopt;
}

Callbacks::Answer Callbacks::dispatch(int function, Operands operands) {
    if (function == xlfCaller) return caller();
    if (function == xlGetName) return library ? Answer(Value(library->path())) : std::nullopt;
    // The two functions above need no operands; all below read the first one.
    if (operands.empty()) return std::nullopt;
    const XLOPER12& first = *operands.front();
    switch (function) {
        case xlSheetNm: return sheet_name(first);
        case xlSheetId: return sheet_id(first);
        case xlCoerce: return coerce(operands);
        case xlfFormulatext: return formula_text(first);
        case xlfIsformula: return holds_formula(first);
        case xlfGetCell: return operands.size() == 2 ? cell_information(first, *operands[1]) : std::nullopt;
        case xlUDF: return call_function(operands);
        case xlfRegister: return library ? Answer(functions_.register_procedure(*library, operands)) : std::nullopt;
        // The type is tested first because val is a union, and num means something only for
        // xltypeNum.
        case xlfUnregister: return Answer(Value(base_type(first) == xltypeNum && functions_.unregister(first.val.num)));
        case xlfSetName: return Answer(Value(functions_.delete_name(read_text(first).value_or(""))));
        default: return std::nullopt;
    }
}

// Like Excel, it leaves out the sheet of a cell on the active one, and elsewhere as it is told.
Callbacks::Answer Callbacks::caller() const {
    if (!context_.cell) return Answer(Value(CellError::Reference));
    const auto [row, column] = context_.cell->position;
    if (context_.cell->sheet != workbooks_.active->active_sheet && caller_reference == CallerReference::External)
        return OwnedXloper(context_.cell->sheet->id, context_.cell->position);
    OwnedXloper reference{Value()};
    // The rectangle is written as first row, last row, first column, last column: row 4 and column
    // 2 give {4, 4, 2, 2}. It lies in the XLOPER12 itself, without separate memory.
    reference.get() = {{.sref = {1, {row, row, column, column}}}, xltypeSRef};
    return reference;
}

// An external reference names its sheet by id. An internal one means the calling cell's sheet, or
// the active sheet when no cell is calling. Null for anything else.
Sheet* Callbacks::sheet_of(const XLOPER12& reference) const {
    if (base_type(reference) == xltypeRef) return workbooks_.find_sheet(reference.val.mref.idSheet);
    if (base_type(reference) != xltypeSRef) return nullptr;
    return context_.cell ? context_.cell->sheet : workbooks_.active->active_sheet;
}

Callbacks::Answer Callbacks::sheet_name(const XLOPER12& reference) const {
    if (base_type(reference) == xltypeSRef && sheet_name_reference == SheetNameReference::External) return std::nullopt;
    const Sheet* sheet = sheet_of(reference);
    return sheet ? Answer(Value(sheet->qualified_name())) : std::nullopt;
}

Callbacks::Answer Callbacks::sheet_id(const XLOPER12& name) const {
    const std::string text = read_text(name).value_or("");
    // For "[Book1]Sheet1" the bracket is at 6, so the workbook is the 5 characters from 1 and the
    // sheet is what follows from 7. The last bracket is taken, since a sheet's name cannot contain
    // one.
    const std::size_t bracket = text.rfind(']');
    if (!text.starts_with('[') || bracket == std::string::npos) return std::nullopt;
    const Workbook* workbook = workbooks_.find(std::string_view(text).substr(1, bracket - 1));
    const Sheet* sheet = workbook ? workbook->find_sheet(std::string_view(text).substr(bracket + 1)) : nullptr;
    if (!sheet) return std::nullopt;
    return OwnedXloper(sheet->id, std::nullopt);
}

Callbacks::Answer Callbacks::formula_text(const XLOPER12& reference) const {
    constexpr std::size_t longest_formula = 8192;
    Sheet* sheet = sheet_of(reference);
    const std::optional<Position> position = position_of(reference);
    if (!sheet || !position) return std::nullopt;
    const Cell* cell = sheet->find(*position);
    // As for a cell without one: the function's help says so.
    if (!cell || !cell->formula || sheet->hides_formula_at(*position)) return Answer(Value(CellError::NotAvailable));
    std::string text = cell->formula_text(workbooks_.reference_style);
    // A text of exactly 8192 still passes. The length depends on the reference style, so it is
    // measured on the text as written out.
    if (text.size() > longest_formula) return Answer(Value(CellError::NotAvailable));
    return Answer(Value(std::move(text)));
}

// Of the conversions that Excel makes, the stand-in makes one: an internal reference to the external one of the same
// cells on the sheet that it stands for.
Callbacks::Answer Callbacks::coerce(Operands operands) const {
    if (operands.size() != 2) return std::nullopt;
    const XLOPER12& reference = *operands[0];
    const XLOPER12& types = *operands[1];
    const Sheet* sheet = sheet_of(reference);
    // The second operand is a mask of accepted types, so xltypeRef may be one bit among several.
    if (base_type(reference) != xltypeSRef || base_type(types) != xltypeInt || !(types.val.w & xltypeRef) || !sheet)
        return std::nullopt;
    const XLREF12& rectangle = reference.val.sref.ref;
    OwnedXloper external(sheet->id, Position{rectangle.rwFirst, rectangle.colFirst});
    // The constructor was given just the first cell; this widens the external reference to the
    // whole rectangle.
    external.get().val.mref.lpmref->reftbl[0] = rectangle;
    return external;
}

// The stand-in knows two of GET.CELL's types, and takes the reference's top left cell as Excel does.
Callbacks::Answer Callbacks::cell_information(const XLOPER12& type, const XLOPER12& reference) const {
    constexpr double is_hidden = 15;
    constexpr double has_formula = 48;
    Sheet* sheet = sheet_of(reference);
    const std::optional<Position> position = position_of(reference);
    if (!sheet || !position) return std::nullopt;
    // The type may come as an integer or a double. Any other kind counts as 0, which matches
    // neither known type and so fails.
    const double number = base_type(type) == xltypeInt ? type.val.w : base_type(type) == xltypeNum ? type.val.num : 0;
    if (number == is_hidden) return Answer(Value(sheet->hidden.contains(*position)));
    if (number != has_formula) return std::nullopt;
    return holds_formula(reference);
}

// ISFORMULA's help names no exception, so a formula hidden on a protected sheet is one too.
Callbacks::Answer Callbacks::holds_formula(const XLOPER12& reference) const {
    Sheet* sheet = sheet_of(reference);
    const std::optional<Position> position = position_of(reference);
    if (!sheet || !position) return std::nullopt;
    const Cell* cell = sheet->find(*position);
    // A position where no cell is found gives FALSE, not a failed call.
    return Answer(Value(cell && cell->formula));
}

Callbacks::Answer Callbacks::call_function(Operands operands) const {
    std::vector<Operand> arguments;
    // The first operand is the function's name, the rest its arguments. One argument that cannot
    // be read fails the whole call before the function runs.
    for (const XLOPER12* operand : operands.subspan(1)) {
        std::optional<Operand> argument = read_operand(*operand);
        if (!argument) return std::nullopt;
        arguments.push_back(std::move(*argument));
    }
    return Answer(functions_.call(to_upper(read_text(*operands.front()).value_or("")), arguments));
}

void Callbacks::lend(OwnedXloper value, XLOPER12& result) {
    // Copies only the structure: the copy and the owned value point to the same memory.
    XLOPER12 answer = value.get();
    if (const void* memory = memory_of(answer)) {
        answer.xltype |= xlbitXLFree;
        // Without this the memory would die with value on return. It is done before result is
        // written, so if it runs out of memory the add-in still finds #VALUE! there.
        lent_.emplace(memory, std::move(value));
    }
    result = answer;
}

// Values are known by the address of their memory, so the add-in may free a copy of the XLOPER12.
// Erasing the entry destroys the owner; a second xlFree then finds no entry and is reported. A
// value without memory, such as a number, may be freed freely.
void Callbacks::take_back(const XLOPER12& value) {
    const void* memory = memory_of(value);
    if (memory && lent_.erase(memory) == 0) report_violation("xlFree of a value that is freed already, or not Excel's");
}

}  // namespace dravik::host
