/*
 * Notes the program start first, then lets GoogleTest run the tests.
 */
#include <gtest/gtest.h>

#include "api/program_start.hpp"

int main(int argc, char** argv) {
    dravik::note_program_start();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
