#pragma once

#include <string>

#include "host/formulas/address.hpp"
#include "host/formulas/expression.hpp"

namespace dravik::host {

/// How Excel writes a formula's references: `B2`, or `R[1]C[1]` counted from the formula's own cell.
enum class ReferenceStyle { A1, R1C1 };

/// The formula's text with each reference in R1C1 style, as seen from the cell at `origin`. A reference is absolute in
/// a row or column where its text has a dollar sign.
std::string r1c1_text(const Expression& formula, Position origin);

/// The cells of a reference as Excel writes them in A1 style, without the sheet: "B2:$D$9", "$D:E", "3:3", "J1#".
std::string a1_text(const Reference& reference);

}  // namespace dravik::host
