// Whole-conversion throughput: a generated project of more than 100k Swift
// lines, made of copies of the corpus and example sources, converted with
// everything written to disk. Reports Swift lines per second; peak memory is
// printed from the process's high-water mark.
//
// Cost per Swift byte: one file of one family (plain view code, dense valid
// code of short statements, lines nested 40 levels deep in views and in
// closures, values of structs and arrays stored in places of their own,
// and runs of stray tokens that once cost a placeholder, a warning and an
// IR node each) at 1 MB and 4 MB, converted whole. Reports Swift bytes per
// second, the bytes written per Swift byte (beyond what an empty file
// writes) and the copies of values the Kotlin makes per thousand Swift
// lines: a copy costs the value's size where it runs, so only stores that
// Swift copies may make one. The
// high-water mark is the process's: run one family per process for its own,
//   bench_ConversionBench --benchmark_filter='costPerByte/garbage lines/4194304'
//
// Phases: each example and the generated project converted whole, then its
// stages run again one by one on the same sources, CPU time each: parse
// (the pre-pass, the syntax tree and operator folding), frontend (lowering
// to IR, merging extensions, collecting the symbols), typing (the typing
// component made and freed) and writing (the rest of the whole conversion:
// the Kotlin and the project's files). The reported time is the whole
// conversion's CPU time; peakMiB is the most memory one whole conversion
// adds, measured in a child process of its own.
#include "core/backend/SymbolCollector.hpp"
#include "core/frontend/ConditionalCompilation.hpp"
#include "core/frontend/SwiftFrontend.hpp"
#include "core/project/Converter.hpp"
#include "core/project/ProjectScanner.hpp"
#include "core/support/Files.hpp"
#include "core/swift/SwiftSyntax.hpp"
#include "core/typing/Typing.hpp"
#include "tests/support/BuildPaths.hpp"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <fstream>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tovrane;

struct ScratchFolder {
  fs::path root;
  ScratchFolder() {
    char pattern[] = "/tmp/tovrane-bench-XXXXXX";
    root = ::mkdtemp(pattern);
  }
  ~ScratchFolder() { fs::remove_all(root); }
};

struct GeneratedProject {
  ScratchFolder scratch;
  fs::path project = scratch.root / "Big";
  GeneratedProject() {
    files::writeFile(project / "Big.xcodeproj/project.pbxproj",
                     "PRODUCT_BUNDLE_IDENTIFIER = com.example.big;\nPRODUCT_NAME = Big;\n");
    std::vector<fs::path> sources;
    for (const char* folder : {"tests/swift/corpus", "examples"})
      for (const auto& file : files::listFiles(fs::path(tovrane::testsupport::sourceDir) / folder))
        if (file.extension() == ".swift") sources.push_back(file);
    int lines = 0;
    for (int copy = 0; lines < 100000; ++copy)
      for (const auto& source : sources) {
        const std::string text = files::readFile(source);
        files::writeFile(project / ("Copy" + std::to_string(copy)) / source.filename(), text);
        lines += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
      }
  }
};

const fs::path& generatedProject() {
  static const GeneratedProject generated;
  return generated.project;
}

double peakMiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void wholeConversion(benchmark::State& state) {
  static const ScratchFolder scratch;
  static int run = 0;
  long long lines = 0;
  std::vector<fs::path> outputs;
  for (auto _ : state) {
    outputs.push_back(scratch.root / ("Out" + std::to_string(run++)));
    const auto result = TovraneConverter().convert(generatedProject(), outputs.back(), {}, nullptr);
    lines += result.swiftLines;
  }
  // Removed only after the timed loop: on a file system without a journal,
  // ext4 skips inodes freed in the last half minute when it allocates new
  // ones, so removing each output before the next run made the file
  // creation of later runs slower and slower.
  for (const fs::path& output : outputs) fs::remove_all(output);
  state.counters["swiftLines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
  state.counters["peakMiB"] = peakMiB();
}
BENCHMARK(wholeConversion)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU seconds of the whole process, all its threads: a conversion may run
// its deepest recursions on a thread of its own.
double cpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <typename Step>
double cpuOf(Step step) {
  const double start = cpuSeconds();
  step();
  return cpuSeconds() - start;
}

// The process's resident anonymous memory: a child starts with these pages
// (file-backed ones, the code, it maps again as it runs).
double anonymousResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  double size = 0;
  double resident = 0;
  double fileBacked = 0;
  statm >> size >> resident >> fileBacked;
  return (resident - fileBacked) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The high-water mark of a child that converts once, less what the child
// started with (the parent's resident pages, which it shares). Memory the
// parent freed but kept would be reused by the child unseen: it is handed
// back first.
double conversionPeakMiB(const fs::path& project, const fs::path& output) {
  ::malloc_trim(0);
  const double before = anonymousResidentMiB();
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      TovraneConverter().convert(project, output, {}, nullptr);
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  fs::remove_all(output);
  return static_cast<double>(usage.ru_maxrss) / 1024.0 - before;
}

struct PhaseSeconds {
  double parse = 0;
  double frontend = 0;
  double typing = 0;
  double writing = 0;
};

PhaseSeconds phaseSeconds(const fs::path& project, const fs::path& output) {
  const ProjectScan scan = ProjectScanner().scan(project);
  std::vector<std::string> sources;
  for (const fs::path& file : scan.swiftFiles) sources.push_back(files::readFile(file));

  const double whole = cpuOf([&] { TovraneConverter().convert(project, output, {}, nullptr); });
  fs::remove_all(output);
  PhaseSeconds phases;
  phases.parse = cpuOf([&] {
    for (const std::string& source : sources) {
      swift::SyntaxTree tree = swift::parse(ConditionalCompilation::resolve(source));
      swift::fold(tree);
      benchmark::DoNotOptimize(tree);
    }
  });
  IRModule parsed;
  auto written = std::make_shared<WrittenTypes>();
  const double lowered = cpuOf([&] {
    for (std::size_t i = 0; i < sources.size(); ++i) {
      std::vector<SkippedSource> skipped;
      parsed.files.push_back(SwiftFrontend().parse(sources[i], scan.swiftFiles[i].filename().string(), skipped,
                                                   written.get()));
    }
  });
  std::shared_ptr<const IRModule> merged;
  const double collected = cpuOf([&] {
    merged = std::make_shared<const IRModule>(SymbolCollector::mergeExtensions(std::move(parsed), scan.moduleName));
    benchmark::DoNotOptimize(SymbolCollector::collect(merged, scan.moduleName, written));
  });
  phases.typing = cpuOf([&] { const typing::Typing typed(*merged, written.get(), scan.moduleName); });
  phases.frontend = lowered - phases.parse + collected;
  phases.writing = whole - lowered - collected - phases.typing;
  return phases;
}

void phases(benchmark::State& state, const fs::path& project) {
  static const ScratchFolder scratch;
  // The library's declarations are parsed once per process, by the first
  // typing: not a cost of the conversions timed here.
  static const double libraryMs = cpuOf([] { typing::swiftLibrary(); }) * 1000.0;
  const fs::path output = scratch.root / "Out";
  PhaseSeconds total;
  for (auto _ : state) {
    const PhaseSeconds run = phaseSeconds(project, output);
    state.SetIterationTime(run.parse + run.frontend + run.typing + run.writing);
    total.parse += run.parse;
    total.frontend += run.frontend;
    total.typing += run.typing;
    total.writing += run.writing;
  }
  const auto perRunMs = [&](double seconds) {
    return benchmark::Counter(seconds * 1000.0, benchmark::Counter::kAvgIterations);
  };
  state.counters["parseMs"] = perRunMs(total.parse);
  state.counters["frontendMs"] = perRunMs(total.frontend);
  state.counters["typingMs"] = perRunMs(total.typing);
  state.counters["writingMs"] = perRunMs(total.writing);
  state.counters["typingShare"] = total.typing / (total.parse + total.frontend + total.typing + total.writing);
  state.counters["libraryMs"] = libraryMs;
  state.counters["peakMiB"] = conversionPeakMiB(project, output);
}

const bool phasesRegistered = [] {
  for (const char* example : {"Counter", "Habits", "Noughts", "Trips"})
    benchmark::RegisterBenchmark((std::string("phases/") + example).c_str(), phases,
                                 fs::path(tovrane::testsupport::sourceDir) / "examples" / example)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
  benchmark::RegisterBenchmark("phases/generated", [](benchmark::State& state) { phases(state, generatedProject()); })
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime();
  return true;
}();

// Plain view code: the counter example's view, again and again under new names.
std::string viewCode(std::size_t bytes) {
  std::string view =
      files::readFile(fs::path(tovrane::testsupport::sourceDir) / "examples/Counter/Counter/ContentView.swift");
  view = view.substr(0, view.find("#Preview"));
  std::string text;
  for (int copy = 0; text.size() < bytes; ++copy) {
    std::string renamed = view;
    for (std::size_t at = renamed.find("ContentView"); at != std::string::npos; at = renamed.find("ContentView", at))
      renamed.replace(at, 11, "CounterView" + std::to_string(copy));
    text += renamed;
  }
  return text;
}

// Values of a struct and arrays of it moved between places: stores that
// copy (a var from a var, an element, a let of a place that changes after)
// and reads that must not (a let of a new value, an argument, a return).
std::string valuesInPlaces(std::size_t bytes) {
  std::string text =
      "struct Cell { var mark = 0; var notes: [String] = [] }\n"
      "func show(_ cell: Cell) -> Int { cell.mark }\n"
      "func f() {\n  var board = [Cell(), Cell()]\n";
  for (std::size_t i = 0; text.size() + 2 < bytes; ++i) {
    const std::string n = std::to_string(i);
    text += "  var c" + n + " = board[0]\n  c" + n + ".mark = " + n + "\n  let before" + n + " = board\n  board[1] = c" +
            n + "\n  let made" + n + " = Cell(mark: " + n + ")\n  _ = show(made" + n + ") + before" + n + ".count\n";
  }
  return text + "}\n";
}

// Lines "let x0 = 0", "let x1 = 1", … in a function: a name of its own on
// every line.
std::string distinctNames(std::size_t bytes) {
  std::string text = "func f() {\n";
  for (std::size_t i = 0; text.size() + 2 < bytes; ++i) {
    text += "let x" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  }
  return text + "}\n";
}

std::string repeated(std::string_view text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// head, then piece again and again until the file holds `bytes`, then tail.
std::function<std::string(std::size_t)> run(std::string head, std::string piece, std::string tail) {
  return [=](std::size_t bytes) {
    std::string text = head;
    while (text.size() + tail.size() < bytes) text += piece;
    return text + tail;
  };
}

const struct Family {
  const char* name;
  std::function<std::string(std::size_t)> source;
} families[] = {
    {"view code", viewCode},
    {"g() lines in a function", run("func g() {}\nfunc f() {\n", "g()\n", "}\n")},
    {"g() lines 40 levels deep",
     run("func g() {}\nfunc f() {\n" + repeated("do {\n", 40), "g()\n", repeated("}\n", 41))},
    {"0 lines in a function", run("func f() {\n", "0\n", "}\n")},
    {"0 lines in a view 40 levels deep",
     run("import SwiftUI\nstruct V: View {\n  var body: some View {\n" + repeated("VStack {\n", 40), "0\n",
         repeated("}\n", 40) + "  }\n}\n")},
    {"g {} lines in closures 40 levels deep",
     run("func g(_ f: () -> Void) {}\nfunc f() {\n" + repeated("g {\n", 40), "g {}\n", repeated("}\n", 41))},
    {"distinct names", distinctNames},
    {"values stored in places", valuesInPlaces},
    {"# in a function", run("func f() {\n", "#", "\n}\n")},
    {"$ in a function", run("func f() {\n", "$", "\n}\n")},
    {"$ lines in a view", run("import SwiftUI\nstruct V: View {\n  var body: some View {\n", "$\n", "  }\n}\n")},
    {"case lines", run("", "case\n", "")},
    {"garbage lines", run("func f() {\n", "@@ ## $$ .. ~~ !!\n", "}\n")},
    {"backslashes in a view",
     run("import SwiftUI\nstruct V: View {\n  var body: some View {\n", "\\", "\n  }\n}\n")},
    {"backslashes in a type", run("struct S {\n", "\\", "\n}\n")},
    {"$ in a type", run("struct S {\n", "$", "\n}\n")},
    {"@ in a function", run("func f() {\n", "@", "\n}\n")},
    {"throw in a function", run("func f() {\n", "throw ", "\n}\n")},
    {"commas in a call", run("func f() {\n  print(", ",", ")\n}\n")},
    {"commas in a condition", run("func f() {\n  if ", ",", " {}\n}\n")},
    {"commas after let", run("func f() {\n  let y = ", ",", "\n}\n")},
    {"cases in a switch", run("func f(x: Int) {\n  switch x {\n", "case\n", "  }\n}\n")},
};

std::uintmax_t folderBytes(const fs::path& folder) {
  std::uintmax_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) total += entry.file_size();
  return total;
}

// The copies of values the Kotlin below folder makes where it runs.
std::size_t valueCopies(const fs::path& folder) {
  constexpr std::string_view copy = "valueCopy(";
  std::size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".kt" ||
        entry.path().filename() == "SwiftStdlib.kt" || entry.path().filename() == "SwiftUI.kt") {
      continue;
    }
    const std::string text = files::readFile(entry.path());
    for (std::size_t at = text.find(copy); at != std::string::npos; at = text.find(copy, at + copy.size())) ++count;
  }
  return count;
}

// A project of one Swift file with this text, and the folder it converts to.
struct OneFileProject {
  fs::path project;
  fs::path output;
  OneFileProject(const fs::path& root, const std::string& name, const std::string& swift)
      : project(root / name), output(root / (name + "-Android")) {
    files::writeFile(project / "App.xcodeproj/project.pbxproj",
                     "PRODUCT_BUNDLE_IDENTIFIER = com.example.app;\nPRODUCT_NAME = App;\n");
    files::writeFile(project / "App.swift", swift);
  }
  ~OneFileProject() {
    fs::remove_all(project);
    fs::remove_all(output);
  }
  void convert() const { TovraneConverter().convert(project, output, {}, nullptr); }
};

// Only the conversion is timed: the project is written before, and what it
// wrote is measured and removed after.
void costPerByte(benchmark::State& state, const Family& family) {
  static const ScratchFolder scratch;
  static const std::uintmax_t emptyFile = [] {
    const OneFileProject empty(scratch.root, "Empty", "");
    empty.convert();
    return folderBytes(empty.output);
  }();
  const std::string swift = family.source(static_cast<std::size_t>(state.range(0)));
  const OneFileProject project(scratch.root, "Family", swift);
  for (auto _ : state) project.convert();
  const std::uintmax_t written = folderBytes(project.output);
  const auto lines = static_cast<double>(std::count(swift.begin(), swift.end(), '\n'));
  state.counters["copies/kLine"] = static_cast<double>(valueCopies(project.output)) * 1000.0 / lines;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * swift.size()));
  state.counters["outBytes/swiftByte"] =
      static_cast<double>(written - std::min(written, emptyFile)) / static_cast<double>(swift.size());
  state.counters["peakMiB"] = peakMiB();
}

const bool registered = [] {
  for (const Family& family : families)
    benchmark::RegisterBenchmark((std::string("costPerByte/") + family.name).c_str(), costPerByte, family)
        ->Arg(1 << 20)
        ->Arg(4 << 20)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
  return true;
}();

}  // namespace
