/*
 * Runs the add-in's named timers whenever the host ticks, collects the error texts it shows and
 * hands out the application object. The desktop and the connections it returns share one table of
 * timers, so a timer lasts until its connection is destroyed. The open desktop is published
 * through `current` for the exported function, which returns null before a desktop opens and after
 * it closes.
 */
#include "host/hosting/desktop.hpp"

#include <map>
#include <utility>

#include "api/posix_desktop.hpp"
#include "host/hosting/library.hpp"

namespace dravik::host {
namespace {

using Timers = std::map<std::string, std::function<void()>>;

PosixDesktop* current = nullptr;

class Timer final : public automation::Connection {
public:
    Timer(std::shared_ptr<Timers> timers, Timers::iterator entry) : timers_(std::move(timers)), entry_(entry) {}
    ~Timer() override { timers_->erase(entry_); }

private:
    // Shared, so that a connection which outlives the desktop still has a table to erase its entry
    // from.
    std::shared_ptr<Timers> timers_;
    Timers::iterator entry_;
};

class HostDesktop final : public Desktop, public PosixDesktop {
public:
    explicit HostDesktop(const ObjectModel& objects) : objects_(objects) { current = this; }
    ~HostDesktop() override { current = nullptr; }

    void tick() override {
        // Goes through a copy, since a callback may start or stop timers and so change the table
        // during the loop.
        for (const auto& [name, fire] : Timers(*timers_))
            fire();
    }

    bool has_timer() const override { return !timers_->empty(); }
    bool shows_worksheet() const override { return true; }

    std::unique_ptr<automation::Connection> start_timer(std::string_view name, std::function<void()> fire) override {
        // A name already in the table keeps its first callback, and the caller gets null.
        const auto [entry, is_new] = timers_->try_emplace(std::string(name), std::move(fire));
        return is_new ? std::make_unique<Timer>(timers_, entry) : nullptr;
    }

    void show_error(std::string_view caption, std::string_view text) override {
        error_boxes.push_back({std::string(caption), std::string(text)});
    }

    std::shared_ptr<automation::Object> application() override {
        const auto found = objects_.window()->invoke("Application", automation::CallKind::PropertyGet, {});
        return found ? std::get<ObjectModel::ObjectPointer>(*found) : nullptr;
    }

private:
    const ObjectModel& objects_;
    std::shared_ptr<Timers> timers_ = std::make_shared<Timers>();
};

}  // namespace

DRAVIK_HOST_EXPORT PosixDesktop* dravik_posix_desktop() {
    return current;
}

std::unique_ptr<Desktop> Desktop::open(const ObjectModel& objects) {
    return std::make_unique<HostDesktop>(objects);
}

}  // namespace dravik::host
