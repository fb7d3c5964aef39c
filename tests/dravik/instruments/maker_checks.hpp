#pragma once

#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <gtest/gtest.h>

#include "dravik/instruments/date_or_tenor.hpp"
#include "tests/dravik/instruments/sample_market.hpp"
#include "tests/support/results.hpp"

namespace dravik {

/// A change to a maker, and the error with which `build` then fails.
template <class Maker>
struct Spoiled {
    std::string error;
    std::function<void(Maker&)> change;
};

template <class Maker>
void expect_refusals(const Maker& valid, std::type_identity_t<std::initializer_list<Spoiled<Maker>>> cases) {
    ASSERT_EQ(error_of(valid.build()), "(succeeded)");
    for (const auto& [error, change] : cases) {
        Maker maker = valid;
        change(maker);
        EXPECT_EQ(error_of(maker.build()), error);
    }
}

/// An input that a maker requires, under the label of its absence.
template <class Maker>
struct Input {
    template <class Field>
    Input(std::string_view name, Field Maker::*field) : label(name), clear([field](Maker& m) { m.*field = Field(); }) {}

    template <class Part, class Field>
    Input(std::string_view name, Part Maker::*part, Field Part::*field)
        : label(name), clear([part, field](Maker& m) { m.*part.*field = Field(); }) {}

    std::string_view label;
    std::function<void(Maker&)> clear;
};

/// Clears the inputs one after another from the last: each must be reported ahead of all that follow it.
template <class Maker>
void expect_required_in_order(Maker maker, std::type_identity_t<std::initializer_list<Input<Maker>>> inputs) {
    ASSERT_EQ(error_of(maker.build()), "(succeeded)");
    for (auto input = std::rbegin(inputs); input != std::rend(inputs); ++input) {
        input->clear(maker);
        EXPECT_EQ(error_of(maker.build()), formatted("Value not set error: {}", input->label));
    }
}

/// The refusals of a date that are common to all makers: `name` is the maker's, and `label` the date's.
template <class Maker>
void expect_date_checks(Maker maker, std::string_view name, DateOrTenor Maker::*field, std::string_view label) {
    const SampleMarket market;
    maker.*field = Date::EMPTY;
    EXPECT_EQ(error_of(maker.build()), formatted("Invalid value error: {} dates must not be empty", name));
    EXPECT_EQ(error_of(maker.build_using(market)), formatted("Invalid value error: {} must not be empty", label));

    (maker.*field).tenor = years(1);
    EXPECT_TRUE(error_of(maker.build()).starts_with(formatted("Unresolved product: {} ", name)));
    EXPECT_EQ(error_of(maker.build_using(market)),
              formatted("Invalid value error: Supply a date or a tenor for {}, not both", label));

    maker.*field = years(2'000'000'000);
    EXPECT_EQ(error_of(maker.build_using(market)),
              "Invalid value error: Date advancement is outside the supported date range");
}

/// The same for both ends of a term, which may not be reversed.
template <class Maker>
void expect_term_checks(Maker maker, std::string_view name) {
    expect_date_checks(maker, name, &Maker::start, "start_date");
    expect_date_checks(maker, name, &Maker::maturity, "maturity_date");
    std::swap(maker.start, maker.maturity);
    EXPECT_TRUE(error_of(maker.build()).starts_with("MakeSchedule error: ")) << error_of(maker.build());
}

inline const std::string other_frequency_error = "Invalid value error: Invalid frequency: OtherFrequency";

}  // namespace dravik
