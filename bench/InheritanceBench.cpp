// Wide inheritance through the frontend and the backend, one file: n
// protocols of one requirement each, one protocol refining all of them, and
// n structs conforming to that one, each calling the requirement of its own
// number. Every struct takes over the n inherited names; the time per
// struct must stay flat as n grows.
#include "core/backend/KotlinBackend.hpp"
#include "core/backend/SymbolCollector.hpp"
#include "core/frontend/SwiftFrontend.hpp"
#include "core/support/LargeStack.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace tovrane;

std::string source(std::int64_t n) {
  std::string text;
  std::string all = "protocol All: ";
  for (std::int64_t i = 0; i < n; ++i) {
    const std::string number = std::to_string(i);
    text += "protocol P" + number + " { func r" + number + "() }\n";
    text += "extension P" + number + " { func r" + number + "() {} }\n";
    all += (i == 0 ? "P" : ", P") + number;
  }
  text += all + " {}\n";
  for (std::int64_t i = 0; i < n; ++i) {
    const std::string number = std::to_string(i);
    text += "struct S" + number + ": All { func f() { r" + number + "() } }\n";
  }
  return text;
}

void wideInheritance(benchmark::State& state) {
  const std::string text = source(state.range(0));
  for (auto _ : state) {
    runWithLargeStack([&] {
      IRModule module;
      module.files.push_back(SwiftFrontend().parse(text, "Wide.swift"));
      const auto merged = std::make_shared<const IRModule>(SymbolCollector::mergeExtensions(std::move(module)));
      KotlinEmitter emitter(SymbolCollector::collect(merged), "com.example.wide");
      benchmark::DoNotOptimize(emitter.emitFile(merged->files.front()));
    });
  }
  state.counters["structs/s"] =
      benchmark::Counter(static_cast<double>(state.range(0) * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["bytes/s"] =
      benchmark::Counter(static_cast<double>(text.size() * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(wideInheritance)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
