// Broken input: the tree keeps every byte, marks what is missing or stray,
// and the rest of the file still parses normally.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/swift/SwiftSyntax.hpp"
#include "tests/support/BuildPaths.hpp"
#include "tests/swift/SwiftVerifier.hpp"

namespace tovrane::swift {
namespace {

using testing::findFirst;

// Unwraps each top-level CodeBlockItem into the statement or declaration it holds, in source
// order.
std::vector<NodeId> items(const SyntaxTree& tree) {
  std::vector<NodeId> out;
  for (NodeId item : tree.elements(tree.node(tree.root(), SourceFile::statements)))
    out.push_back(tree.node(item, CodeBlockItem::item));
  return out;
}

// Parses the source and expects verify to report nothing, naming the source on failure. The tree
// is returned either way, so the test's own checks still run.
SyntaxTree verified(std::string_view source) {
  SyntaxTree tree = parse(source);
  EXPECT_EQ(testing::verify(tree), "") << source;
  return tree;
}

TEST(SwiftRecovery, MissingClosingBraceRunsToTheEnd) {
  // Both closing braces are missing, so everything lands in one struct item whose src stops at g()
  // and leaves out the final newline.
  SyntaxTree tree = verified("struct A {\n  var x = 1\n  func f() {\n    g()\n");
  ASSERT_EQ(items(tree).size(), 1u);
  NodeId block = findFirst(tree, SyntaxKind::memberBlock);
  EXPECT_TRUE(tree.isMissing(tree.tokenOf(block, MemberBlock::rightBrace)));
  EXPECT_TRUE(findFirst(tree, SyntaxKind::functionDecl));
  EXPECT_EQ(tree.src(items(tree)[0]), "struct A {\n  var x = 1\n  func f() {\n    g()");
}

TEST(SwiftRecovery, StrayTokensBecomeAVisibleItem) {
  // A stray } and the stray ) ] each form one item, and the declarations around them still parse
  // as declarations.
  SyntaxTree tree = verified("}\nlet x = 1\n) ]\nlet y = 2");
  std::vector<NodeId> all = items(tree);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(tree.kindName(all[0]), "missingStmt");
  EXPECT_EQ(tree.src(all[0]), "}");
  EXPECT_EQ(tree.kindName(all[1]), "variableDecl");
  EXPECT_EQ(tree.src(all[2]), ") ]");
  EXPECT_EQ(tree.src(all[3]), "let y = 2");
}

// A "#" starts a macro only with its name right after it; a run of lone
// ones is one item of stray text, not an expansion with a missing name each.
TEST(SwiftRecovery, APoundWithoutANameIsStrayText) {
  // This gives four items: the run of #, the #warning expansion, f and S. In f the two lone # form
  // one item ahead of the macro expansion, and in S the ## becomes a missingDecl.
  SyntaxTree tree = verified("#####\n#warning(\"w\")\nfunc f() {\n  # # #Preview\n}\nstruct S {\n  ##\n}\n");
  std::vector<NodeId> all = items(tree);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(tree.kindName(all[0]), "missingStmt");
  EXPECT_EQ(tree.src(all[0]), "#####");
  EXPECT_EQ(tree.kindName(all[1]), "macroExpansionExpr");
  NodeId body = tree.node(tree.node(all[2], FunctionDecl::body), CodeBlock::statements);
  ASSERT_EQ(tree.elements(body).size(), 2u);
  EXPECT_EQ(tree.src(tree.node(tree.elements(body)[0], CodeBlockItem::item)), "# #");
  EXPECT_EQ(tree.kindName(tree.node(tree.elements(body)[1], CodeBlockItem::item)), "macroExpansionExpr");
  NodeId member = tree.node(findFirst(tree, SyntaxKind::memberBlockItem), MemberBlockItem::decl);
  EXPECT_EQ(tree.kindName(member), "missingDecl");
  EXPECT_EQ(tree.src(member), "##");
}

// A "$" alone, a "\\" that no key path follows and an "@" without a name
// start no item: a run of them, however long, is one item of stray text of
// a few nodes, not an expression or attribute each. Where an expression is
// expected they are still read as one, and key paths and attributes are as
// ever.
TEST(SwiftRecovery, BareSigilsAreStrayText) {
  // A long run shows that the stray text stays one item of few nodes instead of growing with its
  // length.
  constexpr std::size_t n = 2000;
  const struct {
    const char* name;
    std::string_view head;
    std::string_view tail;
    SyntaxKind stray;
  } contexts[] = {
      {"in a function", "func f() {\n", "\n}\n", SyntaxKind::missingStmt},
      {"in a type", "struct S {\n", "\n}\n", SyntaxKind::missingDecl},
      {"at the top level", "", "\n", SyntaxKind::missingStmt},
  };
  // Pieces ending in a space or newline leave one at the run's end. It is trimmed, so the run ends
  // on a sigil and matches the stray item's src.
  for (const std::string piece : {"\\", "$", "@", "\\$@", "$ ", "@\n"}) {
    std::string run;
    for (std::size_t i = 0; i < n; ++i) run += piece;
    while (run.back() == ' ' || run.back() == '\n') run.pop_back();
    for (const auto& context : contexts) {
      SCOPED_TRACE(std::string(context.name) + ": " + piece);
      const std::string source = std::string(context.head).append(run).append(context.tail);
      SyntaxTree tree = verified(source);
      NodeId stray = findFirst(tree, context.stray);
      ASSERT_TRUE(stray);
      // Compared with == so that a failure prints the two sizes instead of both long strings.
      EXPECT_TRUE(tree.src(stray) == run) << tree.src(stray).size() << " of " << run.size() << " bytes";
      // With 2000 pieces, a node per sigil would far exceed this bound.
      EXPECT_LT(tree.nodeCount(), 20u);
    }
  }

  SyntaxTree tree = verified("func f() {\n  let y = $\n  let k = \\\n  \\.a\n  \\Item.b?.c\n  @MainActor func g() {}\n}\n");
  NodeId body = tree.node(tree.node(items(tree)[0], FunctionDecl::body), CodeBlock::statements);
  std::vector<std::string_view> kinds;
  for (NodeId item : tree.elements(body)) kinds.push_back(tree.kindName(tree.node(item, CodeBlockItem::item)));
  EXPECT_EQ(kinds, (std::vector<std::string_view>{"variableDecl", "variableDecl", "keyPathExpr", "keyPathExpr",
                                                  "functionDecl"}));
  // None of these is reported as stray.
  EXPECT_EQ(testing::countErrors(tree).unexpectedNodes, 0);
}

TEST(SwiftRecovery, UnterminatedStringEndsAtTheLine) {
  // The literal ends at the line's end with a missing closing quote, so the next line is an item
  // of its own.
  SyntaxTree tree = verified("let s = \"abc\nlet t = 1");
  NodeId literal = findFirst(tree, SyntaxKind::stringLiteralExpr);
  EXPECT_TRUE(tree.isMissing(tree.tokenOf(literal, StringLiteralExpr::closingQuote)));
  EXPECT_EQ(tree.src(literal), "\"abc");
  EXPECT_EQ(items(tree).size(), 2u);
}

TEST(SwiftRecovery, StrayTokenInsideAnArgumentList) {
  // The stray token inside the call is reported, yet the first item still spans the whole call and
  // bar() stays a second item.
  SyntaxTree tree = verified("foo(a b, c)\nbar()");
  EXPECT_GT(testing::countErrors(tree).unexpectedNodes, 0);
  ASSERT_EQ(items(tree).size(), 2u);
  EXPECT_EQ(tree.src(items(tree)[0]), "foo(a b, c)");
}

TEST(SwiftRecovery, UnknownOperatorParsesAndFailsOnlyInFolding) {
  // The unknown operator leaves no token missing; only fold fails on it.
  SyntaxTree tree = verified("let x = a <> b");
  EXPECT_EQ(testing::countErrors(tree).missingTokens, 0);
  EXPECT_FALSE(fold(tree).ok());
}

TEST(SwiftRecovery, MissingPiecesAreZeroWidthAndNeverEndSrc) {
  // A missing name is a zero-width token with empty text, and the src of the struct and of the
  // guard ends at their last real token.
  SyntaxTree tree = verified("struct {}\nfunc f(x: ) -> {\nguard let y else\n");
  NodeId structDecl = items(tree)[0];
  TokenId name = tree.tokenOf(structDecl, StructDecl::name);
  EXPECT_TRUE(tree.isMissing(name));
  EXPECT_EQ(tree.text(name), "");
  EXPECT_EQ(tree.src(structDecl), "struct {}");
  EXPECT_TRUE(findFirst(tree, SyntaxKind::missingType));
  NodeId guard = findFirst(tree, SyntaxKind::guardStmt);
  EXPECT_EQ(tree.src(guard), "guard let y else");
}

TEST(SwiftRecovery, StrayDirectivesAndPlaceholders) {
  // The stray #endif is an item of its own, and placeholders are accepted both as an expression
  // and as a declaration.
  SyntaxTree tree = verified("#endif\nlet a = <#value#>\n#else\nstruct S { <#decl#> }");
  EXPECT_TRUE(findFirst(tree, SyntaxKind::editorPlaceholderExpr));
  EXPECT_TRUE(findFirst(tree, SyntaxKind::editorPlaceholderDecl));
  EXPECT_EQ(tree.src(items(tree)[0]), "#endif");
}

TEST(SwiftRecovery, PostfixIfConfigKeepsStrayLinesInItsClause) {
  // The lines of the #if stay inside the postfix #if: two of them are counted as unexpected nodes,
  // and only the expression and let y = 1 remain as items.
  SyntaxTree stray = verified("Text(\"x\")\n#if A\n.padding()\nfoo()\n#else\nbar()\n#endif\n.bold()\nlet y = 1");
  ASSERT_EQ(items(stray).size(), 2u);
  EXPECT_EQ(testing::countErrors(stray).unexpectedNodes, 2);
  EXPECT_TRUE(findFirst(stray, SyntaxKind::postfixIfConfigExpr));
  EXPECT_EQ(stray.src(items(stray)[1]), "let y = 1");

  // Without #endif, the #if is read as a declaration whose missing #endif token marks the gap.
  SyntaxTree unclosed = verified("Text(\"x\")\n#if A\n.padding()\nlet y = 1");
  NodeId config = findFirst(unclosed, SyntaxKind::ifConfigDecl);
  EXPECT_TRUE(unclosed.isMissing(unclosed.tokenOf(config, IfConfigDecl::poundEndif)));
}

// A line that starts like an item but does not go on as one (a switch's
// case label pasted where declarations stand, a binding that does not
// start) keeps to its line, wherever it stands: its items hold exactly that
// line, and the declaration on the next line stays a declaration of its own.
// A `case` that no name follows is one item, so no part of its label reads
// as a declaration (`case var x:` declares no `x`).
TEST(SwiftRecovery, AStrayLineKeepsToItsLine) {
  const char* const lines[] = {
      "case let .loaded(value):", "case .a:", "case .a, .b:", "case a, .b:", "case let x where x > 0:",
      "case (let a, let b):", "case var x:", "case .a: return 1", "case .a,", "default:", "@unknown default:",
      "else", "catch let error as NSError", "let .loaded(value):", "var (a, b):", "let typealias = 6",
      "var x:", "let x =",
  };
  // Where the line stands: the node whose items it joins.
  const struct {
    const char* name;
    std::string_view head;
    std::string_view tail;
    SyntaxKind container;
  } contexts[] = {
      {"at the top level", "struct S {}\n", "", SyntaxKind::sourceFile},
      {"in a type", "struct S {\n  var y = 1\n", "}\n", SyntaxKind::memberBlock},
      {"in a function", "func f() {\n  let y = 1\n", "}\n", SyntaxKind::codeBlock},
  };
  const std::string_view next = "func g() { h() }";
  for (const char* line : lines) {
    for (const auto& context : contexts) {
      for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(std::string(context.name) + (atEnd ? ", last: " : ": ") + line);
        // The line is indented by two spaces, so begin is its offset: after the 12-byte top-level
        // head it is 14, and end is begin plus the line's length.
        std::string source = std::string(context.head) + "  " + line + "\n";
        const std::size_t begin = context.head.size() + 2;
        const std::size_t end = begin + std::string_view(line).size();
        if (!atEnd) source.append("  ").append(next).append("\n");
        source.append(context.tail);
        SyntaxTree tree = verified(source);
        const NodeId list = context.container == SyntaxKind::sourceFile
                                ? tree.node(tree.root(), SourceFile::statements)
                            : context.container == SyntaxKind::memberBlock
                                ? tree.node(findFirst(tree, SyntaxKind::memberBlock), MemberBlock::members)
                                : tree.node(findFirst(tree, SyntaxKind::codeBlock), CodeBlock::statements);
        // These start inverted so that, if no item touches the line, the equality checks below
        // fail.
        std::size_t strayBegin = end, strayEnd = begin;
        std::vector<NodeId> stray;
        NodeId after;
        for (NodeId element : tree.elements(list)) {
          // Member lists hold MemberBlockItem nodes and the others hold CodeBlockItem nodes; both
          // are unwrapped to the item itself.
          const NodeId item = tree.is(element, SyntaxKind::memberBlockItem) ? tree.node(element, MemberBlockItem::decl)
                                                                            : tree.node(element, CodeBlockItem::item);
          const std::string_view text = tree.src(item);
          // src returns views into the tree's source, so pointer difference gives the item's
          // offset.
          const auto at = static_cast<std::size_t>(text.data() - tree.source().data());
          // Items of the head end before the line and are skipped. The first item starting at or
          // after the line's end is what follows it.
          if (at + text.size() <= begin) continue;
          if (at >= end) {
            after = item;
            break;
          }
          // Every item that touches the line must lie wholly within it.
          EXPECT_TRUE(at >= begin && at + text.size() <= end) << text;
          strayBegin = std::min(strayBegin, at);
          strayEnd = std::max(strayEnd, at + text.size());
          stray.push_back(item);
        }
        EXPECT_EQ(strayBegin, begin);
        EXPECT_EQ(strayEnd, end);
        // The whole line must be one enumCaseDecl only where case is followed by a non-letter, as
        // in case .a: or case (let a, let b):. Lines such as case var x: and case let are not held
        // to this check.
        if (std::string_view(line).starts_with("case ") && !std::isalpha(static_cast<unsigned char>(line[5]))) {
          EXPECT_EQ(stray.size(), 1u);
          EXPECT_EQ(stray.empty() ? "" : tree.kindName(stray[0]), "enumCaseDecl");
        }
        // At the end nothing may follow; otherwise the next line must be exactly one function
        // declaration.
        if (atEnd) {
          EXPECT_FALSE(after) << tree.src(after);
        } else {
          EXPECT_EQ(after ? tree.kindName(after) : "", "functionDecl");
          EXPECT_EQ(after ? tree.src(after) : "", next);
        }
      }
    }
  }
}

// Stray text where a type's name stands, or after it, ends where the head
// goes on: the conformances are still read, and the body is the type's.
TEST(SwiftRecovery, ATypeWhoseNameIsLostKeepsItsConformances) {
  const struct {
    const char* source;
    const char* stray;
    const char* inherited;
  } cases[] = {
      {"struct 1st: PreviewProvider { static var previews: Int { 1 } }", "1st", ": PreviewProvider"},
      {"struct class: View, PreviewProvider {}", "class", ": View, PreviewProvider"},
      {"class Model 2: ObservableObject {}", "2", ": ObservableObject"},
      {"enum 4kind: String where T: P { case a }", "4kind", ": String"},
      {"protocol */ x: Identifiable {}", "*/ x", ": Identifiable"},
      {"struct: PreviewProvider {}", "", ": PreviewProvider"},
      // Without a clause the stray text runs to the body, as ever.
      {"struct 1st 2nd {}", "1st 2nd", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    SyntaxTree tree = verified(c.source);
    ASSERT_EQ(items(tree).size(), 1u);
    const NodeId decl = items(tree)[0];
    // The first stray-text node must be exactly the case's stray text. An absent node compares as
    // empty, as for the case with no stray text.
    const NodeId stray = findFirst(tree, SyntaxKind::unexpectedNodes);
    EXPECT_EQ(stray ? tree.src(stray) : "", c.stray);
    const NodeId inherited = findFirst(tree, SyntaxKind::inheritanceClause);
    EXPECT_EQ(inherited ? tree.src(inherited) : "", c.inherited);
    const NodeId body = findFirst(tree, SyntaxKind::memberBlock);
    // When no member block is found, the compared character is a space, so the check fails.
    EXPECT_EQ(body ? tree.src(body).back() : ' ', '}');
    // The declaration spans the whole input, stray text included.
    EXPECT_EQ(tree.src(decl), c.source);
  }
}

// Items whose ";" is missing, by src, joined with " | ".
std::string itemsMissingASeparator(const SyntaxTree& tree) {
  // Walks the whole tree and records the src of each code or member item whose semicolon is a
  // missing token.
  class Collector : public SyntaxVisitor {
  public:
    std::string found;

  protected:
    void visitCodeBlockItem(const SyntaxTree& tree, NodeId id) override {
      add(tree, tree.node(id, CodeBlockItem::item), tree.tokenOf(id, CodeBlockItem::semicolon));
    }
    void visitMemberBlockItem(const SyntaxTree& tree, NodeId id) override {
      add(tree, tree.node(id, MemberBlockItem::decl), tree.tokenOf(id, MemberBlockItem::semicolon));
    }

  private:
    void add(const SyntaxTree& tree, NodeId item, TokenId semicolon) {
      // Items without a semicolon token are skipped; only one that exists but is missing counts.
      if (semicolon && tree.isMissing(semicolon)) found.append(found.empty() ? "" : " | ").append(tree.src(item));
    }
  } collector;
  collector.walk(tree, tree.root());
  return collector.found;
}

TEST(SwiftRecovery, ItemsOnOneLineNeedASeparator) {
  struct Case {
    const char* source;
    const char* missingAfter;
  };
  // In a b c, both a and b need a separator before the next item on their line, while c ends the
  // input, giving "a | b".
  const Case cases[] = {
      {"let a = 1\na b c", "a | b"},
      {"struct S { var a = 1 var b = 2 }", "var a = 1"},
      {"if x { f() } else { g() } h()", "if x { f() } else { g() }"},
      {"func f() { return 1 2 }", "return 1"},
      // Separated, or ended by what closes the list: nothing is missing.
      {"f(); g()\nh()", ""},
      {"switch v { case 1: a() case 2: b() default: c() }", ""},
      {"f { a }; g { b }", ""},
      // Stray tokens after an item are reported once, as stray tokens.
      {"let a = 1 ) let b = 2", ""},
  };
  for (const Case& c : cases) {
    SyntaxTree tree = verified(c.source);
    EXPECT_EQ(itemsMissingASeparator(tree), c.missingAfter) << c.source << "\n" << tree.dump();
  }
}

TEST(SwiftRecovery, UnterminatedBlockCommentIsStrayText) {
  // The unclosed comment and everything after it become one stray statement, and let a = 1 is not
  // reported as missing a separator before it.
  SyntaxTree tree = verified("let a = 1 /* never closed\nlet b = 2");
  std::vector<NodeId> all = items(tree);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(tree.src(all[0]), "let a = 1");
  EXPECT_EQ(tree.kindName(all[1]), "missingStmt");
  EXPECT_EQ(tree.src(all[1]), "/* never closed\nlet b = 2");
  EXPECT_EQ(itemsMissingASeparator(tree), "");

  // Inside a type the same text becomes a missingDecl, and the struct's closing brace is missing.
  SyntaxTree inMembers = verified("struct S {\n  var x = 1\n  /* note");
  NodeId block = findFirst(inMembers, SyntaxKind::memberBlock);
  EXPECT_TRUE(inMembers.isMissing(inMembers.tokenOf(block, MemberBlock::rightBrace)));
  EXPECT_EQ(inMembers.src(findFirst(inMembers, SyntaxKind::missingDecl)), "/* note");
}

// Inputs the fuzzer found; each once lost tokens or broke an invariant.
TEST(SwiftRecovery, FuzzFindings) {
  const char* inputs[] = {
      "let tuple: (a: Int, b:, b: String) = (a: 1)",
      "let (a:, b) = pair",
      "var x: Int { get ) }\nlet y = 1",
      "a + b + c + d + e + f + g + h + i + j + k + l + m + n + o + p + q + r + s + t",
      "@d private(",
  };
  // Only verification runs; verified reports any failure itself.
  for (const char* input : inputs) verified(input);
}

TEST(SwiftRecovery, PathologicalNestingNeitherOverflowsNorLosesText) {
  // Builds head followed by times copies of piece.
  auto repeated = [](std::string_view head, std::string_view piece, int times) {
    std::string s(head);
    for (int i = 0; i < times; ++i) s.append(piece);
    return s;
  };
  std::vector<std::string> sources = {
      std::string(20000, '(') + "x" + std::string(20000, ')'),
      std::string(20000, '(') + "x",
      std::string(20000, '['),
      std::string(5000, '{') + std::string(5000, '}'),
      repeated("f", "<", 20000),
      repeated("x = ", "-", 10000).append("y"),
      repeated("\"", "\\(\"", 3000),
      repeated("a", ".b", 100000),
      repeated("a", " = a ?? a", 50000),
      repeated("", "{ x in ", 3000),
      "if if if if if if if if if { } else if",
      repeated("x", "\n#if A", 20000).append("\n.b"),
      repeated("", "#if A\n@a\n", 20000),
      // Long runs that once took quadratic time.
      repeated("", "public ", 20000).append("x"),
      repeated("", "private(set) mutating ", 20000).append("x"),
      repeated("f(", "a<b, ", 20000),
      repeated("f(", "@a(", 2000),
  };
  // Each source goes through parsing, verification, folding, dumping and a full walk. The fold and
  // dump results are discarded; only finishing and the verify check matter.
  for (const std::string& source : sources) {
    SyntaxTree tree = verified(source);
    (void)fold(tree);
    (void)tree.dump().size();
    // The walk must reach every node without failing; the count itself is never checked.
    class Counter : public SyntaxVisitor {
    public:
      int references = 0;
    protected:
      void visitDeclReferenceExpr(const SyntaxTree&, NodeId) override { ++references; }
    } counter;
    counter.walk(tree, tree.root());
  }
}

TEST(SwiftRecovery, CorpusAndFixturesParseCleanAndFold) {
  namespace fs = std::filesystem;
  int files = 0;
  // Folders that do not exist are skipped; the check at the end demands that at least one .swift
  // file was found across both.
  for (const char* folder : {"tests/swift/corpus", "tests/swift/fixtures"}) {
    fs::path root = fs::path(testsupport::sourceDir) / folder;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.path().extension() != ".swift") continue;
      ++files;
      // Read as binary so the parser sees the file's bytes unchanged.
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream buffer;
      buffer << in.rdbuf();
      std::string source = buffer.str();
      SyntaxTree tree = parse(source);
      std::string name = entry.path().string();
      EXPECT_EQ(testing::verify(tree), "") << name;
      // Files under a broken folder need only pass verify. All others must also parse without
      // errors and fold, after which no sequenceExpr may remain.
      bool broken = name.find("/broken/") != std::string::npos;
      if (broken) continue;
      testing::ErrorCounts errors = testing::countErrors(tree);
      EXPECT_EQ(errors.missingTokens, 0) << name;
      EXPECT_EQ(errors.unexpectedNodes, 0) << name;
      FoldResult folded = fold(tree);
      // error is read only when the fold failed.
      EXPECT_TRUE(folded.ok()) << name << ": " << (folded.ok() ? "" : folded.error->message);
      EXPECT_EQ(testing::countKind(tree, SyntaxKind::sequenceExpr), 0) << name;
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace tovrane::swift
