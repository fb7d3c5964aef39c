/*
 * Answers a cell with the version built in as DRAVIK_VERSION; the body reads no argument and no
 * shared state, and has no path that refuses.
 */
#include "addin/functions/declaration.hpp"

namespace dravik::addin {
namespace {

Answer version(const Call&) {
    return DRAVIK_VERSION;
}

}  // namespace

extern constexpr WorksheetFunction vj_version{
    .name = "VJ.VERSION",
    .internal_name = "vj_version",
    .route = Route::Utility,
    .category = Category::System,
    .body = version,
    .description = "Returns the linked Dravik library version",
    .result = "Text containing the linked XLL package version.",
    .errors = "No worksheet-level Result error is returned.",
};

}  // namespace dravik::addin
