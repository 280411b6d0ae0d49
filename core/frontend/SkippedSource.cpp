// Finds the source that the parser could not place (see skippedSource in
// SwiftLowering.hpp): stretches of lexed tokens, merged where they touch, so
// that one garbled line gives one stretch however recovery cut it up.
#include "core/frontend/SwiftFrontend.hpp"
#include "core/frontend/SwiftLowering.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

namespace tovrane {
namespace {

namespace sx = swift;
using sx::NodeId;
using sx::SyntaxKind;
using sx::SyntaxTree;

class SkippedTokenFinder : public sx::SyntaxVisitor {
 public:
  // First and last lexed token of each skipped node.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;

 protected:
  void visitUnexpectedNodes(const SyntaxTree& tree, NodeId node) override { add(tree, node); }
  void visitMemberBlockItem(const SyntaxTree& tree, NodeId item) override {
    NodeId decl = tree.node(item, sx::MemberBlockItem::decl);
    const sx::TokenId macroName = tree.tokenOf(decl, sx::MacroExpansionDecl::macroName);
    if (tree.is(decl, SyntaxKind::missingDecl) || (macroName && tree.isMissing(macroName)) || isNamelessCase(tree, decl) ||
        isNamelessType(tree, decl))
      add(tree, decl);
  }
  // A case belongs to an enum: in any other type it is stray source.
  void visitStructDecl(const SyntaxTree& tree, NodeId decl) override { addCases<sx::StructDecl>(tree, decl); }
  void visitClassDecl(const SyntaxTree& tree, NodeId decl) override { addCases<sx::ClassDecl>(tree, decl); }
  void visitActorDecl(const SyntaxTree& tree, NodeId decl) override { addCases<sx::ActorDecl>(tree, decl); }
  void visitProtocolDecl(const SyntaxTree& tree, NodeId decl) override { addCases<sx::ProtocolDecl>(tree, decl); }
  void visitExtensionDecl(const SyntaxTree& tree, NodeId decl) override { addCases<sx::ExtensionDecl>(tree, decl); }

 private:
  // A `case` with an element that has no name (a `case` alone on its line).
  static bool isNamelessCase(const SyntaxTree& tree, NodeId decl) {
    if (!tree.is(decl, SyntaxKind::enumCaseDecl)) return false;
    const NodeId elements = tree.node(decl, sx::EnumCaseDecl::elements);
    if (!elements) return true;
    for (NodeId element : tree.elements(elements))
      if (tree.is(element, SyntaxKind::enumCaseElement) && tree.isMissing(tree.tokenOf(element, sx::EnumCaseElement::name)))
        return true;
    return false;
  }
  template <class Slots>
  void addCases(const SyntaxTree& tree, NodeId decl) {
    const NodeId members = tree.node(tree.node(decl, Slots::memberBlock), sx::MemberBlock::members);
    if (!members) return;
    for (NodeId item : tree.elements(members))
      if (NodeId member = tree.node(item, sx::MemberBlockItem::decl); tree.is(member, SyntaxKind::enumCaseDecl))
        add(tree, member);
  }
  void add(const SyntaxTree& tree, NodeId node) {
    const sx::TokenId first = tree.firstToken(node);
    if (first) ranges.emplace_back(first.index, tree.lastToken(node).index);
  }
};

}  // namespace

std::vector<SkippedSource> skippedSource(const SyntaxTree& tree, std::vector<SourceRange> shown) {
  SkippedTokenFinder finder;
  finder.walk(tree, tree.root());
  std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges = finder.ranges;
  std::sort(ranges.begin(), ranges.end());
  // The shown ranges as a sorted list of disjoint ones (a run lowered as one
  // may hold an inner block's run).
  std::sort(shown.begin(), shown.end());
  std::vector<SourceRange> covered;
  for (const SourceRange& range : shown) {
    if (!covered.empty() && range.first <= covered.back().second)
      covered.back().second = std::max(covered.back().second, range.second);
    else
      covered.push_back(range);
  }
  const auto isShown = [&](std::uint32_t start, std::uint32_t end) {
    const auto after = std::upper_bound(covered.begin(), covered.end(), SourceRange{start, UINT32_MAX});
    return after != covered.begin() && end <= std::prev(after)->second;
  };

  std::vector<SkippedSource> result;
  const std::string_view source = tree.source();
  for (std::size_t i = 0; i < ranges.size();) {
    auto [first, last] = ranges[i];
    // Nested and neighbouring ranges join the stretch.
    for (++i; i < ranges.size() && ranges[i].first <= last + 1; ++i) last = std::max(last, ranges[i].second);
    const std::uint32_t start = tree.token(sx::TokenId{first}).textStart;
    const std::uint32_t end = tree.token(sx::TokenId{last}).textEnd;
    if (isShown(start, end)) continue;
    const std::string_view text = source.substr(start, end - start);
    const std::uint32_t line = tree.lineColumn(start).first;
    result.push_back(SkippedSource{.line = line,
                                   .lines = tree.lineColumn(end).first - line + 1,
                                   .text = std::string(text)});
  }
  return result;
}

}  // namespace tovrane
