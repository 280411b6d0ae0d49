// The typing component on its own: Swift shapes with the types Swift gives
// them. Each row states what Swift infers, never what a writer makes of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_set>

#include "core/ir/IRWalk.hpp"
#include "core/support/Text.hpp"
#include "tests/support/BuildPaths.hpp"
#include "tests/typing/TypingHarness.hpp"

namespace tovrane {
namespace {

using testsupport::TypedSwift;
using testsupport::typeSwift;

struct NameRow {
  const char* swift;
  const char* name;
  const char* type;
};

// The type Swift gives a declared name: a local or property without a
// written type takes its value's.
TEST(TypingTable, NamesTakeTheTypeSwiftInfers) {
  const NameRow rows[] = {
      {"func f() { let a = 1 }", "a", "Int"},
      {"func f() { let a = 1.5 }", "a", "Double"},
      {"func f() { let a = 1 + 2.5 }", "a", "Double"},
      {"func f() { let a = \"x\" }", "a", "String"},
      {"func f() { let a = [1, 2] }", "a", "[Int]"},
      {"func f() { let a = [\"k\": 1.0] }", "a", "[String: Double]"},
      {"func f() { let a: Double = 1 }", "a", "Double"},
      {"func f() { let a = 200 / 255 }", "a", "Int"},
      {"struct Item { var name = \"\" }\nfunc f() { let a = Item() }", "a", "Item"},
      {"struct Item { var name = \"\" }\nfunc f() { let a = [Item()] }", "a", "[Item]"},
      {"struct Item { var name = \"\" }\nfunc f() { let a = [Item()].map { $0.name } }", "a", "[String]"},
      {"struct Item { var price: Double }\nfunc f(items: [Item]) { let a = items.reduce(0) { $0 + $1.price } }", "a",
       "Double"},
      {"func f() { let a = \"ABC\".map { String($0) } }", "a", "[String]"},
      {"class Store {}\nlet shared = Store()\nstruct V { var store = shared }", "store", "Store"},
      {"struct Item { static let samples = [Item()] }\nstruct V { var items = Item.samples }", "items", "[Item]"},
      {"struct Queue<T> { var items: [T] = [] }\nfunc f() { let q: Queue<String> = Queue(); let a = q.items }", "a",
       "[String]"},
      {"func f(d: [String: Int]) { let a = d[\"k\"] }", "a", "Int?"},
      {"func f(d: [String: Int]) { let a = d[\"k\", default: 0] }", "a", "Int"},
      {"func f(d: [String: [Int]]) { for (k, v) in d { let a = v; let b = k } }", "a", "[Int]"},
      {"func f(d: [String: [Int]]) { for (k, v) in d { let b = k } }", "b", "String"},
      {"func f(xs: [Double]) { for (i, x) in xs.enumerated() { let a = x } }", "a", "Double"},
      {"func f() { for i in 0..<3 { let a = i } }", "a", "Int"},
      {"func f(s: String?) { if let t = s { let a = t } }", "a", "String"},
      {"func f(s: String?) { let a = s ?? \"\" }", "a", "String"},
      {"func f(s: String?) { let a = s?.count }", "a", "Int?"},
      {"enum Load<T> { case idle, done(T) }\nfunc f(l: Load<[Int]>) { switch l { case .done(let xs): let a = xs; default: break } }",
       "a", "[Int]"},
      {"func f() -> (min: Int, max: Int) { (1, 2) }\nfunc g() { let a = f().max }", "a", "Int"},
      {"func f() { let a = Array(repeating: 0.5, count: 3) }", "a", "[Double]"},
      {"func f() { let a = [Int](repeating: 0, count: 3) }", "a", "[Int]"},
      {"struct Queue<T> { var items: [T] = [] }\nfunc f() { let q = Queue<String>() }", "q", "Queue<String>"},
      {"class A { var x = 1 }\nclass B: A {}\nfunc f(b: B) { let a = b.x }", "a", "Int"},
      {"func f() { let a = Date().addingTimeInterval(60) }", "a", "Date"},
      {"func f() { let a = Calendar.current.component(.hour, from: Date()) }", "a", "Int"},
      // What the IR writes as self when Swift writes Self: a member of the type.
      {"struct L { static let most = 3.5\n  func f() { let a = Self.most } }", "a", "Double"},
      {"struct L { static func make() -> [L] { [] }\n  func f() { let a = Self.make() } }", "a", "[L]"},
      {"struct L { var n = 0\n  func f() { let a = Self() } }", "a", "L"},
      {"class A { func f() -> Double { 1 } }\nclass B: A { override func f() -> Double { let a = super.f(); return a } }",
       "a", "Double"},
      // Patterns bind what they match.
      {"func f(p: (Int, String)) { switch p { case (let a, \"x\"): let b = a; default: break } }", "b", "Int"},
      {"func f(p: (Int, String)) { switch p { case (0, let a): let b = a; default: break } }", "b", "String"},
      {"func f(x: [Int]?) { if case .some(var a) = x { a.append(1); let b = a } }", "b", "[Int]"},
      {"func f(x: Int?) { switch x { case .some(let a): let b = a; case .none: break } }", "b", "Int"},
      // A value made by calling a generic type's name: its arguments tell
      // the type's.
      {"import SwiftUI\nstruct V { @State private var marks = Array(repeating: false, count: 9) }", "marks", "[Bool]"},
      {"var marks = Array(repeating: 0.5, count: 9)", "marks", "[Double]"},
      {"struct Box<T> { var value: T }\nstruct V { let box = Box(value: \"a\") }", "box", "Box<String>"},
      {"struct V { var seen = Set([1, 2]) }", "seen", "Set<Int>"},
      {"struct V { var names: Array = [\"a\"] }", "names", "[String]"},
      // A generic enumeration's case named through its written arguments.
      {"import Combine\nstruct Article {}\nenum DataFetchPhase<T> { case empty, success(T) }\n"
       "class VM: ObservableObject { @Published var phase = DataFetchPhase<[Article]>.empty }",
       "phase", "DataFetchPhase<[Article]>"},
      {"enum Load<T> { case idle, done(T) }\nfunc f() { let a = Load<Int>.done(1) }", "a", "Load<Int>"},
      {"struct Box<T> { static var empty: Box<T> { Box() } }\nfunc f() { let a = Box<String>.empty }", "a", "Box<String>"},
      // A sum whose literal start no context types, inside a closure none types either.
      {"struct Entry { var amount: Double }\nfunc f(d: [String: [Entry]]) { let a = d.mapValues { $0.reduce(0) { $0 + $1.amount } } }",
       "a", "[String: Double]"},
      {"struct Entry { var amount: Double }\nfunc f(d: [[Entry]]) { let a = d.map { $0.reduce(0) { $0 + $1.amount } } }", "a",
       "[Double]"},
      // Members of self named without it in an extension of a library type.
      {"extension String { func f() { let a = unicodeScalars.count } }", "a", "Int"},
      {"extension String { func f() { let a = isEmpty } }", "a", "Bool"},
      {"extension String { func f() { let a = uppercased() } }", "a", "String"},
      {"extension String { var n: Int { let a = count; return a } }", "a", "Int"},
      {"struct Item { var name = \"\" }\nextension Array where Element == Item { func f() { let a = map { $0.name } } }", "a",
       "[String]"},
      {"struct Item { var name = \"\" }\nextension Array where Element == Item { func f() { let a = first } }", "a",
       "Item?"},
      {"extension Int { func f() { let a = self * 2 } }", "a", "Int"},
      // Associated types named through a generic parameter.
      {"protocol Sink { associatedtype Item\n func put(_ item: Item) }\nfunc feed<S: Sink>(_ s: S, _ item: S.Item) { let a = item }",
       "a", "S.Item"},
      {"func topTwo<C: Collection>(_ c: C) -> [C.Element] where C.Element: Comparable { Array(c.sorted().prefix(2)) }\n"
       "func f() { let a = topTwo([3, 1, 2]) }",
       "a", "[Int]"},
      {"protocol Source { associatedtype Item\n func take() -> Item }\nfunc f<S: Source>(_ s: S) { let a = s.take() }", "a",
       "S.Item"},
      {"protocol Source { associatedtype Item\n func take() -> Item }\n"
       "struct Numbers: Source { typealias Item = Int\n func take() -> Int { 0 } }\n"
       "func pull<S: Source>(_ s: S) -> [S.Item] { [s.take()] }\nfunc f() { let a = pull(Numbers()) }",
       "a", "[Int]"},
      {"protocol Named { var name: String { get } }\nprotocol Source { associatedtype Item: Named\n func take() -> Item }\n"
       "func f<S: Source>(_ s: S) { let a = s.take().name }",
       "a", "String"},
      {"func f<S: Sequence>(_ s: S) { for x in s { let a = x } }", "a", "S.Element"},
      {"func f<S: Sequence>(_ s: S) -> [S.Element] { [] }\nfunc g() { let a = f(\"ab\") }", "a", "[Character]"},
      // Raw values, Self and statics.
      {"enum Lvl: Int { case a = 1 }\nfunc f() { let lv = Lvl(rawValue: 5) }", "lv", "Lvl?"},
      {"enum Lvl: Int { case a = 1, b\n func up() -> Lvl? { let a = Self(rawValue: rawValue + 1); return a } }", "a",
       "Lvl?"},
      {"enum Lvl: Int { case a = 1, b\n static func top() -> Lvl { .b }\n func f() { let a = Self.top() } }", "a", "Lvl"},
      {"protocol Named { static func singularName() -> String }\nfunc label<Component: Named>(_ c: Component.Type) { "
       "let a = Component.singularName() }",
       "a", "String"},
      {"protocol Named { static var plural: String { get } }\nfunc label<C: Named>(_ c: C) { let a = C.plural }", "a",
       "String"},
      {"func Greeting() -> String { \"hi\" }\nfunc f() { let a = Greeting() }", "a", "String"},
      // A view's memberwise initializer: a wrapper its attribute makes is passed by no caller.
      {"import SwiftUI\nstruct S: View { @Binding var count: Int\n var body: some View { Text(\"a\") } }\nstruct P: View { @State var c = 0\n var body: some View { let a = S(count: $c); return a } }", "a", "S"},
      {"import SwiftUI\nstruct S: View { @Binding var count: Int\n @Environment(\\.dismiss) private var dismiss\n var body: some View { Text(\"a\") } }\nstruct P: View { @State var c = 0\n var body: some View { let a = S(count: $c); return a } }", "a", "S"},
      {"import SwiftUI\nstruct S: View { @AppStorage(\"k\") private var stepSize = 1\n var body: some View { Text(\"a\") } }\nstruct P: View { var body: some View { let a = S(); return a } }", "a", "S"},
  };
  for (const NameRow& row : rows) {
    SCOPED_TRACE(row.swift);
    EXPECT_EQ(typeSwift(row.swift).typeOfName(row.name), row.type);
  }
}

struct ValueRow {
  const char* swift;
  const char* name;
  const char* typed;
};

// What the context tells each part of a value: literals take the expected
// type, implicit members the type of their place, closure parameters the
// callee's.
TEST(TypingTable, ContextTypesTheParts) {
  const ValueRow rows[] = {
      {"import SwiftUI\nfunc f() { let c = Color(red: 200/255, green: 1, blue: 0) }", "c",
       "Color(red: (200: Double / 255: Double), green: 1: Double, blue: 0: Double)"},
      {"func f() { let d: Double = 10 / 4 }", "d", "(10: Double / 4: Double)"},
      {"func f(x: Double) { let d = x * 2 }", "d", "(x: Double * 2: Double)"},
      {"func f(x: Double) { let d = 2 * x }", "d", "(2: Double * x: Double)"},
      {"import SwiftUI\nfunc f(on: Bool) { let c: Color = on ? .red : .blue }", "c",
       "on: Bool ? .red: Color : .blue: Color"},
      {"enum Theme { case dark, light }\nfunc f(t: Theme) { let b = t == .dark }", "b", "(t: Theme == .dark: Theme)"},
      {"enum Theme { case dark, light }\nfunc f(t: Theme) { let b = .dark == t }", "b", "(.dark: Theme == t: Theme)"},
      {"struct Item { var price: Double }\nfunc f(items: [Item]) { let a = items.reduce(0) { $0 + $1.price } }", "a",
       "items: [Item].reduce(0: Double) { $0: Double, $1: Item in ($0: Double + $1: Item.price) }"},
      {"func f() { let r = 0...1.5 }", "r", "0: Double...1.5: Double"},
      {"func f(x: Double) { let b = x == 0 }", "b", "(x: Double == 0: Double)"},
      {"func f(x: Double?) { let b = x ?? 0 }", "b", "(x: Double? ?? 0: Double)"},
      {"import SwiftUI\nfunc f() { let v = Text(\"a\").padding(.horizontal, 16) }", "v",
       "Text(\"…\": String).padding(.horizontal: Edge.Set, 16: Double)"},
      {"import SwiftUI\nfunc f() { let v = Text(\"a\").padding(16) }", "v", "Text(\"…\": String).padding(16: Double)"},
      {"import SwiftUI\nfunc f() { let v = Text(\"a\").frame(width: 100) }", "v",
       "Text(\"…\": String).frame(width: 100: Double)"},
      {"func f() { let n = [3, 1].sorted { $0 > $1 } }", "n", "[3: Int, 1: Int].sorted() { $0: Int, $1: Int in ($0: Int > $1: Int) }"},
      // A place passed in-out has the parameter's type.
      {"func g(_ x: inout Double) {}\nfunc f() { var v = 1.0; let n = g(&v) }", "n", "g(…: Double)"},
      // A body of one expression gives back a value of the declared type.
      {"func third() -> Double { 1 / 3 }", "third", "(1: Double / 3: Double)"},
      {"struct G { var half: Double { 7 / 2 } }", "half", "(7: Double / 2: Double)"},
      {"import SwiftUI\nstruct K: EnvironmentKey { static var defaultValue: Double { 8 * 2 } }", "defaultValue",
       "(8: Double * 2: Double)"},
      {"func pick(_ b: Bool) -> Double { b ? 1 / 2 : 3 }", "pick", "b: Bool ? (1: Double / 2: Double) : 3: Double"},
      {"func whole() -> Int { 7 / 2 }", "whole", "(7: Int / 2: Int)"},
      // A literal whose generic parameter a closure's value binds.
      {"func countOf<T: Equatable>(_ x: T, in xs: [T]) -> Int { 0 }\nfunc f() { let n = countOf(\"l\", in: \"ab\".map { $0 }) }",
       "n", "countOf(\"…\": Character, in: \"…\": String.map() { $0: Character in $0: Character })"},
  };
  for (const ValueRow& row : rows) {
    SCOPED_TRACE(row.swift);
    EXPECT_EQ(typeSwift(row.swift).typedValue(row.name), row.typed);
  }
}

// A short spelling of an expression, enough to find it in its project.
std::string spelled(const IRExpr& value) {
  if (const auto* e = value.as<IRExpr::ident>()) return e->name;
  if (const auto* e = value.as<IRExpr::member>()) return (e->base ? spelled(**e->base) : std::string()) + "." + e->name;
  if (const auto* e = value.as<IRExpr::call>()) return spelled(*e->callee) + "(…)";
  if (const auto* e = value.as<IRExpr::subscriptExpr>()) return spelled(*e->base) + "[…]";
  if (const auto* e = value.as<IRExpr::postfix>()) return spelled(*e->operand) + e->op;
  if (const auto* e = value.as<IRExpr::binary>()) return spelled(*e->lhs) + " " + e->op + " " + spelled(*e->rhs);
  if (value.is<IRExpr::selfRef>()) return "self";
  if (value.is<IRExpr::closure>()) return "{…}";
  if (value.is<IRExpr::stringLit>()) return "\"…\"";
  return "…";
}

// The locals and the expressions of a module that the typing leaves
// wholly or partly unknown.
struct Untyped {
  const typing::Typing& typing;
  std::vector<std::string> locals;
  std::vector<std::string> exprs;
  void stmt(const IRStmt& stmt) {
    const auto* local = stmt.as<IRStmt::local>();
    if (!local) return;
    const std::optional<IRType> type = typing.irType(typing.declaredType(local));
    if (!type || !typing::Typing::isComplete(*type)) locals.push_back(local->name);
  }
  // A callee names what is called, the call has the type; a type spelled
  // as a collection («[String: Int]()») names no value either, nor does the
  // discarding «_».
  std::unordered_set<const IRExpr*> callees;
  void expr(const IRExpr& value) {
    if (const auto* call = value.as<IRExpr::call>()) callees.insert(&*call->callee);
    if (callees.contains(&value)) {
      if (const auto* array = value.as<IRExpr::arrayLit>()) {
        for (const IRExpr& element : array->elements) callees.insert(&element);
      }
      if (const auto* dictionary = value.as<IRExpr::dictLit>()) {
        for (const IRDictEntry& entry : dictionary->entries) callees.insert({&entry.key, &entry.value});
      }
      return;
    }
    if (const auto* ident = value.as<IRExpr::ident>(); ident && ident->name == "_") return;
    if (typing.typeOf(value) == typing::TypeArena::unknown) exprs.push_back(spelled(value));
  }
  void type(const IRType&) {}
};

// Every Swift file below a folder, joined as the harness reads a module.
std::string joinedSwift(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
    if (file.path().extension() == ".swift") files.push_back(file.path());
  }
  std::sort(files.begin(), files.end());
  std::string joined;
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file);
    joined += "// file: " + file.filename().string() + "\n";
    joined.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return joined;
}

struct ProjectRow {
  const char* folder;
  // The locals and the other expressions of its own code whose type stays
  // unknown: places that need a framework no entry of the library table
  // covers (Core Data, Combine, Core Location, the URL loading system) or
  // a view modifier or style it does not declare yet.
  std::size_t locals;
  std::size_t exprs;
};

// Every app's module is typed, each of its bodies once, and Swift's type of
// every local and every expression is known where the module and the
// library declare what it needs: a writer never has to guess one there.
// The counts go down as the library table grows, never up.
TEST(TypingTable, TypesEveryExample) {
  const ProjectRow rows[] = {
      {"examples/Counter", 0, 9},
      {"examples/Habits", 0, 39},
      {"examples/Noughts", 0, 31},
      {"examples/Trips", 0, 14},
      {"tests/kotlin/fixtures/HostileNames", 0, 7},
      {"tests/kotlin/fixtures/Planner", 0, 0},
      {"tests/project/fixtures/Café Finder", 0, 0},
      {"tests/project/fixtures/Gauges", 0, 2},
      {"tests/project/fixtures/Notes", 0, 0},
      {"tests/project/fixtures/Settings", 0, 0},
      {"tests/swift/corpus/HabitApp", 10, 262},
      {"tests/swift/corpus/NetKit", 7, 176},
      {"tests/swift/corpus/NotesApp", 25, 471},
      {"tests/swift/corpus/RecipeApp", 13, 419},
      {"tests/swift/corpus/Shared", 8, 237},
      {"tests/swift/corpus/TodoApp", 11, 286},
      {"tests/swift/corpus/WeatherApp", 14, 379},
  };
  const std::filesystem::path source(testsupport::sourceDir);
  // Every project of those folders has its row.
  for (const char* folder : {"examples", "tests/kotlin/fixtures", "tests/project/fixtures", "tests/swift/corpus"}) {
    for (const auto& project : std::filesystem::directory_iterator(source / folder)) {
      if (!project.is_directory()) continue;
      const std::string relative = std::filesystem::relative(project.path(), source).generic_string();
      EXPECT_TRUE(std::ranges::any_of(rows, [&](const ProjectRow& row) { return relative == row.folder; }))
          << relative << " has no row";
    }
  }
  for (const ProjectRow& row : rows) {
    SCOPED_TRACE(row.folder);
    const std::filesystem::path folder = source / row.folder;
    const TypedSwift typed = typeSwift(joinedSwift(folder), folder.filename().string());
    ASSERT_NE(typed.typing, nullptr);
    Untyped untyped{*typed.typing, {}, {}, {}};
    IRWalk<Untyped> walk(untyped);
    for (const IRFile& file : typed.module->files) walk.walk(file);
    EXPECT_EQ(untyped.locals.size(), row.locals) << text::join(untyped.locals, "\n");
    EXPECT_EQ(untyped.exprs.size(), row.exprs) << text::join(untyped.exprs, "\n");
  }
}

}  // namespace
}  // namespace tovrane
