// The companion's submissions and browser queries through the exports themselves, on the stand-in's workbook: every
// reply is the record that the export promises, a job is refused exactly when the reply says why, a job that was
// started can be read and cancelled, and a view's rows are as wide as its columns. The input's bytes are taken as
// little-endian UTF-16 units.

#include <vector>

#include "api/dravik.h"
#include "tests/addin/exports/engine/toy_workbook.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace dravik::fuzz {
namespace {

using nlohmann::json;

addin::ToyWorkbook* open_workbook() {
    auto* const workbook = new addin::ToyWorkbook(1);
    require(workbook->excel.enter("A1", "GATE(1)") && workbook->excel.calculate_without_pulse(),
            "the stand-in opens its workbook");
    return workbook;
}

addin::ToyWorkbook& workbook() {
    // Kept to the end of the run: the add-in shuts down in its own time, not at the program's exit.
    static addin::ToyWorkbook* const workbook = open_workbook();
    return *workbook;
}

json reply_of(char* reply) {
    const std::string text = workbook().excel.exports().take(reply);
    json record = json::parse(text, nullptr, false);
    require(record.is_object() && record.size() == 6 && record.contains("job") && record.contains("pending") &&
                record.contains("result") && record.contains("error") && record.contains("total_rows") &&
                record.contains("revision"),
            "a reply is the record of a job", text);
    require(record["job"].is_number_unsigned() && record["error"].is_string(), "a reply's members have their types",
            text);
    return record;
}

void check_view(char* reply) {
    const std::string text = workbook().excel.exports().take(reply);
    const json view = json::parse(text, nullptr, false);
    require(view.is_object() && view.contains("title") && view.contains("message") && view.contains("curves") &&
                view.contains("columns") && view.contains("rows") && view.contains("parameters") &&
                view["error"].is_string(),
            "a browser reply is a view", text);
    if (!view["error"].get<std::string>().empty()) {
        require(view["title"] == "" && view["rows"].empty() && !view.contains("numeric_columns"),
                "a refused view holds nothing but its error", text);
        return;
    }
    for (const json& row : view["rows"])
        require(row.size() == view["columns"].size(), "a view's rows are as wide as its columns", text);
}

}  // namespace

void check_input(std::string_view bytes) {
    const std::vector<std::uint16_t> units = utf16_units(bytes);

    workbook();
    check_view(vj_browser_query(units.data(), units.size()));
    const json submitted = reply_of(vj_engine_submit(units.data(), units.size()));
    const auto job = submitted["job"].get<std::uint64_t>();
    require((job == 0) == !submitted["error"].get<std::string>().empty(), "a job is refused exactly with a reason",
            submitted.dump());
    if (job == 0) return;
    reply_of(vj_engine_take(job));
    vj_engine_cancel(job);
    require(!reply_of(vj_engine_take(job))["error"].get<std::string>().empty(), "a cancelled job is gone",
            submitted.dump());
}

}  // namespace dravik::fuzz
