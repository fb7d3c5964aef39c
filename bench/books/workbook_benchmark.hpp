#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dravik/core/format.hpp"
#include "host/excel.hpp"

// A benchmark of whole workbooks, calculated by the stand-in host on the built add-in:
//
//     WORKBOOK_BENCHMARK(probes) {
//         Session session;
//         session.run(for_rows(10'000, [](int row) { return formatted("A{} = VJ.ENGINE.PROBE(0, 1)", row); }));
//         report("first calculation", session.seconds("calc"), "s", 0.3);
//         session.run("expect A10000 = 42");
//     }
//
// `make bench` runs each in a process of its own, so that it can tell how much memory it takes.
namespace dravik::bench {

/// The host with the add-in loaded and an empty workbook. There is one at a time.
class Session {
public:
    Session();

    /// Runs the statements of a workbook file. Throws when one fails, an expectation included.
    void run(std::string_view statements);

    /// The same, and how long it took.
    double seconds(std::string_view statements);

    /// A member of `vj_engine_metrics`.
    double metric(const char* name) const;

    host::Excel& excel() { return excel_; }

private:
    host::Excel excel_;
};

/// The statements that `statements_of` gives for each row from 1.
template <class StatementsOf>
std::string for_rows(int rows, const StatementsOf& statements_of) {
    std::string text;
    for (int row = 1; row <= rows; ++row)
        text.append(statements_of(row)).push_back('\n');
    return text;
}

/// Of this process, host and add-in together.
std::size_t resident_bytes();

/// The most that `resident_bytes` has been.
std::size_t peak_resident_bytes();

/// Lets `peak_resident_bytes` start again from `resident_bytes`. False where the system keeps its peak, as Windows
/// does.
bool reset_peak_resident_bytes();

/// Asks Excel's main thread for every view of the workbook's objects that the companion may ask it for, and reports the
/// slowest: the curves of each pricing context and the nodes of each of them, and each object evaluated with the first
/// context and pricer listed. Excel waits for each, so each must answer or refuse within a quarter of a second.
void report_main_thread_views(Session& session);

/// Prints a figure, beside the most that it is meant to be. A miss is marked, and fails nothing.
void report(std::string_view figure, double value, std::string_view unit, std::optional<double> target = std::nullopt);

/// The same for a figure meant to be at least its target.
void report_at_least(std::string_view figure, double value, std::string_view unit,
                     std::optional<double> target = std::nullopt);

bool register_benchmark(std::string_view name, void (*body)());

}  // namespace dravik::bench

#define WORKBOOK_BENCHMARK(name)                                                        \
    void name();                                                                        \
    const bool name##_is_registered = ::dravik::bench::register_benchmark(#name, name); \
    void name()
