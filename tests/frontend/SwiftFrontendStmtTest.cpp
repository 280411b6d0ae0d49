// Statements, conditions and patterns: Swift statements lowered as a body,
// one line of IR per statement (notation in LoweringNotation.hpp).
#include "tests/frontend/LoweringNotation.hpp"

#include "core/frontend/SwiftFrontend.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace tovrane::test {
namespace {

// Runs each row through lowerBodyNotation and compares the result with the row's expected IR text.
// Every row is checked even after one fails, because EXPECT_EQ does not stop the test. The
// `folded` flag defaults to true and is passed to every row, so one call tests a whole table
// either with or without operator folding.
void expectRows(std::initializer_list<LoweringCase> rows, bool folded = true) {
  // Streaming row.swift into the failure message shows which Swift source produced the mismatch,
  // since all rows share this single assertion.
  for (const LoweringCase& row : rows) EXPECT_EQ(lowerBodyNotation(row.swift, folded), row.ir) << row.swift;
}

// A binding list such as «let a = 1, b: String» gives one local line per binding. A `var` with no
// type or value gets the type named("Any"). In a nested tuple pattern, the inner tuple appears as
// "_" in the destructure names, and a tuple with a type but no value stays unsupported. An empty
// body lowers to empty text.
TEST(SwiftFrontendStmt, LocalVariables) {
  // The first row checks that an empty source gives empty notation rather than a blank statement.
  expectRows({
      {"", ""},
      {"let a = 1, b: String",
       "local(name: \"a\", type: inferred, isLet: true, value: intLit(\"1\"))\n"
       "local(name: \"b\", type: named(\"String\", []), isLet: true)"},
      {"var c", R"~(local(name: "c", type: named("Any", []), isLet: false))~"},
      {"weak var e: T?", R"~(local(name: "e", type: optional(named("T", [])), isLet: false))~"},
      // A local made on first use, computed or observed has no local form:
      // it stays untranslated with its source, never a plain variable.
      {"lazy var d: Int = 2", R"~(unsupported("lazy var d: Int = 2"))~"},
      {"var f: Int { 3 }", R"~(unsupported("var f: Int { 3 }"))~"},
      {"var h: Int { get { 3 } }", R"~(unsupported("var h: Int { get { 3 } }"))~"},
      {"var g = 0 { willSet { print(1) } }", R"~(unsupported("var g = 0 { willSet { print(1) } }"))~"},
      {"let (x, _) = pair", R"~(destructure(names: ["x", "_"], value: ident("pair")))~"},
      {"let (x, (y, z)): (Int, (Int, Int)) = t", R"~(destructure(names: ["x", "_"], value: ident("t")))~"},
      {"let (x, y): (Int, Int)", R"~(unsupported("let (x, y): (Int, Int)"))~"},
      // A wildcard runs its value for what it does, as «_ = load()» does.
      {"let _ = load()", R"~(assign(ident("_"), op: "=", call(ident("load"), [], trailing: [])))~"},
      {"let _ = a, _ = b", "assign(ident(\"_\"), op: \"=\", ident(\"a\"))\nassign(ident(\"_\"), op: \"=\", ident(\"b\"))"},
      // One statement for the bindings without IR form, not one each.
      {"let (x, y): (Int, Int), (z, w): (Int, Int)", R"~(unsupported("let (x, y): (Int, Int), (z, w): (Int, Int)", pieces: 2))~"},
  });
}

// Five body items are lowered but only four lines are expected, because «#warning» yields no
// statement. The local function and local type are checked only by their prefix and name, so their
// full notation can change without breaking this test.
TEST(SwiftFrontendStmt, LocalDeclarations) {
  // «#warning», a message of the compiler's, runs no code: no statement.
  std::string ir =
      lowerBodyNotation("func helper() { }\ntypealias N = Int\nstruct Local { }\n#warning(\"later\")\n#log(\"x\")");
  // Splits the notation into lines by hand so that each statement can be checked on its own.
  std::vector<std::string> lines;
  for (std::string_view rest = ir; !rest.empty();) {
    // When no newline remains, `end` is npos, and substr(0, npos) takes the whole remaining text
    // as the last line.
    std::size_t end = rest.find('\n');
    lines.emplace_back(rest.substr(0, end));
    // After the last line, `rest` is set to empty so the loop ends. Text ending in "\n" therefore
    // adds no empty trailing line, and empty text gives zero lines.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  // ASSERT stops the test on a wrong count, so the indexed reads below never go past the end of
  // `lines`.
  ASSERT_EQ(lines.size(), 4u) << ir;
  // rfind with start position 0 can only match at index 0, so this is a starts-with check on
  // "localFunc(".
  EXPECT_EQ(lines[0].rfind("localFunc(", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("\"helper\""), std::string::npos) << lines[0];
  // A typealias inside a body has no IR form and keeps its source text as unsupported.
  EXPECT_EQ(lines[1], R"~(unsupported("typealias N = Int"))~");
  // Same starts-with check as for the function, here for the local struct's "localType(" form.
  EXPECT_EQ(lines[2].rfind("localType(", 0), 0u) << lines[2];
  EXPECT_NE(lines[2].find("\"Local\""), std::string::npos) << lines[2];
  // A freestanding macro in a body is an expression item of the parser.
  EXPECT_EQ(lines[3], R"~(expr(unsupported("#log(\"x\")")))~");
}

// Adjacent items without IR form, or that the parser could not read in full,
// are one unsupported statement of their text, counting them; a single one
// stays as it is lowered.
TEST(SwiftFrontendStmt, RunsOfStrayItemsAreOneStatement) {
  // In «let y = $$$$$», the first "$" is taken as the value. The other four become one unsupported
  // statement with pieces: 4. In «x x x», the first two items form one run and the last parses as
  // expr(ident("x")). Inside a switch case or an if condition list, a run of stray items is
  // likewise merged into one unsupported item of that pattern or condition.
  expectRows({
      {"let y = $$$$$",
       "local(name: \"y\", type: inferred, isLet: true, value: unsupported(\"$\"))\n"
       "unsupported(\"$$$$\", pieces: 4)"},
      {"f()\n$\n$\ng()",
       "expr(call(ident(\"f\"), [], trailing: []))\nunsupported(\"$\\n$\", pieces: 2)\n"
       "expr(call(ident(\"g\"), [], trailing: []))"},
      // A "$" that names nothing starts no item: it is stray text, as "#" is.
      {"$\nf()", "unsupported(\"$\")\nexpr(call(ident(\"f\"), [], trailing: []))"},
      {"throw throw", R"~(unsupported("throw throw", pieces: 2))~"},
      {"throw; f()", "throwStmt(unsupported(\"throw; f()\"))\nexpr(call(ident(\"f\"), [], trailing: []))"},
      {"# # #", R"~(unsupported("# # #", pieces: 3))~"},
      // Two statements on one line without ";" are read in part.
      {"x x x", "unsupported(\"x x\", pieces: 2)\nexpr(ident(\"x\"))"},
      {"switch v {\ncase\ncase\ncase 1: f()\n}",
       "switchStmt(ident(\"v\"), [{patterns: [expr(unsupported(\"case\\ncase\", pieces: 2))], body: []}, "
       "{patterns: [expr(intLit(\"1\"))], body: [expr(call(ident(\"f\"), [], trailing: []))]}])"},
      {"if a, , , b {}",
       "ifStmt(conds: [bool(ident(\"a\")), bool(unsupported(\", ,\", pieces: 2)), bool(ident(\"b\"))], then: [])"},
  });
}

// Plain "=" and the arithmetic compound operators (+=, -=, *=, /=, %=) lower to assign with their
// operator. Bitwise and shift compounds such as |= and <<= stay as expr(binary(...)). An equality
// test stays an expression, never an assignment.
TEST(SwiftFrontendStmt, Assignments) {
  expectRows({
      {"x = 1", R"~(assign(ident("x"), op: "=", intLit("1")))~"},
      {"count += 1", R"~(assign(ident("count"), op: "+=", intLit("1")))~"},
      {"a.b -= 2", R"~(assign(member(ident("a"), "b"), op: "-=", intLit("2")))~"},
      {"a *= 2\na /= 2\na %= 2",
       "assign(ident(\"a\"), op: \"*=\", intLit(\"2\"))\nassign(ident(\"a\"), op: \"/=\", intLit(\"2\"))\n"
       "assign(ident(\"a\"), op: \"%=\", intLit(\"2\"))"},
      {"mask |= 4", R"~(expr(binary(ident("mask"), "|=", intLit("4"))))~"},
      {"mask <<= 1", R"~(expr(binary(ident("mask"), "<<=", intLit("1"))))~"},
      {"_ = try? f()", R"~(assign(ident("_"), op: "=", tryExpr(call(ident("f"), [], trailing: []), "try?")))~"},
      {"a == b", R"~(expr(binary(ident("a"), "==", ident("b"))))~"},
  });
}

// With folding off, an assignment is not recognised and becomes expr(unsupported) of its source
// text. A plain call does not depend on folding and lowers the same way as in the folded case.
TEST(SwiftFrontendStmt, UnfoldedFileHasNoAssignments) {
  // The false passed after the rows turns folding off for all three rows.
  expectRows({{"x = 1", R"~(expr(unsupported("x = 1")))~"},
              {"count += 1", R"~(expr(unsupported("count += 1")))~"},
              {"f()", R"~(expr(call(ident("f"), [], trailing: [])))~"}},
             false);
}

// An operator the standard table does not know stops folding; the whole
// file, this body included, is then lowered from the flat sequences.
TEST(SwiftFrontendStmt, FileWhoseFoldingFailsKeepsBodiesUnfolded) {
  // The whole file is parsed here instead of going through lowerBodyNotation, because a folding
  // failure anywhere in the file changes how every body in it is lowered.
  IRFile file = SwiftFrontend().parse("func f() {\n  x = 1\n  let y = a <~> b\n  g(c)\n}\n", "F.swift");
  // The single top-level decl must be the function. Each ASSERT below guards the dereference that
  // follows it.
  ASSERT_EQ(file.decls.size(), 1u);
  // as<IRDecl::function>() yields null when the decl is of another kind, which the next ASSERT
  // catches.
  const auto* function = file.decls[0].as<IRDecl::function>();
  ASSERT_NE(function, nullptr);
  // The body is optional, so it is checked before it is iterated.
  ASSERT_TRUE(function->decl->body);
  std::string lines;
  // Every statement's notation gets a trailing "\n", so the expected text below ends with a
  // newline too.
  for (const IRStmt& stmt : *function->decl->body) lines += notation(stmt) + "\n";
  // «x = 1» stays unfolded, as in an unfolded file. The unknown operator leaves its operand
  // sequence as unsupported inside an otherwise normal local. The call «g(c)» after it still
  // lowers fully, which shows that the failure does not cut the body short.
  EXPECT_EQ(lines,
            "expr(unsupported(\"x = 1\"))\n"
            "local(name: \"y\", type: inferred, isLet: true, value: unsupported(\"a <~> b\"))\n"
            "expr(call(ident(\"g\"), [{value: ident(\"c\")}], trailing: []))\n");
}

// A type annotation on «if let x: Int = y» is dropped from the binding. «case let n?» becomes
// enumCase("some") with the bound name. Availability checks lower to constant booleans, true for
// #available and false for #unavailable, and they keep their place among the other conditions.
TEST(SwiftFrontendStmt, IfAndGuard) {
  expectRows({
      {"if let user { a() } else if x > 1 { b() } else { c() }",
       R"~(ifStmt(conds: [optionalBinding(name: "user", value: ident("user"))], then: [expr(call(ident("a"), [], trailing: []))], els: [ifStmt(conds: [bool(binary(ident("x"), ">", intLit("1")))], then: [expr(call(ident("b"), [], trailing: []))], els: [expr(call(ident("c"), [], trailing: []))])]))~"},
      {"if a, var b = c, case .some(let d) = e { }",
       R"~(ifStmt(conds: [bool(ident("a")), optionalBinding(name: "b", value: ident("c"), isVar: true), casePattern(enumCase("some", bindings: ["d"]), ident("e"))], then: []))~"},
      {"if let x: Int = y { }", R"~(ifStmt(conds: [optionalBinding(name: "x", value: ident("y"))], then: []))~"},
      {"guard let url = URL(string: s) else { return nil }",
       R"~(guardStmt(conds: [optionalBinding(name: "url", value: call(ident("URL"), [{label: "string", value: ident("s")}], trailing: []))], els: [ret(nilLit)]))~"},
      // The app's platform has every version a check asks for.
      {"if #available(iOS 17, *) { }", R"~(ifStmt(conds: [bool(boolLit(true))], then: []))~"},
      {"if #available(iOS 17, *), ready { }", R"~(ifStmt(conds: [bool(boolLit(true)), bool(ident("ready"))], then: []))~"},
      {"if #unavailable(iOS 17) { }", R"~(ifStmt(conds: [bool(boolLit(false))], then: []))~"},
      {"if case let n? = opt { }",
       R"~(ifStmt(conds: [casePattern(enumCase("some", bindings: ["n"]), ident("opt"))], then: []))~"},
  });
}

// A `where` clause becomes an ifStmt wrapping the loop body. A tuple pattern's name is written
// without spaces, as "(i,item)", and "_" becomes "unused". In «for case» loops, the name is "case"
// and the pattern is matched against ident("case"). «try await» leaves no mark on the loop. Labels
// are kept on loops and switches, but a labelled if is unsupported.
TEST(SwiftFrontendStmt, Loops) {
  expectRows({
      {"for (i, item) in items.enumerated() where i > 0 { use(item) }",
       R"~(forIn(name: "(i,item)", seq: call(member(ident("items"), "enumerated"), [], trailing: []), body: [ifStmt(conds: [bool(binary(ident("i"), ">", intLit("0")))], then: [expr(call(ident("use"), [{value: ident("item")}], trailing: []))])]))~"},
      {"for _ in 0..<3 { }", R"~(forIn(name: "unused", seq: range(intLit("0"), "..<", intLit("3")), body: []))~"},
      {"for (key, value) in d { }", R"~(forIn(name: "(key,value)", seq: ident("d"), body: []))~"},
      {"for x: Int in xs { }", R"~(forIn(name: "x", seq: ident("xs"), body: []))~"},
      {"for case let x? in xs { }",
       R"~(forIn(name: "case", seq: ident("xs"), body: [ifStmt(conds: [casePattern(enumCase("some", bindings: ["x"]), ident("case"))], then: [])]))~"},
      {"for case .done(let n) in steps where n > 1 { }",
       R"~(forIn(name: "case", seq: ident("steps"), body: [ifStmt(conds: [casePattern(enumCase("done", bindings: ["n"]), ident("case")), bool(binary(ident("n"), ">", intLit("1")))], then: [])]))~"},
      {"for try await line in lines { }", R"~(forIn(name: "line", seq: ident("lines"), body: []))~"},
      {"while let next = it.next(), ok { }",
       R"~(whileLoop(conds: [optionalBinding(name: "next", value: call(member(ident("it"), "next"), [], trailing: [])), bool(ident("ok"))], body: []))~"},
      {"repeat { n -= 1 } while n > 0",
       R"~(repeatWhile(body: [assign(ident("n"), op: "-=", intLit("1"))], cond: binary(ident("n"), ">", intLit("0"))))~"},
      {"for x in xs { break outer\ncontinue outer\nbreak\ncontinue }",
       R"~(forIn(name: "x", seq: ident("xs"), body: [breakStmt(label: "outer"), continueStmt(label: "outer"), breakStmt, continueStmt]))~"},
      {"outer: for x in xs { break outer }",
       R"~(forIn(name: "x", seq: ident("xs"), body: [breakStmt(label: "outer")], label: "outer"))~"},
      {"outer: while ok { }", R"~(whileLoop(conds: [bool(ident("ok"))], body: [], label: "outer"))~"},
      {"pick: switch x { default: break pick }",
       R"~(switchStmt(ident("x"), [{patterns: [], body: [breakStmt(label: "pick")]}], label: "pick"))~"},
      // A labelled if or do, which a break of its label leaves, has no IR form.
      {"check: if ok { break check }", R"~(unsupported("check: if ok { break check }"))~"},
  });
}

// A bare return is "ret" with no operand. A catch clause with no pattern has empty patterns. A
// `do` with no catch keeps only its body. A typed-throws `do` with one empty catch gives
// catchBody: [] instead of clauses. `fallthrough` stays unsupported inside its case body.
TEST(SwiftFrontendStmt, JumpsAndErrors) {
  expectRows({
      {"return", "ret"},
      {"return x", R"~(ret(ident("x")))~"},
      {"throw E.bad", R"~(throwStmt(member(ident("E"), "bad")))~"},
      {"defer { close() }", R"~(defer_([expr(call(ident("close"), [], trailing: []))]))~"},
      {"do { try f() } catch let e as MyError { a() } catch { b() }",
       R"~(doCatch(body: [expr(tryExpr(call(ident("f"), [], trailing: []), "try"))], clauses: [{patterns: [cast(name: "e", type: named("MyError", []))], body: [expr(call(ident("a"), [], trailing: []))]}, {patterns: [], body: [expr(call(ident("b"), [], trailing: []))]}]))~"},
      {"do { try f() } catch E.bad(let n) where n > 1, is F { a() } catch let e { b(e) }",
       R"~(doCatch(body: [expr(tryExpr(call(ident("f"), [], trailing: []), "try"))], clauses: [{patterns: [guarded(enumCase("bad", bindings: ["n"], type: "E"), where: binary(ident("n"), ">", intLit("1"))), cast(type: named("F", []))], body: [expr(call(ident("a"), [], trailing: []))]}, {patterns: [binding("e")], body: [expr(call(ident("b"), [{value: ident("e")}], trailing: []))]}]))~"},
      {"do { f() }", R"~(doCatch(body: [expr(call(ident("f"), [], trailing: []))]))~"},
      {"do throws(E) { f() } catch { }", R"~(doCatch(body: [expr(call(ident("f"), [], trailing: []))], catchBody: []))~"},
      {"switch x { case 1: fallthrough\ndefault: break }",
       R"~(switchStmt(ident("x"), [{patterns: [expr(intLit("1"))], body: [unsupported("fallthrough")]}, {patterns: [], body: [breakStmt]}]))~"},
  });
}

// «@unknown default» lowers like default, with empty patterns. A "_" payload item becomes a null
// binding, while "let (a, b)" is kept as the single binding text "(a, b)". A tuple pattern with
// «let a» falls back to expr(tuple) with ident("let a"). Case items under «#if DEBUG» inside a
// switch are absent from the expected output.
TEST(SwiftFrontendStmt, SwitchCasesAndPatterns) {
  expectRows({
      {"switch s { case .a, .b: f() case .c(let v) where v > 0: g(v) case let .d(x, _): h(x) @unknown default: break }",
       R"~(switchStmt(ident("s"), [{patterns: [enumCase("a", bindings: []), enumCase("b", bindings: [])], body: [expr(call(ident("f"), [], trailing: []))]}, {patterns: [guarded(enumCase("c", bindings: ["v"]), where: binary(ident("v"), ">", intLit("0")))], body: [expr(call(ident("g"), [{value: ident("v")}], trailing: []))]}, {patterns: [enumCase("d", bindings: ["x", null])], body: [expr(call(ident("h"), [{value: ident("x")}], trailing: []))]}, {patterns: [], body: [breakStmt]}]))~"},
      {"switch n { case 1...5: a() case let n: b(n) case is String: c() case _: d() }",
       R"~(switchStmt(ident("n"), [{patterns: [expr(range(intLit("1"), "...", intLit("5")))], body: [expr(call(ident("a"), [], trailing: []))]}, {patterns: [binding("n")], body: [expr(call(ident("b"), [{value: ident("n")}], trailing: []))]}, {patterns: [cast(type: named("String", []))], body: [expr(call(ident("c"), [], trailing: []))]}, {patterns: [wildcard], body: [expr(call(ident("d"), [], trailing: []))]}]))~"},
      {"switch r { case .success(let (a, b)): x() case Result.failure(var e): y() case .c(label: 1, .none, z): w() }",
       R"~(switchStmt(ident("r"), [{patterns: [enumCase("success", bindings: ["(a, b)"])], body: [expr(call(ident("x"), [], trailing: []))]}, {patterns: [enumCase("failure", bindings: ["e"], type: "Result")], body: [expr(call(ident("y"), [], trailing: []))]}, {patterns: [enumCase("c", bindings: ["1", ".none", "z"])], body: [expr(call(ident("w"), [], trailing: []))]}]))~"},
      {"switch p { case (let a, 1): x() case Kind.plain: y() case name: z() }",
       R"~(switchStmt(ident("p"), [{patterns: [expr(tuple([{value: ident("let a")}, {value: intLit("1")}]))], body: [expr(call(ident("x"), [], trailing: []))]}, {patterns: [expr(member(ident("Kind"), "plain"))], body: [expr(call(ident("y"), [], trailing: []))]}, {patterns: [expr(ident("name"))], body: [expr(call(ident("z"), [], trailing: []))]}]))~"},
      // A binding with its condition, and a condition on every item of its own.
      {"switch n { case let x where x > 5, 0: a(x) case var y: b(y) }",
       R"~(switchStmt(ident("n"), [{patterns: [guarded(binding("x"), where: binary(ident("x"), ">", intLit("5"))), expr(intLit("0"))], body: [expr(call(ident("a"), [{value: ident("x")}], trailing: []))]}, {patterns: [binding("y")], body: [expr(call(ident("b"), [{value: ident("y")}], trailing: []))]}]))~"},
      {"if case let v = f() { g(v) }",
       R"~(ifStmt(conds: [casePattern(binding("v"), call(ident("f"), [], trailing: []))], then: [expr(call(ident("g"), [{value: ident("v")}], trailing: []))]))~"},
      {"switch k {\ncase .a: f()\n#if DEBUG\ncase .b: g()\n#endif\ndefault: break\n}",
       R"~(switchStmt(ident("k"), [{patterns: [enumCase("a", bindings: [])], body: [expr(call(ident("f"), [], trailing: []))]}, {patterns: [], body: [breakStmt]}]))~"},
  });
}

}  // namespace
}  // namespace tovrane::test
