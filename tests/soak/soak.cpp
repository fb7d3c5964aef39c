// Random edits, undos, deletions, failing inputs, closings, copies and renamings of sheets, switches of the reference
// style and rows inserted over two workbooks on the built add-in. At rest every cell must show what a fresh workbook
// of the same formulas shows, handle numbers aside; rest must come in bounded time; and the engine must hold no more
// jobs or definitions than the fresh workbooks need. Where two cells define one name, the first to define it keeps it,
// and a fresh workbook gives it to the first in Excel's order: then a cell may fail in one and not in the other, but
// no cell may show another value than its fresh one.
//
//     dravik-soak [--operations N] [--seed S] [--log FILE]
//
// The log is a workbook file of every statement, which repeats the run on dravik-host.
// The engine's workers are as VJ_ENGINE_WORKERS says. The exit status is 0 when nothing was found, 1 at the first
// fault, which is described on standard error with the statements that led to it, and 2 for a wrong command line.

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/program_start.hpp"
#include "dravik/core/format.hpp"
#include "dravik/core/text.hpp"
#include "host/script/script.hpp"
#include "tests/soak/desk.hpp"
#include "tests/support/name_holders.hpp"
#include "tests/support/results.hpp"

namespace dravik::soak {
namespace {

using Seconds = std::chrono::duration<double>;
using Clock = std::chrono::steady_clock;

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
    std::string log;

    static std::optional<Options> parse(const std::vector<std::string>& arguments) {
        Options options;
        for (std::size_t at = 0; at + 1 < arguments.size(); at += 2) {
            if (arguments[at] == "--log") {
                options.log = arguments[at + 1];
                continue;
            }
            const auto number = parse_double(arguments[at + 1]);
            if (!number || !(*number >= 1) || *number > 1e9) return std::nullopt;
            const auto value = static_cast<std::uint64_t>(*number);
            if (arguments[at] == "--operations")
                options.operations = value;
            else if (arguments[at] == "--seed")
                options.seed = value;
            else
                return std::nullopt;
        }
        if (arguments.size() % 2 != 0) return std::nullopt;
        return options;
    }
};

/// What was found, with enough to repeat it.
struct SoakFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Operation {
    Edit,
    Undo,
    Clear,
    Fail,
    Mend,
    Reopen,
    CloseAndReenter,
    MoveRows,
    ShiftInputs,
    CopySheet,
    RenameSheet,
    SwitchStyle
};

struct Weighted {
    Operation operation;
    std::string_view name;
    std::size_t weight;
};

constexpr std::array operations{
    Weighted{Operation::Edit, "edits", 50},
    Weighted{Operation::Undo, "undos", 16},
    Weighted{Operation::Clear, "deletions", 5},
    Weighted{Operation::Fail, "failing inputs", 8},
    Weighted{Operation::Mend, "mended inputs", 10},
    Weighted{Operation::Reopen, "reopenings", 4},
    Weighted{Operation::CloseAndReenter, "closings", 2},
    Weighted{Operation::MoveRows, "row insertions", 4},
    Weighted{Operation::ShiftInputs, "calculations with inputs shifted", 3},
    Weighted{Operation::CopySheet, "copies and deletions of sheets", 2},
    Weighted{Operation::RenameSheet, "renamings of sheets", 2},
    Weighted{Operation::SwitchStyle, "switches of the reference style", 2},
};

/// How many of the timer's passes may each have more cells calculated before a workbook counts as restless.
constexpr int most_passes_to_rest = 8;

/// A handle's numbers name the workbook, the sheet, the revision or the dispatch, which a fresh workbook cannot share.
/// Its kind and its words remain.
std::string without_handle_numbers(const std::string& text) {
    static const std::regex handle(R"(VJ(Object|Engine):[^\s",;]*)");
    if (text.find("VJ") == std::string::npos) return text;
    std::string plain;
    std::size_t copied = 0;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), handle); match != std::sregex_iterator();
         ++match) {
        plain += text.substr(copied, static_cast<std::size_t>(match->position()) - copied);
        for (const char character : match->str())
            if (character < '0' || character > '9') plain += character;
        copied = static_cast<std::size_t>(match->position() + match->length());
    }
    return plain + text.substr(copied);
}

/// A message names a cell by its sheet's id, which a fresh workbook cannot share.
std::string without_sheet_ids(const std::string& text) {
    static const std::regex sheet(R"(sheet: \d+)");
    return std::regex_replace(without_handle_numbers(text), sheet, "sheet: ?");
}

/// What a workbook shows: the cells of each area, the messages of those that failed, and the cells that hold the
/// names of kept objects.
struct Sight {
    std::vector<host::Grid> areas;
    std::vector<std::string> messages;
    std::map<std::string, std::vector<std::string>> holders;

    friend bool operator==(const Sight&, const Sight&) = default;
};

struct Counts {
    std::uint64_t jobs = 0;
    std::uint64_t definitions = 0;
    std::uint64_t pending = 0;

    friend bool operator==(const Counts&, const Counts&) = default;
};

std::string describe(const Counts& counts) {
    return formatted("{} jobs, {} definitions, {} pending", counts.jobs, counts.definitions, counts.pending);
}

/// Of the whole process, in MiB; none where the system does not say.
std::optional<double> resident_mib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return parse_double(trim(line.substr(6, line.size() - 8))).value_or(0) / 1024;
    return std::nullopt;
}

class Soak {
public:
    Soak(host::Excel& excel, const Options& options, std::FILE* log)
        : excel_(excel), options_(options), draw_(options.seed), log_(log) {
        for (const Slot& slot : desk_slots())
            slots_by_cell_.emplace(slot.cell, &slot);
    }

    void run() {
        const auto start = Clock::now();
        for (Book& book : books_) {
            std::string statements = formatted("book {}\n{}", book.name(), book.sheets_statements());
            for (const Slot& slot : desk_slots())
                statements += book.set(slot.cell, slot.valid(draw_)) + "\n";
            perform(statements);
        }
        compare();
        // Between rests the next operation may meet the last one's jobs in flight. Every rest is compared.
        for (std::uint64_t done = 1; done <= options_.operations; ++done) {
            const std::size_t after = done == options_.operations ? 2 : draw_.below(3);
            perform(operate() + std::array{"", "calc start\n", ""}[after]);
            if (after == 2) compare();
            if (done % 1000 == 0)
                std::fprintf(stderr, "%llu operations, %llu comparisons, %.0f s, %.1f MiB\n", count(done),
                             count(comparisons_), Seconds(Clock::now() - start).count(), last_resident_);
        }
        report(Seconds(Clock::now() - start));
    }

    /// A workbook file that leads to the fault: the formulas of the last comparison that held, and what came after.
    std::string reproduction() const { return last_state_ + "calc\n" + recent_; }

private:
    /// The statements of one operation, on a workbook at random.
    std::string operate() {
        Book& book = books_[draw_.below(books_.size())];
        const std::string switched = formatted("book {}\n", book.name());
        const Operation operation = drawn_operation();
        const Slot& slot = desk_slots()[draw_.below(desk_slots().size())];
        // The copy of a sheet has edits of its own.
        const std::string cell = book.has_copy() && slot.cell.starts_with(desk_sheets[0]) && draw_.chance(0.3)
                                     ? formatted("{}{}", Book::copy, slot.cell.substr(slot.cell.find('!')))
                                     : slot.cell;
        switch (operation) {
            case Operation::Edit: return switched + book.set(cell, slot.valid(draw_)) + "\n";
            case Operation::Undo:
                if (auto undone = book.undo(cell)) return switched + *undone + "\n";
                return switched + book.set(cell, slot.valid(draw_)) + "\n";
            case Operation::Clear: return switched + book.set(cell, "") + "\n";
            case Operation::Fail: return switched + fail(book) + "\n";
            case Operation::Mend:
                if (const auto failing = book.any_failing(draw_))
                    return switched + book.set(*failing, slot_of(*failing).valid(draw_)) + "\n";
                return switched + fail(book) + "\n";
            case Operation::Reopen: return switched + "reopen\n";
            case Operation::CloseAndReenter: return switched + "close\n" + switched + book.statements();
            case Operation::MoveRows: {
                const std::size_t row = 1 + draw_.below(16);
                return switched + formatted("sheet {0}\ninsert row {1}\ndelete row {1}\n",
                                            book.sheet_name(desk_sheets[draw_.below(desk_sheets.size())]), row);
            }
            case Operation::ShiftInputs: {
                // The formulas that read the inputs are written anew, and calculated so.
                const std::size_t row = 1 + draw_.below(8);
                return switched + formatted("sheet {0}\ninsert row {1}\ncalc\ndelete row {1}\n",
                                            book.sheet_name(desk_sheets[1]), row);
            }
            case Operation::CopySheet: return switched + book.copy_or_delete();
            case Operation::RenameSheet: return switched + book.rename();
            case Operation::SwitchStyle: return (r1c1_ = !r1c1_) ? "style R1C1\n" : "style A1\n";
        }
        throw std::logic_error("an operation without statements");
    }

    Operation drawn_operation() {
        std::size_t total = 0;
        for (const Weighted& weighted : operations)
            total += weighted.weight;
        std::size_t drawn = draw_.below(total);
        for (const Weighted& weighted : operations) {
            if (drawn < weighted.weight) {
                ++performed_[weighted.name];
                return weighted.operation;
            }
            drawn -= weighted.weight;
        }
        throw std::logic_error("weights that do not add up");
    }

    std::string fail(Book& book) {
        const Slot* slot = nullptr;
        while (!slot || !slot->failing)
            slot = &desk_slots()[draw_.below(desk_slots().size())];
        return book.set(slot->cell, slot->failing(draw_), true);
    }

    /// Of a cell of the desk or of the copy of its sheet.
    const Slot& slot_of(const std::string& cell) const {
        if (!cell.starts_with(Book::copy)) return *slots_by_cell_.at(cell);
        return *slots_by_cell_.at(formatted("{}{}", desk_sheets[0], cell.substr(cell.find('!'))));
    }

    /// Calculates, and then again for as long as the timer's pass has cells calculated again, as it would within a
    /// second in Excel.
    void come_to_rest(const std::string& statements) {
        perform(statements);
        for (int pass = 0; pass < most_passes_to_rest; ++pass) {
            int marked = 0;
            excel_.objects().state().intercept = [&](std::string_view member) {
                marked += member == "Dirty" ? 1 : 0;
                return std::optional<automation::Status>();
            };
            excel_.tick();
            excel_.objects().state().intercept = nullptr;
            if (marked == 0) return;
            perform("calc\n");
        }
        throw SoakFault("the timer's passes went on marking cells dirty");
    }

    void perform(const std::string& statements) {
        recent_ += statements;
        if (log_) std::fwrite(statements.data(), 1, statements.size(), log_);
        std::string errors;
        const host::Console console{[](std::string_view) {}, [&](std::string_view text) { errors += text; }};
        const auto start = Clock::now();
        const host::ExitStatus status = run_script(excel_, "soak", statements, console);
        longest_batch_ = std::max(longest_batch_, Seconds(Clock::now() - start));
        if (status == host::ExitStatus::Restless) throw SoakFault("no rest came: " + errors);
        if (status != host::ExitStatus::Success || !errors.empty()) throw SoakFault("the statements failed: " + errors);
    }

    Sight sight_of(const std::string& workbook, const Book& book) {
        must(excel_.activate_workbook(workbook));
        Sight sight;
        for (const std::string& area : book.areas()) {
            sight.areas.push_back(host::to_grid(must(excel_.evaluate(area))));
            for (host::Value& value : sight.areas.back().values)
                if (auto* text = std::get_if<std::string>(&value)) *text = without_handle_numbers(*text);
        }
        const auto snapshot = nlohmann::json::parse(
            excel_.exports().take(companion::send(excel_.exports().vj_browser_snapshot, workbook)));
        if (!snapshot.at("error").get<std::string>().empty())
            throw SoakFault("the browser refused " + workbook + ": " + snapshot.dump());
        for (const auto& diagnostic : snapshot.value("diagnostics", nlohmann::json::array()))
            sight.messages.push_back(formatted("{}!R{}C{}: {}", diagnostic.at("sheet").get<std::string>(),
                                               diagnostic.at("row").get<int>(), diagnostic.at("column").get<int>(),
                                               without_sheet_ids(diagnostic.at("message").get<std::string>())));
        add_name_holders(snapshot, "", sight.holders);
        return sight;
    }

    Counts counts() const {
        const auto metrics = nlohmann::json::parse(excel_.exports().take(excel_.exports().vj_engine_metrics()));
        return {metrics.at("subscriptions"), metrics.at("definitions"), metrics.at("pending")};
    }

    /// Calculates to rest, and then copies both workbooks into fresh ones beside them.
    void compare() {
        const auto start = Clock::now();
        come_to_rest(draw_.chance(0.1) ? "calc full\n" : "calc\n");
        const std::string since_last = recent_;
        longest_rest_ = std::max(longest_rest_, Seconds(Clock::now() - start));
        const Counts edited_counts = counts();
        if (edited_counts.pending != 0) throw SoakFault("at rest, yet " + describe(edited_counts));
        std::vector<Sight> edited;
        std::string fresh;
        for (const Book& book : books_) {
            edited.push_back(sight_of(book.name(), book));
            fresh += formatted("book Fresh{}\n{}", book.name(), book.statements());
        }
        come_to_rest(fresh + "calc\n");
        recent_ = since_last;
        bool all_agree = true;
        for (std::size_t at = 0; at < books_.size(); ++at) {
            const Sight copy = sight_of("Fresh" + books_[at].name(), books_[at]);
            if (copy == edited[at]) continue;
            all_agree = false;
            // A cell refused a name may fail for another reason first when the name is still free, as in Excel's
            // order it can be. Where a name is held by another cell, its readers fail and the other's do not.
            const bool rivals_agree = copy.areas == edited[at].areas && copy.holders == edited[at].holders;
            const bool held_elsewhere = copy.holders != edited[at].holders && differ_only_in_failures(edited[at], copy);
            if (!books_[at].has_rivals() || !(rivals_agree || held_elsewhere))
                throw SoakFault(differences(books_[at], edited[at], copy));
            held_elsewhere_ += held_elsewhere ? 1 : 0;
        }
        for (const Sight& sight : edited) {
            for (const host::Grid& area : sight.areas)
                for (const host::Value& value : area.values) {
                    cells_compared_ += std::holds_alternative<host::Blank>(value) ? 0 : 1;
                    numbers_compared_ += std::holds_alternative<double>(value) ? 1 : 0;
                    errors_compared_ += std::holds_alternative<host::CellError>(value) ? 1 : 0;
                }
        }
        const Counts both = counts();
        const Counts doubled{2 * edited_counts.jobs, 2 * edited_counts.definitions, 0};
        // Where a name is held by another cell, other cells fail, and the engine has other work.
        if (all_agree && both != doubled)
            throw SoakFault(formatted("the edited workbooks hold {}, and fresh copies beside them make {}",
                                      describe(edited_counts), describe(both)));
        std::string closing;
        for (const Book& book : books_)
            closing += formatted("book Fresh{}\nclose\n", book.name());
        perform(closing + "calc\n");
        recent_ = since_last;
        if (counts() != edited_counts)
            throw SoakFault(formatted("closing the fresh copies left {} where there were {}", describe(counts()),
                                      describe(edited_counts)));
        ++comparisons_;
        last_state_.clear();
        for (const Book& book : books_)
            last_state_ += formatted("book {}\n{}", book.name(), book.statements());
        recent_.clear();
        most_jobs_ = std::max(most_jobs_, edited_counts.jobs);
        most_definitions_ = std::max(most_definitions_, edited_counts.definitions);
        record_memory();
    }

    void record_memory() {
        const std::optional<double> resident = resident_mib();
        if (!resident) return;
        if (!first_resident_) first_resident_ = resident;
        // After a tenth of the run every cache has met every kind of object; from then on nothing may grow.
        if (!settled_resident_ && performed() >= options_.operations / 10) settled_resident_ = resident;
        peak_resident_ = std::max(peak_resident_, *resident);
        last_resident_ = *resident;
        if (checks_memory && settled_resident_ && *resident > 1.25 * *settled_resident_ + 16)
            throw SoakFault(
                formatted("the resident memory has grown from {} MiB to {} MiB", *settled_resident_, *resident));
    }

    std::uint64_t performed() const {
        std::uint64_t total = 0;
        for (const auto& [name, count] : performed_)
            total += count;
        return total;
    }

    /// Where the two differ, one of them fails, or is empty as what a failing formula would have spilt into. What a
    /// cell fails with may differ too.
    static bool differ_only_in_failures(const Sight& edited, const Sight& fresh) {
        const auto shows_nothing = [](const host::Value& value) {
            return std::holds_alternative<host::CellError>(value) || std::holds_alternative<host::Blank>(value);
        };
        for (std::size_t area = 0; area < edited.areas.size(); ++area)
            for (std::size_t at = 0; at < edited.areas[area].values.size(); ++at) {
                const host::Value& one = edited.areas[area].values[at];
                const host::Value& other = fresh.areas[area].values[at];
                if (one != other && !shows_nothing(one) && !shows_nothing(other)) return false;
            }
        return true;
    }

    std::string differences(const Book& book, const Sight& edited, const Sight& fresh) const {
        std::string text = formatted("{} differs from a fresh calculation of its formulas\n", book.name());
        const std::vector<std::string> areas = book.areas();
        for (std::size_t area = 0; area < areas.size(); ++area) {
            const host::Grid& cells = edited.areas[area];
            for (std::int32_t row = 0; row < cells.rows; ++row)
                for (std::int32_t column = 0; column < cells.columns; ++column) {
                    const auto at = static_cast<std::size_t>(row * cells.columns + column);
                    const host::Value& other = fresh.areas[area].values[at];
                    if (cells.values[at] == other) continue;
                    text +=
                        formatted("  {} of {}, row {}, column {}: edited {}, fresh {}\n", areas[area], book.name(),
                                  row + 1, column + 1, host::literal_text(cells.values[at]), host::literal_text(other));
                }
        }
        for (const auto& [name, cells] : edited.holders) {
            const auto other = fresh.holders.find(name);
            if (other == fresh.holders.end() || other->second != cells)
                text += formatted("  {} is held by {} cells, and in the fresh one by {}\n", name, cells.size(),
                                  other == fresh.holders.end() ? 0 : other->second.size());
        }
        if (edited.messages != fresh.messages) {
            text += "  messages of the edited workbook:\n";
            for (const std::string& message : edited.messages)
                text += "    " + message + "\n";
            text += "  of the fresh one:\n";
            for (const std::string& message : fresh.messages)
                text += "    " + message + "\n";
        }
        return text;
    }

    void report(Seconds taken) const {
        std::string kinds;
        for (const Weighted& weighted : operations) {
            const auto found = performed_.find(weighted.name);
            kinds += formatted("{}{} {}", kinds.empty() ? "" : ", ", found == performed_.end() ? 0 : found->second,
                               weighted.name);
        }
        std::printf("%llu operations (%s) over two workbooks, seed %llu\n", count(performed()), kinds.c_str(),
                    count(options_.seed));
        std::printf(
            "%llu comparisons with fresh workbooks, of %llu cells in all (%llu numbers, %llu errors), in "
            "%.1f s; the longest rest %.3f s, the longest batch of statements %.3f s\n",
            count(comparisons_), count(cells_compared_), count(numbers_compared_), count(errors_compared_),
            taken.count(), longest_rest_.count(), longest_batch_.count());
        std::printf("in %llu of the workbooks compared a name was held by another cell than in the fresh one\n",
                    count(held_elsewhere_));
        std::printf("at rest at most %llu jobs and %llu definitions, and as many again for the fresh copies\n",
                    count(most_jobs_), count(most_definitions_));
        const auto metrics = nlohmann::json::parse(excel_.exports().take(excel_.exports().vj_engine_metrics()));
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

    host::Excel& excel_;
    Options options_;
    Draw draw_;
    std::FILE* log_;
    std::array<Book, 2> books_{Book("Desk"), Book("Risk")};
    std::map<std::string, const Slot*> slots_by_cell_;
    std::map<std::string_view, std::uint64_t> performed_;
    std::string last_state_;
    std::string recent_;
    bool r1c1_ = false;

    std::uint64_t comparisons_ = 0;
    /// Of workbooks in which a name was held by another cell than in the fresh one.
    std::uint64_t held_elsewhere_ = 0;
    std::uint64_t cells_compared_ = 0;
    std::uint64_t numbers_compared_ = 0;
    std::uint64_t errors_compared_ = 0;
    std::uint64_t most_jobs_ = 0;
    std::uint64_t most_definitions_ = 0;
    Seconds longest_rest_{};
    Seconds longest_batch_{};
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
        std::fprintf(stderr, "usage: dravik-soak [--operations N] [--seed S] [--log FILE]\n");
        return 2;
    }
    host::Excel excel;
    excel.timeout = soak::most_restless;
    must(excel.load(must(host::Library::beside_program())));
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> log(
        options->log.empty() ? nullptr : std::fopen(options->log.c_str(), "wb"), std::fclose);
    if (!options->log.empty() && !log) throw std::runtime_error("the log cannot be written: " + options->log);
    soak::Soak soak(excel, *options, log.get());
    try {
        soak.run();
    } catch (const soak::SoakFault& fault) {
        std::fprintf(stderr, "%s\nafter the statements of this file:\n%s", fault.what(), soak.reproduction().c_str());
        return 1;
    }
    excel.unload();
    const host::Console console{[](std::string_view) {},
                                [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }};
    return host::report_violations("soak", console) ? 1 : 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
}
