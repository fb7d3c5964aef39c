#pragma once

#include <optional>
#include <set>
#include <vector>

#include "dravik/bootstrap/bootstrap_environment.hpp"
#include "dravik/bootstrap/calibration_entry.hpp"
#include "dravik/bootstrap/curve_configuration.hpp"
#include "dravik/bootstrap/quoted_curve.hpp"

namespace dravik {

/// A curve's configuration with its quotes read. Curves are built one at a time: prepare one, build its
/// `dependencies`, and then build it on those. It borrows the configuration and the environment's stores.
class PreparedCurve {
public:
    static Result<PreparedCurve> prepare(const CurveConfiguration& configuration,
                                         const BootstrapEnvironment& environment);

    /// The other curves that discount or project its instruments, or the two parts of a composite.
    std::set<MarketIndex> dependencies() const;

    /// The pillars of a bootstrapped curve are its own quotes in order of date, followed by those of each parent that
    /// its instruments read. Parents that it does not depend on are ignored.
    Result<SharedCurve> build(const ParentCurves& parents) const;

private:
    PreparedCurve(const CurveConfiguration& configuration, const BootstrapEnvironment& environment)
        : configuration_(configuration), environment_(environment) {}

    Result<> read_quotes();

    const CurveConfiguration& configuration_;
    BootstrapEnvironment environment_;
    std::optional<QuotedCurve> direct_curve_;
    /// In order of pillar date. Empty for a composite and for a curve of direct quotes.
    std::vector<CalibrationEntry> entries_;
};

}  // namespace dravik
