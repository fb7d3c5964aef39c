#pragma once

#include "dravik/time/date.hpp"

namespace dravik {

/// Both ends belong to it. It is empty when `last` precedes `first`.
struct DateRange {
    Date first;
    Date last;

    constexpr bool contains(Date date) const { return first <= date && date <= last; }

    template <class Visit>
    void for_each(Visit visit) const {
        for (auto serial = first.serial(); serial <= last.serial(); ++serial)
            visit(Date::from_serial(serial));
    }

    template <class Predicate>
    int count_if(Predicate predicate) const {
        int count = 0;
        for_each([&](Date date) { count += predicate(date) ? 1 : 0; });
        return count;
    }
};

}  // namespace dravik
