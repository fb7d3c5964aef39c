#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "host/script/comparison.hpp"
#include "host/script/diagnostics.hpp"
#include "host/script/requests.hpp"
#include "host/script/script.hpp"

namespace dravik::host {

/// Carries out statements one by one.
class Interpreter {
public:
    Interpreter(Excel& excel, const Console& console) : excel_(excel), console_(console) {}

    /// Answers how an expectation failed, if it did. An error of kind `Evaluation` means that rest did not come.
    Result<std::optional<std::string>> run(std::string_view statement);

    std::size_t expectation_count() const { return expectation_count_; }

private:
    Result<> command(Scanner& scanner);
    Result<> edit(Scanner& scanner);
    Result<> clear(Scanner& scanner);
    Result<> protect(Scanner& scanner, bool is_protected);
    Result<> hide(Scanner& scanner);
    Result<> move(Scanner& scanner);
    Result<> insert(Scanner& scanner);
    Result<> remove(Scanner& scanner);
    Result<> close(Scanner& scanner);
    Result<> calc(Scanner& scanner);
    Result<> calculation(Scanner& scanner);
    Result<> events(Scanner& scanner);
    Result<> timer(Scanner& scanner);
    /// `macro` and `end macro`.
    Result<> macro(Scanner& scanner, bool begins);
    Result<> companion(Scanner& scanner);
    Result<> style(Scanner& scanner);
    Result<> print(Scanner& scanner);
    Result<> remember(Scanner& scanner);
    Result<> request(Scanner& scanner);
    Result<std::optional<std::string>> expect(Scanner& scanner);

    Result<Comparison> comparison(Scanner& scanner);
    Result<> print_reply(std::string_view name);
    void print_expression(const Expression& expression);

    /// The diagnostic of the cell, when the expression is a reference to one.
    std::string message_of(const Expression& expression);

    Names names();
    Result<Operand> recall(std::string_view name) const;
    Result<Operand> evaluate(Scanner& scanner);

    Excel& excel_;
    const Console& console_;
    Diagnostics diagnostics_{excel_};
    Requests requests_{excel_};
    std::map<std::string, Operand, std::less<>> remembered_;
    std::size_t expectation_count_ = 0;
};

}  // namespace dravik::host
