#include "addin/browser/memory_reset.hpp"

namespace dravik::addin {

BrowserResetReply reset_memory(Workbooks& workbooks) {
    ObjectRegistry& registries = workbooks.registries();
    if (workbooks.in_call() || registries.has_call_in_progress())
        return {.error = "Wait for worksheet calculation to finish before resetting memory."};
    const std::uint64_t released = registries.object_count();
    registries.reset();
    // The numbering goes on, so that no old handle can name an object of a workbook that comes back.
    workbooks.table().clear();
    return {.released_objects = released};
}

}  // namespace dravik::addin
