#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace dravik::json {

/// Builds compact JSON text token by token, placing the commas itself. Stored texts and fingerprints rely on every
/// byte of its output.
class Writer {
public:
    void null();
    void boolean(bool value);
    void integer(std::int64_t value);
    void integer(std::uint64_t value);
    /// Null when not finite.
    void number(double value);
    void string(std::string_view text);

    void begin_array();
    void end_array();

    void begin_object();
    void key(std::string_view key);
    void end_object();

    std::string text() && { return std::move(text_); }

private:
    void begin_value();

    std::string text_;
    bool comma_due_ = false;
};

}  // namespace dravik::json
