/*
 * Counts, identifies and removes the live objects behind handles. The bodies work on shared state:
 * the calling workbook's registry, reached through the call, and the engine and the registries of
 * all workbooks, reached through MainThread. A handle may belong to the engine or to a registry,
 * so typing and removal deal with the engine's kind first and turn to the registry afterwards.
 */
#include <algorithm>
#include <cstdint>
#include <limits>

#include "addin/engine/inspection.hpp"
#include "addin/functions/declaration.hpp"
#include "addin/lifecycle/main_thread.hpp"
#include "addin/registry/engine_handle.hpp"
#include "addin/xl/readers.hpp"

// These store nothing, so no worker ever has to run them.
namespace dravik::addin {
namespace {

Answer object_count(const Call& call) {
    // Held as size_t because std::min needs both arguments to have one type. A count above
    // 2147483647 is shown as that number.
    constexpr std::size_t largest_count = std::numeric_limits<std::int32_t>::max();
    DRAVIK_TRY(const bool all_workbooks, read_flag_or(call["all_workbooks"], false));
    const std::size_t count =
        all_workbooks ? MainThread::get().workbooks.registries().object_count() : call.registry().object_count();
    // Every count up to the cap is exact as a double, so no rounding occurs.
    return static_cast<double>(std::min(count, largest_count));
}

Answer object_type(const Call& call) {
    const std::string& handle = call.text("handle");
    // An answer from the engine ends the call. Only a handle that it does not recognise reaches
    // the workbook's registry, whose failure then becomes the cell's error.
    if (auto kind = object_kind_of(MainThread::get().engine, handle)) return *std::move(kind);
    DRAVIK_TRY(const ObjectRecord* record, call.registry().get_dependency(handle));
    return record->object.kind_name();
}

Answer remove_object(const Call& call) {
    const std::string& handle = call.text("handle");
    // Text that parses as an engine handle is answered FALSE before the registry sees it, so the
    // call removes nothing.
    if (EngineHandle::parse(handle)) return false;
    auto removed = call.registry().remove(handle);
    if (!removed) {
        // Only the code is replaced, to give the #N/A that the declaration documents; the rest of
        // the registry's error is passed on.
        removed.error().code = xlerrNA;
        return Failure<WorksheetError>(std::move(removed.error()));
    }
    // The engine is told only after the registry has dropped an object. A FALSE from the registry
    // means that the identity was already absent, so there is nothing to report.
    if (*removed) MainThread::get().engine.on_object_removed();
    return *removed;
}

}  // namespace

extern constexpr WorksheetFunction vj_object_count{
    .name = "VJ.OBJECT.COUNT",
    .internal_name = "vj_object_count",
    .route = Route::Definition,
    .category = Category::System,
    .body = object_count,
    .description = "Counts live objects in this workbook, or all open workbooks when TRUE",
    .parameters = {takes::anything("all_workbooks",
                                   "Optional TRUE counts live objects across all workbooks in this Excel instance; "
                                   "omitted or FALSE counts the calling workbook")},
    .result =
        "Integer count of live object identities in the calling workbook (or all workbooks when TRUE), capped at i32 "
        "maximum; revisions are not counted separately. Not volatile: it shows the count as of its cell's last "
        "calculation, so objects made or removed since, as by a sheet copied, show once the cell is calculated again.",
    .errors = "#VALUE! for an invalid all_workbooks flag; use TRUE/FALSE or leave it blank.",
    .answers_count = true,
};

extern constexpr WorksheetFunction vj_object_type{
    .name = "VJ.OBJECT.TYPE",
    .internal_name = "vj_object_type",
    .route = Route::Definition,
    .category = Category::System,
    .body = object_type,
    .description = "Returns the type stored behind a Dravik object handle",
    .parameters = {takes::text("handle")},
    .result = "Text type tag of the live object, for example QuoteStore or SwapTrade; not an object handle.",
    .errors = "#VALUE! for a malformed, missing, wrong-type, or stale handle.",
};

extern constexpr WorksheetFunction vj_object_remove{
    .name = "VJ.OBJECT.REMOVE",
    .internal_name = "vj_object_remove",
    .route = Route::Definition,
    .category = Category::System,
    .body = remove_object,
    .description = "Removes the object referenced by a current handle",
    .parameters = {takes::text("handle")},
    .result =
        "TRUE when the current object is removed; FALSE when its identity is already absent from the thread's "
        "registry.",
    .errors = "#N/A for a malformed or stale handle; an already-absent identity returns FALSE rather than an error.",
};

}  // namespace dravik::addin
