#pragma once

#include <map>
#include <string>
#include <vector>

#include "dravik/termstructures/yield_term_structure.hpp"

namespace dravik {

std::vector<std::string> labels_of(const YieldTermStructure& curve);

/// The derivatives of the curve's factor on that date, by label.
std::map<std::string, double> factor_by_quote(const YieldTermStructure& curve, Date date);

}  // namespace dravik
