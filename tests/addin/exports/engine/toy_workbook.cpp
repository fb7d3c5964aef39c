#include "tests/addin/exports/engine/toy_workbook.hpp"

#include "addin/lifecycle/main_thread.hpp"
#include "addin/xl/xl_value.hpp"
#include "companion/engine_event.hpp"
#include "host/hosting/xloper_values.hpp"
#include "tests/addin/engine/toy_market.hpp"
#include "tests/addin/exports/procedure_calls.hpp"
#include "tests/host/book_run.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

host::Operand call_from_cell(const WorksheetFunction& function, std::span<const host::Operand> operands) {
    std::vector<EngineValue> arguments;
    for (const host::Operand& operand : operands)
        arguments.push_back(must(EngineValue::from_worksheet(&host::OwnedXloper(operand).get())));
    // The XlValue lives only to the end of this statement, so the answer has to be read within it.
    return host::read_operand(*XlValue(call_through_frame(function, arguments)).get()).value();
}

}  // namespace

ToyWorkbook::ToyWorkbook(std::size_t workers) {
    must(excel.load(host::Library::this_program()));
    excel.timeout = std::chrono::seconds(20);
    MainThread::get().engine.open(toy_natives(), workers);
    // The lambda keeps a copy of the pointer, so the function it points to must outlive the
    // workbook.
    for (const WorksheetFunction* function : toy_natives().functions)
        excel.define(std::string(function->name), [=](auto operands) { return call_from_cell(*function, operands); });
}

std::string ToyWorkbook::run(std::string_view statements) {
    return host::run_book(excel, statements).errors;
}

nlohmann::json ToyWorkbook::parse(char* reply) const {
    return nlohmann::json::parse(excel.exports().take(reply));
}

nlohmann::json ToyWorkbook::pulse() const {
    return parse(vj_engine_pulse());
}

nlohmann::json ToyWorkbook::metrics() const {
    return parse(vj_engine_metrics());
}

// A wait of zero only looks, and finding the signal uses it up.
bool ToyWorkbook::take_signal() const {
    return companion::wait_for_engine(vj_engine_event(), std::chrono::milliseconds(0));
}

}  // namespace dravik::addin
