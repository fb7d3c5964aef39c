#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/excel.hpp"

namespace dravik::soak {

using Seconds = std::chrono::duration<double>;
using Clock = std::chrono::steady_clock;

/// What was found, with enough to repeat it.
struct SoakFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Performs statements of a workbook file on the host, and keeps those that a repetition of a fault needs.
class Performer {
public:
    /// Every statement is written to the log too, where there is one.
    Performer(host::Excel& excel, std::FILE* log) : excel_(excel), log_(log) {}

    host::Excel& excel() const { return excel_; }

    /// From now on, the statements that protect a sheet, lift its protection or hide formulas are left out.
    void leave_out_protection() { without_protection_ = true; }

    /// Throws SoakFault when a statement fails or no rest comes.
    void perform(const std::string& statements);

    /// Performs, and then calculates again for as long as the timer's pass has cells calculated again, as it would
    /// within a second in Excel, until passes enough in a row have had none: more where the add-in follows a large
    /// sheet a band of rows at a pass. Throws SoakFault when that goes on.
    void come_to_rest(const std::string& statements);

    /// Where the statements kept so far end, for forget_since.
    std::size_t mark() const { return recent_.size(); }

    /// Drops the statements performed since the mark: they led to no fault, and a repetition does not need them.
    void forget_since(std::size_t mark) { recent_.resize(mark); }

    /// Starts the repetition anew from the statements of these formulas, which were just shown to hold, calculated,
    /// and then from those that bring the host to where it is, such as `events off`.
    void hold(std::string state, std::string_view then = {}) {
        last_state_ = std::move(state);
        recent_ = then;
    }

    /// A workbook file that leads to the fault: the formulas that last held, and what came after.
    std::string reproduction() const { return last_state_ + "calc\n" + recent_; }

    Seconds longest_batch() const { return longest_batch_; }

private:
    host::Excel& excel_;
    std::FILE* log_;
    std::string last_state_;
    std::string recent_;
    Seconds longest_batch_{};
    bool without_protection_ = false;
};

}  // namespace dravik::soak
