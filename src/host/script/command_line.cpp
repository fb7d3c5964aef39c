/*
 * Turns the command line into one run of a workbook file on the add-in, and that run into an exit
 * status. The arguments become Options, the text is read whole before Excel is made, and run_file
 * then loads the add-in, runs the script and unloads. Messages pass through a ProgressLine, which
 * writes to the same error output and clears its own line before either stream gets more text. Bad
 * arguments or an unreadable file end the run before the add-in is looked for.
 */
#include "host/script/command_line.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include <sys/stat.h>

#include "dravik/core/result.hpp"
#include "dravik/core/text.hpp"

namespace dravik::host {
namespace {

using Seconds = std::chrono::duration<double>;

constexpr std::string_view usage =
    "usage: dravik-host [--json] [--timeout SECONDS] [--no-companion] [--caller-reference internal|external]\n"
    "                   [--sheet-name-reference any|external] [--paste-first] [--no-dynamic-arrays] FILE\n";

constexpr std::string_view options_help =
    "Runs a workbook file on the add-in beside this program, as docs/workbook-format.md describes it.\n"
    "\n"
    "  FILE                                  the workbook file, or - for standard input\n"
    "  --json                                one JSON object a line on standard output\n"
    "  --timeout SECONDS                     how long a calculation may take to come to rest, 60 s by default\n"
    "  --no-companion                        runs without the companion, which delivers the engine's results\n"
    "  --caller-reference internal|external  the reference that xlfCaller answers for a cell off the active sheet\n"
    "  --sheet-name-reference any|external   whether xlSheetNm takes any reference or only an external one\n"
    "  --paste-first                         every move without an order of its own announces the paste first\n"
    "  --no-dynamic-arrays                   plays an Excel without dynamic arrays, as 2013 to 2019 are\n"
    "  --help                                shows this and runs nothing\n";

// Parsing consults this list only for an option that no branch took, to tell one that lacks its
// value from one that is unknown. A new option with a value belongs here as well as in its branch.
constexpr std::array<std::string_view, 3> options_with_values{"--timeout", "--caller-reference",
                                                              "--sheet-name-reference"};

struct Options {
    std::string file;
    bool is_json = false;
    bool with_companion = true;
    // Empty when not given, which leaves Excel's own default in force.
    std::optional<Seconds> timeout;
    Callbacks::CallerReference caller_reference = Callbacks::CallerReference::External;
    Callbacks::SheetNameReference sheet_name_reference = Callbacks::SheetNameReference::Any;
    Excel::MoveOrder move_order = Excel::MoveOrder::CutFirst;
    bool has_dynamic_arrays = true;

    /// Fails with what is wrong with the arguments, to be shown before the usage.
    static Result<Options, std::string> parse(std::span<const std::string> arguments) {
        Options options;
        for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
            // This tells only that another argument follows, not that it suits. In "--timeout
            // --json" the second is taken as the value, and is then refused as no number.
            const bool has_value = argument + 1 != arguments.end();
            if (*argument == "--json") {
                options.is_json = true;
            } else if (*argument == "--no-companion") {
                options.with_companion = false;
            } else if (*argument == "--no-dynamic-arrays") {
                options.has_dynamic_arrays = false;
            } else if (*argument == "--paste-first") {
                options.move_order = Excel::MoveOrder::PasteFirst;
            } else if (*argument == "--caller-reference" && has_value) {
                const std::string& kind = *++argument;
                if (kind != "internal" && kind != "external")
                    return Failure<std::string>(
                        formatted("--caller-reference must be internal or external, not \"{}\"", kind));
                options.caller_reference =
                    kind == "internal" ? Callbacks::CallerReference::Internal : Callbacks::CallerReference::External;
            } else if (*argument == "--sheet-name-reference" && has_value) {
                const std::string& kind = *++argument;
                if (kind != "any" && kind != "external")
                    return Failure<std::string>(
                        formatted("--sheet-name-reference must be any or external, not \"{}\"", kind));
                options.sheet_name_reference =
                    kind == "any" ? Callbacks::SheetNameReference::Any : Callbacks::SheetNameReference::External;
            } else if (*argument == "--timeout" && has_value) {
                const std::string& text = *++argument;
                // Text that is no number becomes 0 and fails the same check as a 0 that was typed.
                // The check is written as a negation so that NaN, which compares false with
                // everything, is refused too.
                const double seconds = parse_double(text).value_or(0);
                if (!(seconds > 0))
                    return Failure<std::string>(
                        formatted("the timeout must be a number of seconds above 0, not \"{}\"", text));
                options.timeout = Seconds(seconds);
            } else if (argument->starts_with("--")) {
                if (std::ranges::find(options_with_values, *argument) != options_with_values.end())
                    return Failure<std::string>(formatted("{} needs a value", *argument));
                return Failure<std::string>(formatted("unknown option {}", *argument));
            } else if (options.file.empty()) {
                // A lone "-" arrives here, as it does not start with two dashes. An empty argument
                // leaves the name empty, and so counts as no FILE.
                options.file = *argument;
            } else {
                return Failure<std::string>(formatted("one FILE only, and \"{}\" is a second", *argument));
            }
        }
        if (options.file.empty()) return Failure<std::string>("no FILE is given");
        return options;
    }
};

/// The system's reason for the failure that it reported last, or the fallback where it gave none.
std::error_code last_error_or(std::errc fallback) {
    return errno != 0 ? std::error_code(errno, std::generic_category()) : std::make_error_code(fallback);
}

Result<std::string, std::error_code> read_all(std::FILE* stream) {
    std::string text;
    std::array<char, 65'536> buffer{};
    // Cleared first, so that an error left by some earlier call is not reported as the reason for
    // this one.
    errno = 0;
    // A count of 0 ends the loop both at the end of the file and on an error, and ferror then
    // tells the two apart. What was read before an error is dropped.
    while (const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), stream))
        text.append(buffer.data(), count);
    if (std::ferror(stream)) return Failure<std::error_code>(last_error_or(std::errc::io_error));
    return text;
}

/// The file's whole text, or why the system could not read it.
Result<std::string, std::error_code> read_file(const std::string& path) {
    // Standard input is read without an owner, so it is not closed afterwards.
    if (path == "-") return read_all(stdin);
    // A directory is told apart first: Linux opens one and fails only at the first read, and Windows refuses it as if
    // access were denied. The status is read through the same narrow name as the file is opened by.
    if (struct stat status{}; ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return Failure<std::error_code>(std::make_error_code(std::errc::is_a_directory));
    errno = 0;
    // The deleter is not run on a null pointer, so a failed open needs no case of its own, and
    // errno still holds its reason below.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return Failure<std::error_code>(last_error_or(std::errc::io_error));
    return read_all(file.get());
}

/// One line on the terminal during a long calculation, wiped before anything else is written.
class ProgressLine {
public:
    explicit ProgressLine(Console console) : console_(std::move(console)) {}
    // A line still showing at the end would otherwise stay in front of the shell's prompt.
    ~ProgressLine() { wipe(); }

    void show(Seconds taken, std::size_t dirty_cells) {
        // Time is counted in whole fifths of a second, and the line is redrawn only when that
        // count changes. At 0.5 s the count is 2 and nothing shows yet; at 0.7 s it is 3 and the
        // line appears; at 12.3 s it is 61, shown as 12 s.
        const auto fifths = static_cast<std::int64_t>(5 * taken.count());
        if (std::exchange(fifths_, fifths) == fifths || fifths < 3) return;
        const std::string work = dirty_cells > 0 ? formatted("{} cells to go", dirty_cells) : "waiting for the engine";
        // The old line must go before line_ is replaced, since its length says how many characters
        // to blank.
        wipe();
        line_ = formatted("Calculating for {} s: {}", fifths / 5, work);
        console_.errors(line_);
    }

    // The writers capture this object, so it must outlive the returned console and stay where it
    // is.
    Console console() {
        return {[this](std::string_view text) { wipe(), console_.output(text); },
                [this](std::string_view text) { wipe(), console_.errors(text); }, console_.is_json};
    }

private:
    void wipe() {
        // Blanks the line with as many spaces as it had characters, between two carriage returns.
        // The exchange empties line_ at once, so a second wipe writes nothing.
        if (!line_.empty()) console_.errors('\r' + std::string(std::exchange(line_, {}).size(), ' ') + '\r');
    }

    Console console_;
    std::string line_;
    std::int64_t fifths_ = 0;
};

ExitStatus run_file(Excel& excel, const Options& options, std::string_view text, const Console& console) {
    if (!excel.desktop().shows_worksheet())
        console.errors(
            "warning: no window can be made, so the add-in will hear of no edit; see docs/workbook-format.md\n");
    const Result<> loaded = Library::beside_program().and_then(
        [&](const Library& library) { return excel.load(library, options.with_companion); });
    if (!loaded) console.errors(formatted("{}: the add-in did not load: {}\n", options.file, loaded.error().message()));
    // The report stands first in the condition so that broken rules are shown even when loading
    // failed.
    if (report_violations(options.file, console) || !loaded) return ExitStatus::RulesBroken;

    const ExitStatus status = run_script(excel, options.file, text, console);
    // Unloading comes before the last report, so that rules broken while the add-in closes still
    // count. They replace the script's status, even a success.
    excel.unload();
    return report_violations(options.file, console) ? ExitStatus::RulesBroken : status;
}

}  // namespace

ExitStatus run_command_line(std::span<const std::string> arguments, Console console, bool shows_progress) {
    // Looked for ahead of parsing, so --help works at any place and beside arguments that would be
    // refused.
    if (std::ranges::find(arguments, "--help") != arguments.end()) {
        console.output(formatted("{}\n{}", usage, options_help));
        return ExitStatus::Success;
    }
    const Result<Options, std::string> options = Options::parse(arguments);
    if (!options) {
        console.errors(formatted("dravik-host: {}\n{}", options.error(), usage));
        return ExitStatus::Unreadable;
    }
    const Result<std::string, std::error_code> text = read_file(options->file);
    if (!text) {
        console.errors(formatted("{}:0: the file cannot be read: {}\n", options->file, text.error().message()));
        return ExitStatus::Unreadable;
    }
    // Set before the move: ProgressLine passes this flag on in the console that it returns.
    console.is_json = options->is_json;
    // Declared before excel, and so destroyed after it: the on_progress callback refers to this
    // object.
    ProgressLine progress(std::move(console));
    Excel excel;
    excel.timeout = options->timeout.value_or(excel.timeout);
    excel.callbacks().caller_reference = options->caller_reference;
    excel.callbacks().sheet_name_reference = options->sheet_name_reference;
    excel.move_order = options->move_order;
    excel.objects().state().has_dynamic_arrays = options->has_dynamic_arrays;
    if (shows_progress)
        excel.on_progress = [&](Seconds taken) { progress.show(taken, excel.workbooks().calculator.dirty_count()); };
    // The script gets the wrapped console, not the one moved from above, so that its output does
    // not run into a progress line.
    return run_file(excel, *options, *text, progress.console());
}

}  // namespace dravik::host
