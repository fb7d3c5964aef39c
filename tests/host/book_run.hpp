/*
 * Runs a book script against an Excel and gathers what it prints, so that a test can check status,
 * output and errors as plain values. The shorter run_book starts from a fresh Excel with its own
 * functions, while the longer one works on the caller's, whose workbook carries over from one run
 * to the next.
 */
#pragma once

#include <string>
#include <string_view>

#include "host/script/script.hpp"

namespace dravik::host {

struct BookRun {
    ExitStatus status = ExitStatus::Success;
    std::string output;
    std::string errors;

    // Both lambdas write through this, so the BookRun has to stay where it is until the script has
    // ended.
    Console console(bool is_json = false) {
        return {[this](std::string_view text) { output += text; }, [this](std::string_view text) { errors += text; },
                is_json};
    }
};

inline BookRun run_book(Excel& excel, std::string_view text, bool is_json = false) {
    BookRun run;
    run.status = run_script(excel, "test.book", text, run.console(is_json));
    return run;
}

/// With two functions: SEQUENCE(rows), a column counting from 1, and KINDS(...), which names how each argument arrived.
inline BookRun run_book(std::string_view text, bool is_json = false) {
    Excel excel;
    excel.define("SEQUENCE", [](std::span<const Operand> arguments) {
        Grid column{static_cast<std::int32_t>(std::get<double>(first_value(arguments[0]))), 1, {}};
        for (double row = 1; row <= column.rows; ++row)
            column.values.emplace_back(row);
        return column;
    });
    excel.define("KINDS", [](std::span<const Operand> arguments) {
        std::string kinds;
        // The letter is picked by the index of the value's alternative: index 2 gives 'n'. A Grid
        // gives 'A' whatever its size.
        for (const Operand& argument : arguments)
            kinds += std::holds_alternative<Grid>(argument) ? 'A' : "_mnbte"[first_value(argument).index()];
        return Value(kinds);
    });
    return run_book(excel, text, is_json);
}

}  // namespace dravik::host
