#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/xloper.hpp"
#include "host/formulas/address.hpp"
#include "host/formulas/value.hpp"

namespace dravik::host {

/// An XLOPER12 of the host's, with the memory that it points to.
class OwnedXloper {
public:
    explicit OwnedXloper(const Operand& operand);

    /// A reference to one cell of a sheet, or to the sheet alone.
    OwnedXloper(std::uint64_t sheet_id, std::optional<Position> cell);

    XLOPER12& get() { return xloper_; }

private:
    XLOPER12 encode(const Value& value);

    XLOPER12 xloper_{};
    std::vector<XLOPER12> cells_;
    std::vector<std::vector<char16_t>> texts_;
    std::unique_ptr<XLMREF12> rectangles_;
};

/// The block that must be freed with the value; null when it has none.
const void* memory_of(const XLOPER12& value);

/// None for any other type.
std::optional<std::string> read_text(const XLOPER12& value);

/// As Excel takes an operand of a callback: an empty or missing value is blank, a number that is not finite is #NUM!.
/// None for what no cell can hold.
std::optional<Operand> read_operand(const XLOPER12& value);

/// As Excel takes a function's result: the same, but an empty or missing value shows as 0, also inside an array.
std::optional<Operand> read_answer(const XLOPER12& value);

}  // namespace dravik::host
