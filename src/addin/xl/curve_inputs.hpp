#pragma once

#include <span>
#include <string>

#include "addin/xl/worksheet_error.hpp"
#include "dravik/bootstrap/curve_configuration.hpp"

namespace dravik::addin {

/// There is at least one, each is a quote identifier, and none comes twice in any case.
WorksheetResult<> validate_curve_quote_identifiers(std::span<const std::string> identifiers);

/// A sound composite, or else a curve with sound quote identifiers.
WorksheetResult<> validate_curve_configuration(const CurveConfiguration& configuration);

}  // namespace dravik::addin
