#include <gtest/gtest.h>

#include "host/program_start.hpp"

int main(int argc, char** argv) {
    dravik::host::note_program_start();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
