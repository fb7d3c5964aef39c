#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addin/platform/automation_object.hpp"
#include "addin/xl/cell_id.hpp"
#include "addin/xl/shown_formula.hpp"

namespace dravik::addin {

/// A call is told its formula in any one of these forms: Excel gives it as the formula bar shows it, which in a
/// workbook of the R1C1 reference style is R1C1 text. An Excel without dynamic arrays, 2013 to 2019, knows none of
/// the `Formula2` forms.
inline constexpr std::array<std::string_view, 8> formula_properties{
    "Formula2Local",     "FormulaLocal",     "Formula2",     "Formula",
    "Formula2R1C1Local", "FormulaR1C1Local", "Formula2R1C1", "FormulaR1C1",
};

/// These are enough for a formula's shape, which is the same in either reference style.
inline constexpr std::span<const std::string_view> shape_properties(formula_properties.data(), 4);

/// These give the formula bar's text in the A1 style, with dynamic arrays and without; a reader that needs that one
/// form takes the first that Excel answers.
inline constexpr std::span<const std::string_view> formula_bar_properties(formula_properties.data(), 2);

/// Excel's report of a cell's formula holds a text for each form that it answered, in the order asked.
using FormulaForms = Shown<std::vector<std::string>>;

/// What Excel answered for each of several properties that it knows, in order, and the first failure of one that it
/// knows.
template <class T>
struct PropertyAnswers {
    std::vector<T> answers;
    std::optional<PlatformError> failure;
};

/// Which formula properties Excel knows, as far as it has told. One that it has answered that it does not know, it
/// never will while it runs, so each is asked once and not once for every cell.
class KnownFormulaProperties {
public:
    bool may_know(std::string_view property) const;
    void note_unknown(std::string_view property);

    /// `read(property)`, unless Excel has said that it does not know the property; an answer that says so is noted.
    template <class Read>
    auto ask(std::string_view property, const Read& read) -> decltype(read(property)) {
        if (!may_know(property)) return Failure<PlatformError>(PlatformError::of(automation::Status::UnknownName));
        auto answer = read(property);
        if (!answer && answer.error().status == automation::Status::UnknownName) note_unknown(property);
        return answer;
    }

    /// `ask` of each property in turn, leaving out those that Excel does not know.
    template <class Read>
    auto ask_each(std::span<const std::string_view> properties, const Read& read)
        -> PropertyAnswers<typename decltype(read(properties.front()))::value_type> {
        PropertyAnswers<typename decltype(read(properties.front()))::value_type> answered;
        for (const std::string_view property : properties) {
            auto answer = ask(property, read);
            if (answer)
                answered.answers.push_back(*std::move(answer));
            else if (answer.error().status != automation::Status::UnknownName && !answered.failure)
                answered.failure = std::move(answer.error());
        }
        return answered;
    }

private:
    std::vector<std::string> unknown_;
};

/// The forms of a cell's formula that Excel reported: unreadable where it knows none of the properties asked, and a
/// failure where one that it knows failed and none answered, since another time may read what failed now, whereas what
/// Excel does not know it never shows.
PlatformResult<FormulaForms> forms_reported(std::vector<std::string> texts,
                                            const std::optional<PlatformError>& failure);

/// Whether the formula that Excel reports may be the tracked one, moved or rewritten by Excel: one of the same shape.
/// A formula that is not known, or cannot be read, may be.
bool may_hold(const std::optional<std::string>& tracked, const FormulaForms& forms);

/// Whether no text that Excel reports is the tracked formula as it was. False when either is not known.
bool has_another_formula(const std::optional<std::string>& tracked, const FormulaForms& forms);

/// Reads the formulas of a worksheet's cells through automation, each once. The object model shows a formula hidden
/// on a protected sheet as any other. A cell holds a formula that cannot be read when Excel knows none of the
/// properties asked; a property that fails otherwise fails the read, should it leave no other.
class FormulaReader {
public:
    /// What Excel answers goes into `known`, which must outlive the reader.
    static PlatformResult<FormulaReader> of(const AutomationObject& worksheet, KnownFormulaProperties& known,
                                            std::span<const std::string_view> properties = formula_properties);

    PlatformResult<const FormulaForms*> at(const CellId& cell);

private:
    FormulaReader(AutomationObject grid, KnownFormulaProperties& known, std::span<const std::string_view> properties)
        : grid_(std::move(grid)), known_(&known), properties_(properties) {}

    AutomationObject grid_;
    KnownFormulaProperties* known_;
    std::span<const std::string_view> properties_;
    std::map<std::pair<std::int32_t, std::int32_t>, FormulaForms> read_;
};

}  // namespace dravik::addin
