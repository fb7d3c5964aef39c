#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/excel.hpp"

namespace dravik::host {

enum class ExitStatus { Success = 0, ExpectationFailed = 1, Unreadable = 2, Restless = 3, RulesBroken = 4 };

struct Console {
    std::function<void(std::string_view)> output;
    std::function<void(std::string_view)> errors;
    bool is_json = false;
};

/// Runs a workbook file, as docs/workbook-format.md describes it. A failed expectation is reported and the run goes
/// on; any other failure ends it, and so does a macro that the file leaves running. No macro runs after it.
ExitStatus run_script(Excel& excel, std::string_view file_name, std::string_view text, const Console& console);

/// Writes out the violations since the last call, each after the place. True when there were any.
bool report_violations(std::string_view place, const Console& console);

}  // namespace dravik::host
