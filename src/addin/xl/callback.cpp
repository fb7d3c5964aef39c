#include "addin/xl/callback.hpp"

#include <algorithm>
#include <atomic>
#include <span>

#include "addin/platform/process.hpp"

namespace dravik::addin {
namespace {

ExcelCallback excel_callback() {
    static constinit std::atomic<ExcelCallback> found = nullptr;
    if (!found) found = reinterpret_cast<ExcelCallback>(find_host_function("MdCallBack12"));
    return found;
}

// Each thread's own: Excel enters the add-in once at a time on each of its threads, and an abort answered to one
// entry's callback ends that entry alone.
constinit thread_local bool excel_aborted = false;

int call_excel(int function, std::span<const XLOPER12* const> operands, XLOPER12* answer) {
    if (excel_aborted && function != xlFree) return xlretAbort;
    const ExcelCallback callback = excel_callback();
    if (!callback) return xlretFailed;
    // Excel's signature has no const, but it writes only to what it is handed back.
    const int code =
        callback(function, static_cast<int>(operands.size()), const_cast<XLOPER12**>(operands.data()), answer);
    excel_aborted = excel_aborted || code == xlretAbort;
    return code;
}

std::vector<const XLOPER12*> addresses_of(const std::vector<XlValue>& values) {
    std::vector<const XLOPER12*> addresses(values.size());
    std::ranges::transform(values, addresses.begin(), &XlValue::get);
    return addresses;
}

}  // namespace

ExcelEntry::ExcelEntry() : aborted_(excel_aborted, false) {}

ExcelCall::ExcelCall(int function, std::initializer_list<const XLOPER12*> operands)
    : return_code_(call_excel(function, operands, &answer_)) {}

ExcelCall::ExcelCall(int function, const std::vector<XlValue>& operands)
    : return_code_(call_excel(function, addresses_of(operands), &answer_)) {}

ExcelCall::~ExcelCall() {
    const bool is_plain = answer_.xltype == xltypeNum || answer_.xltype == xltypeInt || answer_.xltype == xltypeBool;
    const XLOPER12* const answer = &answer_;
    if (!is_plain) call_excel(xlFree, {&answer, 1}, nullptr);
}

}  // namespace dravik::addin
