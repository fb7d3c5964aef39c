#pragma once

#include <cstddef>
#include <set>

#include "dravik/bootstrap/bootstrap_environment.hpp"
#include "dravik/bootstrap/calibration_instrument.hpp"
#include "dravik/bootstrap/curve_configuration.hpp"

namespace dravik {

/// What building curves would take, worked out from their configurations and quotes before anything is solved.
struct BuildWork {
    /// Of the curves that would be bootstrapped: quoted discount factors and zero rates are not among them.
    std::size_t quotes = 0;
    /// Cash flows valued in one Newton step, with the other work counted as the flows that would take as long: the days
    /// of overnight coupons that compound day by day, and the dense systems of the Newton steps, which grow with the
    /// square and the cube of the quotes. Some 200,000 take 0.03 to 0.08 s on one core of a server of 2.4 GHz.
    std::size_t flows = 0;

    BuildWork& operator+=(const BuildWork& other);
};

/// The work of one curve, and the other curves that it is built on.
struct CurveWork {
    BuildWork work;
    std::set<MarketIndex> dependencies;
};

/// Counts what bootstrapping the curve would take, from its quotes' instruments, which it makes one by one and keeps
/// none of. It stops once the work passes `enough`, and then the dependencies are those of the instruments counted. A
/// configuration that cannot be built counts what comes before its failure: the build fails as soon.
CurveWork curve_work(const CurveConfiguration& configuration, const BootstrapEnvironment& environment,
                     std::size_t enough);

/// The curves that discount or project the instrument's flows.
void add_curves_read_by(const CalibrationInstrument& instrument, const BootstrapDiscounting& discounting,
                        std::set<MarketIndex>& curves);

}  // namespace dravik
