#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "dravik/core/result.hpp"
#include "dravik/time/period.hpp"

namespace dravik {

/// Walks the fields of a quote identifier, which must outlive it. Past the last field, every field is empty.
class IdentifierFields {
public:
    IdentifierFields(std::string_view identifier, std::string_view separator);

    std::string_view identifier() const { return identifier_; }
    std::size_t size() const { return fields_.size(); }
    std::size_t remaining() const { return next_ < size() ? size() - next_ : 0; }

    /// Of the next field, counting the keyword as 1.
    std::size_t position() const { return next_ + 1; }

    std::string_view peek() const { return next_ < size() ? fields_[next_] : std::string_view(); }
    void skip(std::size_t count = 1) { next_ += count; }
    std::string_view take();

    /// Skips the next field if it is empty, and says whether it did.
    bool skip_if_empty();

private:
    std::string_view identifier_;
    std::vector<std::string_view> fields_;
    std::size_t next_ = 0;
};

/// A period whose unit letters may be in either case.
Result<Period> parse_period_field(std::string_view field);

}  // namespace dravik
