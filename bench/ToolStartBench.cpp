// What one tool run costs before the tool does anything: the runner starts a
// program that exits at once and waits for it. The application holds a lot of
// memory while it runs builds and agents; a start must not grow with it.
// The argument is the memory this process holds, in MiB, every page touched.
#include "core/support/Process.hpp"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <memory>

namespace {

using tovrane::process::Spec;

void BM_ToolRun(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  const std::unique_ptr<char[]> held(new char[bytes + 1]);
  std::memset(held.get(), 1, bytes + 1);
  benchmark::DoNotOptimize(held.get());

  Spec spec;
  spec.program = "/bin/true";
  spec.environment = {{"PATH", "/usr/bin:/bin"}};
  for (auto _ : state) {
    const tovrane::process::Result result = tovrane::process::run(spec);
    if (result.status != 0) state.SkipWithError("the tool failed");
  }
  state.counters["held MiB"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ToolRun)->Arg(0)->Arg(512)->Arg(1536)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
