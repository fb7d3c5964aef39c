#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dravik {

enum class ErrorKind : std::uint8_t {
    InvalidType,
    Io,
    NotFound,
    DateParsing,
    PeriodParsing,
    Parsing,
    PeriodOperation,
    MakeSchedule,
    Evaluation,
    Serialization,
    Deserialization,
    ValueNotSet,
    InvalidValue,
    Solver,
    /// A refusal of what the library does not build by design, such as a calibration instrument from a volatility
    /// quote; not a gap to be filled.
    NotImplemented,
    Interpolation,
    Node,
    Tape,
    AdReal,
    NodeNotIndexed,
    Unexpected,
    QuoteParsing,
    UnresolvedProduct,
    InstrumentResolution,
    Context,
};

/// Why an operation of the library failed. Cheap to copy and to pass up.
class CoreError {
public:
    CoreError(ErrorKind kind, std::string_view message);

    /// This error inside a `Context` error that names the step that was being taken ("building curve SOFR").
    [[nodiscard]] CoreError during(std::string_view step) const;

    ErrorKind kind() const { return kind_; }

    /// The display text without its kind's prefix.
    std::string_view message() const;

    /// What a user reads: every step from the outermost inward, then the root cause behind its kind's prefix.
    friend std::string to_string(const CoreError& error) { return *error.text_; }

private:
    ErrorKind kind_;
    std::shared_ptr<const std::string> text_;
};

}  // namespace dravik
