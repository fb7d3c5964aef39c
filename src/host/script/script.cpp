/*
 * Runs the statements of a workbook file in order through one interpreter and turns what happened
 * into an exit status. After each statement, the circular references and rule violations recorded
 * on the side are taken and printed with file and line. A failed expectation is only counted,
 * while a broken rule or an error ends the loop. The macro is ended after the loop, whichever way
 * the loop returned.
 */
#include "host/script/script.hpp"

#include <algorithm>
#include <set>

#include "host/script/interpreter.hpp"
#include "host/script/statements.hpp"

namespace dravik::host {
namespace {

// The empty answer means no failed expectation, so only the recorded violation tells of the bad
// reply: report_violations has to follow, and the run then ends as RulesBroken.
Result<std::optional<std::string>> run_statement(Interpreter& interpreter, const Statement& statement) {
    try {
        return interpreter.run(statement.text);
    } catch (const Json::exception& error) {
        report_violation(formatted("a reply is not the JSON that it should be: {}", error.what()));
        return std::nullopt;
    }
}

/// As an editor counts them.
std::size_t line_count(std::string_view text) {
    // A last line without a line break counts too: "a", break, "b" makes 2 lines with or without a
    // final break, and an empty text has 0.
    return static_cast<std::size_t>(std::ranges::count(text, '\n')) + (!text.empty() && !text.ends_with('\n'));
}

ExitStatus run_statements(Excel& excel, std::string_view file_name, std::string_view text, const Console& console) {
    Interpreter interpreter(excel, console);
    std::size_t failures = 0;
    std::size_t macro_line = 0;
    for (const Statement& statement : split_statements(text)) {
        const bool ran_macro = excel.runs_macro();
        const auto outcome = run_statement(interpreter, statement);
        // Only the step from no macro to a running one sets the line, so statements inside the
        // macro leave it alone.
        if (!ran_macro && excel.runs_macro()) macro_line = statement.line;
        const std::string place = formatted("{}:{}", file_name, statement.line);
        const auto report = [&](std::string_view reason) { console.errors(formatted("{}: {}\n", place, reason)); };
        for (const std::string& cell : excel.workbooks().calculator.take_circular_references())
            report("circular reference at " + cell);
        // Comes before the outcome is looked at, so a broken rule decides the status even where
        // the statement failed as well.
        if (report_violations(place, console)) return ExitStatus::RulesBroken;
        if (!outcome && outcome.error().kind() == ErrorKind::Evaluation) {
            report(formatted("the workbook did not come to rest: {}", outcome.error().message()));
            return ExitStatus::Restless;
        }
        if (!outcome) {
            report(outcome.error().message());
            return ExitStatus::Unreadable;
        }
        if (const std::optional<std::string>& failure = *outcome) {
            report(formatted("{}: {}", statement.text, *failure));
            ++failures;
        }
    }
    // A macro returns where its code ends: one that runs on to the end of the file lacks its end.
    if (excel.runs_macro()) {
        console.errors(formatted("{}:{}: the file ends inside the macro begun on line {}\n", file_name,
                                 line_count(text), macro_line));
        return ExitStatus::Unreadable;
    }
    // With 5 expectations and 2 failures this prints "3 of 5".
    if (const std::size_t count = interpreter.expectation_count(); count > 0 && !console.is_json)
        console.output(formatted("{} of {} expectations held\n", count - failures, count));
    return failures > 0 ? ExitStatus::ExpectationFailed : ExitStatus::Success;
}

}  // namespace

ExitStatus run_script(Excel& excel, std::string_view file_name, std::string_view text, const Console& console) {
    const ExitStatus status = run_statements(excel, file_name, text, console);
    // Excel ends a macro when it returns, however it returns.
    excel.end_macro();
    return status;
}

bool report_violations(std::string_view place, const Console& console) {
    const std::vector<std::string> violations = take_violations();
    // The set prints equal violations once per call, in alphabetical order.
    for (const std::string& violation : std::set(violations.begin(), violations.end()))
        console.errors(formatted("{}: the add-in broke the host's rules: {}\n", place, violation));
    return !violations.empty();
}

}  // namespace dravik::host
