/*
 * Builds the table of the add-in's functions from a lookup that the caller supplies, and turns the
 * strings they return into owned copies.
 */
#include "companion/exports.hpp"

#include <memory>

namespace dravik::companion {

Exports Exports::find(const std::function<AnyFunction(const char* name)>& lookup) {
    Exports exports{};
    // The signature comes from the member's declared type. Nothing checks that the name belongs to
    // the member, so the two must be kept in step.
    const auto bind = [&]<class Function>(Function& function, const char* name) {
        function = reinterpret_cast<Function>(lookup(name));
    };
    bind(exports.vj_engine_api_version, "vj_engine_api_version");
    bind(exports.vj_engine_attach, "vj_engine_attach");
    bind(exports.vj_engine_event, "vj_engine_event");
    bind(exports.vj_engine_pulse, "vj_engine_pulse");
    bind(exports.vj_engine_refresh_targets, "vj_engine_refresh_targets");
    bind(exports.vj_engine_record_delivery, "vj_engine_record_delivery");
    bind(exports.vj_engine_unsubscribe, "vj_engine_unsubscribe");
    bind(exports.vj_engine_submit, "vj_engine_submit");
    bind(exports.vj_engine_take, "vj_engine_take");
    bind(exports.vj_engine_take_page, "vj_engine_take_page");
    bind(exports.vj_engine_cancel, "vj_engine_cancel");
    bind(exports.vj_engine_metrics, "vj_engine_metrics");
    bind(exports.vj_browser_revision, "vj_browser_revision");
    bind(exports.vj_browser_snapshot, "vj_browser_snapshot");
    bind(exports.vj_browser_query, "vj_browser_query");
    bind(exports.vj_browser_reset, "vj_browser_reset");
    bind(exports.vj_browser_free, "vj_browser_free");
    return exports;
}

std::string Exports::take(char* reply) const {
    // The text is copied out before `owned` hands the reply to `vj_browser_free`. A null reply
    // gives an empty string, and the deleter is not called.
    const std::unique_ptr<char, decltype(vj_browser_free)> owned(reply, vj_browser_free);
    return owned ? owned.get() : "";
}

}  // namespace dravik::companion
