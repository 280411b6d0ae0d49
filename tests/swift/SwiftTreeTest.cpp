// Tree-wide checks: golden dumps, the visitor, and that every node kind of
// the table is produced by some clean or broken input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/swift/SwiftSyntax.hpp"
#include "tests/support/BuildPaths.hpp"
#include "tests/swift/SwiftVerifier.hpp"

namespace tovrane::swift {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the file's bytes unchanged, so a golden dump and its comparison see the same
// line endings the file was written with.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Collects every .swift file below each folder of the source tree, skipping a folder that does not
// exist. The sort gives a fixed order, because directory iteration order is not specified.
std::vector<fs::path> swiftFiles(std::initializer_list<const char*> folders) {
  std::vector<fs::path> files;
  for (const char* folder : folders) {
    fs::path root = fs::path(testsupport::sourceDir) / folder;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.path().extension() == ".swift") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Golden dumps of the folded tree, one node or token per line. Run with
// TOVRANE_UPDATE_GOLDEN=1 to rewrite them on purpose.
TEST(SwiftTree, GoldenDumps) {
  // Only the variable's presence is checked, so any value, even an empty one, turns on rewriting.
  bool update = std::getenv("TOVRANE_UPDATE_GOLDEN") != nullptr;
  std::vector<fs::path> inputs = swiftFiles({"tests/swift/golden"});
  // Fails when the golden folder holds no input, so the test cannot pass by checking nothing.
  ASSERT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    SyntaxTree tree = parse(readAll(input));
    FoldResult folded = fold(tree);
    std::string dump = tree.dump();
    // A fold error is added to the dump, so a fold that starts failing changes the golden text
    // too.
    if (!folded.ok()) dump += "fold error: " + folded.error->message + "\n";
    // The expected dump sits beside its input with the extension swapped, e.g. golden/a.swift is
    // compared with golden/a.dump.
    fs::path expected = fs::path(input).replace_extension(".dump");
    if (update) {
      // In update mode each dump is written over its file and not compared, so the run passes
      // whatever the tree looks like.
      std::ofstream(expected, std::ios::binary) << dump;
      continue;
    }
    ASSERT_TRUE(fs::exists(expected)) << expected << " (run with TOVRANE_UPDATE_GOLDEN=1)";
    EXPECT_EQ(dump, readAll(expected)) << input;
  }
}

class DollarNames : public SyntaxVisitor {
public:
  std::vector<std::string> names;

protected:
  // Records each reference whose base name starts with "$" in walk order, so the test sees both
  // order and duplicates.
  void visitDeclReferenceExpr(const SyntaxTree& tree, NodeId id) override {
    std::string_view name = tree.tokenText(id, DeclReferenceExpr::baseName);
    if (name.starts_with("$")) names.emplace_back(name);
  }
};

TEST(SwiftTree, VisitorSeesReferencesInSourceOrder) {
  struct Case {
    const char* source;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"f { $1 }", {"$1"}},
      {"f { items.map { $0 * 2 } + [$1] }", {"$0", "$1"}},
      {"f { x, y in x + y }", {}},
      {"f { print($name) }", {"$name"}},
      // Stray content is visited; recovery's missing nodes are not.
      {"f { $0 + }", {"$0"}},
      {"struct S { $0 $1 }", {"$0", "$1"}},
  };
  // Each case is parsed and folded with the fold's result ignored, so broken sources are still
  // walked from the root.
  for (const Case& c : cases) {
    SyntaxTree tree = parse(c.source);
    (void)fold(tree);
    DollarNames visitor;
    visitor.walk(tree, tree.root());
    EXPECT_EQ(visitor.names, c.names) << c.source;
  }
}

TEST(SwiftTree, EveryNodeKindIsProduced) {
  std::set<SyntaxKind> seen;
  // Marks each kind, from 0 up to syntaxKindCount, that occurs anywhere in the tree.
  auto collect = [&](const SyntaxTree& tree) {
    for (std::size_t k = 0; k < syntaxKindCount; ++k)
      if (testing::findFirst(tree, static_cast<SyntaxKind>(k))) seen.insert(static_cast<SyntaxKind>(k));
  };
  for (const fs::path& file : swiftFiles({"tests/swift/fixtures", "tests/swift/golden", "tests/swift/corpus"})) {
    SyntaxTree tree = parse(readAll(file));
    collect(tree);
    // Kinds are collected before folding and again after a successful fold, so kinds that only one
    // of the two trees holds still count.
    if (fold(tree).ok()) collect(tree);
  }
  std::string absent;
  // Absent kinds are joined with trailing spaces, so a failure message names every kind no input
  // produced.
  for (std::size_t k = 0; k < syntaxKindCount; ++k)
    if (!seen.count(static_cast<SyntaxKind>(k))) absent.append(syntaxKindName(static_cast<SyntaxKind>(k))).append(" ");
  EXPECT_EQ(absent, "");
}

}  // namespace
}  // namespace tovrane::swift
