#pragma once

#include <cstdio>
#include <cstdlib>

namespace dravik {

/// Creates the file that `DRAVIK_STARTED` names, if it names one. Every program that the tests run calls this first
/// thing in its `main`: scripts/wine-program tells by it a program that failed from one that Wine ended before it
/// began.
inline void note_program_start() {
    const char* path = std::getenv("DRAVIK_STARTED");
    if (path == nullptr || *path == '\0') return;
    if (std::FILE* file = std::fopen(path, "wb")) std::fclose(file);
}

}  // namespace dravik
