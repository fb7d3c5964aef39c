#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "dravik/core/json/to_text.hpp"

namespace dravik::addin {

/// All that an object was built from, in a form that is only ever compared: equal inputs give equal fingerprints, so
/// whatever has no order of its own must be written sorted.
struct InputFingerprint {
    std::string inputs;
    /// The identity text of the market it was built on, if any. Thousands of objects share one.
    std::shared_ptr<const std::string> context;

    [[nodiscard]] InputFingerprint in_context(std::shared_ptr<const std::string> identity) && {
        return {std::move(inputs), std::move(identity)};
    }

    friend bool operator==(const InputFingerprint& a, const InputFingerprint& b) {
        return a.inputs == b.inputs && (a.context == b.context || (a.context && b.context && *a.context == *b.context));
    }
};

/// The values as one JSON array.
template <class... Values>
InputFingerprint fingerprint_inputs(const Values&... values) {
    return {.inputs = json::to_text(std::tie(values...))};
}

}  // namespace dravik::addin
