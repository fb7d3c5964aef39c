#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "addin/engine/engine_request.hpp"

namespace dravik::addin {

/// The requests alive at each call site, so that a new one can be told apart from those still in use.
///
/// What the engine builds is keyed on a worker by the site of the request that built it. A request's build may go on
/// being shown after its cell has made another: by a cell that shares the build, or by the cell itself once it has
/// moved away from the site and keeps its answer. A request made at the site since must then not take the same key, or
/// a job that reads both builds would find the first replaced by the second.
class SiteOccupancy {
public:
    /// The request, with the least occupant that no request alive at its site and of its native has. The request that
    /// it replaces as its cell's own counts only once `note_shown_elsewhere` has named it: its build is read only until
    /// the cell's readers are calculated again, and the new build may take its key, as it would its name.
    SharedRequest make(std::string_view native, std::vector<EngineValue> arguments, const CallSite& site,
                       const EngineRequest* replaced);

    /// A cell other than the request's own shows its build.
    void note_shown_elsewhere(const SharedRequest& request);

    /// The sites that hold a request, alive or not yet forgotten.
    std::size_t size() const { return alive_.size(); }

private:
    struct Site;
    struct Occupant;
    using Sites = std::map<Site, std::vector<Occupant>>;

public:
    /// What it lets go of is for the caller to destroy when it likes.
    using Released = Sites;
    Released release_workbook(WorkbookId workbook);

private:
    struct Site {
        WorkbookId workbook;
        CellId cell;
        std::uint64_t ordinal;
        std::string_view native;

        friend auto operator<=>(const Site&, const Site&) = default;
    };

    struct Occupant {
        std::weak_ptr<const EngineRequest> request;
        bool shown_elsewhere = false;
    };

    void forget_the_dead();

    Sites alive_;
    /// The sites when the dead were last forgotten, so that doing so costs a constant for each site.
    std::size_t sites_when_forgotten_ = 0;
};

}  // namespace dravik::addin
