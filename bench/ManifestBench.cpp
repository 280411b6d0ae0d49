// ".tovrane/manifest.json" of a project of many small Swift files: one entry
// per Kotlin file, as a project at the source cap may have about a million.
// The encoding must grow linearly with the entries; reports entries/s.
#include "core/project/Converter.hpp"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace {

using namespace tovrane;

ProjectManifest manifestOf(int files) {
  ProjectManifest manifest{"com.example.big", "/Users/someone/Projects/Big", {}};
  for (int i = 0; i < files; ++i) {
    const std::string name = "Screen" + std::to_string(i);
    manifest.files.emplace(name + ".kt", manifest.sourceRoot + "/Big/Screens/" + name + ".swift");
  }
  return manifest;
}

void encodeManifestOfManyFiles(benchmark::State& state) {
  const ProjectManifest manifest = manifestOf(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Written piece by piece as the driver does, only counted here.
    writeManifest(manifest, [&](std::string_view piece) { bytes += piece.size(); });
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["entries/s"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(encodeManifestOfManyFiles)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
