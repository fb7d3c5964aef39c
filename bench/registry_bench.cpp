#include <cstddef>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "addin/registry/object_registry.hpp"
#include "tests/addin/registry/sample_objects.hpp"
#include "tests/support/results.hpp"

namespace dravik::addin {
namespace {

/// Each object is built from the one before, so any walk of the graph would cost in proportion to their number.
std::vector<std::string> build_chain(WorkbookRegistry& registry, int length) {
    std::vector<std::string> handles;
    for (int row = 0; row < length; ++row) {
        registry.begin_call({1, row, 0}, "=VJ.NOTE(A1)", {"vj_note", "VJ.NOTE"}, CommitRule::Replace);
        if (!handles.empty()) must(registry.get_dependency(handles.back()));
        handles.push_back(must(registry.store(formatted("trade{}", row), Note{row}, fingerprint_inputs(row))));
        registry.end_call(true);
    }
    return handles;
}

/// Resolves, in turn, `used` handles spread evenly over a registry of `objects`.
void registry_resolve(benchmark::State& state) {
    RegistryObserver observer;
    ObjectRegistry registries(observer);
    WorkbookRegistry& registry = registries.workbook(1);
    const std::vector<std::string> handles = build_chain(registry, static_cast<int>(state.range(0)));
    const auto stride = static_cast<std::size_t>(state.range(0) / state.range(1));
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(registry.resolve(handles[next]));
        next += stride;
        if (next >= handles.size()) next = 0;
    }
}
BENCHMARK(registry_resolve)
    ->ArgNames({"objects", "used"})
    ->Args({1'000, 1'000})
    ->Args({100'000, 1'000})
    ->Args({100'000, 100'000});

}  // namespace
}  // namespace dravik::addin
