/*
 * Runs the example and test books in a simulated Excel while chosen requests fail, and judges
 * whether the add-in recovers. read_books gathers the scripts, run_with_faults plays one and
 * records what it leaves behind before and after a full recalculation, and problems_of compares
 * that record with one from a fresh run. Values are compared without the parts of handles that
 * depend on how often or in which order calls were made.
 */
#include "tests/faults/book_faults.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/name_holders.hpp"
#include "tests/support/results.hpp"

namespace dravik::host {
namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// A handle ends in its object's version, which counts every time the object is made again, and so also each time that
// a failed call made it in vain.
Value without_version(const Value& value) {
    const auto* text = std::get_if<std::string>(&value);
    if (!text || !(text->starts_with("VJObject:") || text->starts_with("VJEngine:"))) return value;
    // The version is the digits after the last colon, so "VJObject:rates:12" becomes
    // "VJObject:rates". Text that does not end this way is left as it is.
    const std::size_t end = text->find_last_not_of("0123456789");
    if (end == std::string::npos || (*text)[end] != ':') return value;
    std::string handle = text->substr(0, end);
    // A context input is named after the place where its cell made it, and keeps the name wherever Excel moves the
    // cell: which of two places that is depends on the order of calls as much as a revision does. The function and
    // the ordinal stay.
    if (const std::size_t name = handle.find("~input."); name != std::string::npos) {
        // Starting at the dot before the ordinal, the loop steps back over three parts, which give
        // the place: "~input.F.a.b.c.7" becomes "~input.F.7".
        const std::size_t ordinal = handle.rfind('.');
        std::size_t place = ordinal;
        for (int part = 0; part < 3 && place != std::string::npos && place > name; ++part)
            place = handle.rfind('.', place - 1);
        // The dot of "~input." is at name + 6. Ending there or earlier means that there are too
        // few parts to include a function, and the handle stays whole.
        if (place != std::string::npos && place > name + 6) handle.erase(place, ordinal - place);
    }
    return Value(std::move(handle));
}

/// With `constants_only`, the constants and the formulas of circles, which no calculation changes.
Picture picture_of(Excel& excel, bool constants_only = false) {
    // Positions count from 0 and the keys from 1, so the top left cell is R1C1.
    Picture picture;
    for (const auto& workbook : excel.workbooks().all())
        for (const auto& sheet : workbook->sheets)
            for (const Cell* cell : sheet->cells_in(Area::whole_sheet()))
                if (!constants_only || (!cell->formula && !cell->anchor) || cell->is_circular)
                    picture.emplace(formatted("{}!R{}C{}", sheet->qualified_name(), cell->position.row + 1,
                                              cell->position.column + 1),
                                    without_version(cell->value));
    return picture;
}

std::map<std::string, std::vector<std::string>> holders_of(Excel& excel) {
    const companion::Exports& exports = excel.exports();
    std::map<std::string, std::vector<std::string>> holders;
    // Without this export both runs have no holders, and problems_of then excuses no difference on
    // their account.
    if (!exports.vj_browser_snapshot) return holders;
    for (const auto& workbook : excel.workbooks().all()) {
        const auto snapshot =
            nlohmann::json::parse(exports.take(companion::send(exports.vj_browser_snapshot, workbook->name)));
        add_name_holders(snapshot, formatted("[{}]", workbook->name), holders);
    }
    return holders;
}

std::vector<std::string> diagnostics_of(Excel& excel) {
    const companion::Exports& exports = excel.exports();
    std::vector<std::string> messages;
    if (!exports.vj_browser_snapshot) return messages;
    for (const auto& workbook : excel.workbooks().all()) {
        const auto snapshot =
            nlohmann::json::parse(exports.take(companion::send(exports.vj_browser_snapshot, workbook->name)));
        // A snapshot without diagnostics counts as having none, but an entry without a message
        // throws.
        for (const auto& entry : snapshot.value("diagnostics", nlohmann::json::array()))
            messages.push_back(entry.at("message"));
    }
    return messages;
}

}  // namespace

std::vector<Book> read_books() {
    std::vector<Book> books;
    // The folders are relative to the working directory, and a missing one throws.
    for (const char* folder : {"examples", "tests/books"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.path().extension() == ".book")
                books.push_back({entry.path().generic_string(), read_file(entry.path())});
    // Directories are listed in no fixed order, so sorting makes runs repeatable.
    std::ranges::sort(books, {}, &Book::file);
    return books;
}

FaultedRun run_with_faults(const Book& book, std::optional<FaultPlan> plan) {
    FaultedRun run;
    Excel excel;
    must(excel.load(must(Library::beside_program())));
    excel.timeout = std::chrono::seconds(20);
    // Ordinary output is dropped, and errors are kept for problems_of.
    const Console console{[](std::string_view) {}, [&](std::string_view text) { run.errors += text; }};
    {
        // The inner scope confines the injection to the script: what follows has to show recovery
        // and so must run without it. The counts are read before the scope closes, while the
        // injection still exists.
        FaultInjection injection(excel.callbacks(), excel.objects(), plan);
        try {
            run.status = run_script(excel, book.file, book.text, console);
        } catch (const std::exception& escaped) {
            run.escaped = escaped.what();
        } catch (...) {
            run.escaped = "an exception of no standard type";
        }
        for (const FaultSite site : fault_sites)
            run.requests[static_cast<std::size_t>(site)] = injection.requests(site);
        run.failures = injection.failures();
    }
    run.diagnostics = diagnostics_of(excel);
    // Taken before the recalculation, this shows which inputs the script managed to enter.
    run.constants = picture_of(excel, true);
    run.violations = take_violations();
    // Every formula is calculated again, including those that a failed request left with an error,
    // so the result can be held against that of a fresh run. A calculation that fails is recorded,
    // not thrown.
    excel.mark_all_dirty();
    if (const Result<> calculated = excel.calculate(); !calculated) run.restless = calculated.error().message();
    run.recalculated = picture_of(excel);
    run.holders = holders_of(excel);
    excel.unload();
    // The second collection adds what the recalculation and the unloading broke, so it has to come
    // after unload.
    std::ranges::move(take_violations(), std::back_inserter(run.violations));
    return run;
}

std::vector<std::string> problems_of(const FaultedRun& run, const FaultedRun& fresh) {
    std::vector<std::string> problems;
    if (run.escaped) problems.push_back("an exception escaped: " + *run.escaped);
    // Other script errors are no problem in themselves, since a request that was made to fail may
    // well fail a step.
    if (run.status == ExitStatus::RulesBroken || run.errors.find("time ran out") != std::string::npos)
        problems.push_back(run.errors);
    for (const std::string& violation : run.violations)
        problems.push_back("the add-in broke the host's rules: " + violation);
    for (const std::string& message : run.diagnostics)
        if (message.find("panicked") != std::string::npos) problems.push_back("a diagnostic says: " + message);
    if (run.restless) problems.push_back("the recalculation did not come to rest: " + *run.restless);
    // With different constants the two runs calculated from different inputs, and comparing their
    // results would mean nothing. The problems found so far still count.
    if (run.constants != fresh.constants) return problems;
    // If names ended up with other cells than in the fresh run, a formula may show an error or
    // nothing in one run and a value in the other.
    const bool held_elsewhere = run.holders != fresh.holders;
    const auto shows_something = [](const Picture& picture, const std::string& address) {
        const auto found = picture.find(address);
        return found != picture.end() && !std::holds_alternative<CellError>(found->second) &&
               !std::holds_alternative<Blank>(found->second);
    };
    const auto compare = [&](const std::string& address) {
        const auto shown = [&](const Picture& picture) {
            const auto found = picture.find(address);
            return found == picture.end() ? std::string("nothing") : shown_text(found->second);
        };
        const auto now = run.recalculated.find(address);
        const auto then = fresh.recalculated.find(address);
        if (now != run.recalculated.end() && then != fresh.recalculated.end() && now->second == then->second) return;
        // Such a difference is excused, but two real values that differ, say 3 and 4, are reported
        // even then.
        if (held_elsewhere &&
            !(shows_something(run.recalculated, address) && shows_something(fresh.recalculated, address)))
            return;
        problems.push_back(formatted("{} is {}, not {}", address, shown(run.recalculated), shown(fresh.recalculated)));
    };
    // The first loop covers all addresses of the fresh run and the second those found just in this
    // run, so none is reported twice.
    for (const auto& [address, value] : fresh.recalculated)
        compare(address);
    for (const auto& [address, value] : run.recalculated)
        if (!fresh.recalculated.contains(address)) compare(address);
    return problems;
}

}  // namespace dravik::host
