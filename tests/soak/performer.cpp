#include "tests/soak/performer.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/script/script.hpp"

namespace dravik::soak {
namespace {

/// How many of the timer's passes may each have more cells calculated before a workbook counts as restless.
constexpr int most_passes_to_rest = 8;

/// The add-in follows a sheet of more than two bands of this many cells a band of rows at a pass, and what that changes
/// is marked once the last band is in.
constexpr std::size_t cells_of_a_band = 8'000;

/// How many passes in a row that mark nothing tell that the workbooks are at rest: as many as there are sheets, for a
/// pass at rest asks one sheet for its circle, which a macro with events off may have closed with nothing calculated;
/// and where a sheet is followed a band at a pass, enough for its bands to start again three times, as a change between
/// two of them has them do, and for the passes after them that seek on it a definition gone from another sheet.
int quiet_passes_at_rest(host::Excel& excel) {
    std::size_t most = 0;
    int sheets = 0;
    for (const auto& workbook : excel.workbooks().all())
        for (const auto& sheet : workbook->sheets) {
            most = std::max(most, sheet->used_area().size());
            ++sheets;
        }
    const int bands = static_cast<int>((most + cells_of_a_band - 1) / cells_of_a_band);
    return std::max(sheets, most > 2 * cells_of_a_band ? 10 + 5 * bands : 1);
}

/// The lines that a history without protection or hidden formulas leaves out.
std::string without_protection(const std::string& statements) {
    std::string kept;
    for (std::size_t at = 0; at < statements.size();) {
        const std::size_t end = std::min(statements.find('\n', at), statements.size());
        const std::string_view line = std::string_view(statements).substr(at, end - at);
        if (line != "protect sheet" && line != "unprotect sheet" && !line.starts_with("hide formulas "))
            kept.append(line).append("\n");
        at = end + 1;
    }
    return kept;
}

}  // namespace

void Performer::perform(const std::string& given) {
    const std::string statements = without_protection_ ? without_protection(given) : given;
    recent_ += statements;
    if (log_) std::fwrite(statements.data(), 1, statements.size(), log_);
    std::string errors;
    // The host tells of each circle that it meets, as Excel warns of one, which the soak closes on purpose.
    const host::Console console{[](std::string_view) {},
                                [&](std::string_view text) {
                                    if (text.find(": circular reference at ") == std::string_view::npos) errors += text;
                                }};
    const auto start = Clock::now();
    const host::ExitStatus status = run_script(excel_, "soak", statements, console);
    longest_batch_ = std::max(longest_batch_, Seconds(Clock::now() - start));
    if (status == host::ExitStatus::Restless) throw SoakFault("no rest came: " + errors);
    if (status != host::ExitStatus::Success || !errors.empty()) throw SoakFault("the statements failed: " + errors);
}

void Performer::come_to_rest(const std::string& statements) {
    perform(statements);
    const int quiet_passes = quiet_passes_at_rest(excel_);
    int marking_passes = 0;
    for (int quiet = 0; quiet < quiet_passes;) {
        int marked = 0;
        excel_.objects().state().intercept = [&](std::string_view member) {
            marked += member == "Dirty" ? 1 : 0;
            return std::optional<automation::Status>();
        };
        excel_.tick();
        excel_.objects().state().intercept = nullptr;
        if (marked == 0) {
            ++quiet;
            continue;
        }
        if (++marking_passes == most_passes_to_rest) throw SoakFault("the timer's passes went on marking cells dirty");
        quiet = 0;
        perform("calc\n");
    }
}

}  // namespace dravik::soak
