#include "dravik/time/calendars/business_day_table.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <type_traits>

#include "dravik/time/calendars/calendar_rules.hpp"

namespace dravik {
namespace {

constexpr DateRange tabled = easter_dates;
constexpr std::uint32_t days_per_word = 64;
constexpr std::uint32_t words_per_block = 256;
constexpr std::uint32_t days_per_block = days_per_word * words_per_block;

constexpr std::uint32_t position_of(Date date) {
    return static_cast<std::uint32_t>(date.days_since(tabled.first));
}

/// One bit for each day, with the count of business days before each word.
///
/// Threads that find a block unfilled all fill it, with the same values. That takes no lock, so none of them waits.
class Block {
public:
    bool is_filled() const { return filled_.load(std::memory_order_acquire); }

    // Out of line, so that a lookup saves no registers for it.
    [[gnu::cold, gnu::noinline]] void fill(CalendarId id, Date date) {
        int count = 0;
        for (std::uint32_t index = 0; index < words_per_block; ++index) {
            std::uint64_t bits = 0;
            for (std::uint32_t bit = 0; bit < days_per_word; ++bit, date = date.add_days(1))
                if (is_business_day_by_rule(id, date)) bits |= std::uint64_t{1} << bit;
            words_[index].store(bits, std::memory_order_relaxed);
            counts_before_[index].store(static_cast<std::uint16_t>(count), std::memory_order_relaxed);
            count += std::popcount(bits);
        }
        filled_.store(true, std::memory_order_release);
    }

    bool is_business_day(std::uint32_t day) const { return (bits_from(day) & 1) != 0; }

    /// From the block's first day up to and including this one.
    int count_through(std::uint32_t day) const {
        return counts_before_[day / days_per_word].load(std::memory_order_relaxed) + std::popcount(bits_through(day));
    }

    /// One bit for this day and for each later one of its word, this day's the lowest.
    std::uint64_t bits_from(std::uint32_t day) const { return word_of(day) >> day % days_per_word; }

    /// One bit for this day and for each earlier one of its word, this day's the highest.
    std::uint64_t bits_through(std::uint32_t day) const {
        return word_of(day) << (days_per_word - 1 - day % days_per_word);
    }

private:
    std::uint64_t word_of(std::uint32_t day) const {
        return words_[day / days_per_word].load(std::memory_order_relaxed);
    }

    std::atomic<bool> filled_;
    std::array<std::atomic<std::uint64_t>, words_per_block> words_;
    std::array<std::atomic<std::uint16_t>, words_per_block> counts_before_;
};

// Zeros in static storage: nothing runs at load or unload, and a block takes memory only once it is touched.
using Table = std::array<Block, position_of(tabled.last) / days_per_block + 1>;
constinit std::array<Table, enum_names<CalendarId>.size()> tables{};
static_assert(std::is_trivially_destructible_v<Table>);

const Block& block_of(CalendarId id, std::uint32_t index) {
    Block& block = tables[static_cast<std::size_t>(id)][index];
    if (!block.is_filled()) block.fill(id, tabled.first.add_days(static_cast<std::int32_t>(index * days_per_block)));
    return block;
}

std::int32_t count_in_table(CalendarId id, std::uint32_t first, std::uint32_t last) {
    const Block& opening = block_of(id, first / days_per_block);
    int count =
        (opening.is_business_day(first % days_per_block) ? 1 : 0) - opening.count_through(first % days_per_block);
    for (std::uint32_t index = first / days_per_block; index < last / days_per_block; ++index)
        count += block_of(id, index).count_through(days_per_block - 1);
    return count + block_of(id, last / days_per_block).count_through(last % days_per_block);
}

void list_in_table(CalendarId id, std::uint32_t first, std::uint32_t last, std::vector<Date>& dates) {
    for (std::uint32_t start = first; start <= last; start += days_per_word - start % days_per_word) {
        for (auto bits = block_of(id, start / days_per_block).bits_from(start % days_per_block); bits;
             bits &= bits - 1) {
            const std::uint32_t position = start + static_cast<std::uint32_t>(std::countr_zero(bits));
            if (position > last) return;
            dates.push_back(tabled.first.add_days(static_cast<std::int32_t>(position)));
        }
    }
}

/// Word by word. The last block runs on past the tables, so a later day is checked against their end.
std::optional<std::uint32_t> first_open_position(CalendarId id, std::uint32_t position, int step) {
    constexpr std::uint32_t last = position_of(tabled.last);
    while (true) {
        const Block& block = block_of(id, position / days_per_block);
        const std::uint32_t day = position % days_per_block;
        const std::uint32_t day_of_word = day % days_per_word;
        if (step > 0) {
            if (const std::uint64_t bits = block.bits_from(day)) {
                const std::uint32_t open = position + static_cast<std::uint32_t>(std::countr_zero(bits));
                return open <= last ? std::optional(open) : std::nullopt;
            }
            position += days_per_word - day_of_word;
            if (position > last) return std::nullopt;
        } else {
            if (const std::uint64_t bits = block.bits_through(day))
                return position - static_cast<std::uint32_t>(std::countl_zero(bits));
            if (position == day_of_word) return std::nullopt;
            position -= day_of_word + 1;
        }
    }
}

std::int32_t count_by_rule(CalendarId id, DateRange range) {
    return range.count_if([id](Date date) { return is_business_day_by_rule(id, date); });
}

/// Without holidays a calendar closes at weekends or never.
bool is_open_without_holidays(CalendarId id, Date date) {
    return id == CalendarId::NullCalendar || !is_weekend(date.weekday());
}

/// Monday to Friday, counted from a Monday before every date.
constexpr std::int64_t weekdays_before(std::int64_t serial) {
    constexpr std::int64_t monday = Date::EMPTY.serial() - (static_cast<int>(Date::EMPTY.weekday()) + 5) % 7;
    const std::int64_t days = serial - monday;
    return days / 7 * 5 + std::min<std::int64_t>(days % 7, 5);
}

std::int32_t count_without_holidays(CalendarId id, DateRange range) {
    if (id == CalendarId::NullCalendar) return range.last.days_since(range.first) + 1;
    return static_cast<std::int32_t>(weekdays_before(std::int64_t{range.last.serial()} + 1) -
                                     weekdays_before(range.first.serial()));
}

}  // namespace

bool is_business_day(CalendarId id, Date date) {
    if (!has_holidays(id)) return is_open_without_holidays(id, date);
    if (!tabled.contains(date)) return is_business_day_by_rule(id, date);
    const std::uint32_t position = position_of(date);
    return block_of(id, position / days_per_block).is_business_day(position % days_per_block);
}

std::int32_t count_business_days(CalendarId id, DateRange range) {
    if (range.last < range.first) return 0;
    if (!has_holidays(id)) return count_without_holidays(id, range);
    if (tabled.contains(range.first) && tabled.contains(range.last))
        return count_in_table(id, position_of(range.first), position_of(range.last));
    return count_by_rule(id, {range.first, std::min(range.last, tabled.first.add_days(-1))}) +
           count_business_days(id, {std::max(range.first, tabled.first), std::min(range.last, tabled.last)}) +
           count_by_rule(id, {std::max(range.first, tabled.last.add_days(1)), range.last});
}

std::optional<Date> roll_in_tabled_years(CalendarId id, Date date, int step) {
    if (!tabled.contains(date)) return std::nullopt;
    if (!has_holidays(id)) {
        // Two days at most, which cannot leave the tabled years.
        static_assert(tabled.first.weekday() == Weekday::Monday && tabled.last.weekday() == Weekday::Friday);
        while (!is_open_without_holidays(id, date))
            date = date.add_days(step);
        return date;
    }
    const auto position = first_open_position(id, position_of(date), step);
    if (!position) return std::nullopt;
    return tabled.first.add_days(static_cast<std::int32_t>(*position));
}

std::vector<Date> list_business_days(CalendarId id, DateRange range) {
    std::vector<Date> dates;
    if (has_holidays(id) && tabled.contains(range.first) && tabled.contains(range.last)) {
        dates.reserve(static_cast<std::size_t>(count_business_days(id, range)));
        list_in_table(id, position_of(range.first), position_of(range.last), dates);
    } else {
        range.for_each([&](Date date) {
            if (is_business_day(id, date)) dates.push_back(date);
        });
    }
    return dates;
}

}  // namespace dravik
