#include "tests/addin/workbooks/note_functions.hpp"

#include <optional>
#include <span>
#include <string>

#include "addin/workbooks/call_scope.hpp"
#include "dravik/core/text.hpp"
#include "tests/addin/registry/sample_objects.hpp"

namespace dravik::addin {
namespace {

using Operands = std::span<const host::Operand>;
using NoteBody = WorksheetResult<host::Value> (*)(WorkbookRegistry&, Operands);

template <class T>
WorksheetResult<T> as(const host::Operand& operand) {
    if (const T* value = std::get_if<T>(&host::first_value(operand))) return *value;
    return refuse_with(xlerrValue);
}

WorksheetResult<host::Value> store(WorkbookRegistry& registry, const std::string& name, const host::Operand& operand) {
    DRAVIK_TRY(const double value, as<double>(operand));
    return registry.store(name, Note{static_cast<int>(value)}, fingerprint_inputs(value));
}

WorksheetResult<host::Value> note(WorkbookRegistry& registry, Operands operands) {
    DRAVIK_TRY(const std::string name, as<std::string>(operands[0]));
    return store(registry, name, operands[1]);
}

WorksheetResult<host::Value> input(WorkbookRegistry& registry, Operands operands) {
    DRAVIK_TRY(const std::string name, registry.contribution_name());
    return store(registry, name, operands[0]);
}

WorksheetResult<host::Value> read(WorkbookRegistry& registry, Operands operands) {
    DRAVIK_TRY(const std::string handle, as<std::string>(operands[0]));
    DRAVIK_TRY(const auto stored, registry.get<Note>(handle));
    return static_cast<double>(stored->value);
}

}  // namespace

void define_note_functions(host::Excel& excel, Workbooks& workbooks) {
    const auto define = [&](const std::string& name, NoteBody body) {
        excel.define(name, [&workbooks, name, body](Operands operands) -> host::Value {
            CallScope scope(workbooks, {to_lower(name), name});
            if (!scope.registry()) return "no caller";
            const auto answer = body(*scope.registry(), operands);
            // As the add-in's procedures do, so that a cell is known by the handle that it shows.
            const auto* handle = answer ? std::get_if<std::string>(&*answer) : nullptr;
            scope.registry()->note_answer(handle ? std::optional<std::string_view>(*handle) : std::nullopt, !answer);
            scope.exit(answer.has_value());
            return answer.value_or(host::CellError::Value);
        });
    };
    define("VJ.NOTE", note);
    define("VJ.INPUT", input);
    define("VJ.READ", read);
}

}  // namespace dravik::addin
