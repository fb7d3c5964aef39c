/*
 * Keeps the table of worksheet functions and runs them by name. `register_procedure` checks the
 * operands of a registration and stores a `RegisteredProcedure` as the function's body, next to
 * the bodies that `define` puts in the same table. `call` looks up a body and runs it; for a
 * registered one this builds the XLOPER12 arguments, enters the add-in, copies the answer and
 * hands it back for freeing. Lookups match the name exactly, and registrations are stored in upper
 * case, so callers must pass upper case.
 */
#include "host/hosting/functions.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "dravik/core/text.hpp"
#include "host/hosting/callbacks.hpp"
#include "host/hosting/faults.hpp"
#include "host/hosting/violations.hpp"
#include "host/hosting/xloper_values.hpp"

namespace dravik::host {
namespace {

constexpr std::size_t most_arguments = 30;
constexpr std::size_t longest_registration_text = 255;

/// The operands of `xlfRegister`.
enum Field : std::size_t { Path, Procedure, TypeText, Name, ArgumentNames, Category = 6, Help = 9, ArgumentHelps };

// Casts the export to a function type with one pointer parameter for each index, then passes the
// address of each argument. With no index the signature has no parameters and `arguments` goes
// unused.
template <std::size_t... Index>
XLOPER12* call_with(Library::AnyFunction procedure, [[maybe_unused]] OwnedXloper* arguments,
                    std::index_sequence<Index...>) {
    using Signature = XLOPER12* (*)(decltype(&arguments[Index].get())...);
    return reinterpret_cast<Signature>(procedure)(&arguments[Index].get()...);
}

// Turns a count known only at run time into a call with a fixed signature: entry 3 of the table
// calls with three arguments. The unary plus makes each lambda a plain function pointer, so that
// all entries have one type.
template <std::size_t... Count>
constexpr auto callers_by_count(std::index_sequence<Count...>) {
    return std::array{+[](Library::AnyFunction procedure, OwnedXloper* arguments) {
        return call_with(procedure, arguments, std::make_index_sequence<Count>());
    }...};
}

struct RegisteredProcedure {
    std::string name;
    Library::AnyFunction procedure;
    void (*auto_free)(XLOPER12*);
    std::size_t argument_count;
    bool is_thread_safe;
    std::shared_ptr<const Functions::AnswerWatcher> watcher;

    Operand operator()(std::span<const Operand> given) const {
        static constexpr auto callers = callers_by_count(std::make_index_sequence<most_arguments + 1>());
        if (given.size() > argument_count) return Value(CellError::Value);
        std::vector<OwnedXloper> arguments;
        arguments.reserve(argument_count);
        for (const Operand& operand : given)
            arguments.emplace_back(operand);
        // A procedure of three arguments that is given one gets two missing values, since its
        // signature always takes all three.
        while (arguments.size() < argument_count)
            arguments.emplace_back(Value(Missing()));

        // The lambda bounds both guards to the procedure itself, so reading, watching and freeing
        // the answer happen outside them.
        XLOPER12* const answer = [&] {
            const Callbacks::Entry entry(is_thread_safe);
            const AllocationsOf addin(Allocator::Addin);
            return callers[argument_count](procedure, arguments.data());
        }();
        if (!answer) return Value(CellError::Number);
        if (*watcher) (*watcher)(name, *answer);
        // The answer must be read before `auto_free` runs, as the memory behind it may be gone
        // afterwards.
        std::optional<Operand> result = read_answer(*answer);
        if (!result) report_violation(formatted("{} answered a value that no cell can hold", name));
        if (answer->xltype & xlbitDLLFree) {
            if (auto_free)
                auto_free(answer);
            else
                report_violation(formatted("{} answered a value of its own, and there is no xlAutoFree12", name));
        }
        return result ? std::move(*result) : Value(CellError::Value);
    }
};

/// An operand that is no text reads as empty. None when one is too long.
std::optional<std::vector<std::string>> registration_texts(std::span<XLOPER12* const> operands) {
    std::vector<std::string> texts;
    for (const XLOPER12* operand : operands) {
        texts.push_back(read_text(*operand).value_or(""));
        if (base_type(*operand) == xltypeStr && operand->val.str && operand->val.str[0] > longest_registration_text)
            return std::nullopt;
    }
    // Pads a short registration with empty texts up to ten, so that each field from `Path` to
    // `Help` can be indexed and the argument helps start at or before the end.
    texts.resize(std::max<std::size_t>(texts.size(), ArgumentHelps));
    return texts;
}

/// The host passes nothing but XLOPER12 values: a "Q" for the result and for each argument, then "$" if thread-safe.
std::optional<std::size_t> argument_count_of(std::string_view type_text) {
    // "QQQ$" gives two arguments and "Q" gives none, while "$" alone is refused. The limit on the
    // length also keeps the count within the table of callers.
    if (type_text.ends_with('$')) type_text.remove_suffix(1);
    if (type_text.empty() || type_text.size() > most_arguments + 1) return std::nullopt;
    if (type_text.find_first_not_of('Q') != std::string_view::npos) return std::nullopt;
    return type_text.size() - 1;
}

}  // namespace

void Functions::define(const std::string& name, Body body) {
    if (body)
        functions_[name] = {std::move(body), std::nullopt};
    else
        functions_.erase(name);
}

Value Functions::register_procedure(const Library& library, std::span<XLOPER12* const> operands) {
    const auto read = registration_texts(operands);
    if (!read) return CellError::Value;
    const std::vector<std::string>& texts = *read;
    const std::string name = to_upper(texts[Name]);
    const auto procedure = library.find(texts[Procedure].c_str());
    const auto argument_count = argument_count_of(texts[TypeText]);
    // All refusals come before the first change to the tables, so a refused registration leaves
    // them as they were.
    if (texts[Path] != library.path() || !procedure || !argument_count || name.empty()) return CellError::Value;

    std::vector<std::string> argument_helps(texts.begin() + ArgumentHelps, texts.end());
    // Excel's Function Wizard cuts the end off the last text, so an add-in passes an empty one after them.
    if (!argument_helps.empty() && !argument_helps.back().empty())
        report_violation(formatted("{} is registered without an empty text after its argument helps", name));
    // The helps "a", "b" and "" are kept as "a" and "b"; without the empty text at the end, all
    // are kept.
    if (!argument_helps.empty() && argument_helps.back().empty()) argument_helps.pop_back();

    const auto auto_free = reinterpret_cast<void (*)(XLOPER12*)>(library.find("xlAutoFree12"));
    const bool is_thread_safe = texts[TypeText].ends_with('$');
    functions_[name] = {RegisteredProcedure{name, procedure, auto_free, *argument_count, is_thread_safe, watcher_},
                        argument_count};
    names_.insert(name);
    registrations_.push_back({.id = ++last_id_,
                              .procedure = texts[Procedure],
                              .type_text = texts[TypeText],
                              .is_thread_safe = is_thread_safe,
                              .name = name,
                              .argument_names = texts[ArgumentNames],
                              .category = texts[Category],
                              .help = texts[Help],
                              .argument_helps = std::move(argument_helps)});
    return last_id_;
}

// Removes the function but leaves its name in `names_`, which only `delete_name` clears.
bool Functions::unregister(double id) {
    const auto registration = std::ranges::find(registrations_, id, &Registration::id);
    if (registration == registrations_.end()) return false;
    functions_.erase(registration->name);
    registrations_.erase(registration);
    return true;
}

bool Functions::delete_name(const std::string& name) {
    return names_.erase(to_upper(name)) > 0;
}

std::optional<std::size_t> Functions::argument_limit(const std::string& name) const {
    const auto function = functions_.find(name);
    return function == functions_.end() ? std::nullopt : function->second.argument_limit;
}

Operand Functions::call(const std::string& name, std::span<const Operand> arguments) const {
    const auto function = functions_.find(name);
    if (function == functions_.end()) return Value(CellError::Name);
    return function->second.body(arguments);
}

}  // namespace dravik::host
