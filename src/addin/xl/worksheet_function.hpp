#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "addin/xl/call.hpp"
#include "addin/xl/engine_value.hpp"
#include "addin/xl/worksheet_error.hpp"
#include "dravik/core/enum_names.hpp"

namespace dravik::addin {

/// Where and when a function's body runs.
enum class Route : std::uint8_t {
    /// At once, on any of Excel's calculation threads, without a registry. The cell shows a failure's message as
    /// text, and its error value only when there is no message.
    Utility,
    /// At once, on the main thread; and again on each worker whose jobs need the objects that it stored.
    Definition,
    /// On a worker. The cell shows #N/A until the answer is delivered.
    Engine,
};

enum class Category : std::uint8_t { Time, Math, Market, Instruments, Pricing, System };

constexpr auto names_of(Category) {
    return names("Dravik - Time", "Dravik - Math", "Dravik - Market", "Dravik - Instruments", "Dravik - Pricing",
                 "Dravik - System");
}

/// A function's parameters in order, held in place so that its whole declaration is one constant.
class Parameters {
public:
    static constexpr std::size_t capacity = 19;

    constexpr Parameters() = default;
    constexpr Parameters(std::initializer_list<Parameter> parameters) {
        for (const Parameter& parameter : parameters)
            parameters_.at(size_++) = parameter;
    }

    constexpr const Parameter* begin() const { return parameters_.data(); }
    constexpr const Parameter* end() const { return begin() + size_; }
    constexpr std::size_t size() const { return size_; }

    std::string joined_names(std::string_view separator) const;

private:
    std::array<Parameter, capacity> parameters_{};
    std::size_t size_ = 0;
};

/// What a body gives its cell: a value, a table or a failure.
using Answer = WorksheetResult<EngineValue>;

/// All there is to say about a worksheet function: its registration, route, native and help follow from this.
struct WorksheetFunction {
    /// "VJ.CURVE.DISCOUNT"
    std::string_view name;
    /// "vj_curve_discount". It names the engine's native and, behind "xl_", the exported procedure.
    std::string_view internal_name;
    Route route;
    Category category;
    Answer (*body)(const Call&);
    /// One line for Excel's function wizard.
    std::string_view description;
    Parameters parameters;
    /// What the cell shows.
    std::string_view result;
    /// Which failures the cell can show, and why.
    std::string_view errors;
    /// The body's number is a count within 32 bits, and reaches Excel as an integer.
    bool answers_count = false;

    /// Checks each value against what its parameter takes, in order, and then runs the body.
    Answer run(std::span<const EngineValue> values, WorkbookRegistry* registry = nullptr) const;

    /// `run`, as an engine native: only a text comes back from a failure.
    Result<EngineValue, std::string> run_native(std::span<const EngineValue> values, WorkbookRegistry& registry) const;
};

}  // namespace dravik::addin
