/*
 * Registers the worksheet functions with Excel and unregisters them again. The whole inventory,
 * the documentation of each function and the add-in's path are checked before the first
 * registration. Each id that Excel answers goes into the list, whose destructor undoes the
 * registrations, and that is also how a failure halfway is rolled back.
 */
#include "addin/exports/registration.hpp"

#include <cmath>
#include <set>

#include "addin/xl/callback.hpp"
#include "addin/xl/xl_value.hpp"
#include "dravik/core/diagnostic_text.hpp"
#include "dravik/core/utf16.hpp"

namespace dravik::addin {
namespace {

// In UTF-16 units, which is how `check_worksheet_record` measures the names.
constexpr std::size_t max_registration_text_length = 255;
constexpr std::int32_t worksheet_function_macro_type = 1;

template <class... Args>
Failure<std::string> because(Pattern<Args...> pattern, const Args&... args) {
    return Failure<std::string>(formatted(pattern, args...));
}

// For example, `vj_curve_discount` gives `xl_vj_curve_discount`, the symbol that `DRAVIK_FUNCTION`
// exports in procedures.cpp.
std::string procedure_name(std::string_view internal_name) {
    return formatted("xl_{}", internal_name);
}

/// A procedure exported under another name or with another number of parameters is of no use to its function.
Result<void, std::string> check_inventory(std::span<const InventoryEntry> entries) {
    if (entries.empty()) return because("Dravik has no worksheet exports");
    // Sets, so that the message lists the names sorted and without repeats, whatever the order of
    // the entries.
    std::set<std::string> missing, unexpected;
    for (const auto& [internal_name, parameter_count, function] : entries) {
        // Both the name and the count must agree. An entry that counts 3 parameters for a function
        // with 2 puts the worksheet name among the missing and the procedure among the unexpected.
        if (internal_name == function->internal_name && parameter_count == function->parameters.size()) continue;
        missing.emplace(function->name);
        unexpected.insert(procedure_name(internal_name));
    }
    // The two sets are filled together, so one being empty means that both are.
    if (missing.empty()) return {};
    return because("Worksheet export inventory mismatch: missing {}; unexpected {}",
                   diagnostic_text(std::vector(missing.begin(), missing.end())),
                   diagnostic_text(std::vector(unexpected.begin(), unexpected.end())));
}

Result<void, std::string> check_worksheet_record(const WorksheetFunction& function) {
    if (function.result.empty() || function.errors.empty())
        return because("{}: missing worksheet result/error documentation", function.name);
    // Measured with the commas, as the text is registered: names of 4 and 6 characters take 11.
    if (utf16_length(function.parameters.joined_names(",")) > max_registration_text_length)
        return because("{}: argument names exceed Excel's 255-character registration limit", function.name);
    return {};
}

Result<std::string, std::string> add_in_path() {
    const ExcelCall call(xlGetName);
    // A call that yields no text and one that yields an empty text are refused alike.
    const std::string path = call.text().value_or("");
    if (path.empty()) return because("Excel did not supply the add-in path");
    return path;
}

/// A Q for the result and for each argument, which pass as values; $ lets Excel call from any of its threads.
std::string type_text(const WorksheetFunction& function) {
    // A utility with two parameters gives `QQQ$`, and a function of another route `QQQ`. Only
    // utilities get the $, as the others depend on the main thread's state.
    return std::string(function.parameters.size() + 1, 'Q') + (function.route == Route::Utility ? "$" : "");
}

// Excel knows these operands by position alone, so their order is fixed and an unused one must
// still be passed as missing. The help texts follow the order of the parameters.
std::vector<XlValue> registration_operands(const WorksheetFunction& function, std::string_view path) {
    std::vector<XlValue> operands;
    operands.emplace_back(path);
    operands.emplace_back(procedure_name(function.internal_name));
    operands.emplace_back(type_text(function));
    operands.emplace_back(function.name);
    operands.emplace_back(function.parameters.joined_names(","));
    operands.push_back(XlValue::integer(worksheet_function_macro_type));
    operands.emplace_back(to_string(function.category));
    operands.push_back(XlValue::missing());  // shortcut
    operands.push_back(XlValue::missing());  // help topic
    operands.emplace_back(function.description);
    for (const Parameter& parameter : function.parameters)
        operands.emplace_back(parameter.help);
    // The Function Wizard cuts the end off the last text it is given, which must then be no argument's help.
    if (function.parameters.size() > 0) operands.emplace_back("");
    return operands;
}

// Describes an answer for the text of a failure, where it may be of any type.
std::string number_kind(const XLOPER12& answer) {
    switch (base_type(answer)) {
        case xltypeNum: return formatted("Number({})", diagnostic_text(answer.val.num));
        case xltypeInt: return formatted("Integer({})", answer.val.w);
        case xltypeErr: return formatted("ExcelError({})", answer.val.err);
        default: return formatted("OtherType({})", base_type(answer));
    }
}

Result<double, std::string> register_function(const WorksheetFunction& function, std::string_view path) {
    const ExcelCall call(xlfRegister, registration_operands(function, path));
    const auto id = check_registration_result(call.return_code(), call.answer());
    if (id) return id;
    return because("Could not register {} ({}): {}", function.name, procedure_name(function.internal_name), id.error());
}

// Called from a destructor, so nothing may escape. Both calls share one try: if making the name's
// operand throws, the unregistration is skipped too.
void unregister_function(double id, std::string_view name) noexcept try {
    // Setting a name to nothing deletes the one that registering defined.
    const ExcelCall name_deletion(xlfSetName, {XlValue(name).get()});
    const ExcelCall unregistration(xlfUnregister, {XlValue(id).get()});
} catch (...) {
    // Out of memory for one name. The other functions may still be unregistered.
}

}  // namespace

// The return code tells whether the callback ran at all, and only then does the answer mean
// anything. Excel may give the id as an integer or as a number; an `int` fits a `double` exactly.
Result<double, std::string> check_registration_result(int return_code, const XLOPER12& answer) {
    if (return_code != xlretSuccess)
        return because("Excel callback failed with code {}; result={}", return_code, number_kind(answer));
    switch (base_type(answer)) {
        case xltypeInt: return answer.val.w;
        case xltypeNum:
            if (std::isfinite(answer.val.num)) return answer.val.num;
            return because("Excel returned a non-finite registration ID: {}", answer.val.num);
        case xltypeErr: return because("Excel rejected registration (worksheet error {})", answer.val.err);
        default: return because("Excel returned a nonnumeric registration result (xltype=0x{:X})", base_type(answer));
    }
}

Result<RegisteredFunctionList, std::string> RegisteredFunctionList::register_worksheet_functions(
    std::span<const InventoryEntry> entries) {
    DRAVIK_CHECK(check_inventory(entries));
    const auto functions = catalogue(entries);
    for (const WorksheetFunction* function : functions)
        DRAVIK_CHECK(check_worksheet_record(*function));
    DRAVIK_TRY(const std::string path, add_in_path());

    RegisteredFunctionList list;
    // With the room reserved, `push_back` below never allocates, so a function that Excel has
    // accepted cannot be lost from the list.
    list.registered_.reserve(functions.size());
    for (const WorksheetFunction* function : functions) {
        // A refusal returns from here and destroys `list`. If the third function fails, the second
        // and then the first are unregistered.
        DRAVIK_TRY(const double id, register_function(*function, path));
        // The name is only a view, so the function's text must outlive the list.
        list.registered_.push_back({id, function->name});
    }
    return list;
}

// Moving a list leaves its vector empty, so the destructor of a moved-from list unregisters
// nothing. `open_add_in` relies on this when it moves the list to the heap.
RegisteredFunctionList::~RegisteredFunctionList() {
    for (; !registered_.empty(); registered_.pop_back())
        unregister_function(registered_.back().id, registered_.back().name);
}

}  // namespace dravik::addin
