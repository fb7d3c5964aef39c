#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "api/dravik.h"
#include "dravik/core/utf16.hpp"

namespace dravik::companion {

/// The add-in's functions of these names. Each is null when the add-in does not export it.
struct Exports {
    using AnyFunction = void (*)();

    static Exports find(const std::function<AnyFunction(const char* name)>& lookup);

    /// The text of a reply, which is then freed.
    std::string take(char* reply) const;

    decltype(&::vj_engine_api_version) vj_engine_api_version;
    decltype(&::vj_engine_attach) vj_engine_attach;
    decltype(&::vj_engine_event) vj_engine_event;
    decltype(&::vj_engine_pulse) vj_engine_pulse;
    decltype(&::vj_engine_refresh_targets) vj_engine_refresh_targets;
    decltype(&::vj_engine_record_delivery) vj_engine_record_delivery;
    decltype(&::vj_engine_unsubscribe) vj_engine_unsubscribe;
    decltype(&::vj_engine_submit) vj_engine_submit;
    decltype(&::vj_engine_take) vj_engine_take;
    decltype(&::vj_engine_take_page) vj_engine_take_page;
    decltype(&::vj_engine_cancel) vj_engine_cancel;
    decltype(&::vj_engine_metrics) vj_engine_metrics;
    decltype(&::vj_browser_revision) vj_browser_revision;
    decltype(&::vj_browser_snapshot) vj_browser_snapshot;
    decltype(&::vj_browser_query) vj_browser_query;
    decltype(&::vj_browser_reset) vj_browser_reset;
    decltype(&::vj_browser_free) vj_browser_free;
};

/// Calls an export that takes a text.
template <class Answer>
Answer send(Answer (*function)(const std::uint16_t*, std::size_t), std::string_view text) {
    const std::u16string wide = to_utf16(text);
    const std::vector<std::uint16_t> units(wide.begin(), wide.end());
    return function(units.data(), units.size());
}

}  // namespace dravik::companion
