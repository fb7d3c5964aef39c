/*
 * Wraps small function bodies in the steps that a worksheet call needs. The shared wrapper opens a
 * call scope, hands its registry to the body, notes the answer, tells the scope whether the call
 * succeeded, and turns a failure into an error value. The bodies only convert operands and store
 * or look up a note, so they rely on the wrapper for an open call.
 */
#include "tests/addin/workbooks/note_functions.hpp"

#include <cstddef>
#include <functional>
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

// Takes the operand's first value only if it already has the type T. Nothing is converted, so the
// text "1" is refused where a number is wanted.
template <class T>
WorksheetResult<T> as(const host::Operand& operand) {
    if (const T* value = std::get_if<T>(&host::first_value(operand))) return *value;
    return refuse_with(xlerrValue);
}

WorksheetResult<host::Value> store(WorkbookRegistry& registry, const std::string& name, const host::Operand& operand) {
    DRAVIK_TRY(const double value, as<double>(operand));
    // The note keeps a whole number while the fingerprint is taken from the full value: 2.2 and
    // 2.7 both store 2, but are fingerprinted as different inputs.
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

/// Tells answers apart as the add-in's digest of an answer does.
std::size_t digest_of(const WorksheetResult<host::Value>& answer) {
    if (!answer) return std::hash<std::string>()(answer.error().diagnostic());
    // The type's index and a set low bit make up the kind, and the contents are shifted left by 4
    // to stay clear of it. With index 2 the kind is 5, so false gives 5 and true gives 5 ^ 16 =
    // 21.
    const std::size_t kind = answer->index() << 1 | 1;
    if (const auto* number = std::get_if<double>(&*answer)) return kind ^ std::hash<double>()(*number) << 4;
    if (const auto* text = std::get_if<std::string>(&*answer)) return kind ^ std::hash<std::string>()(*text) << 4;
    if (const auto* boolean = std::get_if<bool>(&*answer)) return kind ^ (*boolean ? 16 : 0);
    if (const auto* error = std::get_if<host::CellError>(&*answer)) return kind ^ static_cast<std::size_t>(*error) << 4;
    return kind;
}

}  // namespace

void define_note_functions(host::Excel& excel, Workbooks& workbooks) {
    const auto define = [&](const std::string& name, NoteBody body) {
        // The name and body are copied because they are gone once define returns, but the
        // workbooks are held by reference and must outlive any call.
        excel.define(name, [&workbooks, name, body](Operands operands) -> host::Value {
            CallScope scope(workbooks, {to_lower(name), name});
            if (!scope.registry()) return "no caller";
            const auto answer = body(*scope.registry(), operands);
            // As the add-in's procedures do, so that a cell is known by the handle that it shows.
            const auto* handle = answer ? std::get_if<std::string>(&*answer) : nullptr;
            // The answer is noted before the scope exits, while the call is still current. The
            // handle is a view into the answer, which therefore has to stay alive here; a number,
            // as VJ.READ gives, passes no handle.
            scope.registry()->note_answer(handle ? std::optional<std::string_view>(*handle) : std::nullopt, !answer,
                                          digest_of(answer));
            scope.exit(answer.has_value());
            return answer.value_or(host::CellError::Value);
        });
    };
    define("VJ.NOTE", note);
    define("VJ.INPUT", input);
    define("VJ.READ", read);
}

}  // namespace dravik::addin
