// The typing component alone, on modules that try overloads: its time per
// call must stay flat as a module grows in each direction, or overload trial
// has turned worse than linear.
//   overloads/N:   N functions f of one name, each taking its own struct, and
//                  a call of each (N calls, N candidates each: N² trials, so
//                  the time per call and candidate must stay flat)
//   nestedCalls/D: 16 overloads of f, called nested D deep, f(f(…f(S0())…))
//   operatorChain/L: one expression of L integer literals joined by +, whose
//                  operator the library overloads for every number type
// Reports the typing's time per call (or per operand) as a counter; the
// module is parsed and merged before the timed loop.
#include "core/backend/SymbolCollector.hpp"
#include "core/frontend/SwiftFrontend.hpp"
#include "core/typing/Typing.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace tovrane;

struct ParsedModule {
  IRModule module;
  WrittenTypes written;
  explicit ParsedModule(const std::string& swift) {
    IRModule parsed;
    parsed.files.push_back(SwiftFrontend().parse(swift, "App.swift", written));
    module = SymbolCollector::mergeExtensions(std::move(parsed), "App");
  }
};

// Structs S0…S(n-1) and overloads f(_: Sk) -> Sk.
std::string overloads(int count) {
  std::string swift;
  for (int k = 0; k < count; ++k) {
    const std::string type = std::string("S").append(std::to_string(k));
    swift += "struct " + type + " { var v = 0 }\nfunc f(_ x: " + type + ") -> " + type + " { x }\n";
  }
  return swift;
}

void typeModule(benchmark::State& state, const std::string& swift, double perRunItems) {
  const ParsedModule parsed(swift);
  typing::swiftLibrary();
  for (auto _ : state) {
    const typing::Typing typed(parsed.module, &parsed.written, "App");
    benchmark::DoNotOptimize(&typed);
  }
  state.counters["perItem"] = benchmark::Counter(perRunItems * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void overloadCount(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string swift = overloads(count) + "func g() {\n";
  for (int k = 0; k < count; ++k) swift += "  _ = f(S" + std::to_string(k) + "())\n";
  swift += "}\n";
  // Each call weighs up every overload.
  typeModule(state, swift, static_cast<double>(count) * count);
}
BENCHMARK(overloadCount)->Name("overloads")->RangeMultiplier(4)->Range(4, 256)->Unit(benchmark::kMicrosecond);

void nestedCalls(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  std::string call = "S0()";
  for (int i = 0; i < depth; ++i) call = "f(" + call + ")";
  typeModule(state, overloads(16) + "func g() {\n  _ = " + call + "\n}\n", depth);
}
BENCHMARK(nestedCalls)->Name("nestedCalls")->RangeMultiplier(4)->Range(4, 256)->Unit(benchmark::kMicrosecond);

void operatorChain(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  std::string chain = "0";
  for (int i = 1; i < length; ++i) chain += " + " + std::to_string(i);
  typeModule(state, "func g() {\n  let x = " + chain + "\n  _ = x\n}\n", length);
}
BENCHMARK(operatorChain)->Name("operatorChain")->RangeMultiplier(4)->Range(4, 1024)->Unit(benchmark::kMicrosecond);

}  // namespace
