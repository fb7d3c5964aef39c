#include <cstdlib>
#include <optional>
#include <random>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/faults/allocation_failure.hpp"
#include "tests/faults/book_faults.hpp"

// Each workbook runs with its callbacks, automation calls or allocations failing, then recalculates in full without
// faults: nothing may escape, no rule of the host's may break, no internal fault may be reported, and every cell must
// come back to what a run without faults shows. DRAVIK_FAULTS=every makes each request fail in turn, one per run (a
// thousand allocations at most, evenly spaced), every:callback,automation those of the sites named, and
// allocation:190 only that one; otherwise a few chosen by DRAVIK_FAULT_SEED do.
namespace dravik::host {
namespace {

constexpr std::size_t samples_per_site = 2;
constexpr std::size_t most_problems_shown = 5;

std::string_view fault_mode() {
    const char* mode = std::getenv("DRAVIK_FAULTS");
    return mode ? mode : "";
}

std::string_view first_word(std::string_view text) {
    return text.substr(0, text.find(' '));
}

/// DRAVIK_FAULTS=every, or every:callback,automation for those sites alone.
bool fails_every_request(FaultSite site) {
    const std::string_view mode = fault_mode();
    if (mode == "every") return true;
    return mode.starts_with("every:") && mode.substr(6).find(first_word(name_of(site))) != std::string_view::npos;
}

std::uint64_t seed_for(std::string_view file) {
    const char* given = std::getenv("DRAVIK_FAULT_SEED");
    std::uint64_t seed = given ? std::strtoull(given, nullptr, 10) : 20261228;
    for (const char letter : file)
        seed = (seed ^ static_cast<unsigned char>(letter)) * 0x100000001b3;
    return seed;
}

std::string described(const FaultPlan& plan, const FaultedRun& run) {
    std::string text = formatted("{} {} of {} (probability {}, seed {}):", name_of(plan.site), plan.request,
                                 run.requests[static_cast<std::size_t>(plan.site)], plan.probability, plan.seed);
    for (const auto& failure : run.failures)
        text += "\n  " + describe(failure);
    return text;
}

/// The number of runs that had problems.
std::size_t check(const Book& book, const FaultPlan& plan, const FaultedRun& fresh) {
    const FaultedRun run = run_with_faults(book, plan);
    const std::vector<std::string> problems = problems_of(run, fresh);
    if (problems.empty()) return 0;
    std::string shown;
    for (std::size_t index = 0; index < std::min(problems.size(), most_problems_shown); ++index)
        shown += "\n  " + problems[index];
    ADD_FAILURE() << book.file << ", " << described(plan, run) << "\nfound:" << shown;
    return 1;
}

std::vector<FaultPlan> sampled_plans(const Book& book, const FaultedRun& fresh) {
    std::mt19937_64 draws(seed_for(book.file));
    std::vector<FaultPlan> plans;
    for (const FaultSite site : fault_sites) {
        const std::uint64_t requests = fresh.requests[static_cast<std::size_t>(site)];
        if (requests == 0) continue;
        for (std::size_t sample = 0; sample < samples_per_site; ++sample)
            plans.push_back({site, std::uniform_int_distribution<std::uint64_t>(1, requests)(draws), 0, draws()});
        // A few failures at once, spread over the run.
        plans.push_back({site, 0, std::min(1.0, 3.0 / static_cast<double>(requests)), draws()});
    }
    return plans;
}

/// One request of a site, named by the first word of the site's name, as a failure of the long form reports it.
std::optional<FaultPlan> single_plan() {
    const std::string_view given = fault_mode();
    const std::size_t colon = given.find(':');
    if (colon == std::string_view::npos || given.starts_with("every")) return std::nullopt;
    for (const FaultSite site : fault_sites) {
        if (given.substr(0, colon) != first_word(name_of(site))) continue;
        const std::uint64_t request = std::strtoull(given.data() + colon + 1, nullptr, 10);
        return FaultPlan{site, request, 0, request};
    }
    return std::nullopt;
}

std::vector<FaultPlan> every_plan(const FaultedRun& fresh) {
    // A book makes thousands of allocations, which are spaced evenly beyond this.
    constexpr std::uint64_t most_allocation_runs = 1000;
    std::vector<FaultPlan> plans;
    for (const FaultSite site : fault_sites) {
        if (!fails_every_request(site)) continue;
        const std::uint64_t requests = fresh.requests[static_cast<std::size_t>(site)];
        const std::uint64_t step = site == FaultSite::Allocation ? requests / most_allocation_runs + 1 : 1;
        for (std::uint64_t request = 1; request <= requests; request += step)
            plans.push_back({site, request, 0, request});
    }
    return plans;
}

std::vector<Book> books_to_fault() {
    std::vector<Book> books = read_books();
    std::erase_if(books, [](const Book& book) {
        // The first ends on a job of half a minute, to show that closing does not wait for it, and a recalculation
        // would. The second shows the engine's timings and counts, which are never the same twice. The third counts
        // objects in cells that depend on none, so a recalculation may count them before or after they are built.
        // The fourth hands over whole columns of a million cells dozens of times, so that one run takes seconds and
        // a run for each fault hours; its calls take the same paths as the filled blocks of the others.
        return book.file == "tests/books/engine/dispatches.book" || book.file == "tests/books/engine/status.book" ||
               book.file == "tests/books/objects.book" || book.file == "tests/books/market/whole_columns.book";
    });
    return books;
}

class FaultsInBook : public testing::TestWithParam<Book> {};

TEST_P(FaultsInBook, LeaveNothingBehindThatARecalculationCannotMend) {
    const Book& book = GetParam();
    const FaultedRun fresh = run_with_faults(book, std::nullopt);
    ASSERT_EQ(problems_of(fresh, fresh), std::vector<std::string>()) << fresh.errors;
    if (!allocations_can_fail()) {
        EXPECT_EQ(fresh.requests[static_cast<std::size_t>(FaultSite::Allocation)], 0u);
    }

    const auto single = single_plan();
    const std::vector<FaultPlan> plans = single                              ? std::vector{*single}
                                         : fault_mode().starts_with("every") ? every_plan(fresh)
                                                                             : sampled_plans(book, fresh);
    std::size_t with_problems = 0;
    for (const FaultPlan& plan : plans)
        with_problems += check(book, plan, fresh);
    std::printf("%s: %llu callbacks, %llu automation calls, %llu allocations; %zu runs, %zu with problems\n",
                book.file.c_str(), static_cast<unsigned long long>(fresh.requests[0]),
                static_cast<unsigned long long>(fresh.requests[1]), static_cast<unsigned long long>(fresh.requests[2]),
                plans.size(), with_problems);
}

INSTANTIATE_TEST_SUITE_P(Workbooks, FaultsInBook, testing::ValuesIn(books_to_fault()),
                         [](const testing::TestParamInfo<Book>& book) {
                             std::string name;
                             for (const char letter : book.param.file)
                                 name += std::isalnum(static_cast<unsigned char>(letter)) ? letter : '_';
                             return name;
                         });

}  // namespace
}  // namespace dravik::host
