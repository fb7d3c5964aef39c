// Runs a fuzz target without libFuzzer, so that every compiler and CI can: on each input of a seed corpus, on each of
// its prefixes, and on a fixed number of mutations of it, drawn from a fixed seed. The same build so always runs the
// same inputs. Files named on the command line are run as they are; a folder stands for its files, in name order.
//
//     fuzz-json-reader tests/fuzz/corpus/json_reader [--mutations 2000]

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "api/program_start.hpp"
#include "tests/fuzz/fuzz_check.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace dravik::fuzz {
namespace {

/// What runs now, for the report of a crash.
const std::string* current_input = nullptr;

void show_current_input() {
    if (!current_input) return;
    const std::string shown = escaped(*current_input);
    std::fprintf(stderr, "input (%zu bytes): %s\n", current_input->size(), shown.c_str());
    std::fflush(stderr);
}

extern "C" void on_abort(int) {
    show_current_input();
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void run(const std::string& input) {
    current_input = &input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    current_input = nullptr;
}

/// SplitMix64: small, and the same on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }

    /// In [0, bound), for a bound above 0.
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }

private:
    std::uint64_t state_;
};

// Bytes and tokens that parsers of text tend to treat specially.
constexpr char interesting_byte_list[] = "\0\x01\x7f\x80\xff\"\\{}[],:-+.019eE _~|()TZtz\t\n\r/";
constexpr std::string_view interesting_bytes{interesting_byte_list, sizeof interesting_byte_list - 1};
// clang-format off
constexpr std::array<std::string_view, 24> interesting_tokens{
    "null", "true", "-0", "1e308", "1e-400", "18446744073709551616", "9223372036854775808", "-2147483649",
    "4294967296", "\\u0000", "\\ud800", "\\udc00\\ud800", "\xc3\xa9", "\xed\xa0\x80", "\xf4\x90\x80\x80",
    "0000", "+99999", "99999999", "9999-12-31", "-262144", "1Y6M", "T23:59:60", "JointCalendar(", "VJObject:"};
// clang-format on

std::string mutated(std::string input, const std::vector<std::string>& seeds, Random& random) {
    const std::size_t steps = 1 + random.below(4);
    for (std::size_t step = 0; step < steps; ++step) {
        const std::size_t at = random.below(input.size() + 1);
        const auto some_byte = [&] { return interesting_bytes[random.below(interesting_bytes.size())]; };
        switch (random.below(7)) {
            case 0:
                if (at < input.size()) input[at] = static_cast<char>(input[at] ^ (1 << random.below(8)));
                break;
            case 1:
                if (at < input.size()) input[at] = some_byte();
                break;
            case 2: input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), some_byte()); break;
            case 3: input.erase(at, 1 + random.below(8)); break;
            case 4: {
                const std::size_t from = random.below(input.size() + 1);
                const std::string chunk = input.substr(from, 1 + random.below(16));
                input.insert(at, chunk);
                break;
            }
            case 5: {
                const std::string& other = seeds[random.below(seeds.size())];
                input = input.substr(0, at) + other.substr(random.below(other.size() + 1));
                break;
            }
            default: input.insert(at, interesting_tokens[random.below(interesting_tokens.size())]); break;
        }
    }
    return input;
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

int drive(int argc, char** argv) {
    std::size_t mutations = 2000;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--mutations" && i + 1 < argc) {
            mutations = std::strtoull(argv[++i], nullptr, 10);
        } else if (std::filesystem::is_directory(argument)) {
            std::vector<std::filesystem::path> folder;
            for (const auto& entry : std::filesystem::directory_iterator(argument))
                if (entry.is_regular_file()) folder.push_back(entry.path());
            std::ranges::sort(folder);
            files.insert(files.end(), folder.begin(), folder.end());
        } else if (std::filesystem::is_regular_file(argument)) {
            files.emplace_back(argument);
        } else {
            std::fprintf(stderr, "no such file or folder: %s\n", argv[i]);
            return 2;
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER_OR_FILE... [--mutations N]\n", argv[0]);
        return 2;
    }

    std::vector<std::string> seeds;
    for (const auto& file : files)
        seeds.push_back(contents(file));

    std::size_t runs = 0;
    Random random(0x5eed);
    for (const std::string& seed : seeds) {
        for (std::size_t length = 0; length <= seed.size(); ++length, ++runs)
            run(seed.substr(0, length));
        for (std::size_t i = 0; i < mutations; ++i, ++runs)
            run(mutated(seed, seeds, random));
    }
    std::printf("%zu seeds, %zu inputs\n", seeds.size(), runs);
    return 0;
}

}  // namespace
}  // namespace dravik::fuzz

int main(int argc, char** argv) {
    dravik::note_program_start();
    std::signal(SIGABRT, dravik::fuzz::on_abort);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(dravik::fuzz::show_current_input);
#endif
    return dravik::fuzz::drive(argc, argv);
}
