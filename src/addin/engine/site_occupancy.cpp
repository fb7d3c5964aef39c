/*
 * Numbers the requests made at one site for one native, so that those in use stay distinct. It
 * holds them weakly: a request counts while somebody else keeps it alive, and dead entries are
 * swept out at the next make for the site or in a sweep of all sites.
 */
#include "addin/engine/site_occupancy.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "dravik/core/containers.hpp"

namespace dravik::addin {
namespace {

// An expired pointer never comes back to life, so what this finds dead may be erased without
// locking.
constexpr auto is_dead = [](const auto& occupant) { return occupant.request.expired(); };

}  // namespace

SharedRequest SiteOccupancy::make(std::string_view native, std::vector<EngineValue> arguments, const CallSite& site,
                                  const EngineRequest* replaced) {
    std::vector<Occupant>& alive = alive_[{site.workbook, site.cell, site.ordinal, native}];
    std::erase_if(alive, is_dead);
    // Almost always there is none but the request replaced, whose build goes once nothing reads it.
    std::uint32_t occupant = 0;
    const auto holds = [&](const Occupant& other) {
        // A worker may let go of the last copy at any time.
        const SharedRequest request = other.request.lock();
        return request && request->occupant == occupant && (request.get() != replaced || other.shown_elsewhere);
    };
    // With 0 and 1 held the new request gets 2. If 0 is the one replaced and is not shown
    // elsewhere, it gets 0 again.
    while (std::ranges::any_of(alive, holds))
        ++occupant;
    SharedRequest request = EngineRequest::make(native, std::move(arguments), site, occupant);
    alive.push_back({.request = request});
    // If a sweep leaves 100 sites, the next one comes when there are 201.
    if (alive_.size() > 2 * sites_when_forgotten_) forget_the_dead();
    return request;
}

void SiteOccupancy::note_shown_elsewhere(const SharedRequest& request) {
    const CallSite& site = request->site;
    const auto found = alive_.find({site.workbook, site.cell, site.ordinal, request->native});
    if (found == alive_.end()) return;
    for (Occupant& occupant : found->second)
        if (occupant.request.lock() == request) occupant.shown_elsewhere = true;
}

SiteOccupancy::Released SiteOccupancy::release_workbook(WorkbookId workbook) {
    return split_off_if(alive_, [&](const auto& entry) { return entry.first.workbook == workbook; });
}

void SiteOccupancy::forget_the_dead() {
    for (auto entry = alive_.begin(); entry != alive_.end();) {
        std::erase_if(entry->second, is_dead);
        entry = entry->second.empty() ? alive_.erase(entry) : std::next(entry);
    }
    sites_when_forgotten_ = alive_.size();
}

}  // namespace dravik::addin
