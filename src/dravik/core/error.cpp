/*
 * Builds an error's display text once, on construction, as the kind's prefix followed by the
 * message, and keeps it in one shared immutable string that copies of the error point to. Wrapping
 * an error in a step makes a new `Context` error around the whole inner text, so the root cause's
 * kind survives there only as words. The bare message is cut out of the display text by the length
 * of the prefix.
 */
#include "dravik/core/error.hpp"

#include "dravik/core/fault.hpp"
#include "dravik/core/format.hpp"

namespace dravik {
namespace {

std::string_view prefix_of(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::InvalidType: return "Invalid type error: ";
        case ErrorKind::Io: return "I/O error: ";
        case ErrorKind::NotFound: return "Not found error: ";
        case ErrorKind::DateParsing: return "Date parsing error: ";
        case ErrorKind::PeriodParsing: return "Period parsing error: ";
        case ErrorKind::Parsing: return "Parsing error: ";
        case ErrorKind::PeriodOperation: return "Period operation error: ";
        case ErrorKind::MakeSchedule: return "MakeSchedule error: ";
        case ErrorKind::Evaluation: return "Evaluation error: ";
        case ErrorKind::Serialization: return "Serialization error: ";
        case ErrorKind::Deserialization: return "Deserialization error: ";
        case ErrorKind::ValueNotSet: return "Value not set error: ";
        case ErrorKind::InvalidValue: return "Invalid value error: ";
        case ErrorKind::Solver: return "Solver error: ";
        // A refusal by design, of a combination the library does not take: a volatility or credit quote offered
        // as a calibration instrument.
        case ErrorKind::NotImplemented: return "Not implemented: ";
        case ErrorKind::Interpolation: return "Interpolation error: ";
        case ErrorKind::Node: return "Node error: ";
        case ErrorKind::Tape: return "Tape error: ";
        case ErrorKind::AdReal: return "AD Real error: ";
        case ErrorKind::NodeNotIndexed: return "Node not indexed in tape";
        case ErrorKind::Unexpected: return "Unexpected error: ";
        case ErrorKind::QuoteParsing: return "Quote parsing error: ";
        case ErrorKind::UnresolvedProduct: return "Unresolved product: ";
        case ErrorKind::InstrumentResolution: return "Instrument resolution error: ";
        // Empty, so that the text opens with the step itself.
        case ErrorKind::Context: return "";
    }
    throw Fault("unknown error kind");
}

}  // namespace

CoreError::CoreError(ErrorKind kind, std::string_view message)
    : kind_(kind), text_(std::make_shared<const std::string>(std::string(prefix_of(kind)).append(message))) {}

// A `NotFound` error with message `x`, wrapped during `load`, reads `load: Not found error: x`;
// wrapping that again puts the next step in front. The error itself is left unchanged.
CoreError CoreError::during(std::string_view step) const {
    return {ErrorKind::Context, formatted("{}: {}", step, *text_)};
}

// Points into the shared text, so it lives only as long as some copy of this error does.
std::string_view CoreError::message() const {
    return std::string_view(*text_).substr(prefix_of(kind_).size());
}

}  // namespace dravik
