#include "addin/browser/memory_reset.hpp"

namespace dravik::addin {

BrowserResetReply reset_memory(Workbooks& workbooks) {
    ObjectRegistry& registries = workbooks.registries();
    if (workbooks.in_call() || registries.tracks_call())
        return {.error = "Wait for worksheet calculation to finish before resetting memory."};
    const std::uint64_t released = registries.object_count();
    registries.reset();
    // The numbering goes on, so that no handle that a cell still shows can come to name another workbook's object.
    workbooks.table().clear();
    return {.released_objects = released};
}

}  // namespace dravik::addin
