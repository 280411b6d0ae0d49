// The inventory of what the Swift can say beyond the bare shape of a
// declaration, statement, pattern or expression: observers, `lazy`, catch
// clauses, operator functions, formats, patterns, labels, modifiers … Each
// construct is swept by one rule: two Swift sources that differ only in it
// must give Kotlin that differs, or a count that differs. A construct the
// Kotlin drops without either changes what the app does while the summary
// reads 100 %.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "core/backend/KotlinNameTables.hpp"
#include "tests/backend/IdiomHarness.hpp"

namespace tovrane {
namespace {

// Each value selects a different check in EveryConstructIsTranslatedOrCounted. For translated, the
// two Kotlin texts must differ and the two counts must be equal. For counted, the count with the
// construct must be strictly larger, whatever the text does. For silent, nothing about the
// conversions is compared, and the row only needs a non-empty `why`.
enum class Verdict {
  // The Kotlin says what the Swift says: it differs, and nothing more is counted.
  translated,
  // The Kotlin cannot say it: the source with the construct counts more places.
  counted,
  // It cannot change what the program does (access control, `final`,
  // `@discardableResult` …): it may vanish; `why` says why.
  silent,
};

// One row of the inventory, written with designated initializers. `why` defaults to the empty
// string, so translated and counted rows can leave it out. A silent row that leaves it out fails
// the sweep, which rejects an empty `why`.
struct Construct {
  // Unique; names the construct in failures.
  const char* name;
  // Decides which comparison the sweep applies to the two conversions of this row. A wrong verdict
  // turns into a test failure, not a silent pass.
  Verdict verdict;
  // One Swift file with the construct, and the same file without it.
  const char* with;
  // Must differ from `with` as text (RowsAreWellFormed checks this), but only in the construct.
  // For a counted row, its conversion's count is the baseline that `with` has to beat.
  const char* without;
  // For a silent construct: why dropping it cannot change what the app does.
  const char* why = "";
};

// Built once, on the first call, as a function-local static, and handed out by reference. Both the
// sweep and the well-formedness check walk it in table order. The order never changes a result,
// because each row is converted and judged on its own.
const std::vector<Construct>& inventory() {
  // Rows whose Swift contains `)"`, as in `"\(x)"`, use the `swift` raw-string delimiter. A plain
  // `R"(`…`)"` literal would end early at that pair. Some rows spell their Swift as ordinary
  // literals with `\n` instead, and a few join adjacent literals across lines.
  static const std::vector<Construct> table = {
      {.name = "deferStatement",
       .verdict = Verdict::translated,
       .with = R"(func run(_ log: inout [String]) { defer { log.append("done") }; log.append("work") })",
       .without = R"(func run(_ log: inout [String]) { log.append("work") })"},
      {.name = "accessModifier",
       .verdict = Verdict::silent,
       .with = R"(struct Box { private var size = 1 })",
       .without = R"(struct Box { var size = 1 })",
       .why = "the Swift compiler already enforced it; no access changes what a running program computes"},
      {.name = "weakReference",
       .verdict = Verdict::silent,
       .with = R"(class Owner {}
class Child { weak var owner: Owner? })",
       .without = R"(class Owner {}
class Child { var owner: Owner? })",
       .why = "Kotlin's collector frees what nothing reaches, cycles included; a weak reference only decides when an object that nothing else holds is freed"},
      {.name = "unownedReference",
       .verdict = Verdict::silent,
       .with = R"(class Owner {}
class Child { unowned let owner: Owner; init(owner: Owner) { self.owner = owner } })",
       .without = R"(class Owner {}
class Child { let owner: Owner; init(owner: Owner) { self.owner = owner } })",
       .why = "as weak: it only decides when an object is freed, and reading a freed one traps in Swift"},
      {.name = "discardableResult",
       .verdict = Verdict::silent,
       .with = R"(struct Log { @discardableResult func add(_ x: Int) -> Int { x } })",
       .without = R"(struct Log { func add(_ x: Int) -> Int { x } })",
       .why = "it only silences the Swift compiler's warning on an unused result"},
      {.name = "finalDecl",
       .verdict = Verdict::silent,
       .with = R"(final class Store { final func load() -> Int { 1 } })",
       .without = R"(class Store { func load() -> Int { 1 } })",
       .why = "it forbids subclasses and overrides, which the Swift compiler already checked: no call goes elsewhere"},
      {.name = "mainActor",
       .verdict = Verdict::silent,
       .with = R"(@MainActor class Store { @MainActor func load() -> Int { 1 } })",
       .without = R"(class Store { func load() -> Int { 1 } })",
       .why = "the app's Kotlin runs its state and its coroutines on the main thread: the isolation holds without it"},
      {.name = "nonisolated",
       .verdict = Verdict::silent,
       .with = R"(class Store { nonisolated func key() -> String { "k" } })",
       .without = R"(class Store { func key() -> String { "k" } })",
       .why = "it only lifts an isolation that the Kotlin does not keep"},
      {.name = "inlinable",
       .verdict = Verdict::silent,
       .with = R"(struct Calc { @inlinable func twice(_ x: Int) -> Int { x * 2 } })",
       .without = R"(struct Calc { func twice(_ x: Int) -> Int { x * 2 } })",
       .why = "an optimisation across modules: the result is the same"},
      {.name = "mutatingMethod",
       .verdict = Verdict::silent,
       .with = R"(struct Counter { var n = 0; mutating func reset() { n = 0 } })",
       .without = R"(struct Counter { var n = 0; func reset() { n = 0 } })",
       .why = "it lets a method change its struct, which the Swift compiler checked; the Kotlin object may be changed by every method, and a copy is made where Swift copies"},
      {.name = "privateSetter",
       .verdict = Verdict::silent,
       .with = R"(struct Box { private(set) var size = 1 })",
       .without = R"(struct Box { var size = 1 })",
       .why = "access control the Swift compiler enforced"},
      {.name = "nonmutatingSetter",
       .verdict = Verdict::silent,
       .with = R"(class Cell { var v = 0 }
struct Handle { let cell: Cell; var value: Int { get { cell.v } nonmutating set { cell.v = newValue } } })",
       .without = R"(class Cell { var v = 0 }
struct Handle { let cell: Cell; var value: Int { get { cell.v } set { cell.v = newValue } } })",
       .why = "it lets a constant struct run the setter, which the Swift compiler checked; the setter runs the same"},
      {.name = "asyncThrowingGetter",
       .verdict = Verdict::silent,
       .with = R"(struct Loader { var value: Int { get async throws { 1 } } })",
       .without = R"(struct Loader { var value: Int { get { 1 } } })",
       .why = "Kotlin checks no throws: what the getter throws is thrown; a getter that awaits calls a suspending function, which the Kotlin compiler refuses in a getter, so it cannot pass unseen"},
      {.name = "subscriptSetter",
       .verdict = Verdict::translated,
       .with = R"(struct Grid { var cells = [0, 0]; subscript(i: Int) -> Int { get { cells[i] } set { cells[i] = newValue } } })",
       .without = R"(struct Grid { var cells = [0, 0]; subscript(i: Int) -> Int { get { cells[i] } } })"},
      {.name = "convenienceInit",
       .verdict = Verdict::silent,
       .with = R"(class Item { var n: Int; init(n: Int) { self.n = n }; convenience init() { self.init(n: 0) } })",
       .without = R"(class Item { var n: Int; init(n: Int) { self.n = n }; init() { self.init(n: 0) } })",
       .why = "it only says how initializers delegate, which the Swift compiler checked"},
      {.name = "requiredInit",
       .verdict = Verdict::silent,
       .with = R"(class Item { var n: Int; required init(n: Int) { self.n = n } })",
       .without = R"(class Item { var n: Int; init(n: Int) { self.n = n } })",
       .why = "it obliges subclasses to declare the initializer, which the Swift compiler checked"},
      {.name = "failableInit",
       .verdict = Verdict::translated,
       .with = R"(struct Age { var n: Int; init?(_ n: Int) { if n < 0 { return nil }; self.n = n } }
func make() -> Age? { Age(-1) })",
       .without = R"(struct Age { var n: Int; init(_ n: Int) { self.n = n } }
func make() -> Age? { Age(-1) })"},
      {.name = "indirectEnum",
       .verdict = Verdict::silent,
       .with = R"(indirect enum Tree { case leaf(Int); case node(Tree, Tree) })",
       .without = R"(enum Tree { case leaf(Int); case node(Tree, Tree) })",
       .why = "it only says that the payload is stored behind a reference, as every Kotlin object is"},
      {.name = "escapingParam",
       .verdict = Verdict::silent,
       .with = R"(final class Bus { var handlers: [() -> Void] = []; func on(_ f: @escaping () -> Void) { handlers.append(f) } })",
       .without = R"(final class Bus { var handlers: [() -> Void] = []; func on(_ f: () -> Void) { handlers.append(f) } })",
       .why = "the Swift compiler's check that a closure may outlive the call; every Kotlin lambda may"},
      {.name = "opaqueSome",
       .verdict = Verdict::silent,
       .with = R"(protocol Shape { func area() -> Double }
struct Sq: Shape { func area() -> Double { 1 } }
func make() -> some Shape { Sq() })",
       .without = R"(protocol Shape { func area() -> Double }
struct Sq: Shape { func area() -> Double { 1 } }
func make() -> Shape { Sq() })",
       .why = "it hides the concrete type from the caller; the value and the calls on it are the same"},
      {.name = "existentialAny",
       .verdict = Verdict::silent,
       .with = R"(protocol Shape { func area() -> Double }
func total(_ s: [any Shape]) -> Double { s.reduce(0) { $0 + $1.area() } })",
       .without = R"(protocol Shape { func area() -> Double }
func total(_ s: [Shape]) -> Double { s.reduce(0) { $0 + $1.area() } })",
       .why = "`any` only spells the existential that a bare protocol name already is"},
      {.name = "keyPathSubscript",
       .verdict = Verdict::counted,
       .with = R"(struct Row { var cells: [Int] }
func firsts(_ rows: [Row]) -> [Int] { rows.map(\.cells[0]) })",
       .without = R"(struct Row { var cells: [Int] }
func firsts(_ rows: [Row]) -> [Int] { rows.map(\.cells) .map { $0[0] } })"},
      {.name = "availabilityCondition",
       .verdict = Verdict::translated,
       .with = R"(func pick() -> Int { if #available(iOS 17, *) { return 1 } else { return 2 } })",
       .without = R"(func pick() -> Int { return 2 })"},
      {.name = "unavailabilityCondition",
       .verdict = Verdict::translated,
       .with = R"(func pick() -> Int { if #unavailable(iOS 17) { return 1 } else { return 2 } })",
       .without = R"(func pick() -> Int { return 1 })"},
      {.name = "ifLetShorthand",
       .verdict = Verdict::translated,
       .with = R"(func f(_ name: String?) -> String { if let name { return name }; return "" })",
       .without = R"(func f(_ name: String?) -> String { if name != nil { return "x" }; return "" })"},
      {.name = "fallthroughStatement",
       .verdict = Verdict::translated,
       .with = R"(func f(_ n: Int) -> [Int] { var r: [Int] = []; switch n { case 1: r.append(1); fallthrough; case 2: r.append(2); default: break }; return r })",
       .without = R"(func f(_ n: Int) -> [Int] { var r: [Int] = []; switch n { case 1: r.append(1); case 2: r.append(2); default: break }; return r })"},
      {.name = "labeledIf",
       .verdict = Verdict::counted,
       .with = R"(func f(_ a: Bool) -> Int { var r = 0; check: if a { r = 1; break check }; return r })",
       .without = R"(func f(_ a: Bool) -> Int { var r = 0; if a { r = 1 }; return r })"},
      {.name = "labeledDo",
       .verdict = Verdict::counted,
       .with = R"(func f(_ a: Bool) -> Int { var r = 0; step: do { if a { break step }; r = 1 }; return r })",
       .without = R"(func f(_ a: Bool) -> Int { var r = 0; do { if a { return r }; r = 1 }; return r })"},
      {.name = "extensionWhereClause",
       .verdict = Verdict::silent,
       .with = R"(extension Array where Element == Int { func size() -> Int { count } })",
       .without = R"(extension Array { func size() -> Int { count } })",
       .why = "it only narrows where the members may be called, which the Swift compiler checked"},
      {.name = "genericWhereClause",
       .verdict = Verdict::silent,
       .with = R"(func largest<T>(_ xs: [T]) -> T? where T: Comparable { xs.max() })",
       .without = R"(func largest<T: Comparable>(_ xs: [T]) -> T? { xs.max() })",
       .why = "a constraint written after the signature is the same constraint as one written inline"},
      {.name = "defaultArgument",
       .verdict = Verdict::translated,
       .with = R"(func greet(_ name: String = "du") -> String { "Hallo " + name })",
       .without = R"(func greet(_ name: String) -> String { "Hallo " + name })"},
      {.name = "rethrowsFunction",
       .verdict = Verdict::silent,
       .with = R"(func apply(_ f: () throws -> Int) rethrows -> Int { try f() })",
       .without = R"(func apply(_ f: () throws -> Int) throws -> Int { try f() })",
       .why = "it only lets a caller whose closure cannot throw skip `try`; what throws is the same"},
      {.name = "asyncLet",
       .verdict = Verdict::silent,
       .with = R"(func load() async -> Int { 1 }
func both() async -> Int { async let a = load(); return await a })",
       .without = R"(func load() async -> Int { 1 }
func both() async -> Int { let a = await load(); return a })",
       .why = "Swift leaves the child task's work unordered against its parent's up to the await; running it at the declaration is one of the orders Swift allows, with the same value"},
      {.name = "actorDecl",
       .verdict = Verdict::silent,
       .with = R"(actor Bank { var total = 0; func add(_ n: Int) { total += n } })",
       .without = R"(class Bank { var total = 0; func add(_ n: Int) { total += n } })",
       .why = "an actor lets one task at a time at its state; the app's Kotlin runs its coroutines on the main thread, one at a time between suspensions"},
      {.name = "deinitDecl",
       .verdict = Verdict::counted,
       .with = R"(class Session { var log: [String] = []; deinit { print("bye") } })",
       .without = R"(class Session { var log: [String] = [] })"},
      {.name = "staticMember",
       .verdict = Verdict::translated,
       .with = R"(struct Config { static var limit = 3 })",
       .without = R"(struct Config { var limit = 3 })"},
      {.name = "classMember",
       .verdict = Verdict::translated,
       .with = R"(class Config { class var limit: Int { 3 } })",
       .without = R"(class Config { var limit: Int { 3 } })"},
      {.name = "customPropertyWrapper",
       .verdict = Verdict::counted,
       .with = R"(@propertyWrapper struct Clamped { var v = 0; var wrappedValue: Int { get { v } set { v = min(newValue, 10) } } }
struct Volume { @Clamped var level: Int })",
       .without = R"(@propertyWrapper struct Clamped { var v = 0; var wrappedValue: Int { get { v } set { v = min(newValue, 10) } } }
struct Volume { var level: Int })"},
      {.name = "resultBuilderFunction",
       .verdict = Verdict::counted,
       .with = R"(@resultBuilder struct Lines { static func buildBlock(_ parts: String...) -> [String] { parts } }
@Lines func menu() -> [String] { "a"; "b" })",
       .without = R"(@resultBuilder struct Lines { static func buildBlock(_ parts: String...) -> [String] { parts } }
func menu() -> [String] { ["a", "b"] })"},
      {.name = "doWithoutCatch",
       .verdict = Verdict::translated,
       .with = R"(func f() -> Int { var r = 0; do { let x = 2; r = x }; return r })",
       .without = R"(func f() -> Int { var r = 0; let x = 2; r = x; return r })"},
      {.name = "optionalTry",
       .verdict = Verdict::translated,
       .with = R"(func load() throws -> Int { 1 }
func f() -> Int? { try? load() })",
       .without = R"(func load() throws -> Int { 1 }
func f() -> Int? { try load() })"},
      {.name = "forcedTry",
       .verdict = Verdict::silent,
       .with = R"(func load() throws -> Int { 1 }
func f() -> Int { try! load() })",
       .without = R"(func load() throws -> Int { 1 }
func f() -> Int { try load() })",
       .why = "Kotlin checks no throws: the error goes on as an exception and stops the app where nothing catches it, as `try!` stops it"},
      {.name = "optionalChainingCall",
       .verdict = Verdict::translated,
       .with = R"(class Engine { func start() -> Int { 1 } }
func f(_ e: Engine?) -> Int? { e?.start() })",
       .without = R"(class Engine { func start() -> Int { 1 } }
func f(_ e: Engine?) -> Int? { e!.start() })"},
      {.name = "captureList",
       .verdict = Verdict::translated,
       .with = R"(func f() -> Int { var n = 1; let get = { [n] in n }; n = 2; return get() })",
       .without = R"(func f() -> Int { var n = 1; let get = { n }; n = 2; return get() })"},
      {.name = "interpolationSecondExpression",
       .verdict = Verdict::counted,
       .with = R"swift(extension String.StringInterpolation { mutating func appendInterpolation(_ n: Int, pad: Int) { appendLiteral(String(n)) } }
func f(_ n: Int) -> String { "Nr. \(n, pad: 3)" })swift",
       .without = R"swift(extension String.StringInterpolation { mutating func appendInterpolation(_ n: Int, pad: Int) { appendLiteral(String(n)) } }
func f(_ n: Int) -> String { "Nr. \(n)" })swift"},
      {.name = "localComputedVariable",
       .verdict = Verdict::counted,
       .with = R"(func f(_ xs: [Int]) -> Int { var total: Int { xs.reduce(0, +) }; return total })",
       .without = R"(func f(_ xs: [Int]) -> Int { var total: Int = 0; return total })"},
      {.name = "wildcardLocal",
       .verdict = Verdict::translated,
       .with = R"(var calls = 0
func tick() -> Int { calls += 1; return calls }
func f() { let _ = tick() })",
       .without = R"(var calls = 0
func tick() -> Int { calls += 1; return calls }
func f() { })"},
      {.name = "forTryAwait",
       .verdict = Verdict::silent,
       .with = R"(func f(_ s: [Int]) async throws -> Int { var t = 0; for try await x in s { t += x }; return t })",
       .without = R"(func f(_ s: [Int]) async throws -> Int { var t = 0; for x in s { t += x }; return t })",
       .why = "the keywords only mark the loop's waits and throws; what is iterated, in which order, and what is thrown is the same"},
      {.name = "extensionStaticStored",
       .verdict = Verdict::translated,
       .with = R"(struct Theme { var n = 1 }
extension Theme { static let standard = Theme() })",
       .without = R"(struct Theme { var n = 1 })"},
      {.name = "extensionInitOfPlatformType",
       .verdict = Verdict::counted,
       .with = R"(extension String { init(twice s: String) { self = s + s } }
func f() -> String { String(twice: "a") })",
       .without = R"(func f() -> String { "a" + "a" })"},
      {.name = "assertMessage",
       .verdict = Verdict::silent,
       .with = R"(func f(_ n: Int) { assert(n > 0, "positiv") })",
       .without = R"(func f(_ n: Int) { assert(n > 0) })",
       .why = "the message is only shown when the check fails and stops the app; the check itself stays"},
      {.name = "animationOfWithAnimation",
       .verdict = Verdict::silent,
       .with = R"(import SwiftUI
struct V: View { @State var on = false; var body: some View { Button("x") { withAnimation(.spring()) { on.toggle() } } } })",
       .without = R"(import SwiftUI
struct V: View { @State var on = false; var body: some View { Button("x") { withAnimation { on.toggle() } } } })",
       .why = "the animation's curve is only how a change is shown; the change runs the same"},
      {.name = "taskPriority",
       .verdict = Verdict::silent,
       .with = R"(func load() async {}
func start() { Task(priority: .background) { await load() } })",
       .without = R"(func load() async {}
func start() { Task { await load() } })",
       .why = "a priority is a scheduling hint; the work and its order against the caller are the same"},
      {.name = "viewMemberTrailingClosure",
       .verdict = Verdict::translated,
       .with = R"(import SwiftUI
struct V: View { @State var n = 0
  func row(_ t: String, action: () -> Void) -> some View { Button(t) { action() } }
  var body: some View { row("a") { n += 1 } } })",
       .without = R"(import SwiftUI
struct V: View { @State var n = 0
  func row(_ t: String, action: () -> Void) -> some View { Button(t) { action() } }
  var body: some View { row("a") { } } })"},
      {.name = "unknownDefault",
       .verdict = Verdict::silent,
       .with = R"(enum Mode { case a, b }
func f(_ m: Mode) -> Int { switch m { case .a: return 1; @unknown default: return 0 } })",
       .without = R"(enum Mode { case a, b }
func f(_ m: Mode) -> Int { switch m { case .a: return 1; default: return 0 } })",
       .why = "it only asks the Swift compiler to warn of cases a library adds later; the default runs the same"},
      {.name = "localTypealias",
       .verdict = Verdict::counted,
       .with = R"(func f() -> Int { typealias Score = Int; let s: Score = 3; return s })",
       .without = R"(func f() -> Int { let s: Int = 3; return s })"},
      {.name = "localWarningDirective",
       .verdict = Verdict::silent,
       .with = R"(func f() -> Int { #warning("noch prüfen"); return 1 })",
       .without = R"(func f() -> Int { return 1 })",
       .why = "a message of the Swift compiler's; it runs no code"},
      {.name = "viewBuilderFunction",
       .verdict = Verdict::silent,
       .with = R"(import SwiftUI
struct V: View { @State var on = false
  @ViewBuilder func label() -> some View { if on { Text("an") } else { Text("aus") } }
  var body: some View { label() } })",
       .without = R"(import SwiftUI
struct V: View { @State var on = false
  func label() -> some View { if on { Text("an") } else { Text("aus") } }
  var body: some View { label() } })",
       .why = "a member that makes view content is a composable whether or not the attribute is written; the attribute only lets Swift take several statements"},
      {.name = "conditionalCompilation",
       .verdict = Verdict::translated,
       .with = "func f() -> Int {\n#if DEBUG\n  return 1\n#else\n  return 2\n#endif\n}\n",
       .without = "func f() -> Int {\n  return 2\n}\n"},
      {.name = "typedThrows",
       .verdict = Verdict::silent,
       .with = R"(enum Oops: Error { case bad }
func f() throws(Oops) -> Int { throw .bad })",
       .without = R"(enum Oops: Error { case bad }
func f() throws -> Int { throw .bad })",
       .why = "it names the error's type for the Swift compiler; the error thrown and caught is the same value"},
      {.name = "objcAndDynamic",
       .verdict = Verdict::silent,
       .with = R"(class Ctl { @objc dynamic func tap() -> Int { 1 } })",
       .without = R"(class Ctl { func tap() -> Int { 1 } })",
       .why = "they expose the method to the Objective-C runtime, which an Android app has none of"},
      {.name = "availableAttribute",
       .verdict = Verdict::silent,
       .with = R"(struct Api { @available(*, deprecated, message: "alt") func old() -> Int { 1 } })",
       .without = R"(struct Api { func old() -> Int { 1 } })",
       .why = "it only makes the Swift compiler warn or refuse a use"},
      {.name = "ownershipModifiers",
       .verdict = Verdict::silent,
       .with = R"(struct Buf { var n = 0 }
func size(_ b: borrowing Buf, _ c: Buf) -> Int { b.n + c.n })",
       .without = R"(struct Buf { var n = 0 }
func size(_ b: Buf, _ c: Buf) -> Int { b.n + c.n })",
       .why = "it says how a value is passed, not what it holds: the callee sees the same value and cannot change it"},
      {.name = "weakLocal",
       .verdict = Verdict::silent,
       .with = R"(class Node {}
func f(_ n: Node) -> Bool { weak var w = n; return w != nil })",
       .without = R"(class Node {}
func f(_ n: Node) -> Bool { var w = n; return w != nil })",
       .why = "as a weak property: it only decides when an object that nothing else holds is freed"},
      {.name = "interpolationLabeledValue",
       .verdict = Verdict::counted,
       .with = R"swift(extension String.StringInterpolation { mutating func appendInterpolation(euro n: Int) { appendLiteral("\(n) €") } }
func f(_ n: Int) -> String { "Preis: \(euro: n)" })swift",
       .without = R"swift(extension String.StringInterpolation { mutating func appendInterpolation(euro n: Int) { appendLiteral("\(n) €") } }
func f(_ n: Int) -> String { "Preis: \(n)" })swift"},
      {.name = "customPropertyWrapperInView",
       .verdict = Verdict::counted,
       .with = R"(import SwiftUI
@propertyWrapper struct Trimmed { var v = ""; var wrappedValue: String { get { v } set { v = newValue.trimmingCharacters(in: .whitespaces) } } }
struct V: View { @Trimmed var name: String; var body: some View { Text(name) } })",
       .without = R"(import SwiftUI
@propertyWrapper struct Trimmed { var v = ""; var wrappedValue: String { get { v } set { v = newValue.trimmingCharacters(in: .whitespaces) } } }
struct V: View { var name: String; var body: some View { Text(name) } })"},
      {.name = "enumCaseDefaultValue",
       .verdict = Verdict::translated,
       .with = R"(enum Shape { case box(side: Int = 1) }
func f() -> Shape { .box() })",
       .without = R"(enum Shape { case box(side: Int) }
func f() -> Shape { .box(side: 1) })"},
      {.name = "libraryPropertyWrapper",
       .verdict = Verdict::counted,
       .with = R"(import Defaults
struct Settings { @Default(.volume) var volume: Int })",
       .without = R"(import Defaults
struct Settings { var volume: Int })"},
      {.name = "fetchRequestWrapper",
       .verdict = Verdict::counted,
       .with = R"(import SwiftUI
struct Notes: View { @FetchRequest(sortDescriptors: []) var notes: FetchedResults<Note>; var body: some View { Text("n") } })",
       .without = R"(import SwiftUI
struct Notes: View { var notes: FetchedResults<Note>; var body: some View { Text("n") } })"},
      {.name = "outletAttribute",
       .verdict = Verdict::silent,
       .with = R"(class Ctl { @IBOutlet var label: String? })",
       .without = R"(class Ctl { var label: String? })",
       .why = "it only lets Interface Builder connect the property, which an Android app has none of"},
      {.name = "keyPathRoot",
       .verdict = Verdict::silent,
       .with = R"(struct Item { var name: String }
func names(_ xs: [Item]) -> [String] { xs.map(\Item.name) })",
       .without = R"(struct Item { var name: String }
func names(_ xs: [Item]) -> [String] { xs.map(\.name) })",
       .why = "the root only names the type the key path starts at, which the value it is applied to already has"},
      {.name = "sendableClosure",
       .verdict = Verdict::silent,
       .with = R"(func later(_ f: @Sendable @escaping () -> Void) { f() })",
       .without = R"(func later(_ f: @escaping () -> Void) { f() })",
       .why = "the Swift compiler's check that a closure may cross tasks; the closure runs the same"},
      {.name = "referenceArgumentNames",
       .verdict = Verdict::silent,
       .with = R"(func add(a: Int, b: Int) -> Int { a + b }
func use() -> Int { let f = add(a:b:); return f(1, 2) })",
       .without = R"(func add(a: Int, b: Int) -> Int { a + b }
func use() -> Int { let f = add; return f(1, 2) })",
       .why = "the argument names only pick among functions of one base name, which Swift resolved; a Kotlin function of several overloads is refused where it is ambiguous"},
      // --- Operator functions of the module's types.
      {.name = "equalityWrittenInStruct",
       .verdict = Verdict::translated,
       .with = R"swift(struct Cell: Equatable {
    var row: Int
    var col: Int
    var note = ""
    static func == (a: Cell, b: Cell) -> Bool { a.row == b.row && a.col == b.col }
}
func same(_ a: Cell, _ b: [Cell]) -> Bool { b.contains(a) })swift",
       .without = R"swift(struct Cell: Equatable {
    var row: Int
    var col: Int
    var note = ""
}
func same(_ a: Cell, _ b: [Cell]) -> Bool { b.contains(a) })swift"},
      {.name = "equalityWrittenInClass",
       .verdict = Verdict::translated,
       .with = R"swift(class Account: Equatable {
    var id = 0
    static func == (l: Account, r: Account) -> Bool { l.id == r.id }
}
func same(_ a: Account, _ b: Account) -> Bool { a == b })swift",
       .without = R"swift(class Account {
    var id = 0
}
func same(_ a: Account, _ b: Account) -> Bool { a === b })swift"},
      {.name = "equalityWrittenGlobally",
       .verdict = Verdict::translated,
       .with = R"swift(struct Cell: Equatable {
    var row: Int
    var note = ""
}
func == (a: Cell, b: Cell) -> Bool { a.row == b.row })swift",
       .without = R"swift(struct Cell: Equatable {
    var row: Int
    var note = ""
})swift"},
      {.name = "equalityWrittenWithItsHash",
       .verdict = Verdict::translated,
       .with = R"swift(struct Cell: Hashable {
    var row: Int
    var note = ""
    static func == (a: Cell, b: Cell) -> Bool { a.row == b.row }
    func hash(into hasher: inout Hasher) { hasher.combine(row) }
})swift",
       .without = R"swift(struct Cell: Hashable {
    var row: Int
    var note = ""
    static func == (a: Cell, b: Cell) -> Bool { a.row == b.row }
})swift"},
      {.name = "equalityWrittenInEnumeration",
       .verdict = Verdict::counted,
       .with = R"swift(enum Suit: Equatable {
    case red(Int), black
    static func == (a: Suit, b: Suit) -> Bool { true }
})swift",
       .without = R"swift(enum Suit: Equatable {
    case red(Int), black
})swift"},
      {.name = "lessThanWritten",
       .verdict = Verdict::translated,
       .with = R"swift(struct Score: Comparable {
    var points: Int
    static func < (a: Score, b: Score) -> Bool { a.points < b.points }
}
func best(_ all: [Score]) -> Score? { all.max() })swift",
       .without = R"swift(struct Score {
    var points: Int
}
func best(_ all: [Score]) -> Score? { all.max { $0.points < $1.points } })swift"},
      {.name = "lessThanOfGenericType",
       .verdict = Verdict::counted,
       .with = R"swift(struct Tagged<T>: Comparable {
    var rank: Int
    var tag: T
    static func < (a: Tagged<T>, b: Tagged<T>) -> Bool { a.rank < b.rank }
})swift",
       .without = R"swift(struct Tagged<T> {
    var rank: Int
    var tag: T
})swift"},
      {.name = "plusWritten",
       .verdict = Verdict::translated,
       .with = R"swift(struct Vec {
    var x = 0.0
    static func + (l: Vec, r: Vec) -> Vec { Vec(x: l.x + r.x) }
}
func sum(_ a: Vec, _ b: Vec) -> Vec { a + b })swift",
       .without = R"swift(struct Vec {
    var x = 0.0
    static func add(l: Vec, r: Vec) -> Vec { Vec(x: l.x + r.x) }
}
func sum(_ a: Vec, _ b: Vec) -> Vec { Vec.add(l: a, r: b) })swift"},
      {.name = "minusWrittenGlobally",
       .verdict = Verdict::translated,
       .with = R"swift(struct Vec { var x = 0.0 }
func - (l: Vec, r: Vec) -> Vec { Vec(x: l.x - r.x) }
func gap(_ a: Vec, _ b: Vec) -> Vec { a - b })swift",
       .without = R"swift(struct Vec { var x = 0.0 }
func minus(_ l: Vec, _ r: Vec) -> Vec { Vec(x: l.x - r.x) }
func gap(_ a: Vec, _ b: Vec) -> Vec { minus(a, b) })swift"},
      {.name = "negationWritten",
       .verdict = Verdict::translated,
       .with = R"swift(struct Vec {
    var x = 0.0
    static prefix func - (v: Vec) -> Vec { Vec(x: -v.x) }
}
func flip(_ a: Vec) -> Vec { -a })swift",
       .without = R"swift(struct Vec {
    var x = 0.0
    func negated() -> Vec { Vec(x: -x) }
}
func flip(_ a: Vec) -> Vec { a.negated() })swift"},
      {.name = "scaleByAnotherTypeFirst",
       .verdict = Verdict::counted,
       .with = R"swift(struct Vec {
    var x = 0.0
    static func * (k: Double, v: Vec) -> Vec { Vec(x: k * v.x) }
})swift",
       .without = R"swift(struct Vec {
    var x = 0.0
})swift"},
      {.name = "compoundAssignmentOfItsOperator",
       .verdict = Verdict::translated,
       .with = R"swift(struct Vec {
    var x = 0.0
    static func + (l: Vec, r: Vec) -> Vec { Vec(x: l.x + r.x) }
    static func += (l: inout Vec, r: Vec) { l = l + r }
}
func grow(_ a: Vec) -> Vec { var b = a; b += a; return b })swift",
       .without = R"swift(struct Vec {
    var x = 0.0
    static func + (l: Vec, r: Vec) -> Vec { Vec(x: l.x + r.x) }
}
func grow(_ a: Vec) -> Vec { var b = a; b = b + a; return b })swift"},
      {.name = "compoundAssignmentOfItsOwn",
       .verdict = Verdict::counted,
       .with = R"swift(struct Vec {
    var x = 0.0
    static func + (l: Vec, r: Vec) -> Vec { Vec(x: l.x + r.x) }
    static func += (l: inout Vec, r: Vec) { l.x += 2 * r.x }
})swift",
       .without = R"swift(struct Vec {
    var x = 0.0
    static func + (l: Vec, r: Vec) -> Vec { Vec(x: l.x + r.x) }
})swift"},
      {.name = "customOperator",
       .verdict = Verdict::counted,
       .with = R"swift(infix operator <>
func <> (l: Int, r: Int) -> Int { l * 10 + r }
func joined() -> Int { 1 <> 2 })swift",
       .without = R"swift(func glue(_ l: Int, _ r: Int) -> Int { l * 10 + r }
func joined() -> Int { glue(1, 2) })swift"},
      // --- Interpolations with a format.
      {.name = "interpolationSpecifier",
       .verdict = Verdict::translated,
       .with = R"swift(import SwiftUI
struct Total: View {
    var sum = 1200.5
    var body: some View { Text("$\(sum, specifier: "%.2f")") }
})swift",
       .without = R"swift(import SwiftUI
struct Total: View {
    var sum = 1200.5
    var body: some View { Text("$\(sum)") }
})swift"},
      {.name = "interpolationNumberFormat",
       .verdict = Verdict::translated,
       .with = R"swift(func shown(_ x: Double) -> String { "\(x, format: .number)" })swift",
       .without = R"swift(func shown(_ x: Double) -> String { "\(x)" })swift"},
      {.name = "interpolationCurrencyFormat",
       .verdict = Verdict::translated,
       .with = R"swift(func shown(_ x: Double) -> String { "\(x, format: .currency(code: "EUR"))" })swift",
       .without = R"swift(func shown(_ x: Double) -> String { "\(x)" })swift"},
      {.name = "interpolationPercentFormat",
       .verdict = Verdict::translated,
       .with = R"swift(func shown(_ x: Double) -> String { "\(x, format: .percent)" })swift",
       .without = R"swift(func shown(_ x: Double) -> String { "\(x)" })swift"},
      {.name = "interpolationPrecisionFormat",
       .verdict = Verdict::translated,
       .with = R"swift(func shown(_ x: Double) -> String { "\(x, format: .number.precision(.fractionLength(2)))" })swift",
       .without = R"swift(func shown(_ x: Double) -> String { "\(x, format: .number)" })swift"},
      {.name = "interpolationDateTimeFormat",
       .verdict = Verdict::counted,
       .with = R"swift(func shown(_ d: Date) -> String { "\(d, format: .dateTime.year())" })swift",
       .without = R"swift(func shown(_ d: Date) -> String { "\(d)" })swift"},
      {.name = "interpolationDateStyle",
       .verdict = Verdict::translated,
       .with = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text("\(day, style: .date)") }
})swift",
       .without = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text("\(day)") }
})swift"},
      {.name = "interpolationRelativeDateStyle",
       .verdict = Verdict::counted,
       .with = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text("\(day, style: .relative)") }
})swift",
       .without = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text("\(day)") }
})swift"},
      {.name = "interpolationOfTheAppsOwn",
       .verdict = Verdict::counted,
       .with = R"swift(func shown(_ x: Double) -> String { "\(money: x)" })swift",
       .without = R"swift(func shown(_ x: Double) -> String { "\(x)" })swift"},
      {.name = "textOfNumberFormat",
       .verdict = Verdict::translated,
       .with = R"swift(import SwiftUI
struct Total: View {
    var sum = 1200.5
    var body: some View { Text(sum, format: .currency(code: "EUR")) }
})swift",
       .without = R"swift(import SwiftUI
struct Total: View {
    var sum = 1200.5
    var body: some View { Text("\(sum)") }
})swift"},
      {.name = "textOfDateStyle",
       .verdict = Verdict::translated,
       .with = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text(day, style: .time) }
})swift",
       .without = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text("\(day)") }
})swift"},
      {.name = "textOfRelativeDateStyle",
       .verdict = Verdict::counted,
       .with = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text(day, style: .relative) }
})swift",
       .without = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text("\(day)") }
})swift"},
      {.name = "textOfDateTimeFormat",
       .verdict = Verdict::counted,
       .with = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text(day, format: .dateTime.day().month()) }
})swift",
       .without = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text("\(day)") }
})swift"},
      {.name = "interpolationPrivacy",
       .verdict = Verdict::counted,
       .with = R"swift(func shown(_ x: Int) -> String { "\(x, privacy: .public)" })swift",
       .without = R"swift(func shown(_ x: Int) -> String { "\(x)" })swift"},
      // --- Property observers, on each kind of stored property that the
      // Kotlin writes its own way, and lazy values.
      {.name = "didSetOnStructField",
       .verdict = Verdict::translated,
       .with = R"swift(struct Game { var moves = 0 { didSet { print(moves) } } })swift",
       .without = R"swift(struct Game { var moves = 0 })swift"},
      {.name = "didSetOnMemberwiseStructField",
       .verdict = Verdict::translated,
       .with = R"swift(struct Game { var moves: Int { didSet { print(moves) } }; var name: String })swift",
       .without = R"swift(struct Game { var moves: Int; var name: String })swift"},
      {.name = "didSetOnClassField",
       .verdict = Verdict::translated,
       .with = R"swift(class Game { var moves = 0 { didSet { print(oldValue) } }; init() { moves = 1 } })swift",
       .without = R"swift(class Game { var moves = 0; init() { moves = 1 } })swift"},
      {.name = "willSetWithCustomName",
       .verdict = Verdict::translated,
       .with = R"swift(class Game { var moves = 0 { willSet(next) { print(next) } } })swift",
       .without = R"swift(class Game { var moves = 0 })swift"},
      {.name = "didSetWithCustomName",
       .verdict = Verdict::translated,
       .with = R"swift(class Game { var moves = 0 { didSet(previous) { print(previous) } } })swift",
       .without = R"swift(class Game { var moves = 0 })swift"},
      {.name = "didSetOnStaticOfEnum",
       .verdict = Verdict::translated,
       .with = R"swift(enum Sound { case on, off; static var volume = 5 { didSet { print(volume) } } })swift",
       .without = R"swift(enum Sound { case on, off; static var volume = 5 })swift"},
      {.name = "didSetOnTopLevelVariable",
       .verdict = Verdict::translated,
       .with = R"swift(var volume = 5 { didSet { print(volume) } })swift",
       .without = R"swift(var volume = 5)swift"},
      {.name = "didSetOnOverridingProperty",
       .verdict = Verdict::translated,
       .with = R"swift(class Base { var level = 1 }
class Child: Base { override var level: Int { didSet { print(level) } } })swift",
       .without = R"swift(class Base { var level = 1 }
class Child: Base {})swift"},
      {.name = "didSetOnViewState",
       .verdict = Verdict::translated,
       .with = R"swift(import SwiftUI
struct Counter: View {
    @State private var count = 0 { didSet { print(count) } }
    var body: some View { Button("\(count)") { count += 1 } }
})swift",
       .without = R"swift(import SwiftUI
struct Counter: View {
    @State private var count = 0
    var body: some View { Button("\(count)") { count += 1 } }
})swift"},
      {.name = "didSetOnStoredPreference",
       .verdict = Verdict::translated,
       .with = R"swift(import SwiftUI
struct Prefs: View {
    @AppStorage("volume") private var volume = 5 { didSet { print(volume) } }
    var body: some View { Button("\(volume)") { volume += 1 } }
})swift",
       .without = R"swift(import SwiftUI
struct Prefs: View {
    @AppStorage("volume") private var volume = 5
    var body: some View { Button("\(volume)") { volume += 1 } }
})swift"},
      {.name = "didSetOnPublished",
       .verdict = Verdict::translated,
       .with = R"swift(import SwiftUI
class Store: ObservableObject { @Published var items: [String] = [] { didSet { print(items.count) } } })swift",
       .without = R"swift(import SwiftUI
class Store: ObservableObject { @Published var items: [String] = [] })swift"},
      {.name = "didSetOnObservable",
       .verdict = Verdict::translated,
       .with = R"swift(import Observation
@Observable class Store { var items: [String] = [] { didSet { print(items.count) } } })swift",
       .without = R"swift(import Observation
@Observable class Store { var items: [String] = [] })swift"},
      {.name = "lazyInStruct",
       .verdict = Verdict::translated,
       .with = R"swift(struct Grid { var size = 3; lazy var cells: [Int] = [3] })swift",
       .without = R"swift(struct Grid { var size = 3; var cells: [Int] = [3] })swift"},
      {.name = "lazyInClass",
       .verdict = Verdict::translated,
       .with = R"swift(class Game { var name = "a"; lazy var title: String = "A" })swift",
       .without = R"swift(class Game { var name = "a"; var title: String = "A" })swift"},
      {.name = "didSetOnLocalVariable",
       .verdict = Verdict::counted,
       .with = R"swift(func run() { var count = 0 { didSet { print(count) } }; count += 1 })swift",
       .without = R"swift(func run() { var count = 0; count += 1 })swift"},
      {.name = "lazyLocalVariable",
       .verdict = Verdict::counted,
       .with = R"swift(func run() { lazy var big = [1]; print(big) })swift",
       .without = R"swift(func run() { var big = [1]; print(big) })swift"},
      {.name = "didSetOnViewParameter",
       .verdict = Verdict::counted,
       .with = R"swift(import SwiftUI
struct Row: View {
    var title: String { didSet { print(title) } }
    var body: some View { Text(title) }
})swift",
       .without = R"swift(import SwiftUI
struct Row: View {
    var title: String
    var body: some View { Text(title) }
})swift"},
      {.name = "observerOfLazy",
       .verdict = Verdict::counted,
       .with = R"swift(class Game { lazy var title: String = "a" { didSet { print(title) } } })swift",
       .without = R"swift(class Game { lazy var title: String = "a" })swift"},
      {.name = "settableRequirement",
       .verdict = Verdict::translated,
       .with = R"(protocol Fee { var amount: Int { get set } })",
       .without = R"(protocol Fee { var amount: Int { get } })"},
      {.name = "catchClausesInOrder",
       .verdict = Verdict::translated,
       .with = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch Oops.a { return 1 } catch Oops.b(let c) { return c } catch { return 3 } }",
       .without = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch { return 1 } }"},
      {.name = "catchClauseWhere",
       .verdict = Verdict::translated,
       .with = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch Oops.b(let c) where c > 1 { return c } catch { return 3 } }",
       .without = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch Oops.b(let c) { return c } catch { return 3 } }"},
      {.name = "catchLetAsType",
       .verdict = Verdict::translated,
       .with = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch let p as Plain { return 1 } catch { return 3 } }",
       .without = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch { return 1 } }"},
      {.name = "catchIsType",
       .verdict = Verdict::translated,
       .with = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch is Plain { return 1 } catch { return 3 } }",
       .without = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch { return 1 } }"},
      {.name = "catchWithoutCatchAllRethrows",
       .verdict = Verdict::translated,
       .with = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() throws -> Int { do { try f(); return 0 } catch Oops.a { return 1 } }",
       .without = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() throws -> Int { do { try f(); return 0 } catch { return 1 } }"},
      {.name = "catchAllImplicitErrorCast",
       .verdict = Verdict::translated,
       .with = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Bool { do { try f(); return false } catch { return error is Oops } }",
       .without = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Bool { do { try f(); return false } catch { return true } }"},
      {.name = "tuplePatternWithRange",
       .verdict = Verdict::translated,
       .with = "func g(_ x: Int, _ y: Int) -> Int { switch (x, y) { case (-2...2, -2...2): return 1\ndefault: return 0 } }",
       .without = "func g(_ x: Int, _ y: Int) -> Int { switch (x, y) { case (0, 0): return 1\ndefault: return 0 } }"},
      {.name = "casePatternsBindingOneName",
       .verdict = Verdict::translated,
       .with = "enum Shape { case circle(Double); case square(Double) }\nfunc g(_ s: Shape) -> Double { switch s { case .circle(let r), .square(let r): return r } }",
       .without = "enum Shape { case circle(Double); case square(Double) }\nfunc g(_ s: Shape) -> Double { switch s { case .circle(let r): return r\ncase .square: return 0 } }"},
      {.name = "resultCases",
       .verdict = Verdict::translated,
       .with = "struct Oops: Error {}\nfunc g(_ r: Result<Int, Oops>) -> Int { switch r { case .success(let v): return v\ncase .failure: return -1 } }",
       .without = "struct Oops: Error {}\nfunc g(_ r: Result<Int, Oops>) -> Int { return (try? r.get()) ?? -1 }"},
      {.name = "switchTypeTest",
       .verdict = Verdict::translated,
       .with = "func g(_ v: Any) -> Int { switch v { case is String: return 1\ndefault: return 0 } }",
       .without = "func g(_ v: Any) -> Int { switch v { default: return 0 } }"},
      {.name = "caseWhere",
       .verdict = Verdict::translated,
       .with = "func g(_ n: Int) -> Int { switch n { case let x where x > 5: return x\ndefault: return 0 } }",
       .without = "func g(_ n: Int) -> Int { switch n { case let x: return x } }"},
      {.name = "labelledBreak",
       .verdict = Verdict::translated,
       .with = "func g(_ xs: [Int]) -> Int { var n = 0\nouter: for i in xs { for j in xs { if j > i { break outer }\nn += 1 } }\nreturn n }",
       .without = "func g(_ xs: [Int]) -> Int { var n = 0\nfor i in xs { for j in xs { if j > i { break }\nn += 1 } }\nreturn n }"},
      {.name = "labelledContinue",
       .verdict = Verdict::translated,
       .with = "func g(_ xs: [Int]) -> Int { var n = 0\nouter: for i in xs { for j in xs { if j > i { continue outer }\nn += 1 } }\nreturn n }",
       .without = "func g(_ xs: [Int]) -> Int { var n = 0\nfor i in xs { for j in xs { if j > i { continue }\nn += 1 } }\nreturn n }"},
      {.name = "breakInsideSwitchCase",
       .verdict = Verdict::translated,
       .with = "func g(_ xs: [Int]) -> Int { var n = 0\nfor i in xs { switch i { case 0: if n > 2 { break }\nn += 1\ndefault: n += 2 } }\nreturn n }",
       .without = "func g(_ xs: [Int]) -> Int { var n = 0\nfor i in xs { switch i { case 0: n += 1\ndefault: n += 2 } }\nreturn n }"},
      {.name = "forCasePattern",
       .verdict = Verdict::translated,
       .with = "func g(_ xs: [Int?]) -> Int { var n = 0\nfor case let x? in xs { n += x }\nreturn n }",
       .without = "func g(_ xs: [Int?]) -> Int { var n = 0\nfor x in xs { n += x ?? 0 }\nreturn n }"},
      {.name = "loopWhere",
       .verdict = Verdict::translated,
       .with = "func g(_ xs: [Int]) -> Int { var n = 0\nfor x in xs where x > 1 { n += x }\nreturn n }",
       .without = "func g(_ xs: [Int]) -> Int { var n = 0\nfor x in xs { n += x }\nreturn n }"},
      {.name = "ifCaseThenCondition",
       .verdict = Verdict::translated,
       .with = "enum Shape { case circle(Double); case square(Double) }\nfunc g(_ s: Shape) -> Bool { if case .square(let r) = s, r > 5 { return true }\nreturn false }",
       .without = "enum Shape { case circle(Double); case square(Double) }\nfunc g(_ s: Shape) -> Bool { if case .square = s { return true }\nreturn false }"},
      {.name = "labelledIf",
       .verdict = Verdict::counted,
       .with = "func g(_ ok: Bool) -> Int { check: if ok { break check }\nreturn 1 }",
       .without = "func g(_ ok: Bool) -> Int { if ok { }\nreturn 1 }"},
      {.name = "valueInCasePayload",
       .verdict = Verdict::counted,
       .with = "enum Step { case wait(Int); case go }\nfunc g(_ s: Step) -> Int { switch s { case .wait(1): return 1\ndefault: return 0 } }",
       .without = "enum Step { case wait(Int); case go }\nfunc g(_ s: Step) -> Int { switch s { case .wait: return 1\ndefault: return 0 } }"},
      // A closure made where self may not change holds a copy of it; where
      // self may change, the closure changes or reads self itself.
      {.name = "mutatingMethodWithClosureReadingSelf",
       .verdict = Verdict::translated,
       .with = "func apply(_ f: () -> Void) { f() }\nstruct Counter { var n = 0; mutating func show() { apply { print(n) } } }",
       .without = "func apply(_ f: () -> Void) { f() }\nstruct Counter { var n = 0; func show() { apply { print(n) } } }"},
      // An environment value written for the views below: the runtime provides
      // the colour scheme and the module's own keys; any other is dropped and
      // counted, as formatting, layout and editing below may depend on it.
      {.name = "environmentColorSchemeWrite",
       .verdict = Verdict::translated,
       .with = "import SwiftUI\nstruct V: View { var body: some View { Text(\"a\").environment(\\.colorScheme, .dark) } }",
       .without = "import SwiftUI\nstruct V: View { var body: some View { Text(\"a\") } }"},
      {.name = "environmentOwnKeyWrite",
       .verdict = Verdict::translated,
       .with = "import SwiftUI\nstruct LimitKey: EnvironmentKey { static let defaultValue = 3 }\n"
               "extension EnvironmentValues { var limit: Int { get { self[LimitKey.self] } set { self[LimitKey.self] = newValue } } }\n"
               "struct V: View { var body: some View { Text(\"a\").environment(\\.limit, 5) } }",
       .without = "import SwiftUI\nstruct LimitKey: EnvironmentKey { static let defaultValue = 3 }\n"
                  "extension EnvironmentValues { var limit: Int { get { self[LimitKey.self] } set { self[LimitKey.self] = newValue } } }\n"
                  "struct V: View { var body: some View { Text(\"a\") } }"},
      {.name = "environmentLocaleWrite",
       .verdict = Verdict::counted,
       .with = "import SwiftUI\nstruct V: View { var body: some View { Text(\"a\").environment(\\.locale, Locale(identifier: \"de\")) } }",
       .without = "import SwiftUI\nstruct V: View { var body: some View { Text(\"a\") } }"},
      {.name = "environmentDynamicTypeSizeWrite",
       .verdict = Verdict::counted,
       .with = "import SwiftUI\nstruct V: View { var body: some View { Text(\"a\").environment(\\.dynamicTypeSize, .xxLarge) } }",
       .without = "import SwiftUI\nstruct V: View { var body: some View { Text(\"a\") } }"},
      {.name = "environmentLayoutDirectionWrite",
       .verdict = Verdict::counted,
       .with = "import SwiftUI\nstruct V: View { var body: some View { Text(\"a\").environment(\\.layoutDirection, .rightToLeft) } }",
       .without = "import SwiftUI\nstruct V: View { var body: some View { Text(\"a\") } }"},
      {.name = "environmentEditModeWrite",
       .verdict = Verdict::counted,
       .with = "import SwiftUI\nstruct V: View { @State var mode = EditMode.active\n"
               "var body: some View { List { Text(\"a\") }.environment(\\.editMode, $mode) } }",
       .without = "import SwiftUI\nstruct V: View { @State var mode = EditMode.active\nvar body: some View { List { Text(\"a\") } } }"},
      {.name = "environmentSizeClassWrite",
       .verdict = Verdict::counted,
       .with = "import SwiftUI\nstruct V: View { var body: some View { Text(\"a\").environment(\\.horizontalSizeClass, .compact) } }",
       .without = "import SwiftUI\nstruct V: View { var body: some View { Text(\"a\") } }"},
      // A value the runtime does not provide reads as nothing on Android.
      {.name = "environmentSizeClassRead",
       .verdict = Verdict::counted,
       .with = "import SwiftUI\nstruct V: View { @Environment(\\.horizontalSizeClass) var sizeClass\n"
               "var body: some View { Text(sizeClass == .compact ? \"a\" : \"b\") } }",
       .without = "import SwiftUI\nstruct V: View { var sizeClass: UserInterfaceSizeClass? = nil\n"
                  "var body: some View { Text(sizeClass == .compact ? \"a\" : \"b\") } }"},
      // --- A value's formatted(…), as its interpolation with the format.
      {.name = "formattedNumberStyle",
       .verdict = Verdict::translated,
       .with = R"swift(func shown(_ x: Double) -> String { x.formatted(.currency(code: "EUR")) })swift",
       .without = R"swift(func shown(_ x: Double) -> String { x.formatted() })swift"},
      {.name = "formattedPercent",
       .verdict = Verdict::translated,
       .with = R"swift(func shown(_ x: Double) -> String { x.formatted(.percent) })swift",
       .without = R"swift(func shown(_ x: Double) -> String { x.formatted() })swift"},
      {.name = "formattedDateTimeFields",
       .verdict = Verdict::counted,
       .with = R"swift(func shown(_ d: Date) -> String { d.formatted(.dateTime.day().month()) })swift",
       .without = R"swift(func shown(_ d: Date) -> String { d.formatted() })swift"},
      {.name = "formattedOtherStyle",
       .verdict = Verdict::counted,
       .with = R"swift(func shown(_ n: Int) -> String { n.formatted(.number.grouping(.never)) })swift",
       .without = R"swift(func shown(_ n: Int) -> String { n.formatted(.number) })swift"},
      {.name = "catchForeignErrorType",
       .verdict = Verdict::counted,
       .with = "func f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch let e as DecodingError { return 1 } catch { return 3 } }",
       .without = "func f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch { return 3 } }"},
      // A consumed parameter is the callee's own copy, which it may change.
      {.name = "consumingParameter",
       .verdict = Verdict::translated,
       .with = R"(struct Buf { var n = 0 }
func size(_ c: consuming Buf) -> Int { c.n })",
       .without = R"(struct Buf { var n = 0 }
func size(_ c: Buf) -> Int { c.n })"},
      {.name = "catchForeignErrorCase",
       .verdict = Verdict::counted,
       .with = "func f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch CocoaError.fileNoSuchFile { return 1 } catch { return 3 } }",
       .without = "func f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch { return 3 } }"},
      // A date style's fields built in a value: the runtime writes a date's
      // fields in an order and with separators of its own. A style held in
      // a value goes to the runtime, which writes the others as Swift does.
      {.name = "heldDateStyleFields",
       .verdict = Verdict::counted,
       .with = "func shown(_ d: Date) -> String { let style = Date.FormatStyle.dateTime.day().month(); return d.formatted(style) }",
       .without = "func shown(_ d: Date) -> String { let style = Date.FormatStyle.dateTime; return d.formatted(style) }"},
      {.name = "heldImplicitDateStyleFields",
       .verdict = Verdict::counted,
       .with = "func shown(_ d: Date) -> String { let style: Date.FormatStyle = .dateTime.year(); return d.formatted(style) }",
       .without = "func shown(_ d: Date) -> String { let style: Date.FormatStyle = .dateTime; return d.formatted(style) }"},
      {.name = "formattedParameterDateStyle",
       .verdict = Verdict::translated,
       .with = "func shown(_ d: Date, _ style: Date.FormatStyle) -> String { d.formatted(style) }",
       .without = "func shown(_ d: Date, _ style: Date.FormatStyle) -> String { d.formatted() }"},
      {.name = "textOfHeldDateStyle",
       .verdict = Verdict::counted,
       .with = "import SwiftUI\nstruct V: View { var d: Date\nvar style: Date.FormatStyle\nvar body: some View { Text(d, format: style) } }",
       .without = "import SwiftUI\nstruct V: View { var d: Date\nvar style: Date.FormatStyle\nvar body: some View { Text(d.formatted()) } }"},
      {.name = "interpolationOfHeldDateStyle",
       .verdict = Verdict::counted,
       .with = "func shown(_ d: Date, _ style: Date.FormatStyle) -> String { \"\\(d, format: style)\" }",
       .without = "func shown(_ d: Date, _ style: Date.FormatStyle) -> String { \"\\(d)\" }"},
      // A number field shows and reads its value in its format.
      {.name = "textFieldCurrencyFormat",
       .verdict = Verdict::translated,
       .with = "import SwiftUI\nstruct V: View { @State var price = 2.5\n"
               "var body: some View { TextField(\"Preis\", value: $price, format: .currency(code: \"EUR\")) } }",
       .without = "import SwiftUI\nstruct V: View { @State var price = 2.5\n"
                  "var body: some View { TextField(\"Preis\", value: $price, format: .number) } }"},
      {.name = "textFieldOtherFormat",
       .verdict = Verdict::counted,
       .with = "import SwiftUI\nstruct V: View { @State var count = 3\n"
               "var body: some View { TextField(\"Anzahl\", value: $count, format: .number.grouping(.never)) } }",
       .without = "import SwiftUI\nstruct V: View { @State var count = 3\n"
                  "var body: some View { TextField(\"Anzahl\", value: $count, format: .number) } }"},
  };
  // The reference stays valid for the whole test run because the vector is static. Callers iterate
  // it in place rather than copying it.
  return table;
}

// Converts one side of a row; the same helper serves `with` and `without` because the source is a
// parameter. The row's name goes along so the harness can name the idiom.
testsupport::ConvertedIdiom converted(const Construct& construct, const char* swift) {
  // No expected Kotlin is given. The sweep reads only the result's `counted`, `warnings` and
  // `joined()`, and compares the two sides with each other rather than with a fixed text.
  return testsupport::convertIdiom({.name = construct.name, .swift = swift, .kotlin = {}});
}

// Formats one conversion for a failure message: the count first, then one line per warning, then
// the joined Kotlin. For example, a count of 2 and one warning "w" give "counted 2", then
// "warning: w", then the Kotlin.
std::string shown(const testsupport::ConvertedIdiom& result) {
  // The count heads the message because the counted and translated checks both compare it between
  // the two sides.
  std::string text = "counted " + std::to_string(result.counted) + "\n";
  for (const std::string& warning : result.warnings) text += "warning: " + warning + "\n";
  // `joined()` is the same text that the translated check compares, so the message shows exactly
  // what was judged.
  return text + result.joined();
}

// The single rule of the inventory, applied row by row. Both sources are converted, and the
// verdict picks the comparison between them. One failing row does not stop the rest, because every
// check is an EXPECT.
TEST(SilenceTable, EveryConstructIsTranslatedOrCounted) {
  for (const Construct& construct : inventory()) {
    // Every failure inside the loop carries the row's name, which is why names must be unique.
    SCOPED_TRACE(construct.name);
    // Both sides are converted before the switch, silent rows included. A silent row's Swift
    // therefore still runs through the harness, even though the results are then left unused.
    const testsupport::ConvertedIdiom with = converted(construct, construct.with);
    const testsupport::ConvertedIdiom without = converted(construct, construct.without);
    // No default branch: a new Verdict value would draw a compiler warning about the unhandled
    // enumerator instead of being skipped quietly.
    switch (construct.verdict) {
      // Translated means the Kotlin carries the construct and nothing extra is counted. A row that
      // changes the text and also raises the count belongs under counted.
      case Verdict::translated:
        // Compares the whole joined Kotlin. Any difference, however small, counts as a trace;
        // identical output means the construct was dropped without notice.
        EXPECT_NE(with.joined(), without.joined()) << "the construct left no trace:\n" << shown(with);
        // Equal counts. A translated construct must not make the converter give up on more places
        // than the same file without it.
        EXPECT_EQ(with.counted, without.counted) << "with:\n" << shown(with) << "without:\n" << shown(without);
        break;
      case Verdict::counted:
        // Strictly greater. For example, with 1 and without 1 fails, and with 2 and without 1
        // passes. The Kotlin text is not checked here: a counted construct may vanish from the
        // output, so long as it is counted.
        EXPECT_GT(with.counted, without.counted) << "with:\n" << shown(with) << "without:\n" << shown(without);
        break;
      case Verdict::silent:
        // EXPECT_STRNE compares contents, not pointers, so a `why` left at its default of ""
        // fails. The reason itself is never checked beyond being present.
        EXPECT_STRNE(construct.why, "");
        break;
    }
  }
}

// Checks the table itself, independent of any conversion.
TEST(SilenceTable, RowsAreWellFormed) {
  // Collects names seen so far; a repeat would make SCOPED_TRACE output ambiguous in the sweep.
  std::set<std::string> names;
  for (const Construct& construct : inventory()) {
    // `insert(...).second` is false when the name is already in the set, so the second row with a
    // name is the one reported.
    EXPECT_TRUE(names.insert(construct.name).second) << "twice: " << construct.name;
    // Identical sources would make a translated row fail and hide nothing useful from a counted
    // one. Comparing the C strings by content catches a row copied without its edit.
    EXPECT_STRNE(construct.with, construct.without) << construct.name;
  }
}

// A modifier that has no Android counterpart and is given code of the app's
// (an action, content, a binding, a view) drops that code: a counted place.
// Swept over the whole table of such modifiers, so a new entry cannot go
// uncounted.
std::string modifiedView(std::string_view modifier) {
  // Builds one SwiftUI view whose body is `Text("a")` followed directly by the modifier text. For
  // example, ".badge(3)" gives `Text("a").badge(3)`, and "" gives the bare view used as the
  // baseline. The `items` and `flag` state and `save()` exist so that modifier snippets can refer
  // to an action, a binding or a function of the app.
  return "import SwiftUI\nstruct Sweep: View {\n  @State var items: [Int] = []\n  @State var flag = false\n"
         "  func save() { items.append(2) }\n  var body: some View { Text(\"a\")" +
         std::string(modifier) + " }\n}\n";
}

// Converts the view built around one modifier and returns only how many places the conversion
// counted. Callers compare that number with the count for the empty modifier.
int countedFor(std::string_view modifier) {
  // The source is held in a named local so that the pointer taken with `c_str()` stays valid for
  // the whole conversion call.
  const std::string swift = modifiedView(modifier);
  // Every sweep view goes under the same idiom name, so failures are told apart by the
  // SCOPED_TRACE text of the caller.
  return testsupport::convertIdiom({.name = "sweep", .swift = swift.c_str(), .kotlin = {}}).counted;
}

// Sweeps every entry of the backend's table of modifiers that are dropped without Android
// counterparts. Each entry, given a closure of the app's, must raise the count above the bare
// view. A modifier added to that table is covered without a new test row.
TEST(SilenceTable, DroppedModifiersGivenCodeAreCounted) {
  // The baseline: whatever the plain view already counts. Each modifier's count is compared with
  // it, not with zero.
  const int bare = countedFor("");
  // The table is copied into a vector and sorted, so entries are visited, and failures reported,
  // in the same alphabetical order on every run.
  std::vector<std::string> names(silentlyDroppedModifiers().begin(), silentlyDroppedModifiers().end());
  std::sort(names.begin(), names.end());
  // Entries containing anything but letters, digits and underscores are skipped, since such text
  // cannot follow a dot as a Swift member name. The character is cast to unsigned char so
  // `isalnum` stays defined for bytes above 127.
  for (const std::string& name : names) {
    // An entry that no Swift member can be named by has no use to write.
    if (!std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; })) continue;
    // Failures name the modifier, because both spellings below share one trace.
    SCOPED_TRACE(name);
    // Trailing-closure spelling. A name "x" gives `.x { items.append(1) }`, where the closure
    // changes app state and must not vanish uncounted.
    EXPECT_GT(countedFor("." + name + " { items.append(1) }"), bare);
    // The same closure passed with the `perform:` label. Both spellings are checked, because the
    // converter may parse a trailing closure and a labelled argument differently.
    EXPECT_GT(countedFor("." + name + "(perform: { items.append(1) })"), bare);
  }
}

// Hand-picked modifiers with the expected outcome stated both ways: code of the app's, or a value
// that still changes behaviour, must raise the count, while a plain constant must leave it exactly
// at the baseline.
TEST(SilenceTable, DroppedModifiersAreCountedByWhatTheyAreGiven) {
  // One row: the modifier text, appended directly to `Text("a")`, and whether it must add a
  // counted place.
  struct Case {
    // Written exactly as it would follow `Text("a")`, leading dot included.
    const char* modifier;
    // True asks for a strictly larger count than the bare view; false asks for an equal one.
    bool counted;
  };
  // The same modifier can appear more than once with different arguments. For example,
  // `listRowBackground` with a colour must not be counted, but with a Toggle bound to `$flag` it
  // must be.
  const Case cases[] = {
      {".onSubmit { items.append(1) }", true},
      {".safeAreaInset(edge: .bottom) { Button(\"Leeren\") { items.removeAll() } }", true},
      {".onSubmit(save)", true},
      {".focused($flag)", true},
      {".badge(Text(\"neu\"))", false},
      {".accessibilityLabel(Text(\"Schlie\u00dfen\"))", false},
      {".listRowBackground(RoundedRectangle(cornerRadius: 8).fill(Color.blue))", false},
      {".listRowBackground(Toggle(\"an\", isOn: $flag))", true},
      {".mask(VStack { Text(\"a\") })", true},
      {".mask { Circle() }", true},
      {".scrollPosition(id: Binding(get: { items.first }, set: { _ in }))", true},
      {".listRowBackground(Color.red)", false},
      {".contentShape(Rectangle())", false},
      // Plain values that still change what the app does: where taps go,
      // whether a sheet or a screen may be left, when state starts anew.
      {".allowsHitTesting(false)", true},
      {".interactiveDismissDisabled(true)", true},
      {".navigationBarBackButtonHidden(true)", true},
      {".id(items.count)", true},
      {".badge(3)", false},
      {".submitLabel(.done)", false},
      {".animation(.default, value: flag)", false},
  };
  // Computed once. Every row is judged against the same bare view, so the rows do not depend on
  // each other.
  const int bare = countedFor("");
  // Rows are checked in table order, and each has its own trace.
  for (const Case& c : cases) {
    // The trace text is the modifier itself, since rows have no names.
    SCOPED_TRACE(c.modifier);
    // Counted rows check only that the count rises, not by how much.
    if (c.counted) {
      // For example, `.onSubmit(save)` passes only if it adds at least one place over the bare
      // view.
      EXPECT_GT(countedFor(c.modifier), bare);
    } else {
      // An exact match, so a plain value such as `.badge(3)` that the converter starts counting
      // fails here as surely as a missing count fails above.
      EXPECT_EQ(countedFor(c.modifier), bare);
    }
  }
}

}  // namespace
}  // namespace tovrane

