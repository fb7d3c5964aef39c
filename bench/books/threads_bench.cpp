#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "addin/platform/small_blocks.hpp"
#include "bench/books/workbook_benchmark.hpp"
#include "host/hosting/xloper_values.hpp"
#include "tests/abuse/valid_calls.hpp"
#include "tests/support/results.hpp"

// What Excel's multithreaded recalculation asks of the add-in: the thread-safe functions called from several threads
// at once, and the small blocks that they allocate.
namespace dravik::bench {
namespace {

constexpr int many_threads = 8;

using Clock = std::chrono::steady_clock;

// Long enough that a figure holds still on a shared machine: runs of a few milliseconds moved by half between runs.
constexpr auto run_time = std::chrono::seconds(1);

/// Work that one thread does until `end`, returning how much it did.
using Work = std::function<double(Clock::time_point end)>;

/// Repeats `slice`, which does `units`, until `end`; how many units it did.
template <class Slice>
double repeat_until(Clock::time_point end, double units, const Slice& slice) {
    double done = 0;
    while (Clock::now() < end) {
        slice();
        done += units;
    }
    return done;
}

/// The work that `threads` threads, started together, did in a second, each running `work` for `run_time`.
double per_second_on_threads(int threads, const Work& work) {
    std::atomic<int> ready = 0;
    std::atomic<bool> go = false;
    Clock::time_point start;
    std::vector<double> done(threads);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            ++ready;
            while (!go.load())
                std::this_thread::yield();
            done[t] = work(start + run_time);
        });
    }
    while (ready.load() < threads)
        std::this_thread::yield();
    start = Clock::now();
    go = true;
    for (std::thread& thread : running)
        thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return std::accumulate(done.begin(), done.end(), 0.0) / seconds;
}

struct Scaling {
    double one_thread_per_second;
    double many_threads_per_second;
    double ratio() const { return many_threads_per_second / one_thread_per_second; }
};

/// The best of a few runs on one thread and on many.
Scaling scaling_of(const Work& work) {
    Scaling best{0, 0};
    for (int run = 0; run < 3; ++run) {
        best.one_thread_per_second = std::max(best.one_thread_per_second, per_second_on_threads(1, work));
        best.many_threads_per_second =
            std::max(best.many_threads_per_second, per_second_on_threads(many_threads, work));
    }
    return best;
}

// Each thread keeps a few dozen blocks of mixed sizes alive and replaces the oldest, as a calculation's passing
// values do.
template <class Allocate, class Release>
void churn(int pairs, const Allocate& allocate, const Release& release) {
    constexpr std::array<std::size_t, 8> sizes{16, 24, 48, 64, 100, 200, 400, 800};
    std::array<void*, 32> live{};
    for (int i = 0; i < pairs; ++i) {
        void*& slot = live[i % live.size()];
        release(slot);
        slot = allocate(sizes[i % sizes.size()]);
        static_cast<char*>(slot)[0] = 1;
    }
    for (void* block : live)
        release(block);
}

void report_scaling(std::string_view what, const Scaling& scaling, std::optional<double> target = std::nullopt) {
    report(formatted("{}, one thread", what), scaling.one_thread_per_second / 1e6, "M/s");
    report(formatted("{}, {} threads", what, many_threads), scaling.many_threads_per_second / 1e6, "M/s");
    report_at_least("  against one thread", scaling.ratio(), "times", target);
}

WORKBOOK_BENCHMARK(small_blocks_threads) {
    // A slice of a thread's work: short beside the run, and long beside reading the clock.
    constexpr int pairs = 10'000;
    addin::SmallBlocks pool;
    const Scaling cached = scaling_of([&](Clock::time_point end) {
        addin::SmallBlocks::Cache* const cache = pool.attach();
        const double done = repeat_until(end, pairs, [&] {
            churn(
                pairs, [&](std::size_t size) { return pool.allocate(cache, size); },
                [&](void* block) { pool.release(cache, block); });
        });
        pool.detach(cache);
        return done;
    });
    const Scaling shared = scaling_of([&](Clock::time_point end) {
        return repeat_until(end, pairs, [&] {
            churn(
                pairs, [&](std::size_t size) { return pool.allocate(size); },
                [&](void* block) { pool.release(block); });
        });
    });
    const Scaling c_runtime = scaling_of(
        [](Clock::time_point end) { return repeat_until(end, pairs, [] { churn(pairs, std::malloc, std::free); }); });
    if (!pool.release_chunks_if_unused()) throw std::runtime_error("the pool kept blocks in use");
    // What the machine allows: arithmetic alone, which shares nothing.
    constexpr int additions = 1'000'000;
    const Scaling arithmetic = scaling_of([](Clock::time_point end) {
        return repeat_until(end, additions, [] {
            volatile unsigned sum = 0;
            for (int i = 0; i < additions; ++i)
                sum = sum + static_cast<unsigned>(i);
        });
    });

    report_scaling("allocation pairs, a cache for each thread", cached, 6);
    report_at_least("  one thread, against the shared lists alone",
                    cached.one_thread_per_second / shared.one_thread_per_second, "times", 1);
    report_scaling("allocation pairs, the shared lists alone", shared);
    report_scaling("allocation pairs, the C runtime's malloc", c_runtime);
    report_at_least("additions alone, eight threads against one", arithmetic.ratio(), "times");
}

using host::Operand;

template <std::size_t>
using Argument = XLOPER12*;

template <std::size_t... Index>
XLOPER12* call_with(host::Library::AnyFunction procedure, XLOPER12** arguments, std::index_sequence<Index...>) {
    using Signature = XLOPER12* (*)(Argument<Index>...);
    return reinterpret_cast<Signature>(procedure)(arguments[Index]...);
}

template <std::size_t... Count>
constexpr auto callers_by_count(std::index_sequence<Count...>) {
    return std::array{+[](host::Library::AnyFunction procedure, XLOPER12** arguments) {
        return call_with(procedure, arguments, std::make_index_sequence<Count>());
    }...};
}

constexpr auto callers = callers_by_count(std::make_index_sequence<9>());

/// Calls the add-in's export as Excel does, and frees its answer; none when it answered nothing a cell can hold.
class ExportCaller {
public:
    ExportCaller(const host::Library& library, const host::Registration& registration)
        : procedure_(library.find(registration.procedure.c_str())),
          auto_free_(reinterpret_cast<void (*)(XLOPER12*)>(library.find("xlAutoFree12"))),
          argument_count_(registration.type_text.size() - 2) {
        if (!procedure_ || !auto_free_ || argument_count_ >= callers.size())
            throw std::runtime_error(registration.name + " cannot be called");
    }

    std::size_t argument_count() const { return argument_count_; }

    /// `arguments` holds one for each parameter.
    std::optional<Operand> operator()(std::vector<host::OwnedXloper>& arguments, bool read) const {
        std::array<XLOPER12*, callers.size()> addresses{};
        for (std::size_t i = 0; i < arguments.size(); ++i)
            addresses[i] = &arguments[i].get();
        XLOPER12* const answer = callers[argument_count_](procedure_, addresses.data());
        if (!answer) return std::nullopt;
        std::optional<Operand> value = read ? host::read_answer(*answer) : std::optional<Operand>(Operand());
        if (answer->xltype & xlbitDLLFree) auto_free_(answer);
        return value;
    }

private:
    host::Library::AnyFunction procedure_;
    void (*auto_free_)(XLOPER12*);
    std::size_t argument_count_;
};

/// One of the thread-safe functions with its arguments, and what it answered on one thread alone.
struct PreparedCall {
    std::string name;
    ExportCaller caller;
    std::vector<Operand> arguments;
    Operand expected;
};

/// The ordinary calls of every function registered as thread-safe, with their answers on this thread.
std::vector<PreparedCall> thread_safe_calls(Session& session) {
    const host::Library library = must(host::Library::beside_program());
    std::vector<Operand> given;
    session.excel().define("BENCH.ARGUMENTS", [&](std::span<const Operand> arguments) {
        given.assign(arguments.begin(), arguments.end());
        return Operand(host::Value(0.0));
    });
    std::vector<PreparedCall> calls;
    for (const host::Registration& registration : session.excel().functions().registrations()) {
        if (!registration.type_text.ends_with('$')) continue;
        const auto valid = std::ranges::find(addin::valid_calls(), registration.name, &addin::ValidCall::function);
        if (valid == addin::valid_calls().end()) throw std::runtime_error(registration.name + " has no valid call");
        must(session.excel().evaluate(formatted("BENCH.ARGUMENTS({})", valid->arguments)));
        PreparedCall call{registration.name, ExportCaller(library, registration), given, {}};
        call.arguments.resize(call.caller.argument_count(), host::Value(host::Missing()));
        std::vector<host::OwnedXloper> arguments(call.arguments.begin(), call.arguments.end());
        const auto answer = call.caller(arguments, true);
        if (!answer) throw std::runtime_error(registration.name + " answered nothing");
        call.expected = *answer;
        calls.push_back(std::move(call));
    }
    return calls;
}

/// Runs the calls in turn until `end`, and says how many it made; before and after, each answer is checked against the
/// one on one thread.
double run_calls(const std::vector<PreparedCall>& calls, Clock::time_point end, std::atomic<int>& wrong) {
    std::vector<std::vector<host::OwnedXloper>> arguments;
    for (const PreparedCall& call : calls)
        arguments.emplace_back(call.arguments.begin(), call.arguments.end());
    const auto check = [&] {
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].caller(arguments[i], true) != calls[i].expected) ++wrong;
    };
    check();
    // Rounds enough for a slice of about a millisecond.
    const int rounds = std::max<int>(1, 1'000 / static_cast<int>(calls.size()));
    const double made = repeat_until(end, static_cast<double>(rounds * calls.size()), [&] {
        for (int round = 0; round < rounds; ++round)
            for (std::size_t i = 0; i < calls.size(); ++i)
                calls[i].caller(arguments[i], false);
    });
    check();
    return made;
}

WORKBOOK_BENCHMARK(thread_safe_functions) {
    Session session;
    const std::vector<PreparedCall> calls = thread_safe_calls(session);
    report("functions registered as thread-safe", static_cast<double>(calls.size()), "");
    std::atomic<int> wrong = 0;
    const Scaling all = scaling_of([&](Clock::time_point end) { return run_calls(calls, end, wrong); });

    const auto version = std::ranges::find(calls, "VJ.VERSION", &PreparedCall::name);
    if (version == calls.end()) throw std::runtime_error("VJ.VERSION is not thread-safe");
    const std::vector<PreparedCall> version_alone{*version};
    const Scaling version_calls =
        scaling_of([&](Clock::time_point end) { return run_calls(version_alone, end, wrong); });
    if (wrong.load() != 0) throw std::runtime_error(formatted("{} answers differed from one thread's", wrong.load()));

    report_scaling("calls of each in turn", all, 6);
    report_scaling("calls of VJ.VERSION", version_calls, 6);
}

}  // namespace
}  // namespace dravik::bench
