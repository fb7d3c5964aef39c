#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "addin/xl/xl_value.hpp"
#include "api/xloper.hpp"
#include "dravik/core/scoped_value.hpp"

namespace dravik::addin {

/// While one lives, Excel is calling the add-in on its main thread: to open or close it, or for a worksheet procedure.
/// Once a callback has answered `xlretAbort` the add-in must return to Excel at once: until the entry ends, every later
/// callback but `xlFree` on the same thread answers `xlretAbort` without reaching Excel.
class ExcelEntry {
public:
    ExcelEntry();

private:
    ScopedValue<bool> aborted_;
};

/// One call of Excel's callback and the value it answered, which is handed back to Excel at the end of the scope.
/// Only for the main thread, while Excel is calling the add-in: never from a timer, an event or a worker.
class ExcelCall {
public:
    explicit ExcelCall(int function, std::initializer_list<const XLOPER12*> operands = {});
    ExcelCall(int function, const std::vector<XlValue>& operands);

    ExcelCall(const ExcelCall&) = delete;
    ExcelCall& operator=(const ExcelCall&) = delete;
    ~ExcelCall();

    /// `xlretFailed` when the host has no callback.
    int return_code() const { return return_code_; }
    bool succeeded() const { return return_code_ == xlretSuccess; }
    const XLOPER12& answer() const { return answer_; }

    /// None when the call failed or answered anything but a text.
    std::optional<std::string> text() const { return succeeded() ? read_xl_string(answer_) : std::nullopt; }

private:
    XLOPER12 answer_{.xltype = xltypeNil};
    int return_code_;
};

}  // namespace dravik::addin
