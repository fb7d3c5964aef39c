// Handle texts: an object handle names its key, kind, name and revision as views into the text, an engine handle's
// text parses back to it, and the handle of every valid name parses to that name.

#include "addin/registry/engine_handle.hpp"
#include "addin/registry/object_handle.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace dravik::fuzz {
namespace {

using namespace dravik::addin;

// A refusal ends the check once its message is seen; a parsed handle is taken apart, written anew
// from key and revision, and parsed again.
void check_object_handle(std::string_view text) {
    const auto handle = ObjectHandle::parse(text);
    if (!handle) {
        require(!handle.error().reason().empty(), "a refused handle has a message", text);
        return;
    }
    require(handle->key == without_revision(text), "the key is all but the revision", text);
    require(handle->revision > 0, "a revision counts from 1", text);
    require(!handle->kind.empty() && !handle->name.empty(), "a handle has a kind and a name", text);
    // The members of `again` are views into `written`, which must outlive the comparison. The
    // members are compared and not the texts, so the input may be spelled differently from what is
    // written.
    const std::string written = format_handle(handle->key, handle->revision);
    const auto again = ObjectHandle::parse(written);
    require(again && again->key == handle->key && again->kind == handle->kind && again->name == handle->name &&
                again->revision == handle->revision,
            "a handle's own text parses back to it", text);
}

// Here the text is a bare name, and the handle is built around it. Later comparisons use the name
// that validation returned, not the raw text.
void check_object_name(std::string_view text) {
    const auto name = validate_object_name(text);
    if (!name) return;
    for (const WorkbookId workbook : {WorkbookId{0}, WorkbookId{7}}) {
        const std::string key = object_key(workbook, "Curve", *name);
        require(name_in_key(workbook, key) == *name, "a key gives back its name", key);
        // Any revision above 0 would serve, since parsed revisions count from 1.
        const std::string written = format_handle(key, 3);
        const auto handle = ObjectHandle::parse(written);
        // The name needs no comparison of its own: the key is equal, and it gave the name back
        // above.
        require(handle && handle->kind == "Curve" && handle->key == key && handle->revision == 3,
                "the handle of a valid name parses", key);
    }
}

void check_engine_handle(std::string_view text) {
    const auto handle = EngineHandle::parse(text);
    if (!handle) return;
    const std::string written = to_string(*handle);
    const auto again = EngineHandle::parse(written);
    require(again && again->kind == handle->kind && again->workbook == handle->workbook &&
                again->dispatch == handle->dispatch,
            "an engine handle's text parses back to it", written);
}

}  // namespace

// Each check returns on its own refusal, so a text that is no handle is still tried as a name.
void check_input(std::string_view text) {
    check_object_handle(text);
    check_object_name(text);
    check_engine_handle(text);
}

}  // namespace dravik::fuzz
