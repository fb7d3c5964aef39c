#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dravik/core/result.hpp"
#include "host/formulas/address.hpp"
#include "host/formulas/scanner.hpp"
#include "host/formulas/value.hpp"

namespace dravik::host {

struct Sheet;

struct Reference {
    /// `D:E` and `3:5` stand for whole columns and whole rows, and go on doing so as rows or columns come and go.
    enum class Span : std::uint8_t { Cells, Columns, Rows };

    /// Which of a corner's coordinates are written with a dollar sign.
    struct Anchors {
        bool row = false;
        bool column = false;
        friend bool operator==(Anchors, Anchors) = default;
    };

    /// Null once the cells have been deleted.
    Sheet* sheet = nullptr;
    /// Top left first, whichever corner was written first.
    Area area;
    Span span = Span::Cells;
    /// Of the area's first and last corner: each dollar sign stays with its coordinate when a range written backwards
    /// is put in order.
    Anchors first_anchors;
    Anchors last_anchors;
    /// `J1#`: the area is the cell whose spill is meant.
    bool is_spill = false;
    bool names_sheet = false;
    /// Where it stands in its expression's text.
    std::size_t offset = 0;
    std::size_t length = 0;
};

struct Call {
    /// In upper case.
    std::string function;
    std::size_t argument_count = 0;
};

enum class Operator : char { Add = '+', Subtract = '-', Multiply = '*', Divide = '/' };

struct Expression {
    /// As it was typed, without the equals sign.
    std::string text;
    /// In postfix order.
    std::vector<std::variant<Operand, Reference, Call, Operator>> steps;

    /// Null unless the expression is just one step of that kind.
    template <class Step>
    const Step* only() const {
        return steps.size() == 1 ? std::get_if<Step>(&steps.front()) : nullptr;
    }
};

/// What the names in an expression stand for.
struct Names {
    /// The sheet of a reference that names none.
    Sheet* sheet;
    /// Null for a name that no sheet has.
    std::function<Sheet*(std::string_view)> find_sheet;
    /// `@name`. It becomes a constant of the expression.
    std::function<Result<Operand>(std::string_view)> recall = nullptr;
};

/// Takes as much as forms an expression.
Result<Expression> parse_expression(Scanner& scanner, const Names& names);

Result<Reference> parse_reference(Scanner& scanner, const Names& names);

}  // namespace dravik::host
