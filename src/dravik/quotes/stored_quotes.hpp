#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dravik/quotes/quote.hpp"
#include "dravik/time/date.hpp"

namespace dravik {

/// The quotes of one date. Identifiers that differ only in case are the same identifier.
class StoredQuotes {
public:
    StoredQuotes() = default;
    explicit StoredQuotes(Date reference_date) : reference_date_(reference_date) {}

    Date reference_date() const { return reference_date_; }
    std::size_t size() const { return quotes_.size(); }

    /// Null when there is none.
    const Quote* get(std::string_view identifier) const;

    /// Replaces a quote with the same identifier, and that identifier's spelling.
    void insert(Quote quote);

    /// Every quote, by the bytes of its identifier.
    std::vector<const Quote*> sorted() const;

    friend bool operator==(const StoredQuotes&, const StoredQuotes&) = default;

private:
    Date reference_date_;
    /// By lower-case identifier.
    std::unordered_map<std::string, Quote> quotes_;
};

}  // namespace dravik
