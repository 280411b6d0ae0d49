// One change of the project history against the size of its file. Every
// change (here an AI result stored for one record) is merged into the file
// under the folder's lock on the UI thread, so it must stay well under a
// second however many conversions the history holds.
//
// Rows: conversions in the history, each having made no warnings or about
// 1 MiB of them (a large project that converted badly). The history keeps
// the warnings of the newest within its budget; the older records have
// given theirs up, as the budget leaves them. Reports the file's size and
// the bytes of it merged and written per second.
#include "app/state/ProjectStore.hpp"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace tovrane;
using namespace tovrane::app;

class StillClock final : public app::Clock {
 public:
  QDateTime now() const override { return QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC); }
};

// Conversions whose warnings a heavy history still keeps: more than its budget takes.
constexpr int warnedConversions = 8;

std::vector<ConversionWarning> warningsOf(int project, std::size_t bytes) {
  std::vector<ConversionWarning> warnings;
  std::size_t made = 0;
  for (int i = 0; made < bytes; ++i) {
    ConversionWarning warning{
        .file = "Sources/Screens/Screen" + std::to_string(i % 40) + ".swift",
        .message = "Unbekannter View 'ChartView" + std::to_string(i) + "' (Platzhalter eingefügt)",
        .source = "ChartView(values: model.values" + std::to_string(project) +
                  ", style: .stacked).chartLegend(.hidden).padding(.horizontal, 12)",
    };
    made += listedSize(warning);
    warnings.push_back(std::move(warning));
  }
  return warnings;
}

void changeOneRecord(benchmark::State& state) {
  const int conversions = static_cast<int>(state.range(0));
  const std::size_t warningBytes = static_cast<std::size_t>(state.range(1)) << 10;
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
  StillClock clock;
  RandomUuidSource uuids;
  {
    std::vector<ProjectRecord> records;
    for (int i = 0; i < conversions; ++i) {
      ProjectRecord record{
          .id = uuids.next(),
          .name = QStringLiteral("Project %1").arg(i),
          .inputPath = QStringLiteral("/home/someone/Projects/Project%1").arg(i),
          .outputPath = QStringLiteral("/home/someone/Projects/Project%1-Android").arg(i),
          .date = clock.now(),
          .swiftFiles = 120,
          .swiftLines = 24000,
          .kotlinFiles = 121,
          .coverage = 0.8,
      };
      if (warningBytes > 0 && i < warnedConversions) {
        record.warnings = warningsOf(i, warningBytes);
      } else if (warningBytes > 0) {
        record.warningsLeftOut = 5000;
      }
      records.push_back(std::move(record));
    }
    // Stored as one change, within the budget.
    ProjectStore store(clock, uuids);
    store.setProjects(std::move(records));
    store.save();
  }
  ProjectStore store(clock, uuids);
  const QUuid id = store.projects().at(store.projects().size() / 2).id;
  int round = 0;
  for (auto _ : state) {
    store.updateAI(id, ProjectRecord::AIRecord{.date = clock.now(), .backend = QStringLiteral("Claude-Abo"),
                                               .remaining = ++round});
  }
  const auto bytes = static_cast<double>(std::filesystem::file_size(
      QDir(home.path()).filePath(QStringLiteral("TovraneAndroid/projekte.json")).toStdString()));
  state.counters["file KiB"] = bytes / 1024;
  state.counters["bytes/s"] =
      benchmark::Counter(bytes * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(changeOneRecord)
    ->ArgNames({"conversions", "warnings KiB"})
    ->ArgsProduct({{10, 100, 300, 1000, 3000}, {0, 1024}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
