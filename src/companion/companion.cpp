#include "companion/companion.hpp"

#include <chrono>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "companion/engine_event.hpp"

namespace dravik::companion {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr int known_api_version = 1;

Failure<> out_of_time() {
    return fail::evaluation("the time ran out");
}

}  // namespace

std::unique_ptr<Companion> Companion::attach(const Exports& exports, Spreadsheet& spreadsheet) {
    if (!exports.vj_engine_api_version || exports.vj_engine_api_version() != known_api_version) return nullptr;
    if (!exports.vj_engine_event() || exports.vj_engine_attach(1) != 1) return nullptr;
    return std::unique_ptr<Companion>(new Companion(exports, spreadsheet));
}

Companion::~Companion() {
    exports_.vj_engine_attach(0);
}

double Companion::counter_of(const std::string& topic) const {
    const auto counter = counters_.find(topic);
    return counter == counters_.end() ? 0 : static_cast<double>(counter->second);
}

Result<> Companion::start() {
    DRAVIK_CHECK(recalculate());
    DRAVIK_CHECK(pulse());
    return {};
}

Result<> Companion::come_to_rest() {
    constexpr auto unknown = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t undelivered_before = unknown;
    bool idled = false;
    DRAVIK_CHECK(recalculate());
    while (true) {
        DRAVIK_TRY(const Pulse last, pulse_until_workers_finish());
        const auto start = std::chrono::steady_clock::now();
        if (!changed_topics_.empty()) {
            refresh_changed_topics();
            undelivered_before = unknown;
        } else if (last.pending_delivery == 0) {
            return {};
        } else if (last.pending_delivery < std::exchange(undelivered_before, last.pending_delivery)) {
            refresh_targets();
        } else if (!std::exchange(idled, true)) {
            // What the add-in finds at the timer's pass, such as a cell that Excel no longer calls, may let the
            // results go.
            spreadsheet_.idle();
            undelivered_before = unknown;
        } else {
            return fail::evaluation("the engine holds {} results that no cell takes", last.pending_delivery);
        }
        DRAVIK_CHECK(recalculate());
        const std::chrono::duration<double, std::milli> taken = std::chrono::steady_clock::now() - start;
        exports_.vj_engine_record_delivery(taken.count());
    }
}

Result<> Companion::recalculate() {
    if (!spreadsheet_.recalculate()) return out_of_time();
    for (const std::string& topic : spreadsheet_.take_abandoned_topics()) {
        counters_.erase(topic);
        send(exports_.vj_engine_unsubscribe, topic);
    }
    return {};
}

Result<Companion::Pulse> Companion::pulse() {
    const json reply = json::parse(exports_.take(exports_.vj_engine_pulse()));
    if (const std::string error = reply.at("error"); !error.empty()) return fail::evaluation("{}", error);
    for (const json& topic : reply.at("changed"))
        changed_topics_.insert(topic.get<std::string>());
    return Pulse{reply.at("pending"), reply.at("pending_delivery"), reply.at("settled")};
}

Result<Companion::Pulse> Companion::pulse_until_workers_finish() {
    while (true) {
        DRAVIK_TRY(const Pulse last, pulse());
        if (last.settled && (last.pending == 0 || !workers_are_busy())) return last;
        // Only a signal leads to the next pulse, so that one which the engine fails to give shows as a timeout.
        do {
            if (!spreadsheet_.has_time_left()) return out_of_time();
        } while (!wait_for_engine(exports_.vj_engine_event(), 50ms));
    }
}

// A pulse counts the cells that wait on an #N/A as pending too; only the metrics tell whether anything is running.
bool Companion::workers_are_busy() const {
    const json metrics = json::parse(exports_.take(exports_.vj_engine_metrics()));
    const auto count = [&](const char* name) { return metrics.at(name).get<std::uint64_t>(); };
    return count("submitted") > count("completed") + count("canceled");
}

void Companion::refresh_changed_topics() {
    // A result may name a topic whose last cell has gone meanwhile: a count for it would be kept for ever.
    for (const std::string& topic : std::exchange(changed_topics_, {})) {
        if (spreadsheet_.refresh_topic(topic))
            ++counters_[topic];
        else
            counters_.erase(topic);
    }
}

void Companion::refresh_targets() {
    for (const json& cell : json::parse(exports_.take(exports_.vj_engine_refresh_targets())))
        spreadsheet_.refresh_cell(cell.at("sheet"), cell.at("row"), cell.at("column"));
}

}  // namespace dravik::companion
