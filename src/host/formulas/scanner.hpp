#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "dravik/core/result.hpp"

namespace dravik::host {

/// A cursor over one statement. Every operation first skips white space, and one that finds nothing takes nothing.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool at_end();

    /// The next character; NUL at the end.
    char peek();

    /// Ignoring case.
    bool take(std::string_view symbol);

    /// A whole word, ignoring case.
    bool take_word(std::string_view word);

    /// A whole word, ignoring case, that a blank or the end follows: so a statement's word is told from a sheet's name
    /// at the start of a reference, as in `Book!C1`.
    bool take_keyword(std::string_view word);

    /// Letters, digits, dots, underscores and dollar signs; empty when there are none.
    std::string_view word();

    /// Without a sign.
    std::optional<double> number();

    /// What stands between two of the quote, inside which that quote is doubled.
    Result<std::string> quoted(char quote);

    /// All that is left, trimmed.
    std::string_view rest();

    Result<> require(std::string_view symbol);
    Result<> require_end();

    /// "expected {what}, found ..."
    Failure<> expected(std::string_view what);

    /// The offset of the next character that is not white space.
    std::size_t offset();

    /// What has been taken since that offset.
    std::string_view since(std::size_t offset) const;

private:
    std::string_view text_;
    std::size_t offset_ = 0;
};

}  // namespace dravik::host
