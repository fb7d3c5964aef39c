#pragma once

#include <cstdint>
#include <string>

#include "addin/registry/input_fingerprint.hpp"
#include "addin/registry/stored_object.hpp"

namespace dravik::addin {

/// One build of an object.
struct ObjectRecord {
    StoredObject object;
    InputFingerprint fingerprint;
    /// The number in its handle: the serial, unless the build kept the handle of the one before.
    std::uint64_t revision;
    /// Unique to this build within its registry.
    std::uint64_t serial;
    /// The group that lists it, or empty.
    std::string group;
};

}  // namespace dravik::addin
