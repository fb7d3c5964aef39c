/*
 * Starts the program: hands the arguments and writers for the two output streams to
 * run_command_line, whose status becomes the exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "api/program_start.hpp"
#include "host/script/command_line.hpp"

namespace {

auto writer_to(std::FILE* stream) {
    return [stream](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stream);
        // A flush after each text keeps the two streams in step when both lead to one place.
        std::fflush(stream);
    };
}

}  // namespace

int main(int argc, char** argv) {
    dravik::note_program_start();
#ifdef _WIN32
    // The same bytes as on Linux, without Windows' line ends.
    for (std::FILE* stream : {stdin, stdout, stderr})
        _setmode(_fileno(stream), _O_BINARY);
#endif
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const dravik::host::Console console{writer_to(stdout), writer_to(stderr)};
    // The progress line is drawn with carriage returns, so it is asked for only on a terminal.
    return static_cast<int>(dravik::host::run_command_line(arguments, console, isatty(STDERR_FILENO) != 0));
}
