#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/hosting/object_model.hpp"

namespace dravik::host {

/// The host's end of the add-in's platform layer: the way to the object model, the timer and message boxes.
class Desktop {
public:
    struct ErrorBox {
        std::string caption;
        std::string text;
    };

    /// There is one at a time.
    static std::unique_ptr<Desktop> open(const ObjectModel& objects);

    virtual ~Desktop() = default;

    /// The add-in's timer fires now, and at no other time, so that every run is the same.
    virtual void tick() = 0;

    virtual bool has_timer() const = 0;

    /// What these identities stood for is gone, as a closed workbook and its sheets, or a deleted sheet, and what
    /// stood for it to the add-in may go once the add-in lets it go.
    virtual void objects_gone(std::span<const automation::Identity>) {}

    /// False where no window can be made, as under Wine without a graphics driver. The add-in then hears of no event.
    virtual bool shows_worksheet() const = 0;

    /// Those that the add-in has shown; each was dismissed at once.
    std::vector<ErrorBox> error_boxes;
};

}  // namespace dravik::host
