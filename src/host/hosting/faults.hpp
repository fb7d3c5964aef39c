#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravik/core/scoped_value.hpp"
#include "host/hosting/callbacks.hpp"
#include "host/hosting/object_model.hpp"

namespace dravik::host {

/// The kinds of the add-in's requests that can be made to fail.
enum class FaultSite { Callback, Automation, Allocation };

inline constexpr std::array fault_sites{FaultSite::Callback, FaultSite::Automation, FaultSite::Allocation};

std::string_view name_of(FaultSite site);

/// Which requests of one site fail: the one of that number, counting from 1, and each with the probability. The seed
/// draws the chances, and which of Excel's return codes or statuses a failure answers.
struct FaultPlan {
    FaultSite site = FaultSite::Callback;
    std::uint64_t request = 0;
    double probability = 0;
    std::uint64_t seed = 0;
    /// The return code or status that a failure answers; none to let the seed draw it.
    std::optional<std::uint32_t> code = std::nullopt;
};

/// Makes the add-in's requests fail as Excel's can: a callback with one of Excel's return codes, an automation call
/// with a failed status, an allocation with `std::bad_alloc`. It counts them all, whatever the plan, and takes over
/// the intercepts of the callbacks and the objects while it lives. There is one at a time, on the main thread.
///
/// Allocations are those of a worksheet procedure on the main thread, outside its callbacks; they fail only where
/// the program replaces `operator new` to ask `allocation_fails`.
class FaultInjection {
public:
    struct Failure {
        FaultSite site;
        std::uint64_t request;
        /// The callback's function, or none.
        int function;
        /// The return code or status answered, or none for an allocation.
        std::uint32_t code;
    };

    FaultInjection(Callbacks& callbacks, ObjectModel& objects, std::optional<FaultPlan> plan = std::nullopt);
    FaultInjection(const FaultInjection&) = delete;
    FaultInjection& operator=(const FaultInjection&) = delete;
    ~FaultInjection();

    /// Those made so far.
    std::uint64_t requests(FaultSite site) const { return requests_[static_cast<std::size_t>(site)]; }

    const std::vector<Failure>& failures() const { return failures_; }

    /// For a replacement of `operator new`, before it allocates anything: true when this allocation must fail.
    static bool allocation_fails() noexcept;

private:
    bool fails(FaultSite site, int function = 0);

    Callbacks& callbacks_;
    ObjectModel& objects_;
    std::optional<FaultPlan> plan_;
    std::uint64_t stream_;
    std::array<std::uint64_t, fault_sites.size()> requests_{};
    std::vector<Failure> failures_;
};

/// Describes it as "callback 89 answered 32 at request 7".
std::string describe(const FaultInjection::Failure& failure);

/// Whose allocations they are: the add-in's around the call of a worksheet procedure, the host's again around its
/// answer to a callback or an automation call.
enum class Allocator { Addin, Host };

/// While one lives, what its thread allocates is counted as that allocator's.
class AllocationsOf {
public:
    explicit AllocationsOf(Allocator allocator);

private:
    ScopedValue<bool> in_addin_;
};

}  // namespace dravik::host
