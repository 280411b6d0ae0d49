// Swift programs of our own, each with the lines Swift prints: converted
// as the converter converts them, compiled with the runtime, run on the JVM
// and compared line by line. A row states what Swift prints, never what the
// Kotlin printed once. Each program's `run()` is its entry.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/backend/KotlinStringLiteral.hpp"
#include "core/support/Text.hpp"
#include "tests/backend/IdiomHarness.hpp"
#include "tests/support/TempDir.hpp"

namespace tovrane {
namespace {

struct Program {
  const char* name;
  const char* swift;
  // What Swift prints, one line each.
  std::vector<const char*> printed;
};

const std::vector<Program>& programs() {
  static const std::vector<Program> table = {
      // --- Numbers: a literal is of the type its place expects.
      {.name = "literalsUnderDouble",
       .swift = R"swift(struct Item { var price: Double }
func half(_ x: Double) -> Double { x }
func run() {
    let ratio: Double = 3 / 4
    print(ratio)
    print(half(7 / 2))
    let items = [Item(price: 1.5), Item(price: 2)]
    let total = items.reduce(0) { $0 + $1.price }
    print(total)
    let average = Double(5) / 2
    print(average)
    var speed: CGFloat = 10
    speed = speed / 4
    print(speed)
    let whole = 7 / 2
    print(whole)
    let mixed = 1 + 2.5
    print(mixed)
    let scale = [1.0, 2, 3]
    print(scale[1] / 4)
}
)swift",
       .printed = {"0.75", "3.5", "3.5", "2.5", "2.5", "3", "3.5", "0.5"}},
      {.name = "literalsInComparisonsAndDefaults",
       .swift = R"swift(func run() {
    let x = 0.5
    print(x == 0.5, x > 0)
    let missing: Double? = nil
    print((missing ?? 1) / 4)
    let value = 2.0
    switch value {
    case 0...1: print("low")
    case 1...3: print("middle")
    default: print("high")
    }
    let counts = ["a": 1.5]
    print(counts["b", default: 1] / 2)
}
)swift",
       .printed = {"true true", "0.25", "middle", "0.5"}},

      // --- Copies: a struct, an array, a dictionary or a set stored in a
      // place of its own is a value of its own there.
      {.name = "copiesOfArrays",
       .swift = R"swift(func run() {
    var a = [1, 2, 3]
    var b = a
    b.append(4)
    print(a.count, b.count)
    var board = [0, 0, 0]
    let before = board
    board[0] = 1
    print(before == board, before[0])
    var matrix = [[1, 2], [3, 4]]
    var first = matrix[0]
    first[0] = 9
    print(matrix[0][0], first[0])
    matrix[1][1] = 8
    print(matrix)
}
)swift",
       .printed = {"3 4", "false 0", "1 9", "[[1, 2], [3, 8]]"}},
      {.name = "copiesOfStructs",
       .swift = R"swift(struct Point { var x: Int; var y: Int }
struct Shape { var points: [Point] }
func run() {
    var p = Point(x: 1, y: 2)
    var q = p
    q.x = 5
    print(p.x, q.x)
    var shape = Shape(points: [p])
    var copy = shape
    copy.points[0].y = 7
    print(shape.points[0].y, copy.points[0].y)
    let points = [Point(x: 0, y: 0), Point(x: 1, y: 1)]
    for var point in points {
        point.x += 10
    }
    print(points[0].x)
    var byName = ["a": Point(x: 1, y: 1)]
    var taken = byName["a"]!
    taken.x = 3
    print(byName["a"]!.x, taken.x)
    p.y = 9
    shape.points.append(p)
    p.y = 0
    print(shape.points[1].y)
}
)swift",
       .printed = {"1 5", "2 7", "0", "1 3", "9"}},
      {.name = "arrayRepeatingMakesEveryElementItsOwn",
       .swift = R"swift(struct Tile { var mark = 0 }
func run() {
    var tiles = Array(repeating: Tile(), count: 3)
    tiles[1].mark = 5
    print(tiles[0].mark, tiles[1].mark, tiles[2].mark)
    var grid = Array(repeating: Array(repeating: 0, count: 2), count: 2)
    grid[0][0] = 5
    print(grid[1][0], grid[0][0])
    var rows = [[Int]](repeating: [], count: 2)
    rows[0].append(1)
    print(rows[1].count)
}
)swift",
       .printed = {"0 5 0", "0 5", "0"}},
      {.name = "classesShare",
       .swift = R"swift(class Box { var value = 0 }
struct Holder { var box: Box }
func run() {
    let a = Box()
    let b = a
    b.value = 3
    print(a.value)
    var h = Holder(box: a)
    let g = h
    h.box.value = 4
    print(g.box.value)
}
)swift",
       .printed = {"3", "4"}},
      {.name = "copiesThroughBindingsAndMembers",
       .swift = R"swift(struct Point { var x: Int }
class Base { var list = [1] }
class Sub: Base {}
func run() {
    let maybe: Point? = Point(x: 1)
    if case .some(var value) = maybe {
        value.x = 9
        print(value.x)
    }
    print(maybe!.x)
    if var found = maybe {
        found.x = 4
        print(found.x)
    }
    print(maybe!.x)
    let sub = Sub()
    var list = sub.list
    list.append(2)
    print(sub.list.count, list.count)
}
)swift",
       .printed = {"9", "1", "4", "1", "1 2"}},
      {.name = "capturedValues",
       .swift = R"swift(func run() {
    var x = 1
    let f = { [x] in print(x) }
    x = 2
    f()
    var list = [1]
    let g = { [list] in print(list.count) }
    list.append(2)
    g()
}
)swift",
       .printed = {"1", "1"}},
      {.name = "copiesKeepWhatTheirStructIsMadeWith",
       .swift = R"swift(import Foundation
struct Tagged { let id = UUID(); var name: String }
func run() {
    let a = Tagged(name: "a")
    var b = a
    b.name = "b"
    print(a.id == b.id, a.name, b.name)
}
)swift",
       .printed = {"true a b"}},

      // --- Equality and hashing of structs: over every stored property.
      {.name = "structEqualityAndHashing",
       .swift = R"swift(import Foundation
struct Profile: Equatable {
    var name: String
    var age: Int
    init(name: String) {
        self.name = name
        self.age = 0
    }
}
struct Tag: Hashable {
    let id = UUID()
    var name: String
}
func run() {
    let profile = Profile(name: "Ada")
    var edited = profile
    print(edited == profile)
    edited.age = 1
    print(edited == profile)
    let one = Tag(name: "x")
    let two = Tag(name: "x")
    print(one == two, one == one)
    let tags: Set<Tag> = [one, two, one]
    print(tags.count)
}
)swift",
       .printed = {"true", "false", "false true", "2"}},

      // --- Enumerations, generics, protocols.
      {.name = "enumerationMutatingSelf",
       .swift = R"swift(enum Light {
    case on, off
    mutating func toggle() { self = self == .on ? .off : .on }
}
func run() {
    var light = Light.on
    light.toggle()
    print(light)
    light.toggle()
    print(light)
}
)swift",
       .printed = {"off", "on"}},
      {.name = "genericsWrittenAndInferred",
       .swift = R"swift(struct Stack<T> {
    var items: [T] = []
    mutating func push(_ item: T) { items.append(item) }
}
enum Load<T> {
    case idle
    case done(T)
}
func first<T>(_ items: [T]) -> T? { items.first }
func run() {
    var stack = Stack<String>()
    stack.push("a")
    stack.push("b")
    print(stack.items)
    var load: Load<Int> = .idle
    if case .idle = load { print("idle") }
    load = .done(3)
    if case .done(let value) = load { print(value) }
    print(first([4, 5]) ?? 0)
}
)swift",
       .printed = {"[\"a\", \"b\"]", "idle", "3", "4"}},
      {.name = "protocolDefaultsAndImplicitMembers",
       .swift = R"swift(protocol Greeting { func hello() -> String }
extension Greeting { func hello() -> String { "hello" } }
struct English: Greeting {}
struct German: Greeting { func hello() -> String { "hallo" } }
enum Size { case small, large }
func show(_ size: Size) { print(size) }
func run() {
    print(English().hello(), German().hello())
    let greetings: [Greeting] = [English(), German()]
    print(greetings.map { $0.hello() })
    let compact = true
    show(compact ? .small : .large)
}
)swift",
       .printed = {"hello hallo", "[\"hello\", \"hallo\"]", "small"}},
      {.name = "inoutParameters",
       .swift = R"swift(struct Counter { var count = 0 }
func bump(_ value: inout Int) { value += 1 }
func grow(_ list: inout [Int]) { list.append(list.count) }
func reset(_ counter: inout Counter) { counter.count = 0 }
func run() {
    var n = 1
    bump(&n)
    bump(&n)
    print(n)
    var list = [0]
    grow(&list)
    print(list)
    var counter = Counter(count: 5)
    reset(&counter)
    print(counter.count)
    var counters = [Counter(count: 2)]
    bump(&counters[0].count)
    print(counters[0].count)
}
)swift",
       .printed = {"3", "[0, 1]", "0", "3"}},
      {.name = "tuples",
       .swift = R"swift(func bounds(_ values: [Int]) -> (min: Int, max: Int) {
    (values.min() ?? 0, values.max() ?? 0)
}
func describe(_ point: (Int, Int)) -> String {
    switch point {
    case (0, 0): return "origin"
    case (let x, 0): return "x axis at \(x)"
    case (0, _): return "y axis"
    default: return "elsewhere"
    }
}
func run() {
    let pair = (name: "a", score: 3)
    print(pair.name, pair.score)
    let range = bounds([4, 1, 9])
    print(range.min, range.max)
    print(describe((0, 0)), describe((2, 0)), describe((0, 5)), describe((1, 1)))
}
)swift",
       .printed = {"a 3", "1 9", "origin x axis at 2 y axis elsewhere"}},
      {.name = "dictionariesThroughOptionals",
       .swift = R"swift(func run() {
    var stock = ["apples": 3]
    stock["apples"]! -= 1
    print(stock["apples"] ?? 0)
    let table: [String: [String: Int]] = ["a": ["b": 1]]
    print(table["a"]?["b", default: 5] ?? 0)
    print(table["a"]?["c", default: 5] ?? 0)
    print(table["x"]?["b", default: 5] ?? 0)
}
)swift",
       .printed = {"2", "1", "5", "0"}},
      {.name = "membersThroughSelfAndSuper",
       .swift = R"swift(class Animal {
    func sound() -> String { "..." }
}
class Dog: Animal {
    override func sound() -> String { "woof after " + super.sound() }
}
struct Limits {
    static let maximum = 3
    func clamp(_ value: Int) -> Int { min(value, Self.maximum) }
}
func run() {
    print(Dog().sound())
    print(Limits().clamp(7))
}
)swift",
       .printed = {"woof after ...", "3"}},
      {.name = "closuresTypedByTheirCallee",
       .swift = R"swift(func run() {
    let letters = "ABC".map { String($0) }
    print(letters)
    print([3, 1, 2].sorted { $0 > $1 })
    let prices = ["tea": 2.5, "cake": 4.0]
    let sum = prices.values.reduce(0, +)
    print(sum)
    let names = prices.keys.sorted()
    print(names)
}
)swift",
       .printed = {"[\"A\", \"B\", \"C\"]", "[3, 2, 1]", "6.5", "[\"cake\", \"tea\"]"}},

      // --- The library as the runtime carries it: ranges and their bounds,
      // static members named through their type, dictionary entries,
      // Optional's own map, strings that grow, results.
      {.name = "rangesAndNumbers",
       .swift = R"swift(func span(_ bounds: ClosedRange<Int>) -> Int { bounds.upperBound - bounds.lowerBound }
func width(_ bounds: Range<Double>) -> Double { bounds.upperBound - bounds.lowerBound }
func run() {
    let closed = 1...5
    let open = 0..<5
    print(closed.upperBound, open.upperBound, span(2...7), open.count)
    print(width(0.5..<2), (0..<3).map { $0 * 2 }, closed.contains(5), open.contains(5))
    print(Int.zero, Double.nan.isNaN, Int64.max > 0, Double.pi > 3)
    let negative = -3
    print(16.0.squareRoot(), 7.5.truncatingRemainder(dividingBy: 2), negative.signum())
    let random = Double.random(in: 0.0..<1.0)
    print(random >= 0 && random < 1)
}
)swift",
       .printed = {"5 5 5 5", "1.5 [0, 2, 4] true false", "0 true true true", "4.0 1.5 -1", "true"}},
      {.name = "dictionaryEntriesAndOptionals",
       .swift = R"swift(func tenfold(_ entry: (key: String, value: Int)) -> Int { entry.value * 10 }
func run() {
    let scores = ["a": 3, "b": 1]
    let ranked: [(key: String, value: Int)] = scores.sorted { $0.value > $1.value }
    print(ranked.map { tenfold($0) }, ranked[0].key)
    let made = (key: "z", value: 9)
    print(tenfold(made), tenfold((key: "y", value: 1)), made.key)
    let counts = ["x", "y", "x"].reduce(into: [String: Int]()) { $0[$1, default: 0] += 1 }
    print(counts["x"] ?? 0, counts["y"] ?? 0)
    var merged = ["a": 1]
    merged.merge(["a": 2, "b": 3], uniquingKeysWith: { $0 + $1 })
    print(merged["a"] ?? 0, merged["b"] ?? 0)
    let maybe: Int? = 4
    let some: Int? = Optional.some(3)
    print(maybe.map { $0 * 2 } ?? 0, maybe.flatMap { $0 > 5 ? $0 : nil } ?? 0, some ?? 0)
}
)swift",
       .printed = {"[30, 10] a", "90 10 z", "2 1", "3 3", "8 0 3"}},
      {.name = "stringsAndResults",
       .swift = R"swift(struct Oops: Error {}
func outcome(_ result: Result<Int, Error>) -> Int { (try? result.get()) ?? -1 }
func run() {
    var text = "ab"
    text.append("c")
    text.append(Character("d"))
    print(text, text.count(where: { $0 == "a" }))
    print("a".caseInsensitiveCompare("B") == .orderedAscending, "b".caseInsensitiveCompare("B") == .orderedSame)
    print(outcome(.success(2)), outcome(.failure(Oops())), outcome(Result<Int, Error>.success(5)))
}
)swift",
       .printed = {"abcd 1", "true true", "2 -1 5"}},
      // --- Bodies of one expression return it as the declared type.
      {.name = "literalsInBodiesOfOneExpression",
       .swift = R"swift(func third() -> Double { 1 / 3 }
struct Gauge {
    var half: Double { 7 / 2 }
    static var doubled: Double { 8 * 2 }
    func pick(_ b: Bool) -> Double { b ? 1 / 2 : 3 }
}
func whole() -> Int { 7 / 2 }
func run() {
    print(third())
    print(Gauge().half, Gauge.doubled, Gauge().pick(true), Gauge().pick(false), whole())
}
)swift",
       .printed = {"0.3333333333333333", "3.5 16.0 0.5 3.0 3"}},
      // --- A capture list copies where the closure is made, also a
      // trailing closure.
      {.name = "captureListsOfTrailingClosures",
       .swift = R"swift(func later(_ body: @escaping () -> Void) -> () -> Void { body }
func adding(_ n: Int, _ body: @escaping (Int) -> Int) -> (Int) -> Int { body }
func run() {
    var count = 1
    let f = later { [count] in print(count) }
    let g = adding(2) { [count] x in x + count }
    count = 5
    f()
    print(g(10), count)
}
)swift",
       .printed = {"1", "11 5"}},
  };
  return table;
}

// The probe of a program: its run() with what it prints caught, compared
// with the lines Swift prints.
std::string probeOf(const Program& program) {
  std::vector<std::string> lines;
  for (const char* line : program.printed) lines.push_back(stringLiteral(line));
  return "fun probe() {\n"
         "    val printed = java.io.ByteArrayOutputStream()\n"
         "    val saved = System.out\n"
         "    System.setOut(java.io.PrintStream(printed, true, \"UTF-8\"))\n"
         "    try { run() } finally { System.setOut(saved) }\n"
         "    val lines = printed.toString(\"UTF-8\").removeSuffix(\"\\n\").split(\"\\n\")\n"
         "    val swift = listOf(" +
         text::join(lines, ", ") +
         ")\n"
         "    check(lines == swift) { \"prints\\n\" + lines.joinToString(\"\\n\") + \"\\nwhere Swift prints\\n\" + "
         "swift.joinToString(\"\\n\") }\n"
         "}\n";
}

std::vector<testsupport::Idiom> asIdioms(std::vector<std::string>& probes) {
  std::vector<testsupport::Idiom> idioms;
  probes.reserve(programs().size());
  for (const Program& program : programs()) probes.push_back(probeOf(program));
  for (std::size_t i = 0; i < programs().size(); ++i) {
    idioms.push_back(testsupport::Idiom{.name = programs()[i].name, .swift = programs()[i].swift, .kotlin = {},
                                        .probe = probes[i].c_str()});
  }
  return idioms;
}

// Nothing is left to the repair: a program that Swift types whole converts whole.
TEST(MeaningTable, EveryProgramConvertsWithoutUntranslatedPlaces) {
  for (const Program& program : programs()) {
    SCOPED_TRACE(program.name);
    const testsupport::ConvertedIdiom converted =
        testsupport::convertIdiom(testsupport::Idiom{.name = program.name, .swift = program.swift, .kotlin = {}});
    EXPECT_EQ(converted.counted, 0) << text::join(converted.warnings, "\n") << "\n" << converted.joined();
  }
}

// Run by the Kotlin tests, which set TOVRANE_KOTLIN_CHECK to the compile
// check; the ordinary runs leave the compiler out.
TEST(MeaningTable, EveryProgramPrintsWhatSwiftPrintsWithTheKotlinCompiler) {
  const char* check = std::getenv("TOVRANE_KOTLIN_CHECK");
  if (check == nullptr) GTEST_SKIP() << "TOVRANE_KOTLIN_CHECK is not set";
  const testsupport::TempDir folder("tovrane-meanings");
  std::vector<std::string> probes;
  testsupport::writeIdiomSources(asIdioms(probes), folder.path());
  EXPECT_TRUE(testsupport::kotlinChecks(check, folder.path(), true));
}

}  // namespace
}  // namespace tovrane
