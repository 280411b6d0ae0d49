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

// One row of the table: a Swift program and the output Swift gives for it. name labels the row in
// both tests, as the SCOPED_TRACE text during conversion and as the Idiom name handed to the
// harness. swift is a whole source whose free function run() the generated probe calls, so every
// row must define run(). printed holds raw C strings that the probe turns into Kotlin literals. A
// print with several arguments is one entry with its values joined by single spaces, as
// print(a.count, b.count) gives "3 4". Only the two date rows set locale; the others leave it
// nullptr.
struct Program {
  const char* name;
  const char* swift;
  // What Swift prints, one line each.
  std::vector<const char*> printed;
  // The language tag the program runs under, where what it prints depends on it.
  const char* locale = nullptr;
};

// A date's levels written by Swift's formatted(date:time:); the same program
// runs under two languages.
constexpr const char* dateLevels = R"swift(import Foundation
func run() {
    let calendar = Calendar.current
    let day = calendar.date(from: DateComponents(year: 2026, month: 12, day: 13, hour: 15, minute: 4, second: 5))!
    let early = calendar.date(from: DateComponents(year: 2026, month: 3, day: 4, hour: 9, minute: 7, second: 0))!
    print(day.formatted(date: .numeric, time: .omitted))
    print(early.formatted(date: .numeric, time: .omitted))
    print(day.formatted(date: .abbreviated, time: .omitted))
    print(day.formatted(date: .long, time: .omitted))
    print(day.formatted(date: .complete, time: .omitted))
    print(day.formatted(date: .omitted, time: .shortened))
    print(early.formatted(date: .omitted, time: .standard))
    print(day.formatted())
    print(early.formatted(date: .numeric, time: .shortened))
}
)swift";

// Gives the rows in one fixed order, which asIdioms relies on when it pairs programs()[i] with
// probes[i]. The vector is a function-local static, so C++ builds it on the first call even when
// threads race for it. Every later call returns a reference to the same object. Calling programs()
// again and again in a loop's condition and body, as asIdioms does, therefore rebuilds nothing,
// and the reference stays valid until the program ends, across both tests.
const std::vector<Program>& programs() {
  // Rows use designated initializers, which C++ accepts only in the order the fields are declared:
  // name, swift, printed, then locale. Each expected line is written exactly as Swift prints it,
  // never rounded or reformatted. For example, literalsUnderDouble expects "0.75" for `let ratio:
  // Double = 3 / 4`, where the literals take Double from the annotation, but "3" for `let whole =
  // 7 / 2`, where both stay Int. The two date rows share the dateLevels source and differ only in
  // printed and locale, so editing that source changes both expectations at once.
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
      // --- What a declaration or statement says beside its bare shape.
      {.name = "whatIsSaidBesideTheShape",
       .swift = R"swift(enum Oops: Error { case bad }
enum Parcel { case box(side: Int = 2) }
var calls = 0
func tick() -> Int { calls += 1; return calls }
func risky() throws -> Int { throw Oops.bad }
func scoped() throws -> Int {
    do {
        let v = try risky()
        return v
    }
}
func side(_ p: Parcel) -> Int {
    switch p {
    case .box(let n): return n
    }
}
func steps(_ n: Int) -> String {
    var r: [String] = []
    switch n {
    case 1:
        r.append("eins")
        fallthrough
    case 2:
        r.append("zwei")
        fallthrough
    case 3:
        r.append("drei")
    default:
        r.append("mehr")
    }
    return r.joined(separator: "+")
}
func run() {
    print(steps(1), steps(3), steps(9))
    let _ = tick()
    let _ = tick()
    print(calls)
    do {
        _ = try scoped()
        print("no")
    } catch {
        print("caught")
    }
    if #available(iOS 17, *) { print("new") } else { print("old") }
    if #unavailable(iOS 15) { print("old") } else { print("new") }
    print(side(.box()), side(.box(side: 5)))
}
)swift",
       .printed = {"eins+zwei+drei drei mehr", "2", "caught", "new", "new", "2 5"}},

      // --- Operator functions of a type: its == is the equality of every
      // search and set, its < the order of every sort and comparison.
      {.name = "operatorsOfTypes",
       .swift = R"swift(struct Position: Hashable {
    var row: Int
    var col: Int
    var note = ""
    static func == (a: Position, b: Position) -> Bool { a.row == b.row && a.col == b.col }
    func hash(into hasher: inout Hasher) {
        hasher.combine(row)
        hasher.combine(col)
    }
}
final class Player: Equatable {
    let id: Int
    var name: String
    init(id: Int, name: String) { self.id = id; self.name = name }
    static func == (l: Player, r: Player) -> Bool { l.id == r.id }
}
struct Score: Comparable {
    var points: Int
    var name: String
    static func < (lhs: Score, rhs: Score) -> Bool { lhs.points < rhs.points }
}
struct Vec {
    var x: Double
    var y: Double
    static func + (l: Vec, r: Vec) -> Vec { Vec(x: l.x + r.x, y: l.y + r.y) }
    static func * (l: Vec, k: Double) -> Vec { Vec(x: l.x * k, y: l.y * k) }
    static prefix func - (v: Vec) -> Vec { Vec(x: -v.x, y: -v.y) }
    static func += (l: inout Vec, r: Vec) { l = l + r }
}
func - (l: Vec, r: Vec) -> Vec { Vec(x: l.x - r.x, y: l.y - r.y) }
func run() {
    let cells = [Position(row: 1, col: 2, note: "a"), Position(row: 3, col: 4)]
    let selected = Position(row: 1, col: 2, note: "b")
    print(cells.contains(selected), cells.firstIndex(of: selected) ?? -1, selected == cells[0], selected != cells[1])
    var seen: Set<Position> = [cells[0]]
    seen.insert(selected)
    print(seen.count, seen.contains(Position(row: 1, col: 2, note: "c")), seen.first?.note ?? "")
    let counts = [selected: 5]
    print(counts[cells[0]] ?? 0)
    print(Player(id: 1, name: "a") == Player(id: 1, name: "b"), [Player(id: 2, name: "x")].contains(Player(id: 2, name: "y")))
    let scores = [Score(points: 3, name: "c"), Score(points: 1, name: "a"), Score(points: 2, name: "b")]
    print(scores.sorted().map { $0.name }, scores.max()?.name ?? "", scores.min()?.name ?? "")
    print(scores[0] > scores[1], scores[0] <= scores[1], scores[1] >= scores[1], scores[2] < scores[0])
    var ranked = scores
    ranked.sort()
    print(ranked.map { $0.points }, ranked == scores)
    var v = Vec(x: 1, y: 2) + Vec(x: 3, y: 4)
    v += Vec(x: 1, y: 1)
    let w = -(v * 2) - Vec(x: 1, y: 1)
    print(v.x, v.y, w.x, w.y)
}
)swift",
       .printed = {"true 0 true true", "1 true a", "5", "true true", "[\"a\", \"b\", \"c\"] c a",
                   "true false true true", "[1, 2, 3] false", "5.0 7.0 -11.0 -15.0"}},
      // String(format:) writes as C's printf: halves of the exact binary
      // value round to even, %g drops trailing zeros, no locale.
      {.name = "printfFormats",
       .swift = R"swift(import Foundation
func run() {
    let total = 1200.5
    print(String(format: "%.2f", total), String(format: "%.2f", 0.1 + 0.2), String(format: "%d items", 3))
    print(String(format: "%.2f", 1.005), String(format: "%.2f", 0.125), String(format: "%.0f%%", 45.5))
    print(String(format: "%5.1f|%-6d|%03d|%+d", 3.14159, 42, 7, 5))
    print(String(format: "%g %g %g %g", 0.5, 1234567.0, 0.0001, 100.0))
    print(String(format: "%@ has %ld of %lld", "Anna", 3, 4), String(format: "%2$@ %1$@", "a", "b"))
    print(String(format: "%x %X %o %e", 255, 255, 8, 1234.5))
}
)swift",
       .printed = {"1200.50 0.30 3 items", "1.00 0.12 46%", "  3.1|42    |007|+5", "0.5 1.23457e+06 0.0001 100",
                   "Anna has 3 of 4 b a", "ff FF 10 1.234500e+03"}},

      // --- Observers run on every store Swift runs them on: a mutating
      // method, `+=`, a change of an element or a member, an append, an
      // in-out argument, an overriding property's around the superclass's;
      // never for what an initializer stores, nor again for a store in the
      // property's own didSet.
      {.name = "propertyObservers",
       .swift = R"swift(struct Chore { var done = false }
struct Board {
    var moves = 0 {
        willSet { print("will \(moves) -> \(newValue)") }
        didSet { print("did \(oldValue) -> \(moves)") }
    }
    var chores: [Chore] = [] {
        didSet(previous) { print("chores \(previous.count) -> \(chores.count) done \(chores.filter { $0.done }.count)") }
    }
    init(moves: Int) {
        self.moves = moves
        chores = [Chore()]
    }
    mutating func bump() { moves += 1 }
}
class Account {
    var balance: Int = 0 {
        didSet {
            if balance < 0 { balance = 0 }
            log.append(balance)
        }
    }
    var log: [Int] = []
    init(balance: Int) { self.balance = balance }
}
class Savings: Account {
    override var balance: Int {
        willSet(next) { print("savings will \(next)") }
        didSet { print("savings did \(oldValue) -> \(balance)") }
    }
}
struct Tally {
    var count: Int { didSet { print("tally \(oldValue) -> \(count)") } }
    var name = "t"
}
struct Point {
    var x = 0
    var y = 0
    mutating func shift() { x += 1 }
}
class Sprite {
    var position = Point() {
        didSet { print("moved \(oldValue.x),\(oldValue.y) -> \(position.x),\(position.y)") }
    }
}
class Gauge {
    var level = 0 {
        willSet {
            if newValue > 5 {
                print("high")
                return
            }
            print("ok")
        }
    }
}
func nudge(_ value: inout Int) { value += 10 }
var journal: [String] = [] { didSet { print("journal \(journal.count)") } }
enum Settings {
    static var volume = 5 { didSet { print("volume \(oldValue) -> \(volume)") } }
    static var names: [String] = [] { didSet { print("names \(names.count)") } }
}
func run() {
    var b = Board(moves: 2)
    b.bump()
    b.moves += 10
    b.chores.append(Chore())
    b.chores[0].done = true
    b.chores += [Chore(done: true)]
    var copy = b
    copy.moves = 0
    print(b.moves, copy.moves, b.chores.count)
    let a = Account(balance: 5)
    a.balance = -3
    a.balance += 7
    print(a.balance, a.log)
    let s = Savings(balance: 1)
    s.balance = 4
    s.balance = -2
    print(s.balance, s.log)
    Settings.volume = 7
    Settings.volume += 1
    Settings.names.append("a")
    var t = Tally(count: 1)
    t.count = 2
    var u = t
    u.count += 1
    print(t.count, u.count, u.name)
    let sprite = Sprite()
    sprite.position.x = 3
    sprite.position.shift()
    nudge(&sprite.position.y)
    journal.append("x")
    let gauge = Gauge()
    gauge.level = 3
    gauge.level = 9
    print(gauge.level)
}
)swift",
       .printed = {"will 2 -> 3", "did 2 -> 3", "will 3 -> 13", "did 3 -> 13", "chores 1 -> 2 done 0",
                   "chores 2 -> 2 done 1", "chores 2 -> 3 done 2", "will 13 -> 0", "did 13 -> 0", "13 0 3",
                   "7 [0, 7]", "savings will 4", "savings did 1 -> 4", "savings will -2", "savings did 4 -> 0",
                   "0 [4, 0]", "volume 5 -> 7", "volume 7 -> 8", "names 1", "tally 1 -> 2", "tally 2 -> 3", "2 3 t",
                   "moved 0,0 -> 3,0", "moved 3,0 -> 4,0", "moved 4,0 -> 4,10", "journal 1", "ok", "high", "9"}},
      // A lazy value is made on its first read, after the initializer, from
      // self as it is then; a value stored first is kept; a struct's copy
      // keeps the value made, or makes its own from its own self.
      {.name = "lazyValues",
       .swift = R"swift(struct Grid {
    var size: Int
    lazy var cells: [Int] = {
        print("making \(size)")
        return Array(repeating: 0, count: size)
    }()
    init(size: Int) { self.size = size }
}
class Game {
    var board: Grid
    lazy var title: String = "Game of \(board.size)"
    init() { board = Grid(size: 2) }
}
func run() {
    var g = Grid(size: 3)
    var early = g
    print(g.cells.count)
    print(g.cells.count)
    early.size = 5
    print(early.cells.count)
    var late = g
    late.size = 9
    print(late.cells.count)
    late.cells = [1]
    print(late.cells.count, g.cells.count)
    let game = Game()
    game.board.size = 4
    print(game.title)
    game.title = "x"
    print(game.title)
    var h = Grid(size: 1)
    h.cells = [7, 7]
    print(h.cells)
}
)swift",
       .printed = {"making 3", "3", "3", "making 5", "5", "3", "1 3", "Game of 4", "x", "[7, 7]"}},
      // --- Values typed by a protocol, a generic parameter or Any are copied where
      // Swift copies: valueCopy looks at what they hold as it runs.
      {.name = "copiesOfValuesTypedByProtocolsAndGenerics",
       .swift = R"swift(protocol Fee { var amount: Int { get set } }
struct Flat: Fee { var amount: Int }
class Shared: Fee {
    var amount: Int
    init(amount: Int) { self.amount = amount }
}
struct P { var x: Int }
protocol Counter: AnyObject { var count: Int { get set } }
final class Clicks: Counter { var count = 0 }
protocol Listed { var names: [String] { get set } }
final class Roster: Listed { var names = ["a"] }
func snapshot<T>(_ v: T) -> T { v }
func pick<T>(_ v: T) -> T { return v }
func run() {
    let fees: [Fee] = [Flat(amount: 1), Shared(amount: 2)]
    var express = fees[0]
    express.amount = 10
    print(fees[0].amount, express.amount)
    var other = fees[1]
    other.amount = 20
    print(fees[1].amount, other.amount)
    var x = P(x: 1)
    let c = snapshot(x)
    x.x = 5
    print(c.x, x.x)
    let p = P(x: 2)
    var q = pick(p)
    q.x = 7
    print(p.x, q.x)
    var list = [1, 2]
    let kept = snapshot(list)
    list.append(3)
    print(kept.count, list.count)
    let anything: [Any] = [P(x: 3)]
    var taken = anything[0] as! P
    taken.x = 9
    print((anything[0] as! P).x, taken.x)
    let counters: [Counter] = [Clicks()]
    var clicks = counters[0]
    clicks.count = 3
    print(counters[0].count)
    let roster: Listed = Roster()
    let names = roster.names
    var same = roster
    same.names.append("b")
    print(names.count, roster.names.count)
}
)swift",
       .printed = {"1 10", "20 20", "1 5", "2 7", "2 3", "3 9", "3", "1 2"}},

      // --- A struct passed to a function and kept there keeps the value it had at
      // the call; a closure that captures a var sees its later changes.
      {.name = "structsKeptWhereTheyArePassed",
       .swift = R"swift(struct Q { var x: Int }
class Holder {
    var q: Q
    init(q: Q) { self.q = q }
}
func makeGetter(_ q: Q) -> () -> Int { { q.x } }
func makeCounter() -> () -> Int {
    var n = 0
    let next = { () -> Int in
        n += 1
        return n
    }
    n = 10
    return next
}
func keep(_ q: Q, in list: inout [Q]) { list.append(q) }
func hold(_ q: Q) -> Holder { Holder(q: q) }
func run() {
    var q = Q(x: 1)
    let get = makeGetter(q)
    q.x = 100
    print(get())
    let holder = hold(q)
    q.x = 5
    print(holder.q.x)
    var list: [Q] = []
    keep(q, in: &list)
    q.x = 6
    print(list[0].x)
    let counter = makeCounter()
    print(counter(), counter())
    var seen = 1
    let show = { print(seen) }
    seen = 2
    show()
}
)swift",
       .printed = {"1", "100", "5", "11 12", "2"}},

      // --- A copy never runs its struct's initializers again.
      {.name = "copiesNeverMakeAgainWhatTheirStructMade",
       .swift = R"swift(var issued = 0
struct Ticket {
    static func nextNumber() -> Int {
        issued += 1
        return issued
    }
    let number = Ticket.nextNumber()
    var seat = 0
}
struct Badge {
    let number = Ticket.nextNumber()
    var name: String
    init(name: String) { self.name = name }
}
func keep(_ t: Ticket) -> [Ticket] { [t] }
func run() {
    var a = Ticket()
    var b = a
    b.seat = 3
    a.seat = 1
    let all = [a, b]
    let kept = keep(b)
    print(a.number, b.number, all[1].number, kept[0].number, issued)
    print(a.seat, b.seat, all[1].seat)
    let c = Ticket()
    print(c.number, issued)
    let badge = Badge(name: "x")
    var other = badge
    other.name = "y"
    print(badge.number, other.number, badge.name, other.name, issued)
}
)swift",
       .printed = {"1 1 1 1 1", "1 3 3", "2 2", "3 3 x y 3"}},

      // --- Values reached through a class, a function, an element or an inout
      // place; a mutating method of an enumeration called from another.
      {.name = "valuesByOtherPaths",
       .swift = R"swift(class Model {
    var items: [String] = ["a"]
    var origin = Point(x: 0)
    func current() -> Point { origin }
}
struct Point { var x: Int }
func pick<T>(_ v: T) -> T { v }
func bump(_ value: inout Int) { value += 1 }
enum Switch {
    case on, off
    mutating func flip() { self = self == .on ? .off : .on }
    mutating func flipThrice() {
        flip()
        flip()
        flip()
    }
}
struct Speaker: Equatable {
    var name: String
    var volume = 5
    init(name: String) { self.name = name }
}
struct Limits {
    static func maximum() -> Int { 3 }
    func clamp(_ value: Int) -> Int { min(value, Self.maximum()) }
}
func run() {
    let model = Model()
    let snapshot = model.items
    model.items.append("b")
    print(snapshot.count, model.items.count)
    let now = model.current()
    model.origin.x = 4
    print(now.x, model.origin.x)
    let p = Point(x: 1)
    var q = pick(p)
    q.x = 2
    print(p.x, q.x)
    var points = [Point(x: 1), Point(x: 2)]
    let found = points.first(where: { $0.x == 1 })!
    points[0].x = 5
    print(found.x, points[0].x)
    var scores = [1, 2, 3]
    bump(&scores[1])
    print(scores)
    swap(&points[0], &points[1])
    points[0].x += 10
    print(points[0].x, points[1].x)
    var first = 1
    var second = 2
    swap(&first, &second)
    print(first, second)
    var light = Switch.on
    light.flipThrice()
    print(light)
    let speaker = Speaker(name: "x")
    var louder = speaker
    print(speaker == louder)
    louder.volume = 6
    print(speaker == louder, speaker.volume, louder.volume)
    print(Limits().clamp(9))
}
)swift",
       .printed = {"1 2", "0 4", "1 2", "1 5", "[1, 3, 3]", "12 5", "2 1", "off", "true", "false 5 6", "3"}},

      // --- Catch clauses: each with its pattern, in order, then the
      // catch-all; where none matches the error goes on to the caller.
      {.name = "catchClausesInOrder",
       .swift = R"swift(enum Oops: Error { case a; case b(Int); case c(String) }
struct Plain: Error { let code: Int }
func fail(_ n: Int) throws {
    switch n {
    case 0: throw Oops.a
    case 1: throw Oops.b(5)
    case 2: throw Oops.b(0)
    case 3: throw Plain(code: 7)
    default: return
    }
}
func classify(_ n: Int) -> String {
    do {
        try fail(n)
        return "none"
    } catch Oops.a {
        return "a"
    } catch Oops.b(let c) where c > 1 {
        return "b\(c)"
    } catch let p as Plain {
        return "plain\(p.code)"
    } catch {
        return "other"
    }
}
func check(_ n: Int) throws -> String {
    do {
        try fail(n)
        return "none"
    } catch Oops.a {
        return "a"
    } catch is Plain {
        return "plain"
    }
}
func outer(_ n: Int) -> String {
    do {
        return try check(n)
    } catch let e {
        return "rethrown \(e is Oops)"
    }
}
func implicit(_ n: Int) -> String {
    do {
        try fail(n)
        return "none"
    } catch {
        if let oops = error as? Oops, case .b(let v) = oops { return "b\(v)" }
        return error is Plain ? "plain" : "other"
    }
}
func run() {
    print(classify(0), classify(1), classify(2), classify(3), classify(4))
    print(outer(0), outer(1), outer(3), outer(4))
    print(implicit(1), implicit(3), implicit(0))
}
)swift",
       .printed = {"a b5 other plain7 none", "a rethrown true plain none", "b5 plain other"}},
      // --- Patterns and labels: ranges inside tuples, one name bound by
      // several patterns, Result's cases, type tests, labelled jumps, a
      // break that leaves a switch inside a loop, loop patterns.
      {.name = "patternsAndLabels",
       .swift = R"swift(enum Shape { case circle(Double); case square(Double); case line }
enum Oops: Error, Equatable { case a; case b(Int) }
func zone(_ x: Int, _ y: Int) -> String {
    switch (x, y) {
    case (-2...2, -2...2): return "near"
    case (0, _): return "axis"
    default: return "far"
    }
}
func size(_ s: Shape) -> Double {
    switch s {
    case .circle(let r), .square(let r): return r
    case .line: return 0
    }
}
func describe(_ r: Result<Int, Oops>) -> String {
    switch r {
    case .success(let v): return "ok \(v)"
    case .failure(let e): return e == .a ? "fail a" : "fail other"
    }
}
func kind(_ v: Any) -> String {
    switch v {
    case is String: return "text"
    case let n as Int: return "int \(n + 1)"
    default: return "other"
    }
}
func scan(_ xs: [Int]) -> Int {
    var total = 0
    var i = 0
    again: repeat {
        i += 1
        pick: switch xs[i - 1] {
        case 0: break pick
        case let n where n < 0: break again
        default: total += xs[i - 1]
        }
    } while i < xs.count
    return total
}
func run() {
    print(zone(1, -1), zone(0, 5), zone(3, 3))
    print(size(.circle(2)), size(.square(3)), size(.line))
    print(describe(.success(4)), describe(.failure(.a)), describe(.failure(.b(1))))
    print(kind("s"), kind(4), kind(2.5))
    var found: [String] = []
    outer: for i in 0..<4 {
        for j in 0..<4 {
            if j > i { continue outer }
            if i + j == 5 { break outer }
            found.append("\(i)\(j)")
        }
    }
    print(found)
    var log: [Int] = []
    for i in 0..<6 {
        switch i % 3 {
        case 0:
            if i > 2 { break }
            log.append(i)
        case 1:
            continue
        default:
            log.append(i * 10)
        }
        log.append(-1)
    }
    print(log, scan([1, 0, 2, -1, 5]))
    let maybe: [Int?] = [1, nil, 3]
    var sum = 0
    for case let .some(x) in maybe where x > 1 { sum += x }
    for case let x? in maybe { sum += x * 10 }
    for x in [1, 2, 3, 4] where x % 2 == 0 { sum += x * 100 }
    print(sum)
    if case (0...9, _) = (5, "z") { print("digit") }
    let shape = Shape.square(7)
    if case .circle(let r) = shape { print("circle", r) } else if case .square(let r) = shape, r > 5 { print("big square", r) }
    guard case .square(let side) = shape else { return }
    print(side)
}
)swift",
       .printed = {"near axis far", "2.0 3.0 0.0", "ok 4 fail a fail other", "text int 5 other",
                   "[\"00\", \"10\", \"11\", \"20\", \"21\", \"22\", \"30\", \"31\"]", "[0, -1, 20, -1, -1, 50, -1] 3",
                   "643", "digit", "big square 7.0", "7.0"}},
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
      // --- A closure made in a struct's method that does not mutate it holds the
      // value self has there: later changes of the original do not reach it.
      {.name = "selfOfAStructHeldByItsClosures",
       .swift = R"swift(struct Counter {
    var count = 0
    var log: [Int] = []
    func reader() -> () -> Int { { self.count } }
    func implicitReader() -> () -> Int { { count + log.count } }
    func later(_ body: @escaping () -> Int) -> () -> Int { body }
    func trailingReader() -> () -> Int { later { count } }
    func adder() -> (Int) -> Int { { x in x + count } }
    var getter: () -> Int { { count } }
    func summed() -> Int { [1, 2].map { $0 + count }.reduce(0, +) }
    static var made = 7
    static func madeReader() -> () -> Int { { made } }
}
final class Holder {
    var counter = Counter(count: 2)
}
func run() {
    var c = Counter(count: 1)
    let r = c.reader()
    let i = c.implicitReader()
    let t = c.trailingReader()
    let g = c.getter
    let add = c.adder()
    c.count = 5
    c.log.append(1)
    print(r(), i(), t(), g(), add(10), c.summed())
    let holder = Holder()
    let h = holder.counter.reader()
    holder.counter.count = 9
    print(h(), holder.counter.reader()(), Counter.madeReader()())
}
)swift",
       .printed = {"1 1 1 1 11 13", "2 9 7"}},
      // --- A closure made inside another closure keeps the value the outer one was
      // handed, whatever the collection it came from holds later.
      {.name = "closureParametersKeptByInnerClosures",
       .swift = R"swift(struct Item { var count: Int }
func later(_ body: @escaping () -> Int) -> () -> Int { body }
func run() {
    var items = [Item(count: 1), Item(count: 2)]
    let readers = items.map { item in { item.count } }
    let kept = items.map { item in later { item.count * 10 } }
    items[0].count = 7
    print(readers[0](), readers[1](), kept[0]())
    var actions: [() -> Void] = []
    items.forEach { item in actions.append { print(item.count) } }
    items[1].count = 9
    actions[1]()
    let make: (Item) -> () -> Int = { item in { item.count } }
    var one = Item(count: 3)
    let f = make(one)
    one.count = 4
    print(f(), one.count)
    let indexed = items.enumerated().map { (i, item) in { i + item.count } }
    items[0].count = 0
    print(indexed[0]())
}
)swift",
       .printed = {"1 2 10", "2", "3 4", "7"}},
      // --- A parameter kept under another name or by a local function keeps the
      // value it had at the call; a local function sees a local var's changes.
      {.name = "parametersKeptThroughAliasesAndLocalFunctions",
       .swift = R"swift(struct Q { var x: Int }
func aliasKept(_ q: Q) -> () -> Int {
    let p = q
    return { p.x }
}
func localKept(_ q: Q) -> () -> Int {
    func read() -> Int { q.x }
    return { read() }
}
func localOfLocal() -> () -> Int {
    var n = Q(x: 1)
    func read() -> Int { n.x }
    n.x = 2
    return { read() }
}
final class Box {
    var items: [Q] = []
    var one: Q?
}
func store(_ q: Q, in box: Box) {
    let p = q
    box.items.append(p)
    box.one = p
}
func localStored(_ q: Q, in box: Box) {
    func keep() { box.items.append(q) }
    keep()
}
func aliasOfAlias(_ q: Q) -> () -> Int {
    let p = q
    let r = p
    return { r.x }
}
func run() {
    var q = Q(x: 1)
    let a = aliasKept(q)
    let l = localKept(q)
    let aa = aliasOfAlias(q)
    let box = Box()
    store(q, in: box)
    localStored(q, in: box)
    q.x = 50
    print(a(), l(), aa(), localOfLocal()(), box.items[0].x, box.one!.x, box.items[1].x)
}
)swift",
       .printed = {"1 1 1 2 1 1 1"}},
      // --- A change deep inside a place runs the observers of the place and the
      // setter of a computed property on its way, once each, as Swift gets,
      // changes and sets the value.
      {.name = "changesThroughChainsOfObservedAndComputedPlaces",
       .swift = R"swift(struct Inner {
    var c = 0
    mutating func bump() { c += 1 }
}
struct Mid {
    var b = Inner()
    var list = [Inner()]
}
struct Tally {
    var value = 0 { didSet { changes += 1 } }
    var changes = 0
}
struct Grid {
    var cells = [0, 0]
    subscript(i: Int) -> Int {
        get { cells[i] }
        set { cells[i] = newValue }
    }
}
struct Store {
    var items: [String: Mid] = [:] { didSet { count += 1 } }
    var count = 0
    mutating func bump() { items["k"]?.b.c += 1 }
}
final class Model {
    var log: [String] = []
    var root = Mid() {
        willSet { log.append("will \(newValue.b.c) from \(root.b.c)") }
        didSet { log.append("root \(oldValue.b.c) to \(root.b.c)") }
    }
    var mid: Mid {
        get { root }
        set { root = newValue }
    }
    var maybe: Mid? = Mid() { didSet { log.append("maybe \(maybe?.b.c ?? -1)") } }
    var table: [String: Mid] = ["k": Mid()] { didSet { log.append("table \(table["k"]?.b.c ?? -1)") } }
    var grid = Grid() { didSet { log.append("grid \(grid[1])") } }
    var tallies = [Tally()] { didSet { log.append("tallies \(tallies[0].changes)") } }
}
func run() {
    let m = Model()
    m.mid.b.c = 3
    m.root.b.c += 1
    m.root.list.append(Inner())
    m.root.list[1].bump()
    m.grid[1] = 5
    m.tallies[0].value = 2
    m.maybe?.b.c = 2
    m.maybe!.list[0].c = 6
    m.table["k"]?.b.c += 3
    print(m.log)
    print(m.root.b.c, m.root.list.count, m.root.list[1].c, m.grid[1], m.tallies[0].changes, m.maybe!.list[0].c, m.table["k"]!.b.c)
    var s = Store()
    s.items["k"] = Mid()
    s.items["k"]?.b.c += 1
    s.bump()
    print(s.count, s.items["k"]!.b.c)
}
)swift",
       .printed = {"[\"will 3 from 0\", \"root 0 to 3\", \"will 4 from 3\", \"root 3 to 4\", \"will 4 from 4\", \"root 4 to 4\", \"will 4 from 4\", \"root 4 to 4\", \"grid 5\", \"tallies 1\", \"maybe 2\", \"maybe 2\", \"table 3\"]", "4 2 1 5 1 6 3", "3 2"}},
      // --- A loop's element and an `if let` or `guard let` binding that a
      // closure keeps hold the value they were bound to.
      {.name = "bindingsKeptByClosures",
       .swift = R"swift(struct Item { var count: Int }
func run() {
    var items = [Item(count: 1), Item(count: 2)]
    var readers: [() -> Int] = []
    for item in items { readers.append { item.count } }
    var first: () -> Int = { 0 }
    if let item = items.first { first = { item.count } }
    guard let last = items.last else { return }
    let lastReader = { last.count }
    var plain: [Int] = []
    for item in items { plain.append(item.count) }
    for (i, item) in items.enumerated() where i == 1 { readers.append { item.count * 100 } }
    items[0].count = 7
    items[1].count = 8
    print(readers[0](), readers[1](), first(), lastReader(), plain, readers[2]())
}
)swift",
       .printed = {"1 2 1 2 [1, 2] 200"}},
      // --- The library's values are of the types Swift gives them.
      {.name = "libraryCollectionResults",
       .swift = R"swift(func run() {
    var numbers: Set<Int> = [1, 2]
    let added = numbers.insert(3)
    print(added.inserted, added.memberAfterInsert)
    let (again, member) = numbers.insert(3)
    print(again, member, numbers.count)
    var evens = numbers.filter { $0 % 2 == 0 }
    print(evens.insert(2).inserted, evens.count)
    let one = "a".shuffled()
    print(one, "abc".shuffled().count)
    let nested = [[1, 2], [3]]
    print(Array(nested.joined()), [Int](nested.joined()))
    var flat: [String] = []
    for word in [["x"], ["y", "z"]].joined() { flat.append(word) }
    print(flat, ["p", "q"].joined(), ["p", "q"].joined(separator: "-"))
    let scores = ["a": 1, "b": 5, "c": 3]
    let best = scores.max(by: { $0.value < $1.value })!
    let least = scores.min { $0.value < $1.value }!
    print(best.key, best.value, least.key)
}
)swift",
       .printed = {"true 3", "false 3 3", "false 1", "[\"a\"] 3", "[1, 2, 3] [1, 2, 3]", "[\"x\", \"y\", \"z\"] pq p-q",
                   "b 5 a"}},
      {.name = "stringRemoveLast",
       .swift = R"swift(struct Word { var text = "ab" }
func run() {
    var name = "hello"
    let last = name.removeLast()
    print(last, name)
    name.removeLast()
    print(name)
    var word = Word()
    let copy = word
    word.text.removeLast()
    print(word.text, copy.text, word.text.removeLast(), word.text.isEmpty)
}
)swift",
       .printed = {"o hell", "hel", "a ab a true"}},
      {.name = "foundationValues",
       .swift = R"swift(import Foundation
func run() {
    let calendar = Calendar.current
    let february = calendar.date(from: DateComponents(year: 2024, month: 2, day: 10))!
    print(calendar.range(of: .day, in: .month, for: february)!.count)
    let months = calendar.range(of: .month, in: .year, for: february)!
    let hours = calendar.range(of: .hour, in: .day, for: february)!
    print(months.lowerBound, months.upperBound, hours.lowerBound, hours.upperBound)
    let defaults = UserDefaults.standard
    defaults.register(defaults: ["meaningVolume": 5])
    print(defaults.integer(forKey: "meaningVolume"))
    defaults.set(7, forKey: "meaningVolume")
    print(defaults.integer(forKey: "meaningVolume"))
    defaults.removeObject(forKey: "meaningVolume")
    print(defaults.integer(forKey: "meaningVolume"))
    print(defaults.data(forKey: "meaningBlob") == nil)
    defaults.set("hi".data(using: .utf8), forKey: "meaningBlob")
    print(defaults.data(forKey: "meaningBlob")?.count ?? 0)
    let formatter = DateFormatter()
    formatter.locale = Locale(identifier: "en_US")
    print(formatter.monthSymbols[0], formatter.monthSymbols.count)
    let size = CGSize()
    print(size.width, size.height)
}
)swift",
       .printed = {"29", "1 13 0 24", "5", "7", "5", "true", "2", "January 12", "0.0 0.0"}},
      {.name = "swiftUIValues",
       .swift = R"swift(import SwiftUI
func run() {
    var path = NavigationPath()
    let before = path
    path.append(1)
    path.append("zwei")
    print(path.count, before.isEmpty, path.isEmpty)
    path.removeLast()
    print(path.count)
    print(Gradient(colors: [.red, .blue]).colors.count)
    var insets = EdgeInsets()
    let kept = insets
    insets.leading = 8
    let wide = EdgeInsets(top: 1, leading: 2, bottom: 3, trailing: 4)
    print(insets.top, insets.leading, kept.leading, wide.trailing)
}
)swift",
       .printed = {"2 true false", "1", "2", "0.0 8.0 0.0 4.0"}},
      {.name = "functionReferences",
       .swift = R"swift(func twice(_ x: Int) -> Int { x * 2 }
func isBefore(_ a: Int, _ b: Int) -> Bool { a > b }
func reader() -> (Int) -> Int { return twice }
func run() {
    let f = twice
    print([1, 3, 2].map(twice).sorted(by: isBefore).map(f).map(reader()))
    print(f(5), reader()(4))
}
)swift",
       .printed = {"[24, 16, 8]", "10 8"}},
      // --- Variadic parameters take any number of arguments, none too, and
      // hold them as an array; labelled ones too, with more parameters after.
      {.name = "variadicParameters",
       .swift = R"swift(func sum(_ xs: Int...) -> Int { xs.reduce(0, +) }
func joined(_ words: String..., separator: String) -> String { words.joined(separator: separator) }
func total(of values: Double..., scale: Double = 1) -> Double { values.reduce(0, +) * scale }
func firstOr<T>(_ fallback: T, _ items: T...) -> T { items.first ?? fallback }
struct Bag {
    var items: [Int]
    init(_ items: Int...) { self.items = items }
    func has(_ xs: Int...) -> Bool { xs.allSatisfy { items.contains($0) } }
}
func run() {
    print(sum(1, 2, 3), sum(), sum(4))
    print(joined("a", "b", "c", separator: "-"), joined(separator: "+").isEmpty)
    print(total(of: 1.5, 2.5), total(of: 1, 2, 3, scale: 2), total())
    print(firstOr(0, 7, 8), firstOr("x"))
    let bag = Bag(1, 2, 3)
    print(bag.items.count, bag.has(1, 3), bag.has(4), Bag().items)
}
)swift",
       .printed = {"6 0 4", "a-b-c true", "4.0 12.0 0.0", "7 x", "3 true false []"}},
      // --- An autoclosure's argument is evaluated only when, and each time,
      // the function calls it.
      {.name = "autoclosureParameters",
       .swift = R"swift(var calls = 0
func cost() -> Int { calls += 1; return calls }
func check(_ c: @autoclosure () -> Bool) -> Bool { c() }
func either(_ a: Bool, or b: @autoclosure () -> Bool) -> Bool { a ? true : b() }
func note(_ text: @autoclosure () -> String = "leer", when on: Bool) -> String { on ? text() : "-" }
func twice(_ n: @autoclosure () -> Int) -> Int { n() + n() }
func run() {
    print(check(1 < 2), either(true, or: cost() > 0), calls)
    print(either(false, or: cost() > 0), calls)
    print(note(when: true), note("x\(cost())", when: false), calls)
    print(twice(cost()), calls)
    let ratio = 0.5
    print(check(ratio > 0.25))
}
)swift",
       .printed = {"true true 0", "true 1", "leer - 1", "5 3", "true"}},
      // --- A consumed parameter is the callee's own value: what it changes
      // stays there, but for an object, which both sides share.
      {.name = "consumingParameters",
       .swift = R"swift(struct Buf { var n = 0; var tags: [String] = [] }
final class Box { var n = 0 }
func bump(_ c: consuming Buf) -> Int { c.n += 1; c.tags.append("x"); return c.n }
func peek(_ b: borrowing Buf) -> Int { b.n }
func restart(_ count: consuming Int) -> Int { count += 10; return count }
func touch(_ box: consuming Box) -> Int { box.n += 1; return box.n }
func run() {
    let b = Buf()
    print(bump(b), b.n, b.tags.count, peek(b))
    let start = 1
    print(restart(start), start)
    let box = Box()
    print(touch(box), box.n)
}
)swift",
       .printed = {"1 0 0 0", "11 1", "1 1"}},
      // --- Shapes new authors write: an extension's initializer that sets
      // the properties itself, a method an extension of Sequence adds, and a
      // binding that shadows a local its else still reads.
      {.name = "extensionInitializersAndShadowedLocals",
       .swift = R"swift(struct Meter {
    var value: Double
    var label: String
}
extension Meter {
    init(percent: Int) {
        value = Double(percent) / 100
        label = "\(percent)%"
    }
}
extension Sequence {
    func count(where predicate: (Element) -> Bool) -> Int {
        var total = 0
        for element in self where predicate(element) {
            total += 1
        }
        return total
    }
}
func picked(_ input: Int?) -> Int {
    let seconds = 1
    if let seconds = input {
        return seconds * 10
    } else {
        return seconds
    }
}
func run() {
    let meter = Meter(percent: 25)
    print(meter.value, meter.label)
    print([1, 2, 3, 4].count(where: { $0 > 1 }))
    print(picked(4), picked(nil))
}
)swift",
       .printed = {"0.25 25%", "3", "40 1"}},
      // --- Dates: written as Swift writes them in the device's language.
      {.name = "dateLevelsEnglish",
       .swift = dateLevels,
       .printed = {"12/13/2026", "3/4/2026", "Dec 13, 2026", "December 13, 2026", "Sunday, December 13, 2026",
                   "3:04\u202FPM", "9:07:00\u202FAM", "12/13/2026, 3:04\u202FPM", "3/4/2026, 9:07\u202FAM"},
       .locale = "en-US"},
      {.name = "dateLevelsGerman",
       .swift = dateLevels,
       .printed = {"13.12.2026", "4.3.2026", "13. Dez. 2026", "13. Dezember 2026", "Sonntag, 13. Dezember 2026", "15:04",
                   "09:07:00", "13.12.2026, 15:04", "4.3.2026, 09:07"},
       .locale = "de-DE"},
      // A closure that changes its inout argument changes the element passed
      // with «&», and no copy taken of it before.
      {.name = "inoutClosureParameters",
       .swift = R"swift(struct Item {
    var name: String
    var count: Int
}
final class Shelf {
    var items = [Item(name: "a", count: 1), Item(name: "b", count: 5)]
    func update(_ f: (inout Item) -> Void) { f(&items[0]) }
    func each(_ change: (inout Item) -> Void) {
        for index in items.indices { change(&items[index]) }
    }
}
func run() {
    let shelf = Shelf()
    let before = shelf.items[0]
    shelf.update { $0.count += 1 }
    shelf.update { item in item.name = "x" }
    print(shelf.items[0].name, shelf.items[0].count, before.name, before.count)
    shelf.each { item in
        item.count *= 10
    }
    print(shelf.items.map { $0.count }, before.count)
}
)swift",
       .printed = {"x 2 a 1", "[20, 50] 1"}},
      // A value made through a type handed in: each is a fresh value of the
      // type the caller names, with its initializer's values.
      {.name = "valuesMadeThroughTheirType",
       .swift = R"swift(protocol Blank {
    init()
    var count: Int { get set }
}
struct Tally: Blank {
    var count = 3
}
final class Counter: Blank {
    var count: Int
    init() { count = 10 }
}
func make<T: Blank>(_ type: T.Type) -> T { T() }
func bumped<T: Blank>(_ kind: T.Type, by step: Int) -> T {
    var made = kind.init()
    made.count += step
    return made
}
func run() {
    var first = make(Tally.self)
    first.count += 1
    let second = make(Tally.self)
    print(first.count, second.count)
    print(bumped(Tally.self, by: 2).count, bumped(Counter.self, by: 5).count, make(Counter.self).count)
    let kind = Tally.self
    print(kind, "\(Counter.self)", kind == Tally.self)
}
)swift",
       .printed = {"4 3", "5 15 10", "Tally Counter true"}},
  };
  // No row changes after this point. The vector is const, and the name, swift and printed pointers
  // in its rows refer to string literals of static storage. An Idiom that copies those pointers,
  // as asIdioms does for name and swift, therefore needs nothing from this table beyond the
  // literals themselves, which last for the whole run.
  return table;
}

// The probe of a program: its run() with what it prints caught, compared
// with the lines Swift prints.
std::string probeOf(const Program& program) {
  // Holds one Kotlin literal per expected line, in the row's order. text::join later places them
  // comma-separated inside listOf(...), so their order here is the order the probe demands of the
  // output.
  std::vector<std::string> lines;
  // Every expected line goes through stringLiteral before it reaches the Kotlin source. This
  // includes lines with quotes, such as ["a", "b"] from an array's description, and lines with
  // U+202F before AM or PM in the English date row. The Kotlin list is then built from the same
  // characters the C++ row holds.
  for (const char* line : program.printed) lines.push_back(stringLiteral(line));
  // The Kotlin text swaps System.out for a UTF-8 PrintStream with autoflush over a byte buffer,
  // and saves the default locale before setting the row's tag. The finally block restores both,
  // whether run() returns or throws. Output is decoded as UTF-8, which the U+202F in the English
  // time lines needs. One trailing newline is removed and the rest is split, so "3\n4\n" becomes
  // ["3", "4"], while no output becomes [""]. check compares the lists whole: an extra, missing or
  // reordered line fails, and its message lists both sides.
  return "fun probe() {\n"
         "    val printed = java.io.ByteArrayOutputStream()\n"
         "    val saved = System.out\n"
         "    System.setOut(java.io.PrintStream(printed, true, \"UTF-8\"))\n"
         "    val savedLocale = java.util.Locale.getDefault()\n" +
         (program.locale == nullptr ? std::string()
                                    : "    java.util.Locale.setDefault(java.util.Locale.forLanguageTag(" +
                                          stringLiteral(program.locale) + "))\n") +
         "    try { run() } finally { System.setOut(saved); java.util.Locale.setDefault(savedLocale) }\n"
         "    val lines = printed.toString(\"UTF-8\").removeSuffix(\"\\n\").split(\"\\n\")\n"
         "    val swift = listOf(" +
         text::join(lines, ", ") +
         ")\n"
         "    check(lines == swift) { \"prints\\n\" + lines.joinToString(\"\\n\") + \"\\nwhere Swift prints\\n\" + "
         "swift.joinToString(\"\\n\") }\n"
         "}\n";
}

// Turns every row into an Idiom that carries its probe. The probe texts are owned by the caller's
// probes vector, and each Idiom holds only a c_str() pointer into it. That vector must outlive
// every use of the returned Idioms and must not be changed while they are used. kotlin is left
// empty for every row: a program is judged by what its probe finds printed, not by a stored Kotlin
// text.
std::vector<testsupport::Idiom> asIdioms(std::vector<std::string>& probes) {
  std::vector<testsupport::Idiom> idioms;
  // Reserves room for one probe per row. With the vector empty on entry, as the compiler test
  // passes it, the pushes that follow fill it without reallocating.
  probes.reserve(programs().size());
  // Every probe is built before any pointer is taken from the strings. A reallocation during these
  // pushes therefore cannot leave a stale c_str() in an Idiom, since all pointers are taken only
  // in the loop below.
  for (const Program& program : programs()) probes.push_back(probeOf(program));
  // One index walks programs() and probes together. The pairing is right only while probes was
  // empty before the call, so that probes[i] is the probe made from programs()[i]; probes already
  // in the vector would shift every row onto the wrong probe.
  for (std::size_t i = 0; i < programs().size(); ++i) {
    // name and swift point at the static table's string literals, which stay valid for the whole
    // run. probe points into probes[i] and is valid only while that string is neither destroyed
    // nor modified. kotlin stays empty, matching the Idiom the conversion test builds for the same
    // row.
    idioms.push_back(testsupport::Idiom{.name = programs()[i].name, .swift = programs()[i].swift, .kotlin = {},
                                        .probe = probes[i].c_str()});
  }
  // Returned by value. The Idioms inside carry pointers to the probe texts, not copies of them, so
  // the caller's probes vector must stay in scope for as long as this result is used.
  return idioms;
}

// Nothing is left to the repair: a program that Swift types whole converts whole.
TEST(MeaningTable, EveryProgramConvertsWithoutUntranslatedPlaces) {
  // Each row is converted on its own, without a probe, because this test only reads what the
  // conversion reports and never compiles or runs anything. Unlike the compiler test, it needs no
  // environment variable and runs in every test run.
  for (const Program& program : programs()) {
    // Adds the row's name to every failure reported in this iteration. EXPECT_EQ below does not
    // stop the test, so a single run lists every row whose conversion falls short, each under its
    // own name.
    SCOPED_TRACE(program.name);
    // Builds the Idiom from the same name and swift that asIdioms uses, but with no probe. This
    // test therefore converts exactly the sources the compiler test later writes out with their
    // probes.
    const testsupport::ConvertedIdiom converted =
        testsupport::convertIdiom(testsupport::Idiom{.name = program.name, .swift = program.swift, .kotlin = {}});
    // The row passes only when counted is zero. On failure, the message gives the converter's
    // warnings one per line, then a newline, then the whole conversion from joined(), so each
    // counted place can be found in its surrounding output.
    EXPECT_EQ(converted.counted, 0) << text::join(converted.warnings, "\n") << "\n" << converted.joined();
  }
}

// Run by the Kotlin tests, which set TOVRANE_KOTLIN_CHECK to the compile
// check; the ordinary runs leave the compiler out.
TEST(MeaningTable, EveryProgramPrintsWhatSwiftPrintsWithTheKotlinCompiler) {
  // The variable's value is not a flag. It is handed to kotlinChecks as its first argument, and
  // only the variable's absence skips the test.
  const char* check = std::getenv("TOVRANE_KOTLIN_CHECK");
  // GTEST_SKIP returns from the test body, so neither the folder nor the probes are made. The test
  // is reported as skipped, with the reason streamed after it, instead of as passed.
  if (check == nullptr) GTEST_SKIP() << "TOVRANE_KOTLIN_CHECK is not set";
  // A temporary folder with the tovrane-meanings prefix receives the generated sources. As a
  // local, it lasts for the rest of this body, including the compiler check below.
  const testsupport::TempDir folder("tovrane-meanings");
  // Declared before the call that fills it, so the probe texts outlive the Idiom vector that
  // asIdioms returns. That vector is a temporary that lives until writeIdiomSources returns.
  std::vector<std::string> probes;
  // Writes every row into the one folder at once, each with its probe. The single kotlinChecks
  // call below then covers every program; no row is checked on its own.
  testsupport::writeIdiomSources(asIdioms(probes), folder.path());
  // kotlinChecks receives the environment's value, the folder and true, and the test passes only
  // if it returns true. A false result does not name a row here. Each probe's own check builds a
  // message with the lines the Kotlin printed and the lines Swift prints.
  EXPECT_TRUE(testsupport::kotlinChecks(check, folder.path(), true));
}

}  // namespace
}  // namespace tovrane
