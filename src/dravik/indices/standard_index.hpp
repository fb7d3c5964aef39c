/*
 * Gives each standard index a one-byte enumerator and a matching text name. The enumerators and
 * the strings are two separate lists tied by position alone, so an index has to be added, moved or
 * removed at the same place in both. Both lists break their lines at the same entries, which makes
 * a mismatch easier to spot.
 */
#pragma once

#include <cstdint>

#include "dravik/core/enum_names.hpp"

namespace dravik {

/// The indices that are known by name alone: every rate index, then VIX.
// clang-format off
enum class StandardIndex : std::uint8_t {
    FedFunds, CDI, DESTR, KOFR, ZARONIA,
    BBSW1m, BBSW2m, BBSW3m, BBSW4m, BBSW6m,
    BKBM1m, BKBM2m, BKBM3m, BKBM4m, BKBM6m,
    NIBOR1m, NIBOR3m, NIBOR6m, NIBOR12m,
    SHIBOR1d, SHIBOR1w, SHIBOR2w, SHIBOR1m, SHIBOR3m, SHIBOR6m, SHIBOR12m,
    EURIBOR1w,
    SOFR, SOFRCompounded, TermSOFR1m, TermSOFR3m, TermSOFR6m, TermSOFR12m,
    ESTR, EURIBOR1m, EURIBOR3m, EURIBOR6m, EURIBOR12m,
    SONIA, TONAR, TIBOR3m, TIBOR6m,
    SARON, CORRA, AONIA, NZONIA, NOWA, SWESTR, ICP,
    VIX,
};

// The parameter has no name because only its type counts: it selects this overload among those of
// the other enums.
constexpr auto names_of(StandardIndex) {
    return names("FedFunds", "CDI", "DESTR", "KOFR", "ZARONIA",
                 "BBSW1m", "BBSW2m", "BBSW3m", "BBSW4m", "BBSW6m",
                 "BKBM1m", "BKBM2m", "BKBM3m", "BKBM4m", "BKBM6m",
                 "NIBOR1m", "NIBOR3m", "NIBOR6m", "NIBOR12m",
                 "SHIBOR1d", "SHIBOR1w", "SHIBOR2w", "SHIBOR1m", "SHIBOR3m", "SHIBOR6m", "SHIBOR12m",
                 "EURIBOR1w",
                 "SOFR", "SOFRCompounded", "TermSOFR1m", "TermSOFR3m", "TermSOFR6m", "TermSOFR12m",
                 "ESTR", "EURIBOR1m", "EURIBOR3m", "EURIBOR6m", "EURIBOR12m",
                 "SONIA", "TONAR", "TIBOR3m", "TIBOR6m",
                 "SARON", "CORRA", "AONIA", "NZONIA", "NOWA", "SWESTR", "ICP",
                 "VIX");
}
// clang-format on

}  // namespace dravik
