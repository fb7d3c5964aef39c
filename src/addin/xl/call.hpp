#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "addin/xl/engine_value.hpp"

namespace dravik::addin {

class WorkbookRegistry;

/// What a parameter admits. A call whose argument is of another kind fails before the body runs, without a message:
/// with the argument's own error when it holds one, and otherwise with #VALUE!.
enum class Takes : std::uint8_t {
    Text,
    Number,
    // These three also admit an omitted argument and an empty cell.
    OptionalText,
    OptionalNumber,
    OptionalBoolean,
    /// Left for the body to read: ranges and flags.
    Anything,
};

struct Parameter {
    std::string_view name;
    Takes takes;
    /// For Excel's function wizard and VJ.HELP: at most 255 characters.
    std::string_view help;
};

/// A value with the name that messages about it use.
struct Argument {
    std::string_view name;
    const EngineValue& value;
};

/// What a body sees of its call, the same on the main thread and on a worker: the arguments by parameter name, and the
/// workbook's objects. It borrows all of it. Asking for a name that is no parameter's, or for a kind that the
/// parameter does not take, is a fault.
class Call {
public:
    Call(std::span<const Parameter> parameters, std::span<const EngineValue> values, WorkbookRegistry* registry);

    /// The calling workbook's on this thread, with the call begun. A utility has none.
    WorkbookRegistry& registry() const;

    Argument operator[](std::string_view name) const;
    bool has(std::string_view name) const;

    /// In the order of the parameters.
    std::span<const EngineValue> values() const { return values_; }

    /// As it was typed: not trimmed.
    const std::string& text(std::string_view name) const;
    double number(std::string_view name) const;
    std::optional<std::string_view> optional_text(std::string_view name) const;
    std::optional<double> optional_number(std::string_view name) const;
    std::optional<bool> optional_boolean(std::string_view name) const;

private:
    const EngineValue& value_of(std::string_view name, Takes takes) const;
    std::size_t position_of(std::string_view name) const;

    std::span<const Parameter> parameters_;
    std::span<const EngineValue> values_;
    WorkbookRegistry* registry_;
};

}  // namespace dravik::addin
