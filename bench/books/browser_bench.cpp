/*
 * Times the exported call that lists a workbook's objects, on a book of one context and 29,999
 * discount policies. A scripted snapshot first confirms the count of 30,000; the function is then
 * called directly, so the script's handling of a reply stays out of the figure.
 */
#include <chrono>
#include <string>

#include "bench/books/workbook_benchmark.hpp"

namespace dravik::bench {
namespace {

/// The time of one snapshot of the active workbook, and its length.
std::pair<double, std::size_t> snapshot_seconds(const companion::Exports& exports) {
    // The length goes over in UTF-16 units, five for this name.
    const std::u16string name = u"Book1";
    const auto start = std::chrono::steady_clock::now();
    char* reply = exports.vj_browser_snapshot(reinterpret_cast<const std::uint16_t*>(name.data()), name.size());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Counting the length walks the whole reply, so it waits until the clock has been read, and it
    // has to come before the reply is freed.
    const std::size_t length = std::string(reply).size();
    exports.vj_browser_free(reply);
    return {seconds, length};
}

WORKBOOK_BENCHMARK(browser_listing) {
    constexpr int objects = 30'000;
    Session session;
    session.run("A1 = VJ.CONTEXT.CREATE(\"usd\", \"2025-03-10\", \"USD\", \"SOFR\")\n" +
                for_rows(objects - 1, [](int row) {
                    return formatted("B{} = VJ.DISCOUNT.POLICY.CSA(\"p{}\", \"USD\", \"SOFR\")", row, row);
                }));
    session.run(formatted("request snapshot\nexpect @reply.objects.count = {}", objects));
    const auto [seconds, length] = snapshot_seconds(session.excel().exports());
    report("listing 30,000 objects", seconds, "s", 0.1);
    report("  its text", static_cast<double>(length) / (1024 * 1024), "MB");
    report_main_thread_views(session);
}

}  // namespace
}  // namespace dravik::bench
