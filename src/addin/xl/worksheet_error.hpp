#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "api/xloper.hpp"
#include "dravik/core/enum_names.hpp"
#include "dravik/core/result.hpp"

namespace dravik::addin {

/// Why a worksheet call failed. The cell shows the code; the message becomes the cell's diagnostic.
struct WorksheetError {
    std::int32_t code = xlerrValue;
    std::optional<std::string> message;

    /// #VALUE! without a message.
    WorksheetError() = default;

    explicit WorksheetError(std::int32_t excel_error) : code(excel_error) {}

    // Implicit, so that DRAVIK_TRY passes up the failures of the library and plain texts alike. Never throws: a result
    // converts its error in a function that may not, and the short text needs no memory.
    WorksheetError(const CoreError& error) noexcept : message(text_of(error)) {}
    WorksheetError(std::string text) : message(std::move(text)) {}

    /// What the cell's diagnostic shows.
    std::string diagnostic() const {
        return message.value_or("The input contains an Excel error or has the wrong type.");
    }

    /// What the engine records as the failure of the cell.
    std::string reason() const { return message.value_or("invalid worksheet inputs"); }

    friend bool operator==(const WorksheetError&, const WorksheetError&) = default;

private:
    static std::string text_of(const CoreError& error) noexcept {
        try {
            return to_string(error);
        } catch (...) {
            return "out of memory";
        }
    }
};

// An overload in this namespace would otherwise hide the one for named enums.
using dravik::to_string;

inline std::string to_string(const WorksheetError& error) {
    return error.reason();
}

template <class T = void>
using WorksheetResult = Result<T, WorksheetError>;

/// #VALUE! with a message: `return refuse("{} must be text", name);`
template <class... Args>
[[nodiscard, gnu::cold]] Failure<WorksheetError> refuse(Pattern<Args...> pattern, const Args&... args) {
    return Failure<WorksheetError>(WorksheetError(formatted(pattern, args...)));
}

/// An error value without a message.
[[nodiscard]] inline Failure<WorksheetError> refuse_with(std::int32_t excel_error) {
    return Failure<WorksheetError>(WorksheetError(excel_error));
}

}  // namespace dravik::addin
