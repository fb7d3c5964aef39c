/*
 * Checks the derivatives that a tape gives, and that a number from outside the recording in use
 * counts as a constant. A test takes variables from a Recording, computes with them, runs backward
 * on the result and then reads derivative. Which recording an operation lands on depends on the
 * ones alive at that moment, so their scopes are part of what is tested.
 */
#include "dravik/ad/recording.hpp"

#include <thread>

#include <gtest/gtest.h>

#include "tests/support/results.hpp"

namespace dravik {
namespace {

// The recording ends on return, so the number outlives its tape and keeps only its value.
Real variable_of_a_finished_recording(double value) {
    Recording recording;
    return recording.variable(value);
}

TEST(Recording, LeavesConstantsOffTheTape) {
    EXPECT_FALSE((variable_of_a_finished_recording(2.0) * 3.0).is_linked());

    Recording recording;
    const Real x = recording.variable(1.0);
    const Real constant = exp(Real(2.0) + 3.0);
    EXPECT_FALSE(constant.is_linked());
    must(recording.backward(constant));
    EXPECT_EQ(recording.derivative(x), 0.0);
}

TEST(Recording, TreatsNumbersOfOtherRecordingsAndThreadsAsConstants) {
    Real foreign;
    std::thread([&] { foreign = variable_of_a_finished_recording(5.0); }).join();

    for (const Real stale : {variable_of_a_finished_recording(5.0), foreign}) {
        Recording recording;
        // It has the index that the stale number had.
        const Real x = recording.variable(2.0);
        EXPECT_EQ(error_of(recording.backward(stale)), "Node not indexed in tape");
        must(recording.backward(x * stale));
        EXPECT_EQ(recording.derivative(x), 5.0);
        // The stale number shares its index with x, so a lookup by index alone would give 5 here.
        EXPECT_EQ(recording.derivative(stale), 0.0);
    }
}

TEST(Recording, ResumesAfterAnInnerOneEndsByAnException) {
    Recording outer;
    const Real x = outer.variable(3.0);
    try {
        Recording inner;
        const Real y = inner.variable(2.0);
        // To the inner recording x is the constant 3, so the slope in y is 3.
        must(inner.backward(x * y));
        EXPECT_EQ(inner.derivative(y), 3.0);
        throw 0;
    } catch (int) {
    }
    must(outer.backward(x * x));
    EXPECT_EQ(outer.derivative(x), 6.0);
}

TEST(Recording, AddsASecondSweepToTheFirst) {
    Recording recording;
    const Real x = recording.variable(1.0);
    const Real y = 2.0 * x;
    must(recording.backward(y));
    must(recording.backward(y));
    EXPECT_EQ(recording.derivative(x), 4.0);
}

TEST(Recording, SweepsNoFurtherBackThanTheMark) {
    Recording recording;
    const Real x = recording.variable(2.0);
    const Real y = recording.variable(3.0);
    const Real z = x * y;
    recording.set_mark();
    // Without the mark the sweep would go on through z, giving x 6 + 2 * 3 = 12 and y 2 * 2 = 4.
    must(recording.backward(z * x));
    EXPECT_EQ(recording.derivative(z), 2.0);
    EXPECT_EQ(recording.derivative(x), 6.0);
    EXPECT_EQ(recording.derivative(y), 0.0);
}

TEST(Recording, IsNotSpoiledByAnUnusedInfiniteSlope) {
    Recording recording;
    const Real x = recording.variable(0.0);
    // The slope of sqrt at 0 is infinite, and multiplying it by the zero weight of an unused
    // result would put NaN into x.
    [[maybe_unused]] const Real unused = sqrt(x);
    must(recording.backward(3.0 * x));
    EXPECT_EQ(recording.derivative(x), 3.0);
}

TEST(Recording, KeepsEveryOperationOfALongComputation) {
    Recording recording;
    const Real x = recording.variable(1.0);
    Real sum;
    for (int i = 1; i <= 10'000; ++i)
        sum += i * x;
    must(recording.backward(sum));
    EXPECT_EQ(recording.derivative(x), 10'000.0 * 10'001 / 2);
}

TEST(Recording, GivesMaxAndMinNoSensitivityAtATie) {
    Recording recording;
    const Real a = recording.variable(1.0);
    const Real b = recording.variable(1.0);
    // The sum equals a + b, yet at a tie neither max nor min passes anything on, so both slopes
    // are 0 and not 1.
    must(recording.backward(max(a, b) + min(a, b)));
    EXPECT_EQ(recording.derivative(a), 0.0);
    EXPECT_EQ(recording.derivative(b), 0.0);
}

TEST(Recording, TakesPartialsWorkedOutByTheCaller) {
    Recording recording;
    const Real a = recording.variable(1.0);
    const Real b = recording.variable(2.0);
    // Repeated entries add up and the constant's 9 is dropped: a gets 10 * (2 + 0.5) = 25.
    must(recording.backward(10.0 * Real::from_partials(7.0, {{a, 2.0}, {Real(4.0), 9.0}, {b, 3.0}, {a, 0.5}})));
    EXPECT_EQ(recording.derivative(a), 25.0);
    EXPECT_EQ(recording.derivative(b), 30.0);
}

}  // namespace
}  // namespace dravik
