// What a conversion tells about the Swift it could not translate, where
// runs of stray pieces are folded into one node each: the summary, the
// report, the coverage estimate and the placeholders in the Kotlin (which
// the repair and the app count) all count the pieces a node stands for.
#include "core/backend/Placeholders.hpp"
#include "core/project/StagedConversion.hpp"
#include "core/repair/AIRepairer.hpp"
#include "core/support/Files.hpp"
#include "core/support/Json.hpp"
#include "core/support/Text.hpp"
#include "tests/support/BuildPaths.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace tovrane {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// The pieces of every unsupported node in the IR as written to ir.json.
long long piecesIn(const json::Json& value) {
  long long sum = 0;
  if (value.is_object()) {
    for (const auto& [key, child] : value.items()) {
      if (key == "unsupported" && child.is_object()) sum += child.value("pieces", 1);
      sum += piecesIn(child);
    }
  } else if (value.is_array()) {
    for (const json::Json& child : value) sum += piecesIn(child);
  }
  return sum;
}

// One file per family of folded runs, its run the only untranslated Swift.
// The places counted before runs were folded are pinned: folding must not
// raise the coverage above what they gave. The Kotlin names every piece,
// where the app and the repair count them, also where a declaration is only
// quoted as a comment. (An array with empty elements is
// left out: before, its commas were counted twice, as empty elements and as
// text the parser set aside.)
TEST(UntranslatedPlaces, AFoldedRunCountsEveryPieceItStandsFor) {
  const struct Row {
    const char* family;
    const char* path;
    const char* swift;
    // The pieces of the run, as its warning names them.
    int pieces;
    // The places the converter counted in the file before runs were folded.
    int beforeFolding;
    // The place of a construct that holds the run and is written as one
    // placeholder with it (a view the backend does not know).
    int holder = 0;
  } rows[] = {
      {"top level: a run of statements in main.swift", "main.swift",
       R"swift(import Foundation

struct Greeter {
    let name: String
    func greeting() -> String { "Hallo, \(name)" }
}

func total(_ values: [Int]) -> Int {
    var sum = 0
    for value in values {
        sum += value
    }
    return sum
}

let greeter = Greeter(name: "Welt")
print(greeter.greeting())
print(total([1, 2, 3]))
print("fertig")
print(greeter.name)
)swift",
       4, 4},
      {"function bodies", "Counter.swift",
       R"swift(struct Counter {
    var count = 0

    mutating func increment() {
        count += 1
    }

    mutating func reset() {
        #
        #
        #
        #
        count = 0
    }

    func doubled() -> Int {
        count * 2
    }
}
)swift",
       4, 4},
      {"view bodies", "ContentView.swift",
       R"swift(import SwiftUI

struct ContentView: View {
    @State private var name = ""
    @State private var count = 0

    var body: some View {
        VStack {
            Text("Name")
            TextField("Name", text: $name)
            $ $ $ $
            Text(name)
            Button("Mehr") {
                count += 1
            }
            Text("\(count)")
        }
        .padding()
    }
}
)swift",
       4, 4},
      {"list elements: arguments with nothing written", "Report.swift",
       R"swift(struct Report {
    let title: String
    let pages: Int

    func show(from first: Int, to last: Int) {
        print(title, , , , first)
        print(last)
    }

    func summary() -> String {
        "\(title): \(pages)"
    }
}
)swift",
       3, 3},
      {"conditions with nothing written", "Check.swift",
       R"swift(struct Check {
    let a = true
    let b = false
    let limit = 10

    func both() -> Bool {
        if a, , , , , b {
            return true
        }
        return false
    }

    func either() -> Bool {
        a || b
    }

    func below(_ value: Int) -> Bool {
        value < limit
    }
}
)swift",
       4, 4},
      {"switch cases without a body", "Weekday.swift",
       R"swift(enum Weekday {
    case monday, tuesday, sunday

    var isWeekend: Bool {
        switch self {
        case .sunday:
            return true
        case
        case
        default:
            return false
        }
    }

    var short: String {
        self == .monday ? "Mo" : "?"
    }
}
)swift",
       2, 2},
      {"Objective-C pasted between Swift declarations", "Store.swift",
       R"swift(import Foundation

struct Recipe {
    let title: String
}

@implementation RecipeStore
- (void)addRecipe:(Recipe *)recipe {
    [self.recipes addObject:recipe];
}
@end

final class Store {
    var recipes: [Recipe] = []

    func add(_ recipe: Recipe) {
        recipes.append(recipe)
    }

    func titles() -> [String] {
        recipes.map { $0.title }
    }
}
)swift",
       6, 8},
      // The operator function (of another left operand than its type) is
      // quoted as a comment block, the case after the default noted in it:
      // each is a place of its own.
      {"a case after the default in an operator function", "Vector.swift",
       R"swift(struct Vector {
    var x = 0.0

    static func * (lhs: Double, rhs: Vector) -> Vector {
        switch lhs {
        default:
            return rhs
        case 0:
            #
            #
            return rhs
        }
    }
}
)swift",
       2, 2, 2},
      {"a view the backend does not support", "Meter.swift",
       R"swift(import SwiftUI

struct Meter: View {
    let value: Double

    var body: some View {
        GeometryReader { proxy in
            #
            #
            #
            Text("\(value)")
                .frame(width: proxy.size.width)
        }
        .padding()
    }
}
)swift",
       3, 3, 1},
      {"a view the backend does not know", "Chart.swift",
       R"swift(import SwiftUI

struct Chart: View {
    let values: [Double]

    var body: some View {
        Sparkline(values: values) {
            $ $ $ $
            Text("Verlauf")
        }
    }
}
)swift",
       4, 4, 1},
      {"the modifiers of a view expression the backend does not know", "Board.swift",
       R"swift(import SwiftUI

struct Board: View {
    let views: [Text]

    var body: some View {
        views[0]
            .padding()
            .onAppear {
                #
                #
                #
                #
                #
            }
    }
}
)swift",
       5, 5, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.family);
    TempDir temp;
    const fs::path project = temp / "App";
    files::writeFile(project / "App.xcodeproj/project.pbxproj", "PRODUCT_BUNDLE_IDENTIFIER = com.example.app;\n");
    files::writeFile(project / row.path, row.swift);
    const fs::path output = temp / "Out";
    const ConversionResult result = convertIntoNewFolder(project, output, {}, {});
    const fs::path package = output / "app/src/main/java/com/example/app";
    // The activity's placeholder stands where no view is its entry.
    const int places = row.pieces + row.holder + placeholderPlaces(files::readFile(package / "MainActivity.kt"));

    EXPECT_EQ(result.unsupportedCount, places);
    const auto ir = json::tryParse(files::readFile(output / ".tovrane/ir.json"));
    ASSERT_TRUE(ir);
    EXPECT_EQ(piecesIn(*ir), row.pieces);
    EXPECT_EQ(result.coverage, coverageEstimate(result.swiftLines, places));
    EXPECT_LE(result.coverage, coverageEstimate(result.swiftLines, places - row.pieces + row.beforeFolding));

    const std::string report = files::readFile(output / "TOVRANE_BERICHT.md");
    EXPECT_NE(report.find("\n| Nicht \xC3\xBC" "bersetzte Stellen | " + std::to_string(places) + " |\n"),
              std::string::npos)
        << report;
    const std::string percent = std::to_string(static_cast<int>(result.coverage * 100));
    EXPECT_NE(report.find("\n| Gesch\xC3\xA4tzte Abdeckung | " + percent + " % |\n"), std::string::npos) << report;

    EXPECT_EQ(placeholderPlaces(files::readFile(package / fs::path(row.path).replace_extension(".kt"))),
              row.pieces + row.holder);
  }
}

// What one conversion says of the Swift it could not translate, in each of
// the places that say it.
struct Figures {
  ConversionResult result;
  long long irPieces = 0;
  std::string report;
  // The placeholders and notes in the Kotlin, counted as the app and the
  // repair count them.
  int marked = 0;
  json::Json warningsList;
};

Figures convertAndRead(const fs::path& project, const fs::path& output) {
  Figures figures;
  figures.result = convertIntoNewFolder(project, output, {}, {});
  const auto ir = json::tryParse(files::readFile(output / ".tovrane/ir.json"));
  figures.irPieces = ir ? piecesIn(*ir) : -1;
  figures.report = files::readFile(output / "TOVRANE_BERICHT.md");
  figures.marked = AIRepairer::countPlaceholders(output / "app/src/main/java" /
                                                 text::replaceAll(figures.result.packageName, ".", "/"));
  figures.warningsList = json::tryParse(files::readFile(output / ".tovrane/warnings.json")).value_or(json::Json());
  return figures;
}

// Every figure tells the same count: the summary's.
void expectAgreement(const Figures& figures) {
  const ConversionResult& result = figures.result;
  EXPECT_EQ(figures.marked, result.unsupportedCount);
  EXPECT_LE(figures.irPieces, result.unsupportedCount);
  EXPECT_NE(figures.report.find("\n| Nicht \xC3\xBC" "bersetzte Stellen | " + std::to_string(result.unsupportedCount) +
                                " |\n"),
            std::string::npos);
  const std::string percent = std::to_string(static_cast<int>(result.coverage * 100));
  EXPECT_NE(figures.report.find("\n| Gesch\xC3\xA4tzte Abdeckung | " + percent + " % |\n"), std::string::npos);
  ASSERT_TRUE(figures.warningsList.is_array());
  ASSERT_EQ(figures.warningsList.size(), result.warnings.size());
  for (std::size_t i = 0; i < result.warnings.size(); ++i) {
    EXPECT_EQ(figures.warningsList[i].value("message", ""), result.warnings[i].message);
    EXPECT_EQ(figures.warningsList[i].value("file", ""), result.warnings[i].file.str());
  }
}

// Without a view to show, the activity holds a placeholder: the summary
// counts it as the app does.
TEST(UntranslatedPlaces, TheActivityWithoutAnEntryIsCountedEverywhere) {
  TempDir temp;
  const fs::path project = temp / "Model";
  files::writeFile(project / "Model.xcodeproj/project.pbxproj", "PRODUCT_BUNDLE_IDENTIFIER = com.example.model;\n");
  files::writeFile(project / "Item.swift", "struct Item {\n    let name: String\n}\n");
  const Figures figures = convertAndRead(project, temp / "Out");
  expectAgreement(figures);
  EXPECT_EQ(figures.result.unsupportedCount, 1);
}

// Wherever a run of stray lines lands in a real app, inside whatever the
// Kotlin leaves out or writes as one placeholder (a view it does not
// support or know, the modifiers of a view expression it does not know, a
// dropped modifier, a preview, the arguments of an unknown call, a switch
// case after the default),
// each piece it adds to the IR is counted, the coverage does not rise, and
// the summary, the report, ir.json, warnings.json and the placeholders in the
// Kotlin agree. The positions are a fixed sample over every line of every
// example's Swift files (400 in all, however many examples there are, so
// that the sweep's time does not grow with them), and one over a project of
// such views, whose content and modifiers take several lines.
TEST(UntranslatedPlaces, AStrayRunAnywhereInTheExamplesIsCountedEverywhere) {
  const std::vector<std::vector<std::string>> shapes = {
      {"@implementation Pasted", "- (void)add:(id)item {", "    [self.items addObject:item];", "}", "@end"},
      {"#", "#", "#", "#"},
      {"$ $ $", "$ $", "$"},
      {"case", "case", "case"},
      {"case .a:", "default:"},
      {"case (let a, let b):", "case let x where x > 0:", "let .loaded(value) = state", "case let .loaded(value):"},
  };
  struct Position {
    std::string project;
    fs::path swift;  // relative to the project's folder
    std::size_t line;
    const std::vector<std::string>* shape;
  };
  std::map<std::string, fs::path> projects = {
      {"Gauges", fs::path(testsupport::sourceDir) / "tests/project/fixtures/Gauges"},
  };
  std::vector<std::string> examples;
  for (const fs::path& folder : files::listChildren(fs::path(testsupport::sourceDir) / "examples")) {
    if (!fs::is_directory(folder)) continue;
    examples.push_back(folder.filename().string());
    projects.emplace(examples.back(), folder);
  }
  std::sort(examples.begin(), examples.end());
  ASSERT_GE(examples.size(), 3u);
  // A fixed sample of every line and shape of the projects: the same on
  // every run and every machine.
  std::mt19937 random(60);
  const auto sample = [&](const std::vector<std::string>& names, std::size_t size) {
    std::vector<Position> positions;
    for (const std::string& name : names) {
      const fs::path& folder = projects.at(name);
      std::vector<fs::path> sources;
      for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".swift") sources.push_back(fs::relative(entry.path(), folder));
      std::sort(sources.begin(), sources.end());
      for (const fs::path& swift : sources) {
        const std::string text = files::readFile(folder / swift);
        const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        for (std::size_t line = 0; line <= lines; ++line)
          for (const std::vector<std::string>& shape : shapes) positions.push_back({name, swift, line, &shape});
      }
    }
    std::shuffle(positions.begin(), positions.end(), random);
    positions.resize(std::min<std::size_t>(positions.size(), size));
    return positions;
  };
  std::vector<Position> positions = sample(examples, 400);
  const std::vector<Position> views = sample({"Gauges"}, 150);
  positions.insert(positions.end(), views.begin(), views.end());

  TempDir temp;
  std::map<std::string, Figures> baselines;
  for (const auto& [name, folder] : projects) {
    fs::copy(folder, temp / name, fs::copy_options::recursive);
    SCOPED_TRACE(name);
    baselines[name] = convertAndRead(temp / name, temp / (name + "-Android"));
    expectAgreement(baselines[name]);
  }
  int run = 0;
  for (const Position& position : positions) {
    const std::vector<std::string>& shape = *position.shape;
    SCOPED_TRACE(position.project + "/" + position.swift.string() + ", after line " + std::to_string(position.line) +
                 ": " + shape.front());
    const fs::path file = temp / position.project / position.swift;
    const std::string original = files::readFile(file);
    std::size_t at = 0;
    for (std::size_t line = 0; line < position.line; ++line) at = original.find('\n', at) + 1;
    std::string inserted = original.substr(0, at);
    for (const std::string& line : shape) inserted += line + "\n";
    inserted += original.substr(at);
    files::writeFile(file, inserted);

    const fs::path output = temp / ("Out-" + std::to_string(run++));
    const Figures figures = convertAndRead(temp / position.project, output);
    files::writeFile(file, original);
    fs::remove_all(output);

    const Figures& baseline = baselines[position.project];
    expectAgreement(figures);
    // Every piece in ir.json is counted (expectAgreement), and the count
    // rises by the pieces the run adds there, or at least by one where the
    // run is set aside as skipped source instead: a run never takes the
    // place of a place counted before. The coverage does not rise.
    const long long added = figures.irPieces - baseline.irPieces;
    EXPECT_GE(figures.result.unsupportedCount, baseline.result.unsupportedCount + std::max(added, 1LL));
    EXPECT_LE(figures.result.coverage, baseline.result.coverage);
  }
}

}  // namespace
}  // namespace tovrane
