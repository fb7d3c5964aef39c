/*
 * Walks one statement from left to right with a single cursor, offset_, into text that the scanner
 * only views, so that text must outlive both the scanner and the views it returns. Reading starts
 * at offset(), which moves the cursor past blanks, and the methods then work on text_ from there.
 * Word tests try themselves on a copy of the scanner and keep it only on success. Failures are
 * worded by expected(), which quotes the text at the cursor.
 */
#include "host/formulas/scanner.hpp"

#include <charconv>

#include "dravik/core/text.hpp"

namespace dravik::host {
namespace {

bool is_word_character(char c) {
    // The bytes of a UTF-8 character beyond ASCII all pass, so a word never ends inside one; the
    // cast is needed where char is signed.
    const bool beyond_ascii = static_cast<unsigned char>(c) >= 0x80;
    return is_digit(c) || to_lower(c) != to_upper(c) || c == '.' || c == '_' || c == '$' || beyond_ascii;
}

constexpr std::string_view blanks = " \t\r\n";

bool is_blank(char c) {
    return blanks.find(c) != std::string_view::npos;
}

}  // namespace

std::size_t Scanner::offset() {
    // With nothing but blanks left the search gives npos, which min turns into the text's end.
    offset_ = std::min(text_.find_first_not_of(blanks, offset_), text_.size());
    return offset_;
}

// The offset must come from an earlier offset() of this scanner. Blanks skipped by a later look
// ahead are trimmed off again.
std::string_view Scanner::since(std::size_t offset) const {
    return trim_end(text_.substr(offset, offset_ - offset));
}

bool Scanner::at_end() {
    return offset() == text_.size();
}

char Scanner::peek() {
    return at_end() ? '\0' : text_[offset_];
}

bool Scanner::take(std::string_view symbol) {
    // No word boundary is asked for: "in" is also taken from the start of "INT".
    if (!equal_ignoring_case(text_.substr(offset(), symbol.size()), symbol)) return false;
    offset_ += symbol.size();
    return true;
}

bool Scanner::take_word(std::string_view wanted) {
    Scanner ahead = *this;
    if (!equal_ignoring_case(ahead.word(), wanted)) return false;
    *this = ahead;
    return true;
}

bool Scanner::take_keyword(std::string_view wanted) {
    Scanner ahead = *this;
    if (!ahead.take_word(wanted)) return false;
    // Looks at offset_ itself, since offset() would skip the very blank that is sought. In
    // `Book!C1` the word ends at '!', so "book" is refused.
    if (ahead.offset_ < text_.size() && !is_blank(text_[ahead.offset_])) return false;
    *this = ahead;
    return true;
}

std::string_view Scanner::word() {
    const std::size_t start = offset();
    while (offset_ < text_.size() && is_word_character(text_[offset_]))
        ++offset_;
    return text_.substr(start, offset_ - start);
}

std::optional<double> Scanner::number() {
    // from_chars would also read a minus sign, "inf" or "nan", which this keeps out.
    if (!is_digit(peek()) && peek() != '.') return std::nullopt;
    double number = 0;
    const auto [end, error] = std::from_chars(text_.data() + offset_, text_.data() + text_.size(), number);
    // A lone "." or a number too large for a double ends here, with the cursor still in front of
    // it.
    if (error != std::errc()) return std::nullopt;
    offset_ = static_cast<std::size_t>(end - text_.data());
    return number;
}

Result<std::string> Scanner::quoted(char quote) {
    if (peek() != quote) return expected("a text in quotes");
    std::string content;
    while (true) {
        const std::size_t end = text_.find(quote, offset_ + 1);
        if (end == std::string_view::npos) return fail::parsing("a text is not closed");
        content.append(text_.substr(offset_ + 1, end - offset_ - 1));
        offset_ = end + 1;
        // Each round starts with the cursor on a quote. For `"a""b"` the first round adds a and
        // finds another quote right behind, which is kept as one; the second adds b, giving `a"b`.
        if (offset_ == text_.size() || text_[offset_] != quote) return content;
        content += quote;
    }
}

std::string_view Scanner::rest() {
    const std::size_t start = offset();
    offset_ = text_.size();
    return since(start);
}

Result<> Scanner::require(std::string_view symbol) {
    if (!take(symbol)) return expected(formatted("'{}'", symbol));
    return {};
}

Result<> Scanner::require_end() {
    if (!at_end()) return expected("the end of the statement");
    return {};
}

Failure<> Scanner::expected(std::string_view what) {
    if (at_end()) return fail::parsing("expected {}, found nothing", what);
    const std::string_view found = text_.substr(offset_, 24);
    return fail::parsing("expected {}, found '{}'", what, found.substr(0, found.find('\n')));
}

}  // namespace dravik::host
