#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "dravik/core/json/scanner.hpp"

namespace dravik::json {

enum class Kind { Null, Boolean, Number, String, Array, Object };

/// Pulls values from a JSON text one at a time. A `wanted` text says what the caller expects, for the message about a
/// value of another kind. After a failure the reader is spent.
class Reader {
public:
    static constexpr int max_depth = 127;

    explicit Reader(std::string_view text) : scanner_(text) {}

    /// The kind of the next value, which stays unread.
    Read<Kind> peek();

    /// Whether the next value is null, which stays unread.
    bool at_null() { return scanner_.peek() == 'n'; }

    Read<> null();
    Read<bool> boolean();
    Read<double> number();
    Read<NumberToken> number_token(std::string_view wanted);
    Read<double> value_of(const NumberToken& number) const;
    /// Exists for the 32-bit and 64-bit integers.
    template <class Integer>
    Read<Integer> integer(std::string_view wanted);
    /// Valid until the next string or key is read.
    Read<std::string_view> string(std::string_view wanted = "a string");
    Read<> skip_value();

    Read<> begin_array(std::string_view wanted = "a sequence");
    /// Whether an element follows. When none does, the array has been closed.
    Read<bool> next_element();
    /// Closes an array that may hold no further element.
    Read<> end_array();

    Read<> begin_object(std::string_view wanted = "a map");
    /// When there is none, the object has been closed. `colon` comes next: a key may be refused before it.
    Read<std::optional<std::string_view>> next_key();
    Read<> colon();
    /// Closes the object around a variant, which may hold no second key.
    Read<> end_variant();

    /// Reads a whole array, calling `read_element()` for each element.
    template <class ReadElement>
    Read<> for_each_element(const ReadElement& read_element) {
        DRAVIK_CHECK(begin_array());
        while (true) {
            DRAVIK_TRY(const bool more, next_element());
            if (!more) return {};
            DRAVIK_CHECK(read_element());
        }
    }

    /// Reads a whole object, calling `read_value(key)` for each member.
    template <class ReadValue>
    Read<> for_each_member(const ReadValue& read_value) {
        DRAVIK_CHECK(begin_object());
        while (true) {
            DRAVIK_TRY(const auto key, next_key());
            if (!key) return {};
            DRAVIK_CHECK(colon());
            DRAVIK_CHECK(read_value(std::string(*key)));
        }
    }

    /// Checks that only white space is left.
    Read<> end_text();

    /// The message with the position reached.
    [[gnu::cold]] Failure<Error> fail(std::string_view message) const { return scanner_.fail(message); }

    /// For a next value that is of no use, whatever its kind.
    [[gnu::cold]] Failure<Error> refuse_next_value() { return scanner_.refuse_next("expected value"); }

    /// Reads the next value far enough to name it in the message.
    [[gnu::cold]] Failure<Error> invalid_type(std::string_view wanted);

    /// For an array that ended before the element at this position, of the `size` that the wanted thing has.
    [[gnu::cold]] Failure<Error> invalid_length(std::size_t position, std::string_view wanted, std::size_t size) const;

private:
    Read<> open(char bracket, std::string_view wanted);
    bool close(char bracket);
    Read<> comma_before(char closing_bracket);
    Read<std::string> found_text();
    Read<std::string> found_text(const NumberToken& number) const;

    Scanner scanner_;
    int depth_ = 0;
    bool just_opened_ = false;
};

}  // namespace dravik::json
