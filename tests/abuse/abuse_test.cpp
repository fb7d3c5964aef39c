#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addin/functions/catalogue.hpp"
#include "dravik/core/text.hpp"
#include "host/script/diagnostics.hpp"
#include "tests/abuse/hostile_forms.hpp"
#include "tests/abuse/valid_calls.hpp"
#include "tests/host/book_run.hpp"
#include "tests/support/results.hpp"

// Every argument of every worksheet function, made hostile in turn. Each call must answer a value or an error within
// a second, with no number that is not finite, no panic and no broken rule of the host's. The sanitizers and the
// host's accounting look after the rest.
//
// By default a seeded sample of the arguments and forms is tried; DRAVIK_ABUSE=all tries every one, and
// DRAVIK_ABUSE_SEED chooses another sample.
namespace dravik::addin {
namespace {

using namespace std::chrono_literals;
using host::Operand;
using host::Value;

/// A call must answer within a second. Holding a spill costs the host more than making it costs the add-in, so an
/// answer has a second more for each 65,536 cells that it fills: a schedule of a million dates is no hang.
constexpr std::chrono::duration<double> answer_time = 1s;
constexpr double cells_a_second = 65'536;
/// What has not answered by then never will.
constexpr auto hang_time = 60s;
constexpr std::string_view answer_cell = "M1";
constexpr host::Position answer_position{0, 12};
/// Of each function's arguments and forms, those tried in the short form.
constexpr std::size_t sample_size = 24;

bool tries_every_case() {
    const char* const setting = std::getenv("DRAVIK_ABUSE");
    return setting && std::string_view(setting) == "all";
}

std::uint32_t sample_seed() {
    const char* const setting = std::getenv("DRAVIK_ABUSE_SEED");
    return setting ? static_cast<std::uint32_t>(std::strtoul(setting, nullptr, 10)) : 20250310;
}

/// The arguments of a call, split at the commas outside texts, brackets and braces.
std::vector<std::string> split_arguments(std::string_view text) {
    std::vector<std::string> arguments;
    if (text.find_first_not_of(' ') == std::string_view::npos) return arguments;
    std::string argument;
    int depth = 0;
    bool is_in_text = false;
    for (const char c : text) {
        if (c == '"') is_in_text = !is_in_text;
        if (!is_in_text) depth += (c == '(' || c == '{') - (c == ')' || c == '}');
        if (c == ',' && depth == 0 && !is_in_text) {
            arguments.push_back(std::exchange(argument, {}));
            continue;
        }
        argument += c;
    }
    arguments.push_back(argument);
    for (std::string& each : arguments)
        each = std::string(trim(each));
    return arguments;
}

std::string formula(std::string_view function, std::span<const std::string> arguments) {
    std::string text = formatted("{}(", function);
    for (std::size_t i = 0; i < arguments.size(); ++i)
        text += (i > 0 ? ", " : "") + arguments[i];
    return text + ")";
}

/// What a call showed, and whatever in it broke the rules.
struct Outcome {
    Value shown;
    std::string diagnostic;
    std::vector<std::string> problems;
};

/// Whether an #N/A is among the operand's values, for which the engine waits.
bool is_waited_on(const std::optional<Operand>& operand) {
    return operand && std::ranges::count(host::to_grid(*operand).values, Value(host::CellError::NotAvailable)) > 0;
}

/// "PricingContext" of "VJObject:PricingContext:w1~usd:1" and of "VJEngine:PricingContext:1:61".
std::string_view kind_of(std::string_view handle) {
    handle.remove_prefix(handle.find(':') + 1);
    return handle.substr(0, handle.find(':'));
}

std::string joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& problem : problems)
        text += "\n  " + problem;
    return text;
}

/// The host with the add-in, on the market of `market_setup`, built twice so that its first handles are stale.
class Market {
public:
    Market() {
        must(excel.load(host::Library::this_program()));
        excel.define("HOSTILE", [this](std::span<const Operand>) { return hostile_.value_or(Value()); });
        excel.functions().watch_answers([this](const std::string& name, const XLOPER12& answer) {
            if (is_watching_) inspect(name, answer);
        });
        excel.timeout = hang_time;
        const std::vector<Value> first = build();
        EXPECT_EQ(host::run_book(excel, formatted("clear {}\ncalc", market_handles)).errors, "");
        const std::vector<Value> second = build();
        for (std::size_t i = 0; i < first.size(); ++i)
            if (const auto* text = std::get_if<std::string>(&second[i]); text && first[i] != second[i])
                stale_handles_[*text] = std::get<std::string>(first[i]);
    }

    ~Market() {
        excel.unload();
        EXPECT_EQ(host::take_violations(), std::vector<std::string>{});
    }

    /// The formula's answer in a cell of its own, which is then cleared. A function of the engine's that answers #N/A
    /// has not answered, unless it waits on an #N/A that it was given.
    Outcome answer(const WorksheetFunction& function, const std::string& formula,
                   std::optional<Operand> hostile = std::nullopt) {
        hostile_ = std::move(hostile);
        problems_.clear();
        largest_answer_ = 0;
        is_watching_ = true;
        const auto start = std::chrono::steady_clock::now();
        Result<> rest = excel.enter(answer_cell, formula);
        if (rest) rest = excel.calculate();
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
        is_watching_ = false;

        Outcome outcome{excel.value(answer_cell), host::Diagnostics(excel).of(excel.sheet(), answer_position),
                        std::move(problems_)};
        if (!rest)
            outcome.problems.push_back(formatted("did not answer: {}", rest.error()));
        else if (taken > answer_time * (1 + static_cast<double>(largest_answer_) / cells_a_second))
            outcome.problems.push_back(formatted("answered after {} s", taken.count()));
        if (function.route == Route::Engine && outcome.shown == Value(host::CellError::NotAvailable) &&
            !is_waited_on(hostile_))
            outcome.problems.push_back(formatted("is still #N/A: {}", outcome.diagnostic));
        if (outcome.diagnostic.find("panicked") != std::string::npos)
            outcome.problems.push_back(formatted("its diagnostic is '{}'", outcome.diagnostic));
        for (std::string& violation : host::take_violations())
            outcome.problems.push_back(std::move(violation));
        must(excel.clear(answer_cell));
        must(excel.calculate());
        return outcome;
    }

    /// How many objects the add-in holds, in all workbooks.
    double object_count() {
        must(excel.enter(answer_cell, "VJ.OBJECT.COUNT(TRUE)"));
        must(excel.calculate());
        const Value count = excel.value(answer_cell);
        must(excel.clear(answer_cell));
        must(excel.calculate());
        return std::get<double>(count);
    }

    /// The argument's value, and the handles that can stand for it.
    ValidArgument valid_argument(const std::string& expression) {
        ValidArgument valid{expression.empty() ? Value(host::Missing()) : must(excel.evaluate(expression)), {}, {}};
        const std::string_view handle = handle_in(valid.value);
        if (handle.empty()) return valid;
        if (const auto stale = stale_handles_.find(std::string(handle)); stale != stale_handles_.end())
            valid.stale_handle = stale->second;
        // A context, unless the argument is one; then a trade.
        const std::string context = shown_text(excel.value("B1"));
        valid.other_kind_handle = kind_of(handle) == kind_of(context) ? shown_text(excel.value("C21")) : context;
        return valid;
    }

    host::Excel excel;

private:
    /// The market's objects, which must all have been made.
    std::vector<Value> build() {
        const host::BookRun run = host::run_book(excel, formatted("{}calc\n", market_setup));
        EXPECT_EQ(run.errors, "");
        const host::Grid handles = host::to_grid(must(excel.evaluate(market_handles)));
        for (const Value& handle : handles.values)
            EXPECT_FALSE(std::holds_alternative<host::CellError>(handle)) << host::literal_text(handle);
        return handles.values;
    }

    void inspect(const std::string& name, const XLOPER12& answer) {
        const auto cells =
            base_type(answer) == xltypeMulti
                ? std::span(answer.val.array.lparray, static_cast<std::size_t>(answer.val.array.rows) *
                                                          static_cast<std::size_t>(answer.val.array.columns))
                : std::span(&answer, 1);
        largest_answer_ = std::max(largest_answer_, cells.size());
        for (const XLOPER12& cell : cells) {
            if (base_type(cell) == xltypeNum && !std::isfinite(cell.val.num))
                problems_.push_back(formatted("{} answered the number {}", name, cell.val.num));
            const std::optional<std::string> text = host::read_text(cell);
            if (text && text->find("panicked") != std::string::npos)
                problems_.push_back(formatted("{} answered '{}'", name, *text));
        }
    }

    std::optional<Operand> hostile_;
    bool is_watching_ = false;
    std::size_t largest_answer_ = 0;
    std::vector<std::string> problems_;
    /// By the handle that a cell shows now, the one that it showed before its object was rebuilt.
    std::map<std::string, std::string> stale_handles_;
};

std::size_t functions_tried = 0;
std::size_t cases_tried = 0;

/// Says at the end how much was tried.
class Tally : public testing::Environment {
    void TearDown() override { std::printf("%zu functions, %zu hostile calls\n", functions_tried, cases_tried); }
};

[[maybe_unused]] testing::Environment* const tally = testing::AddGlobalTestEnvironment(new Tally);

const ValidCall* valid_call_of(std::string_view function) {
    for (const ValidCall& call : valid_calls())
        if (call.function == function) return &call;
    return nullptr;
}

TEST(Abuse, EveryFunctionHasAValidCall) {
    for (const WorksheetFunction* function : catalogue()) {
        const ValidCall* call = valid_call_of(function->name);
        ASSERT_NE(call, nullptr) << function->name;
        EXPECT_LE(split_arguments(call->arguments).size(), function->parameters.size()) << function->name;
    }
    EXPECT_EQ(valid_calls().size(), catalogue().size());
}

class EveryArgument : public testing::TestWithParam<const WorksheetFunction*> {};

TEST_P(EveryArgument, AnswersEveryHostileForm) {
    const WorksheetFunction& function = *GetParam();
    const ValidCall* call = valid_call_of(function.name);
    ASSERT_NE(call, nullptr);
    Market market;
    std::vector<std::string> arguments = split_arguments(call->arguments);
    arguments.resize(function.parameters.size());

    const Outcome valid = market.answer(function, formula(function.name, arguments));
    EXPECT_EQ(valid.problems, std::vector<std::string>{});
    if (call->refusal.empty())
        EXPECT_FALSE(std::holds_alternative<host::CellError>(valid.shown)) << valid.diagnostic;
    else
        EXPECT_NE(valid.diagnostic.find(call->refusal), std::string::npos) << valid.diagnostic;
    const double objects = market.object_count();

    struct Case {
        std::size_t argument;
        const HostileForm* form;
    };
    std::vector<Case> cases;
    for (std::size_t argument = 0; argument < arguments.size(); ++argument)
        for (const HostileForm& form : hostile_forms())
            cases.push_back({argument, &form});
    if (!tries_every_case()) {
        // Each function has a sample of its own, the same on every platform.
        std::vector<std::uint32_t> seeds{sample_seed()};
        seeds.insert(seeds.end(), function.name.begin(), function.name.end());
        std::seed_seq sequence(seeds.begin(), seeds.end());
        std::mt19937 random(sequence);
        std::shuffle(cases.begin(), cases.end(), random);
        cases.resize(std::min(cases.size(), sample_size));
    }

    std::size_t tried = 0;
    for (const auto& [argument, form] : cases) {
        const std::optional<HostileArgument> hostile = form->make(market.valid_argument(arguments[argument]));
        if (!hostile) continue;
        std::vector<std::string> spoilt = arguments;
        spoilt[argument] = hostile->expression;
        const Outcome outcome = market.answer(function, formula(function.name, spoilt), hostile->operand);
        ++tried;
        EXPECT_EQ(outcome.problems, std::vector<std::string>{})
            << function.name << " with " << form->name << " for " << function.parameters.begin()[argument].name
            << joined(outcome.problems);
    }
    if (!call->removes_objects) {
        EXPECT_EQ(market.object_count(), objects) << "objects outlived their cells, or were lost";
        // Nor has anything that the hostile calls left behind changed a number.
        if (std::holds_alternative<double>(valid.shown) || std::holds_alternative<bool>(valid.shown)) {
            EXPECT_EQ(market.answer(function, formula(function.name, arguments)).shown, valid.shown);
        }
    }
    RecordProperty("cases", static_cast<int>(tried));
    cases_tried += tried;
    ++functions_tried;
}

std::string test_name(const testing::TestParamInfo<const WorksheetFunction*>& info) {
    std::string name(info.param->name);
    std::ranges::replace(name, '.', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryArgument, testing::ValuesIn(catalogue()), test_name);

}  // namespace
}  // namespace dravik::addin
