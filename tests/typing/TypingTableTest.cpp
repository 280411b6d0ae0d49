// The typing component on its own: Swift shapes with the types Swift gives
// them. Each row states what Swift infers, never what a writer makes of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/ir/IRWalk.hpp"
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
       "Text(\"…\": String).padding(.horizontal: Edge, 16: Double)"},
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
  };
  for (const ValueRow& row : rows) {
    SCOPED_TRACE(row.swift);
    EXPECT_EQ(typeSwift(row.swift).typedValue(row.name), row.typed);
  }
}

// The locals of a module that the typing leaves wholly or partly unknown.
struct UntypedLocals {
  const typing::Typing& typing;
  std::vector<std::string> names;
  void stmt(const IRStmt& stmt) {
    const auto* local = stmt.as<IRStmt::local>();
    if (!local) return;
    const std::optional<IRType> type = typing.irType(typing.declaredType(local));
    if (!type || !typing::Typing::isComplete(*type)) names.push_back(local->name);
  }
  void expr(const IRExpr&) {}
  void type(const IRType&) {}
};

// Every example's module is typed, each of its bodies once, and Swift's
// type of every local is known: a writer never has to guess one there.
TEST(TypingTable, TypesEveryExample) {
  for (const auto& project : std::filesystem::directory_iterator(std::string(testsupport::sourceDir) + "/examples")) {
    std::string joined;
    for (const auto& file : std::filesystem::recursive_directory_iterator(project.path())) {
      if (file.path().extension() != ".swift") continue;
      std::ifstream in(file.path());
      joined += "// file: " + file.path().filename().string() + "\n";
      joined.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    SCOPED_TRACE(project.path().string());
    const TypedSwift typed = typeSwift(joined);
    ASSERT_NE(typed.typing, nullptr);
    UntypedLocals untyped{*typed.typing, {}};
    IRWalk<UntypedLocals> walk(untyped);
    for (const IRFile& file : typed.module->files) walk.walk(file);
    EXPECT_EQ(untyped.names, std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace tovrane
