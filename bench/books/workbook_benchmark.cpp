/*
 * Keeps a table of benchmarks by name, which static initializers fill before main looks up the one
 * that the command line names. A Session loads the add-in into the host and runs workbook
 * statements, and a statement that fails becomes an exception, which main prints to stderr with
 * exit status 1. Figures go to stdout, where a missed target is marked without changing the exit
 * status.
 */
#include "bench/books/workbook_benchmark.hpp"

#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/script/script.hpp"
#include "tests/support/results.hpp"

namespace dravik::bench {
namespace {

// A function-local static, because registrations run during static initialization, when a map at
// namespace scope might not be constructed yet. The keys are views, so a name must outlive the
// map, as the macro's string literals do.
std::map<std::string_view, void (*)()>& benchmarks() {
    static std::map<std::string_view, void (*)()> by_name;
    return by_name;
}

// Flushes at once, so that a benchmark's name shows while its body runs and stays shown if the
// process then dies.
void print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

Session::Session() {
    must(excel_.load(must(host::Library::beside_program())));
}

void Session::run(std::string_view statements) {
    std::string errors;
    // Ordinary output is dropped, while error text is gathered to become the exception's message.
    const host::Console console{[](std::string_view) {}, [&](std::string_view text) { errors += text; }};
    if (run_script(excel_, "benchmark", statements, console) != host::ExitStatus::Success)
        throw std::runtime_error(errors);
}

double Session::seconds(std::string_view statements) {
    const auto start = std::chrono::steady_clock::now();
    run(statements);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Fetches and parses the metrics anew at each call, and throws when they have no member of that
// name.
double Session::metric(const char* name) const {
    return nlohmann::json::parse(excel_.exports().take(excel_.exports().vj_engine_metrics())).at(name);
}

void report_main_thread_views(Session& session) {
    using nlohmann::json;
    const companion::Exports& exports = session.excel().exports();
    const std::string workbook = session.excel().workbook().name;
    double slowest = 0.0;
    std::string slowest_view;
    std::size_t views = 0;
    // Times the call alone: the request is written before the clock starts and the reply is parsed
    // after it stops. Of equally slow views the first is kept.
    const auto query = [&](json request) {
        request["workbook"] = workbook;
        const std::string text = request.dump();
        const auto start = std::chrono::steady_clock::now();
        char* reply = companion::send(exports.vj_browser_query, text);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const json view = json::parse(exports.take(reply));
        ++views;
        if (seconds > slowest) {
            slowest = seconds;
            slowest_view = text;
        }
        return view;
    };

    // The handles are gathered in a pass of their own, because each evaluation needs the first
    // context and pricer, which may be listed after the object evaluated.
    const json snapshot = json::parse(exports.take(companion::send(exports.vj_browser_snapshot, workbook)));
    std::vector<std::string> contexts;
    std::string pricer;
    for (const json& object : snapshot.at("objects")) {
        if (object.at("kind") == "PricingContext") contexts.push_back(object.at("handle"));
        if (object.at("kind") == "Pricer" && pricer.empty()) pricer = object.at("handle");
    }
    // Before the nodes views, which leave their curves built.
    for (const json& object : snapshot.at("objects"))
        query({{"view", "evaluate"},
               {"handle", object.at("handle")},
               {"context", contexts.empty() ? "" : contexts.front()},
               {"pricer", pricer},
               {"request", "Sensitivities"}});
    for (const std::string& context : contexts) {
        const json listed = query({{"view", "curves"}, {"handle", context}});
        for (const json& curve : listed.at("curves"))
            query({{"view", "nodes"}, {"handle", context}, {"curve", curve}});
    }
    report(formatted("slowest of {} main-thread browser views", views), slowest, "s", 0.25);
    // The same bound as the target above, so the request is printed just when the figure is marked
    // as missed.
    if (slowest > 0.25) print(formatted("    {}\n", slowest_view));
}

namespace {

void report_against(std::string_view figure, double value, std::string_view unit, std::optional<double> target,
                    const char* bound, bool missed) {
    std::printf("  %-52s %10.3f %-5s", std::string(figure).c_str(), value, std::string(unit).c_str());
    if (target) std::printf("  target %s%g%s", bound, *target, missed ? "  MISSED" : "");
    print("\n");
}

}  // namespace

void report(std::string_view figure, double value, std::string_view unit, std::optional<double> target) {
    // A value equal to its target is no miss: 0.25 against 0.25 passes.
    report_against(figure, value, unit, target, "", target && value > *target);
}

void report_at_least(std::string_view figure, double value, std::string_view unit, std::optional<double> target) {
    report_against(figure, value, unit, target, "at least ", target && value < *target);
}

// False when the name is taken, and the first body stays. Returning a value lets the macro
// register by initializing a constant.
bool register_benchmark(std::string_view name, void (*body)()) {
    return benchmarks().emplace(name, body).second;
}

}  // namespace dravik::bench

/// Runs the benchmark that the argument names, or without one lists the names.
int main(int argc, char** argv) try {
    using namespace dravik;
    if (argc != 2) {
        for (const auto& [name, body] : bench::benchmarks())
            bench::print(formatted("{} ", name));
        return 0;
    }
    const auto found = bench::benchmarks().find(argv[1]);
    if (found == bench::benchmarks().end()) throw std::runtime_error("there is no such benchmark");
    bench::print(formatted("{}\n", found->first));
    found->second();
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
}
