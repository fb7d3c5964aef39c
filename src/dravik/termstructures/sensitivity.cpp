/*
 * Pairs labels with derivatives by position and appends them as sensitivities, so that an
 * unlabelled quote drops out without shifting the others.
 */
#include "dravik/termstructures/sensitivity.hpp"

#include "dravik/core/fault.hpp"

namespace dravik {

void append_labelled(std::vector<Sensitivity>& sensitivities, std::span<const std::string> labels,
                     std::span<const double> derivatives) {
    ensure(labels.size() == derivatives.size(), "there is one derivative for each label");
    sensitivities.reserve(sensitivities.size() + labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (!labels[i].empty()) sensitivities.push_back({labels[i], derivatives[i]});
}

}  // namespace dravik
