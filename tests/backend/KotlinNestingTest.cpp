// Code nested deep: each line written once whatever its depth, and local
// types written from where the IR holds them, not from copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/backend/KotlinBackend.hpp"
#include "core/backend/SymbolCollector.hpp"
#include "core/frontend/SwiftFrontend.hpp"
#include "tests/backend/BackendFixtures.hpp"

namespace tovrane {
namespace {

using namespace testsupport;

struct Emitted {
  std::string kotlin;
  // The text handed to the emitter's writers while the file was written.
  std::size_t written = 0;
};

Emitted emitted(const std::string& swift) {
  KotlinEmitter emitter(SymbolCollector::collect(SymbolCollector::mergeExtensions(
                            IRModule{.files = {SwiftFrontend().parse(swift, "Nested.swift")}})),
                        "com.example.app");
  Emitted out;
  out.kotlin = emitter.emitFile(emitter.symbols.module->files[0]);
  out.written = emitter.writtenBytes;
  return out;
}

std::string repeated(std::string_view text, std::size_t times) {
  std::string all;
  for (std::size_t i = 0; i < times; ++i) all += text;
  return all;
}

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// A warning quotes the Kotlin of a switch's subject: a lambda held as a
// block in it shows as its text, not as the token that stands for it.
TEST(KotlinNesting, AWarningShowsTheTextOfTheBlocksItQuotes) {
  const IRModule merged = SymbolCollector::mergeExtensions(IRModule{.files = {SwiftFrontend().parse(
      "func g(_ f: () -> Int) -> Int { f() }\n"
      "func f() {\n"
      "  switch g({\n    let a = 1\n    return a\n  }) {\n"
      "  case 1: print(1)\n  default: print(2)\n  case 2: print(3)\n  }\n}\n",
      "Nested.swift")}});
  KotlinEmitter emitter(SymbolCollector::collect(merged), "com.example.app");
  emitter.emitFile(emitter.symbols.module->files[0]);
  const auto unreachable = std::find_if(emitter.warnings.begin(), emitter.warnings.end(), [](const auto& warning) {
    return warning.message == "Nicht erreichbarer Fall nach einem Fall, der alles trifft, weggelassen";
  });
  ASSERT_NE(unreachable, emitter.warnings.end());
  const ConversionWarning& warning = *unreachable;
  EXPECT_EQ(warning.source.find('\xFF'), std::string::npos) << warning.source;
  EXPECT_NE(warning.source.find("val a = 1"), std::string::npos) << warning.source;
}

// Each way code nests around lines that are written on their own line, a
// given depth deep: as lambdas (view content, modifier content, trailing
// closures), as view-valued arguments, as ifs written as values, as the
// links of an else-if chain, and as operator functions written as comments.
// Whatever the depth, each line's text is handed to a writer once: the text
// written grows with the lines and the levels, not with their product. A
// level adds its own few lines, and a lambda of one short line is copied
// into the level around it.
TEST(KotlinNesting, EachLineIsWrittenOnceWhateverItsDepth) {
  constexpr std::string_view inView = "import SwiftUI\nstruct V: View {\n  var body: some View {\n";
  constexpr std::string_view viewEnd = "  }\n}\n";
  constexpr std::string_view withG = "func g(_ f: () -> Void) {}\nfunc f(c: Bool) {\n";
  constexpr std::string_view text = "Text(\"a\")\n";
  constexpr std::string_view print = "print(1)\n";
  const struct {
    const char* kind;
    std::size_t depth;
    std::string head, open, inner, close, tail;
    // What each of the inner lines comes to in Kotlin.
    std::string_view written;
    // Around the inner lines.
    std::string_view before = {}, after = {};
  } kinds[] = {
      {"view stacks", 40, std::string(inView), "VStack {\n", std::string(text), "}\n", std::string(viewEnd),
       "Text(\"a\")"},
      {"modifier content", 40, std::string(inView), "Text(\"b\").overlay {\n", std::string(text), "}\n",
       std::string(viewEnd), "Text(\"a\")"},
      {"view-valued arguments", 20, std::string(inView), "NavigationLink(destination: VStack {\n", std::string(text),
       "}) { Text(\"b\") }\n", std::string(viewEnd), "Text(\"a\")"},
      {"trailing closures", 40, std::string(withG), "g {\n", std::string(print), "}\n", "}\n", "swiftPrint(1)"},
      // Lambdas of one line each, around one long line.
      {"one-line closures", 40, std::string(withG), "g { ", "1, ", " }", "\n}\n", "1, ", "print([", "0])"},
      {"ifs as values in closures", 20, std::string(withG), "g {\nlet v = if c {\n", std::string(print),
       "1\n} else { 2 }\nprint(v)\n}\n", "}\n", "swiftPrint(1)"},
      {"ifs as function bodies", 30, std::string(withG), "func h() -> Int {\nif c {\n", std::string(print),
       "return 1\n} else {\nreturn 2\n}\n}\n", "}\n", "swiftPrint(1)"},
      {"else-if chains", 40, std::string(withG) + "if c {\n", "} else if c {\n", std::string(print), "",
       "}\n}\n", "swiftPrint(1)"},
      {"operator functions", 20, "struct S {\nstatic func < (a: S, b: S) -> Bool {\n",
       "func < (a: S, b: S) -> Bool {\n", std::string(print), "return true\n}\n", "return true\n}\n}\n",
       "swiftPrint(1)"},
  };
  constexpr std::size_t lines = 400;
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.kind);
    const auto swift = [&](std::size_t depth) {
      return kind.head + repeated(kind.open, depth) + std::string(kind.before) + repeated(kind.inner, lines) +
             std::string(kind.after) + repeated(kind.close, depth) + kind.tail;
    };
    const Emitted shallow = emitted(swift(1));
    const Emitted deep = emitted(swift(kind.depth));
    // All of it is written at that depth, none cut off as too deep.
    EXPECT_EQ(occurrences(deep.kotlin, kind.written), lines) << deep.kotlin.substr(0, 4000);
    constexpr std::size_t perLevel = 200;
    EXPECT_LE(deep.written, shallow.written + kind.depth * perLevel);
  }
}

// A local type statement, and where it holds its declaration.
std::pair<IRStmt, const IRTypeDecl*> localType(std::string name) {
  IRStmt stmt = IRStmt::localType{typeDecl(IRTypeKind::struct_, std::move(name))};
  const IRTypeDecl* decl = &*stmt.as<IRStmt::localType>()->decl;
  return {std::move(stmt), decl};
}

// A local type waits to be written at file level where the IR holds it, not
// as a copy: a copy would hold the local types inside it, which would be
// copied again when it is written, once for every level. Also where it
// stands in the arguments of a view and in an enumeration's initializer,
// which are not copied either. (The IR is built without initializer lists,
// which would copy it.)
TEST(KotlinNesting, LocalTypesWaitWhereTheIRHoldsThem) {
  IRTypeDecl kind = typeDecl(IRTypeKind::enum_, "Kind");
  kind.cases.push_back(IREnumCase{.name = "a", .associated = {}});
  KotlinEmitter emitter(symbolsFor({kind}), "com.example.app");
  Writer writer;
  {
    auto [stmt, decl] = localType("InInitializer");
    std::vector<IRStmt> body;
    body.push_back(std::move(stmt));
    body.push_back(IRStmt::assign{IRExpr::selfRef{}, "=", dot("a")});
    IRFunction initializer = function("init", std::move(body));
    initializer.isInit = true;
    kind.functions.push_back(std::move(initializer));
    emitter.emitType(kind, writer);
    EXPECT_EQ(emitter.hoisted.back().decl, decl);
  }
  {
    auto [stmt, decl] = localType("InBody");
    emitter.emitStmt(stmt, writer);
    EXPECT_EQ(emitter.hoisted.back().decl, decl);
  }
  {
    auto [stmt, decl] = localType("InAction");
    std::vector<IRStmt> action;
    action.push_back(std::move(stmt));
    std::vector<IRArg> args;
    args.push_back(arg("action", closure({}, std::move(action))));
    std::vector<IRArg> trailing;
    trailing.push_back(arg(block()));
    emitter.emitView(view("Button", std::move(args), std::move(trailing)), writer);
    EXPECT_EQ(emitter.hoisted.back().decl, decl);
  }
  {
    auto [stmt, decl] = localType("InColor");
    std::vector<IRStmt> component;
    component.push_back(std::move(stmt));
    component.push_back(ret(floatLit("1.0")));
    std::vector<IRArg> args;
    args.push_back(arg("red", call(closure({}, std::move(component)))));
    emitter.emitView(view("Color", std::move(args)), writer);
    EXPECT_EQ(emitter.hoisted.back().decl, decl);
  }
}

// Local types in code the emitter writes from a copy of its own (an
// enumeration's initializer rewritten into a factory, a method without body
// given one) are written too: the copy stays until the file is written.
TEST(KotlinNesting, LocalTypesInCopiesTheEmitterMakesAreWritten) {
  const Emitted out = emitted(R"(import SwiftUI
enum Kind {
  case one
  init(code: Int) {
    struct InInit { func f() {} }
    self = .one
  }
}
struct P {
  func m(x: Int = { struct InDefault { func f() {} }; return 1 }())
}
struct V: View {
  var body: some View {
    Button(action: { struct InAction { func f() {} } }) { Text("a") }
  }
}
)");
  for (const char* name : {"class InInit {", "class InDefault {", "class InAction {"})
    EXPECT_EQ(occurrences(out.kotlin, name), 1u) << name << "\n" << out.kotlin;
}

}  // namespace
}  // namespace tovrane
