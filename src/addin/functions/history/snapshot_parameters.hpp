/*
 * Declares arguments of the functions on archived markets as compile-time constants, so that their
 * help texts stay alike; the name in a declaration is also the key with which a function's body
 * reads the argument from its call.
 */
#pragma once

#include "addin/functions/declaration.hpp"

// The parameters that several of the functions on archived markets share.
namespace dravik::addin::takes {

inline constexpr Parameter snapshot_store =
    text("store", "Archive handle from VJ.SNAPSHOT.ARCHIVE, VJ.SNAPSHOT.FROM.RANGE or VJ.SNAPSHOT.FROM.JSON");

inline constexpr Parameter snapshot_selector = text("selector", "Selector handle from VJ.SNAPSHOT.SELECTOR");

inline constexpr Parameter snapshot_quote_level =
    optional_text("quote_level",
                  "Optional Mid, Bid or Ask, at which the archived quotes are read; omitted, blank, or empty text "
                  "defaults to Mid");

// Text given here goes to `fixings_source`; an omitted argument yields an empty `SharedFixings`.
inline constexpr Parameter snapshot_fixings =
    optional_text("fixings",
                  "Optional handle from VJ.CONTEXT.ADD.FIXINGS or VJ.CONTEXT.FROM.SNAPSHOT, since snapshots hold no "
                  "fixings; a root from VJ.CONTEXT.CREATE supplies none, whatever was added to it");

}  // namespace dravik::addin::takes
