/*
 * Computes a formula from its steps, which stand in postfix order, on a stack of operands.
 * Constants and the cells read are pushed; calls and operators replace their arguments by a
 * result. Errors travel as ordinary values, so a function still gets to see them. Nothing is
 * recalculated here: the cells read must be up to date already.
 */
#include "host/workbooks/evaluation.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include "dravik/core/overloaded.hpp"
#include "dravik/core/text.hpp"

namespace dravik::host {
namespace {

// One cell gives a plain value and a larger area a grid, in which a position without a cell counts
// as blank.
Operand read(const Reference& reference) {
    const std::optional<Area> area = area_of(reference);
    if (!area) return Value(CellError::Reference);
    const auto value_at = [&](Position position) {
        const Cell* cell = reference.sheet->find(position);
        return cell ? cell->value : Value();
    };
    if (area->size() == 1) return value_at(area->first);
    Grid grid{area->rows(), area->columns(), {}};
    grid.values.reserve(area->size());
    area->for_each([&](Position position) { grid.values.push_back(value_at(position)); });
    return grid;
}

// An array of several values is #VALUE!, while a grid of one counts as that value. The text " 12 "
// gives 12; text that is no finite number gives #VALUE!, and an error stays itself.
Result<double, CellError> to_number(const Operand& operand) {
    using Number = Result<double, CellError>;
    const Failure<CellError> not_a_number(CellError::Value);
    if (const auto* grid = std::get_if<Grid>(&operand); grid && grid->values.size() > 1) return not_a_number;
    return std::visit(Overloaded{
                          [](Blank) -> Number { return 0.0; },
                          [](Missing) -> Number { return 0.0; },
                          [](double number) -> Number { return number; },
                          [](bool truth) -> Number { return truth ? 1.0 : 0.0; },
                          [&](const std::string& text) -> Number {
                              const auto number = parse_double(trim(text));
                              return number && std::isfinite(*number) ? Number(*number) : not_a_number;
                          },
                          [](CellError error) -> Number { return Failure<CellError>(error); },
                      },
                      first_value(operand));
}

Result<double, CellError> apply(Operator operation, const Operand& left, const Operand& right) {
    // The left side is converted first, so where both hold errors, the left one is the result.
    DRAVIK_TRY(double result, to_number(left));
    DRAVIK_TRY(const double other, to_number(right));
    switch (operation) {
        case Operator::Add: result += other; break;
        case Operator::Subtract: result -= other; break;
        case Operator::Multiply: result *= other; break;
        case Operator::Divide:
            // Tested ahead of the division, so 0/0 is a division by zero as well and not #NUM!,
            // which is left for overflow such as 1E308*10.
            if (other == 0) return Failure<CellError>(CellError::DivisionByZero);
            result /= other;
    }
    if (!std::isfinite(result)) return Failure<CellError>(CellError::Number);
    return result;
}

}  // namespace

std::optional<Area> area_of(const Reference& reference) {
    if (!reference.sheet) return std::nullopt;
    if (!reference.is_spill) return reference.area;
    // A spill reference names only the anchor. Its extent is looked up at each read, because the
    // array may have changed size since.
    const Cell* anchor = reference.sheet->find(reference.area.first);
    if (!anchor || !anchor->formula) return std::nullopt;
    return anchor->extent();
}

// For =1+2*3 the steps are 1, 2, 3, multiply, add, and the stack goes from 1 2 3 to 1 6 to 7.
// There has to be at least one step, and each operator needs two operands below it.
Operand evaluate(const Expression& expression, const FunctionCaller& call) {
    std::vector<Operand> stack;
    stack.reserve(expression.steps.size());
    const auto replace_top = [&](std::size_t count, Operand result) {
        stack.resize(stack.size() - count);
        stack.push_back(std::move(result));
    };
    const Overloaded take{
        [&](const Operand& constant) { stack.push_back(constant); },
        [&](const Reference& reference) { stack.push_back(read(reference)); },
        [&](const Call& step) {
            // The arguments are a view into the stack, valid only during the call; they are
            // dropped once the result is there.
            replace_top(step.argument_count, call(step.function, std::span(stack).last(step.argument_count)));
        },
        [&](Operator operation) {
            // The left operand was pushed first and lies below the right: 10-4 finds 10 second
            // from the top.
            const auto result = apply(operation, stack[stack.size() - 2], stack.back());
            replace_top(2, result ? Value(*result) : Value(result.error()));
        },
    };
    for (const auto& step : expression.steps)
        std::visit(take, step);
    return std::move(stack.back());
}

}  // namespace dravik::host
