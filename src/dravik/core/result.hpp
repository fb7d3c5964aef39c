#pragma once

#include <utility>

namespace tl {
// Declared ahead of its definition to add the attribute: ignoring a failure does not compile.
template <class T, class E>
class [[nodiscard]] expected;
}  // namespace tl

#include <tl/expected.hpp>

#include "dravik/core/error.hpp"
#include "dravik/core/format.hpp"

namespace dravik {

template <class T = void, class Error = CoreError>
using Result = tl::expected<T, Error>;

/// Converts to a failed `Result` of any value type.
template <class Error = CoreError>
using Failure = tl::unexpected<Error>;

namespace detail {

struct FailureOfKind {
    ErrorKind kind;

    template <class... Args>
    [[nodiscard, gnu::cold]] Failure<> operator()(Pattern<Args...> pattern, const Args&... args) const {
        return Failure<>(CoreError(kind, formatted(pattern, args...)));
    }
};

}  // namespace detail

/// `return fail::invalid_value("Invalid frequency: {}", frequency);`
namespace fail {

inline constexpr detail::FailureOfKind invalid_type{ErrorKind::InvalidType};
inline constexpr detail::FailureOfKind not_found{ErrorKind::NotFound};
inline constexpr detail::FailureOfKind date_parsing{ErrorKind::DateParsing};
inline constexpr detail::FailureOfKind period_parsing{ErrorKind::PeriodParsing};
inline constexpr detail::FailureOfKind parsing{ErrorKind::Parsing};
inline constexpr detail::FailureOfKind period_operation{ErrorKind::PeriodOperation};
inline constexpr detail::FailureOfKind make_schedule{ErrorKind::MakeSchedule};
inline constexpr detail::FailureOfKind evaluation{ErrorKind::Evaluation};
inline constexpr detail::FailureOfKind serialization{ErrorKind::Serialization};
inline constexpr detail::FailureOfKind deserialization{ErrorKind::Deserialization};
inline constexpr detail::FailureOfKind value_not_set{ErrorKind::ValueNotSet};
inline constexpr detail::FailureOfKind invalid_value{ErrorKind::InvalidValue};
inline constexpr detail::FailureOfKind solver{ErrorKind::Solver};
inline constexpr detail::FailureOfKind not_implemented{ErrorKind::NotImplemented};
inline constexpr detail::FailureOfKind interpolation{ErrorKind::Interpolation};
inline constexpr detail::FailureOfKind node_not_indexed{ErrorKind::NodeNotIndexed};
inline constexpr detail::FailureOfKind unexpected{ErrorKind::Unexpected};
inline constexpr detail::FailureOfKind quote_parsing{ErrorKind::QuoteParsing};
inline constexpr detail::FailureOfKind unresolved_product{ErrorKind::UnresolvedProduct};
inline constexpr detail::FailureOfKind instrument_resolution{ErrorKind::InstrumentResolution};

}  // namespace fail

/// The result, with a failure wrapped under the step being taken. The step is formatted only then.
template <class T, class... Args>
Result<T> during(Result<T> result, Pattern<Args...> step, const Args&... args) {
    if (!result) return Failure<>(result.error().during(formatted(step, args...)));
    return result;
}

}  // namespace dravik

/// `DRAVIK_TRY(const Date end, calendar.advance(start, tenor));` declares or assigns the value of a `Result`, or
/// returns its error from the enclosing function. It is several statements: under an `if` or a loop it needs braces.
#define DRAVIK_TRY(target, ...) DRAVIK_TRY_AS(DRAVIK_JOIN(dravik_result_, __COUNTER__), target, __VA_ARGS__)

/// The same, for a `Result` whose value is not needed. One statement.
#define DRAVIK_CHECK(...) DRAVIK_CHECK_AS(DRAVIK_JOIN(dravik_result_, __COUNTER__), __VA_ARGS__)

#define DRAVIK_TRY_AS(result, target, ...) \
    auto&& result = (__VA_ARGS__);         \
    DRAVIK_RETURN_ERROR(result);           \
    target = *std::forward<decltype(result)>(result)

#define DRAVIK_CHECK_AS(result, ...)   \
    do {                               \
        auto&& result = (__VA_ARGS__); \
        DRAVIK_RETURN_ERROR(result);   \
    } while (false)

#define DRAVIK_RETURN_ERROR(result) \
    if (!result) [[unlikely]]       \
    return tl::make_unexpected(std::forward<decltype(result)>(result).error())

#define DRAVIK_JOIN(a, b) DRAVIK_JOIN_EXPANDED(a, b)
#define DRAVIK_JOIN_EXPANDED(a, b) a##b
