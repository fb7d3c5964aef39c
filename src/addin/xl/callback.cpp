#include "addin/xl/callback.hpp"

#include <atomic>

#include "addin/platform/process.hpp"

namespace dravik::addin {
namespace {

ExcelCallback excel_callback() {
    static constinit std::atomic<ExcelCallback> found = nullptr;
    if (!found) found = reinterpret_cast<ExcelCallback>(find_host_function("MdCallBack12"));
    return found;
}

int call_excel(int function, std::span<const XLOPER12* const> operands, XLOPER12* answer) {
    const ExcelCallback callback = excel_callback();
    if (!callback) return xlretFailed;
    // Excel's signature has no const, but it writes only to what it is handed back.
    return callback(function, static_cast<int>(operands.size()), const_cast<XLOPER12**>(operands.data()), answer);
}

}  // namespace

ExcelCall::ExcelCall(int function, std::span<const XLOPER12* const> operands)
    : return_code_(call_excel(function, operands, &answer_)) {}

ExcelCall::~ExcelCall() {
    const bool is_plain = answer_.xltype == xltypeNum || answer_.xltype == xltypeInt || answer_.xltype == xltypeBool;
    const XLOPER12* const answer = &answer_;
    if (!is_plain) call_excel(xlFree, {&answer, 1}, nullptr);
}

}  // namespace dravik::addin
