#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "api/xloper.hpp"

namespace dravik::host {

struct Blank {
    friend bool operator==(Blank, Blank) = default;
};

/// An omitted argument.
struct Missing {
    friend bool operator==(Missing, Missing) = default;
};

enum class CellError : std::int32_t {
    Null = xlerrNull,
    DivisionByZero = xlerrDiv0,
    Value = xlerrValue,
    Reference = xlerrRef,
    Name = xlerrName,
    Number = xlerrNum,
    NotAvailable = xlerrNA,
    Spill = 45,
};

struct ErrorText {
    CellError error;
    std::string_view text;
};

inline constexpr auto error_texts = std::to_array<ErrorText>({
    {CellError::Null, "#NULL!"},
    {CellError::DivisionByZero, "#DIV/0!"},
    {CellError::Value, "#VALUE!"},
    {CellError::Reference, "#REF!"},
    {CellError::Name, "#NAME?"},
    {CellError::Number, "#NUM!"},
    {CellError::NotAvailable, "#N/A"},
    {CellError::Spill, "#SPILL!"},
});

using Value = std::variant<Blank, Missing, double, bool, std::string, CellError>;

/// At least one value, row by row.
struct Grid {
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::vector<Value> values;

    friend bool operator==(const Grid&, const Grid&) = default;
};

/// What an expression gives and a function takes.
using Operand = std::variant<Value, Grid>;

/// A single value as a grid of one.
Grid to_grid(Operand operand);

/// The value, or a grid's top left one.
const Value& first_value(const Operand& operand);

std::string to_string(CellError error);

/// As a cell shows it.
std::string shown_text(const Value& value);

/// As it is written in an expression; "an empty cell" for a blank.
std::string literal_text(const Value& value);

}  // namespace dravik::host
