// The everyday idioms of SwiftUI apps: each one's Kotlin must compile against
// the runtime and mean what the Swift means, or mark and count the place; no
// idiom may lose a declaration without a count.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/backend/Placeholders.hpp"
#include "core/support/Host.hpp"
#include "core/support/Process.hpp"
#include "tests/backend/IdiomHarness.hpp"
#include "tests/support/KeptDeclarations.hpp"
#include "tests/support/TempDir.hpp"

namespace tovrane {
namespace {

using testsupport::Idiom;

const std::vector<Idiom>& idioms() {
  static const std::vector<Idiom> table = {
      // Declarations: extensions, enumerations, protocols, classes, members.
      {.name = "enumExtensionMember",
       .swift = R"(enum Level { case low, high }
extension Level {
    var label: String { self == .low ? "niedrig" : "hoch" }
}
)",
       .kotlin = {"enum class Level", "val label: String"},
       .probe = R"(fun probe() { check(Level.high.label == "hoch") })"},
      // Static members and initializers that extensions give platform types
      // live where Kotlin looks them up through the type's name.
      {.name = "platformTypeStatics",
       .swift = R"swift(import SwiftUI
extension Color {
    static let brand = Color(red: 0.1, green: 0.2, blue: 0.5)
    static var shade: Color { Color.brand.opacity(0.5) }
    static func gray(_ level: Double) -> Color { Color(white: level) }
    init(level: Double) {
        let clamped = level > 1 ? 1.0 : level
        self.init(red: clamped, green: clamped, blue: clamped)
    }
}
extension Font {
    static let banner = Font.system(size: 30)
}
extension String {
    static let greeting = "Hallo"
    static var visits = 0
}
extension Int {
    static func doubled(_ value: Int) -> Int { value * 2 }
}
extension CGFloat {
    static let gap: CGFloat = 8
}
extension Date {
    static let launch = Date()
}
struct Swatch: View {
    var body: some View {
        VStack {
            Rectangle().fill(Color.brand)
            Text(String.greeting).font(.banner).foregroundColor(.brand)
        }
    }
}
)swift",
       .kotlin = {"val androidx.compose.ui.graphics.Color.Companion.brand: Color by lazy {", "fun androidx.compose.ui.graphics.Color.Companion.gray(", "fun Color(level: Double): Color {",
                  "var String.Companion.visits: Int by mutableStateOf(0"},
       .probe = R"(fun probe() {
    check(Color.brand == Color(red = 0.1, green = 0.2, blue = 0.5))
    check(Color.shade == Color.brand.opacity(0.5))
    check(Color.gray(0.5) == Color(white = 0.5))
    check(Color(level = 2.0) == Color(red = 1.0, green = 1.0, blue = 1.0))
    check(Font.banner.size == 30.0)
    check(String.greeting == "Hallo")
    String.visits += 1
    check(String.visits == 1)
    check(Int.doubled(21) == 42)
    check(CGFloat.gap == 8.0)
    check(Date.launch === Date.launch)
}
@Composable fun show() { Swatch() })"},
      {.name = "platformViewInit",
       .swift = R"swift(import SwiftUI
extension Label where Title == Text, Icon == Image {
    init(_ title: String, symbol: String) {
        self.init(title, systemImage: symbol)
    }
}
extension Text {
    init(count: Int) {
        self.init("\(count) Stück")
    }
}
struct Badge: View {
    var body: some View {
        VStack {
            Label("Favorit", symbol: "star")
            Text(count: 3)
        }
    }
}
)swift",
       .kotlin = {"fun Label(title: String, symbol: String, mod: Mod = Mod())", "Label(\"Favorit\", symbol = \"star\"",
                  "fun Text(count: Int, mod: Mod = Mod())", "Text(count = 3"},
       .probe = R"(@Composable fun show() { Badge() })"},
      // What a static member or initializer of an extension cannot be in
      // Kotlin is counted, never dropped: a type without a companion object.
      {.name = "platformTypeWithoutCompanion",
       .swift = R"swift(import Foundation
extension DateFormatter {
    static let short = DateFormatter()
}
)swift",
       .kotlin = {"// tovrane: nicht \xC3\xBC" "bersetzt (static let DateFormatter.short):"},
       .places = 1},
      {.name = "moduleTypeExtension",
       .swift = R"swift(struct Point { var x: Int; var y: Int }
extension Point {
    static let origin = Point(x: 0, y: 0)
    static func diagonal(_ n: Int) -> Point { Point(both: n) }
    init(both: Int) { self.init(x: both, y: both) }
}
)swift",
       .kotlin = {"data class Point(", "constructor(both: Int) : this("},
       .probe = R"(fun probe() {
    check(Point.origin == Point(x = 0, y = 0))
    check(Point.diagonal(2) == Point(both = 2))
    check(Point(both = 3).y == 3)
})"},
      // Members that Kotlin's Enum has itself are renamed, at the
      // declaration and every use.
      {.name = "enumMemberNamedLikeKotlinEnum",
       .swift = R"swift(enum Level: String, CaseIterable {
    case low, high
    var name: String { self == .low ? "niedrig" : "hoch" }
    var ordinal: Int { self == .low ? 1 : 2 }
    func describe() -> String { "\(name) \(ordinal)" }
}
struct Row {
    let level: Level
    var title: String { level.name }
    func rank(of other: Level) -> Int { other.ordinal }
}
struct Tag { var name: String }
func labels() -> [String] { Level.allCases.map { $0.name } }
struct LevelList: View {
    var body: some View {
        ForEach(Level.allCases, id: \.self) { level in
            Text(level.name)
        }
    }
}
)swift",
       .kotlin = {"val name_: String", "val ordinal_: Int", "it.name_", "var name: String"},
       .probe = R"(fun probe() {
    check(Level.low.name_ == "niedrig")
    check(Level.high.describe() == "hoch 2")
    check(Row(level = Level.high).title == "hoch")
    check(Row(level = Level.low).rank(Level.high) == 2)
    check(Level.low.name == "low")
    check(labels() == listOf("niedrig", "hoch"))
    check(Tag(name = "Etikett").name == "Etikett")
}
@Composable fun show() { LevelList() })"},
      // A protocol requirement with a default in an extension: one
      // declaration with the default as its body.
      {.name = "protocolDefault",
       .swift = R"swift(protocol Greeter {
    var name: String { get }
    var loud: Bool { get }
    func greet() -> String
}
extension Greeter {
    var loud: Bool { false }
    func greet() -> String { "Hallo, \(name)" }
}
struct Plain: Greeter { let name: String }
struct Custom: Greeter {
    let name: String
    var loud: Bool { true }
    func greet() -> String { "Servus, \(name)" }
}
)swift",
       .kotlin = {"interface Greeter", "override fun greet(): String"},
       .probe = R"(fun probe() {
    val plain: Greeter = Plain(name = "Ada")
    val custom: Greeter = Custom(name = "Bo")
    check(plain.greet() == "Hallo, Ada" && !plain.loud)
    check(custom.greet() == "Servus, Bo" && custom.loud)
})"},
      // Member type aliases, also nested, also from an extension: written
      // as what they name.
      {.name = "memberTypeAliases",
       .swift = R"swift(struct Game {
    typealias Score = Int
    typealias Board = [[Score]]
    struct Round {
        typealias Moves = [Score]
        var moves: Moves = []
    }
    var scores: [Score] = []
    var board: Board = []
    func total() -> Score { scores.reduce(0, +) }
}
extension Game {
    typealias Name = String
    func title(_ name: Name) -> Name { name + "!" }
}
func tally(_ scores: [Game.Score]) -> Game.Score { scores.count }
)swift",
       .kotlin = {"var scores: MutableList<Int>", "var board: MutableList<MutableList<Int>>", "fun title(name: String): String",
                  "fun tally(scores: MutableList<Int>): Int"},
       .probe = R"(fun probe() {
    val game = Game(scores = mutableListOf(1, 2))
    check(game.total() == 3)
    check(game.title("Runde") == "Runde!")
    check(Game_Round(moves = mutableListOf(3)).moves == listOf(3))
    check(tally(mutableListOf(4, 5)) == 2)
})"},
      // Subclasses: the superclass's initializer called from each
      // constructor, convenience initializers, inherited initializers, overrides.
      {.name = "classInheritance",
       .swift = R"swift(class Animal {
    let name: String
    init(name: String) { self.name = name }
    func speak() -> String { "..." }
}
class Dog: Animal {
    let tricks: Int
    init(tricks: Int) {
        self.tricks = tricks
        super.init(name: "Dog")
    }
    convenience init() { self.init(tricks: 0) }
    override func speak() -> String { "Wuff von \(name)" }
}
class Puppy: Dog {}
class Cat: Animal {
    override func speak() -> String { "Miau" }
}
class Watcher: NSObject {
    var seen = 0
    override init() {
        super.init()
        seen = 1
    }
}
)swift",
       .kotlin = {"open class Dog : Animal {", "constructor(tricks: Int) : super(name = \"Dog\")"},
       .probe = R"(fun probe() {
    check(Dog(tricks = 2).speak() == "Wuff von Dog")
    check(Dog().tricks == 0)
    check(Puppy(tricks = 1).name == "Dog")
    val cat: Animal = Cat(name = "Mia")
    check(cat.speak() == "Miau" && cat.name == "Mia")
    check(Watcher().seen == 1)
})"},
      // Subscripts become Kotlin's indexing operators; a deinitializer has
      // no Kotlin counterpart and is quoted and counted.
      {.name = "subscriptAndDeinit",
       .swift = R"swift(class Matrix {
    var cells: [Double] = [0, 0, 0, 0]
    let columns: Int
    init(columns: Int) { self.columns = columns }
    subscript(row: Int, column: Int) -> Double {
        get { cells[row * columns + column] }
        set { cells[row * columns + column] = newValue }
    }
    deinit { print("weg") }
}
struct Palette {
    var names: [String]
    subscript(index: Int) -> String { names[index % names.count] }
}
protocol Lookup {
    subscript(key: String) -> Int { get }
}
struct Table: Lookup {
    subscript(key: String) -> Int { key.count }
}
)swift",
       .kotlin = {"operator fun get(row: Int, column: Int): Double", "operator fun set(row: Int, column: Int, newValue: Double)",
                  "// tovrane: nicht \xC3\xBC" "bersetzt (deinit):", "override operator fun get(key: String): Int"},
       .probe = R"(fun probe() {
    val matrix = Matrix(columns = 2)
    matrix[1, 0] = 5.0
    check(matrix[1, 0] == 5.0)
    check(Palette(names = mutableListOf("a", "b"))[3] == "b")
    val table: Lookup = Table()
    check(table["abc"] == 3)
})",
       .places = 1},

      // Views: generic content, closures of views, init, environment.

      // Expressions and statements: implicit members, switch, optionals, locals.

      // The runtime: value types and library members that views use.
  };
  return table;
}

std::string described(const testsupport::ConvertedIdiom& converted) {
  std::string text;
  for (const std::string& warning : converted.warnings) text += "warning: " + warning + "\n";
  return text + converted.joined();
}

TEST(IdiomTable, EveryIdiomIsTranslatedOrItsPlacesCounted) {
  for (const Idiom& idiom : idioms()) {
    SCOPED_TRACE(idiom.name);
    const testsupport::ConvertedIdiom converted = testsupport::convertIdiom(idiom);
    const std::string kotlin = converted.joined();
    for (const char* fragment : idiom.kotlin) {
      EXPECT_NE(kotlin.find(fragment), std::string::npos) << "missing: " << fragment << "\n" << described(converted);
    }
    // What the summary counts is what the Kotlin marks, and what the idiom expects.
    EXPECT_EQ(converted.counted, idiom.places) << described(converted);
    EXPECT_EQ(placeholderPlaces(kotlin), idiom.places) << described(converted);
  }
}

TEST(IdiomTable, NoIdiomLosesADeclaration) {
  for (const Idiom& idiom : idioms()) {
    SCOPED_TRACE(idiom.name);
    const testsupport::ConvertedIdiom converted = testsupport::convertIdiom(idiom);
    // The file marks are comments: the Swift reads as one source.
    for (const std::string& lost : testsupport::lostDeclarations({idiom.swift}, converted.joined())) {
      ADD_FAILURE() << lost << "\n" << described(converted);
    }
  }
}

// Run by the Kotlin tests, which set TOVRANE_KOTLIN_CHECK to the compile
// check; the ordinary runs leave the compiler out.
TEST(IdiomTable, EveryIdiomCompilesWithTheKotlinCompiler) {
  const char* check = std::getenv("TOVRANE_KOTLIN_CHECK");
  if (check == nullptr) GTEST_SKIP() << "TOVRANE_KOTLIN_CHECK is not set";
  const testsupport::TempDir folder("tovrane-idioms");
  testsupport::writeIdiomSources(idioms(), folder.path());
  process::Spec spec{.program = "/bin/bash",
                     .arguments = {check, "--run", "idioms.IdiomMainKt", folder.path().string()},
                     .environment = Host::system().environment()};
  spec.input = process::Input::null;
  spec.timeout = std::chrono::minutes(30);
  const process::Result result = process::run(spec);
  EXPECT_TRUE(result.status == 0 && !result.signaled && !result.timedOut) << result.output;
}

}  // namespace
}  // namespace tovrane
