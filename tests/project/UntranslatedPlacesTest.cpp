// What a conversion tells about the Swift it could not translate, where
// runs of stray pieces are folded into one node each: the summary, the
// report, the coverage estimate and the placeholders in the Kotlin (which
// the repair and the app count) all count the pieces a node stands for.
#include "core/backend/Placeholders.hpp"
#include "core/project/StagedConversion.hpp"
#include "core/support/Files.hpp"
#include "core/support/Json.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

#include <string>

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
// raise the coverage above what they gave. (An array with empty elements is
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
    // Whether the Kotlin holds a placeholder for the run; an unsupported
    // declaration's is a comment, which the repair does not count.
    bool marked;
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
       4, 4, false},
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
       4, 4, true},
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
       4, 4, true},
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
       3, 3, true},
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
       4, 4, true},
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
       2, 2, true},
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
       6, 8, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.family);
    TempDir temp;
    const fs::path project = temp / "App";
    files::writeFile(project / "App.xcodeproj/project.pbxproj", "PRODUCT_BUNDLE_IDENTIFIER = com.example.app;\n");
    files::writeFile(project / row.path, row.swift);
    const fs::path output = temp / "Out";
    const ConversionResult result = convertIntoNewFolder(project, output, {}, {});

    EXPECT_EQ(result.unsupportedCount, row.pieces);
    const auto ir = json::tryParse(files::readFile(output / ".tovrane/ir.json"));
    ASSERT_TRUE(ir);
    EXPECT_EQ(piecesIn(*ir), row.pieces);
    EXPECT_EQ(result.coverage, coverageEstimate(result.swiftLines, row.pieces));
    EXPECT_LE(result.coverage, coverageEstimate(result.swiftLines, row.beforeFolding));

    const std::string report = files::readFile(output / "TOVRANE_BERICHT.md");
    EXPECT_NE(report.find("\n| Nicht \xC3\xBC" "bersetzte Stellen | " + std::to_string(row.pieces) + " |\n"),
              std::string::npos)
        << report;
    const std::string percent = std::to_string(static_cast<int>(result.coverage * 100));
    EXPECT_NE(report.find("\n| Gesch\xC3\xA4tzte Abdeckung | " + percent + " % |\n"), std::string::npos) << report;

    const fs::path kotlin =
        output / "app/src/main/java/com/example/app" / fs::path(row.path).replace_extension(".kt");
    EXPECT_EQ(placeholderPlaces(files::readFile(kotlin)), row.marked ? row.pieces : 0);
  }
}

}  // namespace
}  // namespace tovrane
