#pragma once

#include <array>

#include "dravik/time/calendars/holiday_rule.hpp"

namespace dravik::holidays {

inline constexpr std::array canada{
    on(January, 1).observed(weekend_to_monday),
    first(Monday, February, 15).from(2008),  // Family Day
    good_friday,
    first(Monday, May, 18),                   // Victoria Day
    on(July, 1).observed(weekend_to_monday),  // Canada Day
    first(Monday, August, 1),                 // Civic Holiday
    first(Monday, September, 1),              // Labour Day
    first(Monday, October, 8),                // Thanksgiving
    on(December, 25).observed(weekend_plus_two_days),
    on(December, 26).observed(weekend_plus_two_days),
};

inline constexpr std::array canada_settlement{
    on(September, 30).observed(weekend_to_monday).from(2021),  // Truth and Reconciliation Day
    on(November, 11).observed(weekend_to_monday),              // Remembrance Day
};

inline constexpr std::array brazil{
    on(January, 1),
    easter(-48).through(-47),  // Carnival
    good_friday,
    on(April, 21),  // Tiradentes
    on(May, 1),
    easter(+60),                  // Corpus Christi
    on(September, 7),             // Independence Day
    on(October, 12),              // Our Lady of Aparecida
    on(November, 2),              // All Souls' Day
    on(November, 15),             // Proclamation of the Republic
    on(November, 20).from(2024),  // Black Awareness Day
    on(December, 25),
};

inline constexpr std::array brazil_exchange{
    on(January, 25).until(2021),              // Anniversary of São Paulo
    on(July, 9).until(2021),                  // Constitutionalist Revolution
    on(November, 20).from(2007).until(2022),  // Black Awareness Day, then a holiday of the city
    on(December, 24),
    on(Friday, December, 29).through(30),  // The year's last weekday
    on(December, 31),
};

inline constexpr std::array chile{
    on(January, 1),
    on(Monday, January, 2).from(2016),
    good_friday,
    on(May, 1),
    on(May, 21),  // Navy Day
    // Indigenous Peoples' Day is the winter solstice, which drifts to the 20th as the century goes on
    on(June, 21).from(2021).until(2023),
    on(June, 20).every_fourth_year_from(2024).until(2099),
    on(June, 20).every_fourth_year_from(2025).until(2099),
    on(June, 21).every_fourth_year_from(2026).until(2049),
    on(June, 21).every_fourth_year_from(2027).until(2078),
    on(June, 20).every_fourth_year_from(2050).until(2099),
    on(June, 20).every_fourth_year_from(2079).until(2099),
    on(June, 21).from(2100),
    // Saint Peter and Saint Paul
    on(Monday, June, 26).through(29),
    on(Monday, July, 2),
    on(July, 16),    // Our Lady of Mount Carmel
    on(August, 15),  // Assumption
    // Independence Day and Army Day, bridged to the weekend
    on(September, 16).in(2022),
    on(Monday, September, 17).from(2007),
    on(Friday, September, 17).from(2016),
    on(September, 18).through(19),
    on(Friday, September, 20).from(2007),
    // Discovery of Two Worlds
    on(Monday, October, 9).through(12),
    on(Monday, October, 15),
    // Reformation Day, moved from a Tuesday or a Wednesday to a Friday
    on(Friday, October, 27).from(2008),
    on(Monday, October, 31).from(2008),
    on(Thursday, October, 31).from(2008),
    on(Friday, October, 31).from(2008),
    on(Friday, November, 2).from(2008),
    on(November, 1),  // All Saints' Day
    on(December, 8),  // Immaculate Conception
    on(December, 25),
    on(December, 31),
};

}  // namespace dravik::holidays
