/*
 * Decides whether a request of the add-in fails, and with what code. The two intercepts and
 * `allocation_fails` all lead to `fails`, which numbers the request within its site, holds it
 * against the plan and records a failure. Chances and codes come from one seeded stream, so the
 * same requests in the same order fail alike. `current` and the per-thread flag serve
 * `allocation_fails`, which is static and has no other way to find the injection or to tell whose
 * allocation it is.
 */
#include "host/hosting/faults.hpp"

#include <atomic>

#include "dravik/core/fault.hpp"
#include "dravik/core/format.hpp"

namespace dravik::host {
namespace {

using automation::Status;

constexpr std::array callback_codes{xlretAbort,     xlretInvXlfn, xlretInvCount, xlretInvXloper,
                                    xlretStackOvfl, xlretFailed,  xlretUncalced, xlretNotThreadSafe};

// What Excel answers when it is busy, has gone, or takes a member or argument amiss.
constexpr std::array automation_statuses{Status::Failed,       Status::Disconnected, Status::MemberNotFound,
                                         Status::TypeMismatch, Status::BadArgument,  Status::UnknownName};

std::atomic<FaultInjection*> current = nullptr;

// A plain flag, as a thread_local must be; true while the thread runs the add-in's own code.
thread_local bool in_addin = false;

std::uint64_t next_draw(std::uint64_t& state) {
    std::uint64_t mixed = state += 0x9e3779b97f4a7c15;
    mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9;
    mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111eb;
    return mixed ^ (mixed >> 31);
}

template <class Codes>
auto pick(const Codes& codes, std::uint64_t draw) {
    // With eight codes, a draw of 13 takes index 5.
    return codes[draw % codes.size()];
}

}  // namespace

std::string_view name_of(FaultSite site) {
    switch (site) {
        case FaultSite::Callback: return "callback";
        case FaultSite::Automation: return "automation call";
        case FaultSite::Allocation: return "allocation";
    }
    return "request";
}

FaultInjection::FaultInjection(Callbacks& callbacks, ObjectModel& objects, std::optional<FaultPlan> plan)
    : callbacks_(callbacks), objects_(objects), plan_(plan), stream_(plan ? plan->seed : 0) {
    ensure(!current, "there is one fault injection at a time");
    // The room is taken once here, so that recording a failure needs no allocation later, not even
    // from within `operator new`.
    failures_.reserve(64);
    callbacks_.intercept = [this](int function, Callbacks::Operands) -> std::optional<int> {
        if (!fails(FaultSite::Callback, function)) return std::nullopt;
        return static_cast<int>(failures_.back().code);
    };
    objects_.state().intercept = [this](std::string_view) -> std::optional<Status> {
        if (!fails(FaultSite::Automation)) return std::nullopt;
        return static_cast<Status>(failures_.back().code);
    };
    current = this;
}

FaultInjection::~FaultInjection() {
    // Cleared first, so that `allocation_fails` no longer finds this object while the rest is
    // taken down.
    current = nullptr;
    callbacks_.intercept = nullptr;
    objects_.state().intercept = nullptr;
}

bool FaultInjection::allocation_fails() noexcept {
    if (!in_addin) return false;
    FaultInjection* injection = current;
    return injection && injection->fails(FaultSite::Allocation);
}

bool FaultInjection::fails(FaultSite site, int function) {
    const AllocationsOf host(Allocator::Host);
    const std::uint64_t request = ++requests_[static_cast<std::size_t>(site)];
    if (!plan_ || plan_->site != site) return false;
    // Requests count from 1, so a plan whose `request` is 0 picks none by number. The shift leaves
    // 53 bits, which the factor scales to at least 0 and below 1: a probability of 1 picks every
    // request, and one of 0 draws nothing from the stream. A request picked by its number draws no
    // chance either.
    const bool chosen =
        request == plan_->request ||
        (plan_->probability > 0 && static_cast<double>(next_draw(stream_) >> 11) * 0x1p-53 < plan_->probability);
    if (!chosen) return false;
    // Drawn even when the plan fixes the code, so that fixing it does not shift the later draws.
    const std::uint64_t draw = next_draw(stream_);
    std::uint32_t code = 0;
    if (site == FaultSite::Callback) code = static_cast<std::uint32_t>(pick(callback_codes, draw));
    if (site == FaultSite::Automation) code = static_cast<std::uint32_t>(pick(automation_statuses, draw));
    if (site != FaultSite::Allocation) code = plan_->code.value_or(code);
    if (failures_.size() < failures_.capacity()) failures_.push_back({site, request, function, code});
    return true;
}

std::string describe(const FaultInjection::Failure& failure) {
    switch (failure.site) {
        case FaultSite::Callback:
            return formatted("callback {} answered {} at request {}", failure.function, failure.code, failure.request);
        case FaultSite::Automation:
            return formatted("automation call answered {:#x} at request {}", failure.code, failure.request);
        case FaultSite::Allocation: return formatted("allocation {} threw std::bad_alloc", failure.request);
    }
    return "";
}

AllocationsOf::AllocationsOf(Allocator allocator) : in_addin_(in_addin, allocator == Allocator::Addin) {}

}  // namespace dravik::host
