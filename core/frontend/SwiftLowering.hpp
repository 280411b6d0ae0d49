#pragma once
// The lowering from one parsed (and, where possible, folded) syntax tree to
// the IR. Internal to core/frontend. One SwiftLowering exists per parsed
// file and only reads its tree; every operation is a pure function of the
// node it is given and of the chain links open around it (openChainLinks,
// the one budget that nested chains share), and notes where it lowered a run
// of stray pieces as one node (strayRuns). The operations call each other
// recursively: declarations
// (SwiftFrontend.cpp) lower bodies and expressions, statements
// (SwiftFrontendStmts.cpp) lower local declarations and expressions,
// expressions (SwiftFrontendExprs.cpp) lower closures and casts. Helpers that
// only one of those files needs stay local to that file.
#include "core/frontend/WrittenTypes.hpp"
#include "core/ir/IR.hpp"
#include "core/swift/SwiftSyntax.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovrane {

struct SkippedSource;

// A stretch of the source as byte offsets [begin, end).
using SourceRange = std::pair<std::uint32_t, std::uint32_t>;

// The count of stray pieces an unsupported node stands for, as the IR holds
// it: absent for one.
inline std::optional<std::uint32_t> countOf(std::uint32_t pieces) {
  return pieces > 1 ? std::optional(pieces) : std::nullopt;
}

// Whether decl declares a type whose name the parser could not read
// («struct : View», «struct 1st: View»): nothing can name it, so it has no
// place in the Kotlin. A preview is the exception: it is left out anyway.
bool isNamelessType(const swift::SyntaxTree& tree, swift::NodeId decl);

// What the parser set aside in a tree (SkippedSource.cpp): every unexpected
// node, and the stray members of type bodies that the Kotlin leaves out
// (recovery's missingDecl, a "#" without a macro name, a case without a name
// or outside an enum, a nested type without a name). Items at other places
// become `unsupported` nodes and are reported by the backend instead, and so
// is what lies within one of the `shown` ranges (runs of stray pieces, whose
// placeholder shows their whole text).
std::vector<SkippedSource> skippedSource(const swift::SyntaxTree& tree, std::vector<SourceRange> shown);

// Every stage after lowering (the backend, copies and the IR's JSON form)
// recurses once per IR level, so what the parser builds as a flat run but the
// IR nests (chains of postfix links and operators, key path components,
// optional marks of a type) is capped: the links open at once, counted
// together with those of the runs around them, stay below this, or the run is
// kept as its source text. 5000 links is far beyond handwritten code; the
// address-sanitizer build converts chains of 20000 links on the conversion
// stack and overflows it between 20000 and 40000.
inline constexpr std::size_t maxChainLinks = 5000;

// The adjacent stray items of one list (items of a block or of the file),
// collected while the list is lowered: a single item keeps its own lowering,
// while two or more become one node made of the text from the first to the
// last and the count of their stray pieces, so that a run of stray tokens
// costs one placeholder and one warning, not one per token. Text the parser
// set aside as one item of its own (its pieces are its tokens) always takes
// the second form: its node shows all of it.
template <typename Lowered>
class StrayRun {
 public:
  bool empty() const { return items_ == 0; }
  // Adds the next item, with its lowering when it may stand alone.
  void add(std::string_view text, std::optional<Lowered> lowered, std::uint32_t pieces = 1) {
    single_ = items_ == 0 ? std::move(lowered) : std::nullopt;
    if (!text.empty()) {
      if (!begin_) begin_ = text.data();
      end_ = text.data() + text.size();
    }
    ++items_;
    pieces_ += pieces;
  }
  // Hands the run to `keep` (the lowering of a single item) or to `merge`
  // (the text and count of pieces) and starts a new run.
  template <typename Keep, typename Merge>
  void flush(Keep&& keep, Merge&& merge) {
    if (single_) keep(std::move(*single_));
    else if (items_ > 0) merge(begin_ ? std::string_view(begin_, end_ - begin_) : std::string_view(), pieces_);
    *this = StrayRun();
  }

 private:
  std::uint32_t items_ = 0;
  std::uint32_t pieces_ = 0;
  std::optional<Lowered> single_;
  const char* begin_ = nullptr;
  const char* end_ = nullptr;
};

// What a specialized name carries until its node has its place: no Swift
// name holds this byte.
inline constexpr std::string_view genericArgsMark = "\x01";
// What the text of an in-out argument («&x») carries until its node has its place.
inline constexpr std::string_view inoutMark = "\x02";

class SwiftLowering {
 public:
  explicit SwiftLowering(const swift::SyntaxTree& tree) : tree(tree) {}

  const swift::SyntaxTree& tree;
  // Links of the chains being lowered around the current expression.
  mutable std::size_t openChainLinks = 0;
  // The runs of stray pieces lowered as one node so far, where they stand.
  mutable std::vector<SourceRange> strayRuns;
  // Where to note what the source writes of types that the IR leaves out; none: nowhere.
  WrittenTypes* written = nullptr;
  // The generic arguments of the specializations lowered so far; a
  // specialized name carries genericArgsMark and its index here until the
  // file is lowered.
  mutable std::vector<std::vector<IRType>> genericArgs;
  // The places passed in-out lowered so far; the argument's text carries
  // inoutMark and its index here until the file is lowered.
  mutable std::vector<IRExpr> inoutPlaces;
  // Records a run lowered as one node (text: a view of the tree's source)
  // and returns its text.
  std::string shownRun(std::string_view text) const;

  // The node's source text without surrounding trivia.
  std::string src(swift::NodeId node) const { return std::string(tree.src(node)); }
  // Whether nothing is written for an optional or required child: it is
  // absent, or recovery's stand-in that holds no token as written («f(, ,)»).
  bool unwritten(swift::NodeId node) const { return !node || !tree.firstToken(node); }
  // The tokens of an item that is text the parser set aside as an item of
  // its own (recovery's missingStmt or missingDecl holding it), each a stray
  // piece; 0 for any other item.
  std::uint32_t setAsideTokens(swift::NodeId item) const;
  // Whether the parser could not read the node in full outside the blocks
  // nested in it: it inserted a token there or set content aside. The
  // blocks' own items are looked at when they are lowered.
  bool readInPart(swift::NodeId node) const;
  // Whether an element of a block (a codeBlockItem) is a stray piece (see
  // StrayRun): an item without an IR form (noIRForm), recovery's stand-in for
  // a declaration, or a statement or expression the parser could not read in
  // full outside the blocks nested in it (it inserted a token, a missing
  // separator included, or set content aside). A declaration read in part
  // still carries its body and members, so that alone does not make it stray.
  bool isStray(swift::NodeId element, bool noIRForm) const;
  // The elements of a list in runs, in order: each element alone, except
  // that adjacent stray elements (stray(element), as those with nothing
  // written in «f(, , ,)») form one run. Calls visit(run) for each.
  struct ElementRun {
    swift::NodeId first;
    swift::NodeId last;
    std::uint32_t length = 1;
  };
  template <typename Stray, typename Visit>
  void forEachRun(swift::NodeId list, Stray stray, Visit visit) const {
    const swift::ElementRange elements = tree.elements(list);
    for (std::size_t first = 0; first < elements.size();) {
      std::size_t end = first + 1;
      if (stray(elements[first]))
        while (end < elements.size() && stray(elements[end])) ++end;
      visit(ElementRun{elements[first], elements[end - 1], static_cast<std::uint32_t>(end - first)});
      first = end;
    }
  }
  // The source text from the first element of a run to its last.
  std::string_view runText(const ElementRun& run) const;
  // The value of a run of elements of which exprOf(element) gives the
  // expression: the first one's, or for two or more with nothing written one
  // unsupported expression of the elements' text that counts them.
  template <typename ExprOf>
  IRExpr lowerExprRun(const ElementRun& run, ExprOf exprOf) const {
    if (run.length == 1) return lowerExpr(exprOf(run.first));
    const std::string_view text = runText(run);
    return IRExpr::unsupported{text.empty() ? unsupportedSource(exprOf(run.first)) : shownRun(text), run.length};
  }
  // Lowers each element's expression, adjacent ones with nothing written as one.
  template <typename ExprOf, typename Emit>
  void lowerExprRuns(swift::NodeId list, ExprOf exprOf, Emit emit) const {
    forEachRun(list, [&](swift::NodeId element) { return unwritten(exprOf(element)); },
               [&](const ElementRun& run) { emit(run.first, lowerExprRun(run, exprOf)); });
  }
  // The source text of a construct without an IR form: its own text, or for a
  // stand-in of something not written at all (recovery's missing expression
  // where Swift has one the parser does not know) the line it stands on.
  std::string unsupportedSource(swift::NodeId node) const;

  // Declarations and types (SwiftFrontend.cpp).
  std::optional<IRDecl> lowerDecl(swift::NodeId decl) const;
  std::optional<IRTypeDecl> lowerTypeDecl(swift::NodeId decl) const;
  // The same-type requirements of an extension's where clause.
  std::optional<std::map<std::string, IRType>> sameTypes(swift::NodeId whereClause) const;
  IRFunction lowerFunction(swift::NodeId decl) const;
  IRFunction lowerInit(swift::NodeId decl) const;
  // A subscript as functions named "subscript": its getter, with the result
  // type, and its setter, without one, the new value its last parameter.
  std::vector<IRFunction> lowerSubscript(swift::NodeId decl) const;
  // A deinitializer as a function named "deinit" without parameters.
  IRFunction lowerDeinit(swift::NodeId decl) const;
  std::vector<IRProperty> lowerVariable(swift::NodeId decl) const;
  std::vector<IRParam> lowerParams(swift::NodeId parameterList) const;
  IRType lowerType(swift::NodeId type) const;
  IRType guessType(swift::NodeId expr) const;
  std::vector<std::string> inherits(swift::NodeId inheritanceClause) const;  // absent id → empty
  std::vector<std::string> attributes(swift::NodeId attributeList) const;
  // Modifier names; a setter-only access level is named with "(set)" («private(set)»).
  std::set<std::string> modifiers(swift::NodeId modifierList) const;

  // Statements, conditions and patterns (SwiftFrontendStmts.cpp).
  std::vector<IRStmt> lowerBlock(swift::NodeId itemList) const;
  std::vector<IRStmt> lowerLocalDecl(swift::NodeId decl) const;
  IRStmt lowerStmt(swift::NodeId stmt) const;
  IRStmt lowerExprStmt(swift::NodeId expr) const;
  IRStmt lowerIf(swift::NodeId ifNode) const;
  IRStmt lowerSwitch(swift::NodeId switchNode) const;
  std::vector<IRCondition> lowerConditions(swift::NodeId conditionList) const;
  IRPattern lowerPattern(swift::NodeId pattern) const;

  // Expressions and closures (SwiftFrontendExprs.cpp).
  IRExpr lowerExpr(swift::NodeId expr) const;
  std::vector<IRArg> lowerArgs(swift::NodeId labeledExprList) const;
  // Notes the values the closure captures («[x]») in `written`.
  IRExpr::closure lowerClosure(swift::NodeId closure) const;
};

}  // namespace tovrane
