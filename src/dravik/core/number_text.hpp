#pragma once

#include <string>

// The three ways a double is written. All use the fewest digits that read back to the same value.
namespace dravik {

/// For messages: never an exponent or a trailing ".0" (100, 0.0000001); NaN, inf and -inf.
std::string plain_text(double value);

/// For quoted configuration values: 1.0 and 0.0001, but 1e-5 and 1e16; NaN, inf and -inf.
std::string diagnostic_text(double value);

/// For JSON: 1.0 and 0.00001, but 1e-6 and 1e+16; null when not finite.
void append_json_number(std::string& out, double value);

}  // namespace dravik
