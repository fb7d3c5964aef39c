#pragma once

#include <cstddef>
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
    /// Null once the cells have been deleted.
    Sheet* sheet = nullptr;
    Area area;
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
