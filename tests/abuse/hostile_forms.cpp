/*
 * Spoils one argument of an otherwise valid call in many ways, from a fixed table of named forms.
 * Each form is a function from the valid argument to its replacement: either bare expression text,
 * or HOSTILE() together with the operand that it is to yield. A form that makes no sense for the
 * argument, such as a huge tenor in place of a number, answers with nothing, so a caller has to
 * test the result before using it. The table is constant and its functions keep no state, so forms
 * can be tried in any order. The handle forms and outside callers share one test of what counts as
 * a handle.
 */
#include "tests/abuse/hostile_forms.hpp"

#include <array>
#include <cctype>
#include <limits>

namespace dravik::addin {
namespace {

using host::Grid;
using host::Operand;
using host::Value;

// The operand stays empty, which tells the caller that the text itself goes into the formula.
HostileArgument written(std::string expression) {
    return {std::move(expression), std::nullopt};
}

// The text is the same for each operand, so the value needs no spelling in the formula language.
// That is how NaN or a lone surrogate can be passed at all.
HostileArgument given(Operand operand) {
    return {"HOSTILE()", std::move(operand)};
}

// The operand is built before `applies` is looked at. An expression passed here must therefore be
// valid to evaluate even when the form does not apply.
std::optional<HostileArgument> given_if(bool applies, Operand operand) {
    if (!applies) return std::nullopt;
    return given(std::move(operand));
}

/// "2025-03-10", as far as its form goes.
bool is_date(const Operand& value) {
    // Null for a number, boolean or error, which the test below turns into false.
    const auto* text = std::get_if<std::string>(&host::first_value(value));
    // The length is tested first, so that positions 4 and 7 exist. Month and day are not checked:
    // "2025-99-99" passes, while a timestamp fails for being longer than 10 characters.
    return text && text->size() == 10 && (*text)[4] == '-' && (*text)[7] == '-' &&
           std::isdigit(static_cast<unsigned char>((*text)[0]));
}

/// "2D", "5Y".
bool is_tenor(const Operand& value) {
    const auto* text = std::get_if<std::string>(&host::first_value(value));
    // Just the first and last characters count, so "10Y" passes as "2D" does. The cast matters
    // because isalpha and isdigit are undefined for negative char values, which bytes of non-ASCII
    // text can have.
    return text && text->size() >= 2 && std::isdigit(static_cast<unsigned char>((*text)[0])) &&
           std::isalpha(static_cast<unsigned char>(text->back()));
}

/// U+DC00 and U+D800, each alone, written as WTF-8 does.
constexpr std::string_view low_surrogate = "\xED\xB0\x80";
// A pair is a high surrogate followed by a low one. The form below puts the low one first, so the
// two stay alone even with no text between them.
constexpr std::string_view high_surrogate = "\xED\xA0\x80";

// The lambdas capture nothing, so that they convert to the plain function pointer in HostileForm.
// That conversion needs the exact return type, hence the explicit std::optional around each
// result.
const auto forms = std::to_array<HostileForm>({
    {"omitted", [](const ValidArgument&) { return std::optional(written("")); }},
    // Far from the market and the answer's spill.
    {"blank", [](const ValidArgument&) { return std::optional(written("AZ999")); }},
    {"a text", [](const ValidArgument&) { return std::optional(given(Value(std::string("hostile")))); }},
    {"an empty text", [](const ValidArgument&) { return std::optional(given(Value(std::string()))); }},
    {"a number", [](const ValidArgument&) { return std::optional(given(Value(-1.5))); }},
    {"zero", [](const ValidArgument&) { return std::optional(given(Value(0.0))); }},
    {"a boolean", [](const ValidArgument&) { return std::optional(given(Value(true))); }},
    {"an error", [](const ValidArgument&) { return std::optional(given(Value(host::CellError::DivisionByZero))); }},
    {"#N/A", [](const ValidArgument&) { return std::optional(given(Value(host::CellError::NotAvailable))); }},
    {"a mixed array",
     [](const ValidArgument&) {
         // Two rows by two columns, with one number, one text, one boolean and one error.
         return std::optional(given(Grid{2, 2, {1.0, std::string("a"), true, host::CellError::NotAvailable}}));
     }},
    {"the valid value as an array of one",
     [](const ValidArgument& valid) {
         const auto* value = std::get_if<Value>(&valid.value);
         // An argument that is already an array has no single value to wrap, so the form does not
         // apply.
         if (!value) return std::optional<HostileArgument>();
         return std::optional(given(Grid{1, 1, {*value}}));
     }},
    {"an array of the valid value",
     [](const ValidArgument& valid) {
         const auto* value = std::get_if<Value>(&valid.value);
         if (!value) return std::optional<HostileArgument>();
         // Four copies, because a grid of 2 by 2 holds four values.
         return std::optional(given(Grid{2, 2, {*value, *value, *value, *value}}));
     }},
    {"NaN", [](const ValidArgument&) { return std::optional(given(Value(std::numeric_limits<double>::quiet_NaN()))); }},
    {"infinity",
     [](const ValidArgument&) { return std::optional(given(Value(std::numeric_limits<double>::infinity()))); }},
    {"minus infinity",
     [](const ValidArgument&) { return std::optional(given(Value(-std::numeric_limits<double>::infinity()))); }},
    {"a huge number", [](const ValidArgument&) { return std::optional(given(Value(1e308))); }},
    {"a huge negative number", [](const ValidArgument&) { return std::optional(given(Value(-1e308))); }},
    {"just beyond 32 bits", [](const ValidArgument&) { return std::optional(given(Value(2147483648.0))); }},
    {"the longest text", [](const ValidArgument&) { return std::optional(given(Value(std::string(32'767, 'x')))); }},
    {"lone surrogates",
     [](const ValidArgument& valid) {
         // An argument without text gives null here, and the result is then the two surrogates
         // alone.
         const auto* text = std::get_if<std::string>(&host::first_value(valid.value));
         return std::optional(
             given(Value(std::string(low_surrogate) + (text ? *text : "") + std::string(high_surrogate))));
     }},
    {"the earliest date",
     [](const ValidArgument& valid) { return given_if(is_date(valid.value), Value(std::string("-262143-01-01"))); }},
    {"the latest date",
     [](const ValidArgument& valid) { return given_if(is_date(valid.value), Value(std::string("+262142-12-31"))); }},
    {"a huge tenor",
     [](const ValidArgument& valid) { return given_if(is_tenor(valid.value), Value(std::string("99999999Y"))); }},
    {"NaN among valid values",
     [](const ValidArgument& valid) {
         const auto* grid = std::get_if<Grid>(&valid.value);
         if (!grid) return std::optional<HostileArgument>();
         // A copy, since the valid argument is const and serves the other forms too.
         Grid spoilt = *grid;
         // The last value is spoilt and those before it stay valid: 0.041, 0.039, 0.038 becomes
         // 0.041, 0.039, NaN. A check of the first value alone would miss it. The grid must hold
         // at least one value.
         spoilt.values.back() = std::numeric_limits<double>::quiet_NaN();
         return std::optional(given(std::move(spoilt)));
     }},
    {"a stale handle",
     [](const ValidArgument& valid) { return given_if(!valid.stale_handle.empty(), Value(valid.stale_handle)); }},
    // The revision or dispatch of a handle that is yet to be, and one beyond 64 bits.
    {"a handle from the future",
     [](const ValidArgument& valid) {
         const std::string_view handle = handle_in(valid.value);
         // Cuts at the last colon and puts another number there: "VJObject:Note:w1~note:1" becomes
         // "VJObject:Note:w1~note:999999". With no handle, rfind finds nothing and substr returns
         // the empty view, so building the unused text does not throw.
         return given_if(!handle.empty(), Value(std::string(handle.substr(0, handle.rfind(':'))) + ":999999"));
     }},
    {"a handle beyond 64 bits",
     [](const ValidArgument& valid) {
         // A view into the argument's text, copied into a new string before the number is
         // appended.
         const std::string_view handle = handle_in(valid.value);
         return given_if(!handle.empty(),
                         Value(std::string(handle.substr(0, handle.rfind(':'))) + ":18446744073709551616"));
     }},
    {"a handle of another kind",
     [](const ValidArgument& valid) {
         // The caller supplies this handle, as the form cannot derive one from the argument.
         return given_if(!valid.other_kind_handle.empty(), Value(valid.other_kind_handle));
     }},
});

}  // namespace

// The span refers to a table with static storage, so it stays valid after the call returns.
std::span<const HostileForm> hostile_forms() {
    return forms;
}

// Returns a view of the operand's own text, so the operand must outlive the result.
std::string_view handle_in(const host::Operand& value) {
    const auto* text = std::get_if<std::string>(&host::first_value(value));
    // An array yields nothing even if its first value is a handle; the handle must be the
    // argument's single value.
    if (!text || !std::holds_alternative<Value>(value)) return {};
    // Just the prefix is compared. Each prefix ends in a colon, so the forms that cut at the last
    // colon find one in whatever is returned here.
    return text->starts_with("VJObject:") || text->starts_with("VJEngine:") ? std::string_view(*text) : "";
}

}  // namespace dravik::addin
