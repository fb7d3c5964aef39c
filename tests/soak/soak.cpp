// Random edits, undos, deletions, failing inputs, closings, copies and renamings of sheets, protections, switches of
// the reference style and rows inserted over two workbooks on the built add-in. Each workbook has filled blocks too,
// rows and columns of names, contexts, curves, discount factors, readers and policies that read their own line by
// relative references, whose lines are inserted, deleted, written again and sorted by cutting and pasting. At rest
// every cell must show what a fresh workbook of the same formulas shows, handle numbers aside; rest must come in
// bounded time; and the engine must hold no more jobs or definitions than the fresh workbooks need. Where two cells
// define one name, the first to define it keeps it, and a fresh workbook gives it to the first in Excel's order: then a
// cell may fail in one and not in the other, but no cell may show another value than its fresh one, and no name may
// have two holders. Macros run some of the operations with events off, and now and then calculate or leave events off:
// the add-in's timer has no pass while one runs and the add-in hears nothing then, and it is compared once the timer
// has had a pass. Sheets are protected and formulas hidden too, and the same history is then performed again without
// those statements: at every rest it must show the same values, messages and holders. Now and then the third context
// comes to take its name from a cell that reads it, or reads the reader of its date, and so stands in a circle, which
// Excel does not calculate, until the name is written again: a cell in a circle must then hold no name and no job, as
// in a fresh workbook, and what it and its readers show is left out of the comparison.
//
//     dravik-soak [--operations N] [--seed S] [--lines L] [--log FILE]
//
// With --lines, each workbook's blotter holds up to L lines, most of them filled, and one written anew fails now and
// then: a large desk, whose failing cells show one error and are more than a pass asks the labels of. From about 1,500
// lines the timer checks the desk a slice at a time.
// The log is a workbook file of every statement, which repeats the run on dravik-host.
// The engine's workers are as VJ_ENGINE_WORKERS says. The exit status is 0 when nothing was found, 1 at the first
// fault, which is described on standard error with the statements that led to it, and 2 for a wrong command line.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/program_start.hpp"
#include "dravik/core/format.hpp"
#include "dravik/core/text.hpp"
#include "host/script/script.hpp"
#include "tests/soak/comparison.hpp"
#include "tests/soak/desk.hpp"
#include "tests/soak/operations.hpp"
#include "tests/soak/performer.hpp"
#include "tests/support/results.hpp"

namespace dravik::soak {
namespace {

/// How long the host waits for rest before it gives up.
constexpr Seconds most_restless{60};

// A sanitizer holds freed memory back, so there the figures say nothing of the add-in's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool checks_memory = false;
#else
constexpr bool checks_memory = true;
#endif

struct Options {
    std::uint64_t operations = 300;
    std::uint64_t seed = 1;
    std::uint64_t lines = 0;
    std::string log;

    static std::optional<Options> parse(const std::vector<std::string>& arguments) {
        Options options;
        for (std::size_t at = 0; at < arguments.size(); ++at) {
            if (at + 1 == arguments.size()) return std::nullopt;
            const std::string& given = arguments[++at];
            if (arguments[at - 1] == "--log") {
                options.log = given;
                continue;
            }
            const auto number = parse_double(given);
            if (!number || !(*number >= 1) || *number > 1e9) return std::nullopt;
            const auto value = static_cast<std::uint64_t>(*number);
            if (arguments[at - 1] == "--operations")
                options.operations = value;
            else if (arguments[at - 1] == "--seed")
                options.seed = value;
            else if (arguments[at - 1] == "--lines" && value >= 12 && value <= 100'000)
                options.lines = value;
            else
                return std::nullopt;
        }
        return options;
    }
};

/// Of the whole process, in MiB; none where the system does not say.
std::optional<double> resident_mib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return parse_double(trim(line.substr(6, line.size() - 8))).value_or(0) / 1024;
    return std::nullopt;
}

/// What the books show at one rest, short enough to keep for every rest of a long run.
std::uint64_t digest(const std::string& seen) {
    // FNV-1a, which is the same on every platform and run.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char character : seen)
        hash = (hash ^ static_cast<unsigned char>(character)) * 1099511628211ULL;
    return hash;
}

class Soak {
public:
    /// With `protected_rests`, the run is the twin of one that recorded them: the same history without its lines that
    /// protect sheets and hide formulas, which must show the same values, messages and holders at every rest.
    Soak(host::Excel& excel, const Options& options, std::FILE* log,
         const std::vector<std::uint64_t>* protected_rests = nullptr)
        : options_(options), draw_(options.seed), performer_(excel, log), protected_rests_(protected_rests) {
        if (protected_rests_) performer_.leave_out_protection();
    }

    const std::vector<std::uint64_t>& rests() const { return rests_; }

    void run() {
        const auto start = Clock::now();
        for (Book& book : books_) {
            std::string statements = formatted("book {}\n{}", book.name(), book.sheets_statements());
            for (const Slot& slot : desk_slots())
                statements += book.set(slot.cell, slot.valid(draw_)) + "\n";
            performer_.perform(statements + book.fill_blocks(draw_));
        }
        at_operation(0, [&] { compare(); });
        // Between rests the next operation may meet the last one's jobs in flight. Every rest is compared.
        bool at_rest = true;
        for (std::uint64_t done = 1; done <= options_.operations; ++done) {
            at_operation(done, [&] {
                const bool last = done == options_.operations;
                const std::size_t after = last ? 2 : draw_.below(3);
                // Half the histories, those of odd seeds, end as a macro that failed half-way leaves them, with events
                // off, and their last rest must come all the same.
                const Operation operation =
                    last && options_.seed % 2 == 1 ? operations_.macro(books_, true) : operations_.next(books_);
                // What the add-in keeps of changes that it did not hear of is only to be compared after a rest.
                const bool in_flight = !at_rest && !unheard_since_rest_ && draw_.chance(0.5);
                unheard_since_rest_ = unheard_since_rest_ || operation.unheard;
                if (operation.keeps_formulas)
                    perform_keeping_names(operation, in_flight);
                else
                    performer_.perform(operation.statements + std::array{"", "calc start\n", ""}[after]);
                if (after == 2) compare();
                at_rest = operation.keeps_formulas || after == 2;
            });
            if (done % 1000 == 0)
                std::fprintf(stderr, "%llu operations, %llu comparisons, %.0f s, %.1f MiB\n", count(done),
                             count(compared_.comparisons), Seconds(Clock::now() - start).count(), last_resident_);
        }
        report(Seconds(Clock::now() - start));
    }

    /// A workbook file that leads to the fault: the formulas of the last comparison that held, and what came after.
    std::string reproduction() const { return twin_reproduction_.value_or(performer_.reproduction()); }

private:
    /// Says in a fault which operation it came at.
    void at_operation(std::uint64_t done, const std::function<void()>& step) {
        try {
            step();
        } catch (const SoakFault& fault) {
            throw SoakFault(formatted("at operation {}, after {} rests{}: {}", done, rests_.size(),
                                      operations_.events_off() ? ", with events off" : "", fault.what()));
        }
    }

    /// Nothing but a reopening may take a name from a cell whose formula is unchanged. The operation starts at rest, or
    /// else where the last one left off, with its edits calculated and its jobs in flight. Then a cell may yet take a
    /// name that no cell holds, as a rival does once a name is free, and a cell may lose one for its inputs, as a
    /// portfolio does when the trades that it waits for fail; but none may lose a name and show a handle, or be refused
    /// it. The holders are compared once all is at rest.
    void perform_keeping_names(const Operation& operation, bool in_flight) {
        if (in_flight)
            performer_.perform("calc start\n");
        else
            performer_.come_to_rest(calculated(unheard_since_rest_));
        ++kept_formulas_;
        met_jobs_in_flight_ += unanswered_jobs() > 0 ? 1 : 0;
        const auto before = name_holders(performer_.excel(), books_);
        performer_.come_to_rest(operation.statements + calculated(unheard_since_rest_));
        const auto after = name_holders(performer_.excel(), books_);
        const auto held_by = [&](const std::string& name) {
            const auto now = after.find(name);
            return now == after.end() ? std::vector<std::string>() : now->second;
        };
        const auto messages =
            in_flight ? cell_messages(performer_.excel(), books_) : std::map<std::string, std::string>();
        const auto lost_for_its_inputs = [&](const std::string& name, const std::string& cell) {
            const auto message = messages.find(formatted("{}:{}", name.substr(0, name.find(':')), cell));
            return message != messages.end() && message->second.find("is already defined in") == std::string::npos;
        };
        const auto keeps_its_cells = [&](const auto& entry) {
            const std::vector<std::string> now = held_by(entry.first);
            return std::ranges::all_of(entry.second, [&](const std::string& cell) {
                return std::ranges::find(now, cell) != now.end() || lost_for_its_inputs(entry.first, cell);
            });
        };
        // A circle that a macro closed with events off is found at the pass that asks its sheet, one sheet a pass in
        // turn, which may come with this operation: a cell found standing in one gives its names up, to their rivals.
        const std::set<std::string> circled = cells_in_circles(performer_.excel(), books_);
        const auto given_up_in_a_circle = [&](const std::string& name) {
            const auto held = before.find(name);
            return held != before.end() && std::ranges::any_of(held->second, [&](const std::string& cell) {
                       return circled.contains(formatted("{}:{}", name.substr(0, name.find(':')), cell));
                   });
        };
        const auto unchanged = [&](const auto& entry) {
            return given_up_in_a_circle(entry.first) ||
                   (in_flight ? keeps_its_cells(entry) : held_by(entry.first) == entry.second);
        };
        const auto taken_anew = [&](const auto& entry) { return !in_flight && !before.contains(entry.first); };
        if (std::ranges::all_of(before, unchanged) && std::ranges::none_of(after, taken_anew)) return;
        std::string moved;
        for (const auto& [name, cells] : before)
            if (held_by(name) != cells && !given_up_in_a_circle(name))
                moved +=
                    formatted("  {} was held by {}, and is now by {}\n", name, listed(cells), listed(held_by(name)));
        throw SoakFault("a name left a cell whose formula had not changed\n" + moved);
    }

    /// The statements that calculate to rest. Where events were off the add-in heard of no change, and is to follow
    /// the workbooks at the timer's first pass once Excel is idle: only what comes after that pass counts.
    static std::string calculated(bool unheard) { return unheard ? "calc\ntimer\ncalc\n" : "calc\n"; }

    std::uint64_t unanswered_jobs() const {
        const companion::Exports& exports = performer_.excel().exports();
        return nlohmann::json::parse(exports.take(exports.vj_engine_metrics())).at("pending").get<std::uint64_t>();
    }

    void compare() {
        const Events events{std::exchange(unheard_since_rest_, operations_.events_off()), operations_.events_off()};
        rests_unheard_ += events.were_off ? 1 : 0;
        rests_with_events_off_ += events.off ? 1 : 0;
        // The comparison holds this rest's formulas as the start of a repetition, but where the twin differs, what
        // leads there begins at the last rest.
        std::string history = protected_rests_ ? performer_.reproduction() + calculated(events.were_off) : "";
        const std::string seen = compare_with_fresh(performer_, books_, draw_, events, compared_);
        rests_.push_back(digest(seen));
        if (protected_rests_ &&
            (rests_.size() > protected_rests_->size() || (*protected_rests_)[rests_.size() - 1] != rests_.back())) {
            twin_reproduction_ = std::move(history);
            throw SoakFault(
                formatted("at rest {}, the history shows, without its protection and hidden formulas:\n{}"
                          "and something else with them, of which the first run kept only a digest",
                          rests_.size(), seen));
        }
        record_memory();
    }

    void record_memory() {
        const std::optional<double> resident = resident_mib();
        if (!resident) return;
        if (!first_resident_) first_resident_ = resident;
        // After a tenth of the run every cache has met every kind of object; from then on nothing may grow.
        if (!settled_resident_ && operations_.performed() >= options_.operations / 10) settled_resident_ = resident;
        peak_resident_ = std::max(peak_resident_, *resident);
        last_resident_ = *resident;
        if (checks_memory && settled_resident_ && *resident > 1.25 * *settled_resident_ + 16)
            throw SoakFault(
                formatted("the resident memory has grown from {} MiB to {} MiB", *settled_resident_, *resident));
    }

    void report(Seconds taken) const {
        std::printf("%llu operations (%s) over two workbooks, seed %llu\n", count(operations_.performed()),
                    operations_.tally().c_str(), count(options_.seed));
        std::printf(
            "%llu comparisons with fresh workbooks, of %llu cells in all (%llu numbers, %llu errors), in "
            "%.1f s; the longest rest %.3f s, the longest batch of statements %.3f s\n",
            count(compared_.comparisons), count(compared_.cells), count(compared_.numbers), count(compared_.errors),
            taken.count(), compared_.longest_rest.count(), performer_.longest_batch().count());
        std::printf("in %llu of the workbooks compared a name was held by another cell than in the fresh one\n",
                    count(compared_.held_elsewhere));
        std::printf("%llu operations kept every formula, and %llu of them began with the engine's jobs in flight\n",
                    count(kept_formulas_), count(met_jobs_in_flight_));
        std::printf("%llu rests came after operations with events off, and at %llu of them events were still off\n",
                    count(rests_unheard_), count(rests_with_events_off_));
        std::printf("at rest at most %llu jobs and %llu definitions, and as many again for the fresh copies\n",
                    count(compared_.most_jobs), count(compared_.most_definitions));
        const companion::Exports& exports = performer_.excel().exports();
        const auto metrics = nlohmann::json::parse(exports.take(exports.vj_engine_metrics()));
        std::printf("the engine dispatched %llu jobs, completed %llu and canceled %llu, and reused %llu answers\n",
                    count(metrics.at("submitted")), count(metrics.at("completed")), count(metrics.at("canceled")),
                    count(metrics.at("reused")));
        if (first_resident_)
            std::printf(
                "resident memory %.1f MiB after loading, %.1f MiB after a tenth of the run, %.1f MiB at most, "
                "%.1f MiB at the end\n",
                *first_resident_, settled_resident_.value_or(0), peak_resident_, last_resident_);
    }

    static unsigned long long count(std::uint64_t number) { return number; }

    Options options_;
    Draw draw_;
    Performer performer_;
    Operations operations_{draw_};
    std::array<Book, 2> books_{Book("Desk"), Book("Risk")};
    Compared compared_;
    const std::vector<std::uint64_t>* protected_rests_;
    std::vector<std::uint64_t> rests_;
    /// Of the twin, from the last rest on to the one where it differs.
    std::optional<std::string> twin_reproduction_;
    /// Since the last comparison, for some of an operation at least.
    bool unheard_since_rest_ = false;
    std::uint64_t rests_unheard_ = 0;
    std::uint64_t rests_with_events_off_ = 0;
    std::uint64_t kept_formulas_ = 0;
    std::uint64_t met_jobs_in_flight_ = 0;

    std::optional<double> first_resident_;
    std::optional<double> settled_resident_;
    double peak_resident_ = 0;
    double last_resident_ = 0;
};

}  // namespace
}  // namespace dravik::soak

int main(int argc, char** argv) try {
    using namespace dravik;
    note_program_start();
    const std::optional<soak::Options> options = soak::Options::parse({argv + 1, argv + argc});
    if (!options) {
        std::fprintf(stderr, "usage: dravik-soak [--operations N] [--seed S] [--lines L] [--log FILE]\n");
        return 2;
    }
    if (options->lines > 0) soak::size_blotter(static_cast<std::int32_t>(options->lines));
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> log(
        options->log.empty() ? nullptr : std::fopen(options->log.c_str(), "wb"), std::fclose);
    if (!options->log.empty() && !log) throw std::runtime_error("the log cannot be written: " + options->log);
    const host::Console console{[](std::string_view) {},
                                [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }};
    // The history, and then its twin without protection or hidden formulas, each on an Excel of its own. Only the first
    // is logged.
    std::vector<std::uint64_t> protected_rests;
    for (const bool twin : {false, true}) {
        if (twin) std::printf("and once more, without the statements that protect sheets and hide formulas:\n");
        host::Excel excel;
        excel.timeout = soak::most_restless;
        must(excel.load(must(host::Library::beside_program())));
        soak::Soak soak(excel, *options, twin ? nullptr : log.get(), twin ? &protected_rests : nullptr);
        try {
            soak.run();
        } catch (const soak::SoakFault& fault) {
            std::fprintf(stderr, "%s%s\nafter the statements of this file:\n%s",
                         twin ? "in the history without protection or hidden formulas, " : "", fault.what(),
                         soak.reproduction().c_str());
            return 1;
        }
        excel.unload();
        if (host::report_violations("soak", console)) return 1;
        if (twin) {
            std::printf(
                "the same history without protection or hidden formulas showed the same at each of its %zu rests\n",
                soak.rests().size());
            break;
        }
        protected_rests = soak.rests();
    }
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
}
