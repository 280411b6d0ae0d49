// The frontend driver and the lowering of declarations and type syntax.
// Every operation is total: a construct without IR form becomes an
// `unsupported` node carrying its source text (declarations also a reason),
// and the few constructs the IR has no place for are dropped. Bodies and
// expressions are lowered in SwiftFrontendStmts.cpp and SwiftFrontendExprs.cpp.
#include "core/frontend/SwiftFrontend.hpp"

#include "core/frontend/ConditionalCompilation.hpp"
#include "core/frontend/SwiftLowering.hpp"
#include "core/ir/IRPieces.hpp"
#include "core/ir/IRWalk.hpp"
#include "core/support/Text.hpp"

#include <algorithm>
#include <charconv>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>

namespace tovrane {

using swift::NodeId;
using swift::SyntaxCategory;
using swift::SyntaxKind;
using swift::SyntaxTree;

namespace {

// Reasons of unsupported top-level items; they reach the conversion report.
constexpr std::string_view topLevelExpression = "Top-Level-Ausdruck";
constexpr std::string_view topLevelStatement = "Top-Level-Anweisung";
constexpr std::string_view multipleVariables = "Mehrfach-Variable";
constexpr std::string_view ifConfigBlock = "#if-Block";
constexpr std::string_view namelessType = "Typ ohne Namen";
// A leftover #if block can be long; its source is cut to this many characters.
constexpr std::size_t ifConfigSourceLength = 200;
// The most of its line, in characters, that a stand-in for a missing
// expression carries: as much as a warning shows of a source.
constexpr std::size_t standInLineLength = 300;

bool isMacroExpansion(const SyntaxTree& tree, NodeId node) {
  return tree.is(node, SyntaxKind::macroExpansionDecl) || tree.is(node, SyntaxKind::macroExpansionExpr);
}

// The first accessors named "get" and "set" of an accessor list, wherever
// they stand in it; absent where there is none.
std::pair<NodeId, NodeId> getAndSet(const SyntaxTree& tree, NodeId accessors) {
  NodeId getter;
  NodeId setter;
  for (NodeId accessor : tree.elements(accessors)) {
    std::string_view specifier = tree.tokenText(accessor, swift::AccessorDecl::accessorSpecifier);
    if (specifier == "get" && !getter) getter = accessor;
    if (specifier == "set" && !setter) setter = accessor;
  }
  return {getter, setter};
}

bool contains(const std::set<std::string>& set, std::string_view a, std::string_view b = {}) {
  return set.contains(std::string(a)) || (!b.empty() && set.contains(std::string(b)));
}

// The `async` and throws parts of a function or initializer signature.
struct Effects {
  bool isAsync = false;
  bool isThrows = false;
};

Effects effectsOf(const SyntaxTree& tree, NodeId signature) {
  NodeId specifiers = tree.node(signature, swift::FunctionSignature::effectSpecifiers);
  if (!specifiers) return {};
  return Effects{.isAsync = bool(tree.tokenOf(specifiers, swift::FunctionEffectSpecifiers::asyncSpecifier)),
                 .isThrows = bool(tree.node(specifiers, swift::FunctionEffectSpecifiers::throwsClause))};
}

NodeId parameterListOf(const SyntaxTree& tree, NodeId signature) {
  return tree.node(tree.node(signature, swift::FunctionSignature::parameterClause),
                   swift::FunctionParameterClause::parameters);
}

// The attribute nodes of a list in order, without #if blocks between them.
std::vector<NodeId> attributeNodes(const SyntaxTree& tree, NodeId attributeList) {
  std::vector<NodeId> result;
  if (!attributeList) return result;
  for (NodeId element : tree.elements(attributeList))
    if (tree.is(element, SyntaxKind::attribute)) result.push_back(element);
  return result;
}

// The generic parameters of a declaration with their conformances: inline
// («<T: Comparable>», a composition «A & B» split into its parts), then the
// conformance requirements of the where clauses (the one inside the angle
// brackets and the one after the head) whose left side is a parameter.
// Same-type and layout requirements have no constraint to keep. Absent
// without a parameter clause.
std::optional<std::vector<IRGenericParam>> genericParams(const SyntaxTree& tree, NodeId clause, NodeId whereClause) {
  if (!clause) return std::nullopt;
  std::vector<IRGenericParam> params;
  const auto addConstraints = [&](IRGenericParam& param, std::string_view written) {
    for (std::string_view rest = written; !rest.empty();) {
      const std::size_t amp = rest.find('&');
      const std::string_view part = text::trimWhitespaceAndNewlines(rest.substr(0, amp));
      if (!part.empty()) param.constraints.emplace_back(part);
      rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    }
  };
  if (NodeId parameters = tree.node(clause, swift::GenericParameterClause::parameters))
    for (NodeId parameter : tree.elements(parameters)) {
      if (!tree.is(parameter, SyntaxKind::genericParameter)) continue;
      IRGenericParam param{.name = std::string(tree.tokenText(parameter, swift::GenericParameter::name)),
                           .constraints = {}};
      if (param.name.empty()) continue;
      if (NodeId constraint = tree.node(parameter, swift::GenericParameter::inheritedType))
        addConstraints(param, tree.src(constraint));
      params.push_back(std::move(param));
    }
  for (NodeId where : {tree.node(clause, swift::GenericParameterClause::genericWhereClause), whereClause}) {
    NodeId requirements = tree.node(where, swift::GenericWhereClause::requirements);
    if (!requirements) continue;
    for (NodeId element : tree.elements(requirements)) {
      NodeId requirement = tree.node(element, swift::GenericRequirement::requirement);
      if (!tree.is(requirement, SyntaxKind::conformanceRequirement)) continue;
      NodeId left = tree.node(requirement, swift::ConformanceRequirement::leftType);
      NodeId right = tree.node(requirement, swift::ConformanceRequirement::rightType);
      if (!left || !right) continue;
      const auto param = std::find_if(params.begin(), params.end(),
                                      [&](const IRGenericParam& p) { return p.name == tree.src(left); });
      if (param != params.end()) addConstraints(*param, tree.src(right));
    }
  }
  return params;
}

template <class Slots>
std::optional<std::vector<IRGenericParam>> genericParamsOf(const SyntaxTree& tree, NodeId decl) {
  if constexpr (requires { Slots::genericParameterClause; })
    return genericParams(tree, tree.node(decl, Slots::genericParameterClause),
                         tree.node(decl, Slots::genericWhereClause));
  else
    return std::nullopt;
}

// The names of the parameters constrained to View.
std::set<std::string> viewConstrained(const std::optional<std::vector<IRGenericParam>>& generics) {
  std::set<std::string> names;
  if (generics)
    for (const IRGenericParam& param : *generics)
      if (std::find(param.constraints.begin(), param.constraints.end(), "View") != param.constraints.end())
        names.insert(param.name);
  return names;
}

// A generic parameter constrained to View stands for view content, which
// Kotlin writes as a composable lambda: wherever a type names one (itself,
// inside an optional, as the result of a closure that builds it), it
// becomes View. So do the members' types of a struct with such parameters,
// and a function's own parameters and result.
IRType withViewContent(const IRType& type, const std::set<std::string>& names) {
  if (const auto* named = type.as<IRType::named>()) {
    if (names.contains(named->name)) return IRType::named{"View", {}};
    IRType::named result{named->name, {}};
    for (const IRType& arg : named->args) result.args.push_back(withViewContent(arg, names));
    return result;
  }
  if (const auto* optional = type.as<IRType::optional>())
    return IRType::optional{withViewContent(*optional->wrapped, names)};
  if (const auto* array = type.as<IRType::array>()) return IRType::array{withViewContent(*array->element, names)};
  if (const auto* dictionary = type.as<IRType::dictionary>())
    return IRType::dictionary{withViewContent(*dictionary->key, names), withViewContent(*dictionary->value, names)};
  if (const auto* tuple = type.as<IRType::tuple>()) {
    std::vector<IRType> elements;
    for (const IRType& element : tuple->elements) elements.push_back(withViewContent(element, names));
    return IRType::tuple{std::move(elements)};
  }
  if (const auto* function = type.as<IRType::function>()) {
    std::vector<IRType> params;
    for (const IRType& param : function->params) params.push_back(withViewContent(param, names));
    return IRType::function{std::move(params), withViewContent(*function->result, names)};
  }
  return type;
}

// The same for the types of a function's parameters and result.
void withViewContent(IRFunction& function, const std::set<std::string>& names) {
  if (names.empty()) return;
  for (IRParam& param : function.params) param.type = withViewContent(param.type, names);
  if (function.returnType) function.returnType = withViewContent(*function.returnType, names);
}

// The head of a nominal declaration or extension, read from its kind's slots.
struct TypeHead {
  IRTypeKind kind;
  std::string name;
  NodeId inheritance;
  NodeId attributes;
  NodeId members;
  std::optional<std::vector<IRGenericParam>> generics;
};

// «extension ShapeStyle where Self == Color»: what the extension adds
// belongs to the one type its requirement names (the statics that
// «.foregroundStyle(.leafShadow)» finds), Color's; none where no requirement
// names Self's type.
std::optional<std::string> sameTypeAsSelf(const SyntaxTree& tree, NodeId whereClause) {
  NodeId requirements = tree.node(whereClause, swift::GenericWhereClause::requirements);
  if (!requirements) return std::nullopt;
  for (NodeId element : tree.elements(requirements)) {
    NodeId requirement = tree.node(element, swift::GenericRequirement::requirement);
    if (!tree.is(requirement, SyntaxKind::sameTypeRequirement)) continue;
    NodeId left = tree.node(requirement, swift::SameTypeRequirement::leftType);
    NodeId right = tree.node(requirement, swift::SameTypeRequirement::rightType);
    if (left && right && tree.src(left) == "Self") return std::string(tree.src(right));
  }
  return std::nullopt;
}

template <class Slots>
TypeHead typeHeadOf(const SyntaxTree& tree, NodeId decl, IRTypeKind kind) {
  std::string name;
  // An extension is named by the source text of the type it extends («Foo.Bar»).
  if constexpr (requires { Slots::extendedType; }) {
    name = std::string(tree.src(tree.node(decl, Slots::extendedType)));
    if (name == "ShapeStyle") name = sameTypeAsSelf(tree, tree.node(decl, Slots::genericWhereClause)).value_or(name);
  } else
    name = std::string(tree.tokenText(decl, Slots::name));
  return TypeHead{.kind = kind, .name = std::move(name), .inheritance = tree.node(decl, Slots::inheritanceClause),
                  .attributes = tree.node(decl, Slots::attributes),
                  .members = tree.node(tree.node(decl, Slots::memberBlock), swift::MemberBlock::members),
                  .generics = genericParamsOf<Slots>(tree, decl)};
}

std::optional<TypeHead> typeHead(const SyntaxTree& tree, NodeId decl) {
  switch (tree.kind(decl)) {
    case SyntaxKind::structDecl: return typeHeadOf<swift::StructDecl>(tree, decl, IRTypeKind::struct_);
    case SyntaxKind::classDecl: return typeHeadOf<swift::ClassDecl>(tree, decl, IRTypeKind::class_);
    case SyntaxKind::actorDecl: return typeHeadOf<swift::ActorDecl>(tree, decl, IRTypeKind::actor);
    case SyntaxKind::enumDecl: return typeHeadOf<swift::EnumDecl>(tree, decl, IRTypeKind::enum_);
    case SyntaxKind::protocolDecl: return typeHeadOf<swift::ProtocolDecl>(tree, decl, IRTypeKind::protocol);
    case SyntaxKind::extensionDecl: return typeHeadOf<swift::ExtensionDecl>(tree, decl, IRTypeKind::extension);
    default: return std::nullopt;
  }
}

// A freestanding macro (#Preview) has no place in the Kotlin and is dropped,
// but Swift in its closure that could not be translated is still to
// translate: with such pieces, the macro is an unsupported declaration
// ("#" and its name) that counts them.
std::optional<IRDecl> lowerMacro(const SwiftLowering& lowering, NodeId macro) {
  const SyntaxTree& tree = lowering.tree;
  const bool isDecl = tree.is(macro, SyntaxKind::macroExpansionDecl);
  const NodeId closure = isDecl ? tree.node(macro, swift::MacroExpansionDecl::trailingClosure)
                                : tree.node(macro, swift::MacroExpansionExpr::trailingClosure);
  if (!closure) return std::nullopt;
  const std::uint32_t pieces = untranslatedPieces(IRExpr(lowering.lowerClosure(closure)));
  if (pieces == 0) return std::nullopt;
  const std::string_view name = isDecl ? tree.tokenText(macro, swift::MacroExpansionDecl::macroName)
                                       : tree.tokenText(macro, swift::MacroExpansionExpr::macroName);
  std::string reason = "#";
  reason += name;
  return IRDecl::unsupported{std::move(reason), lowering.src(macro), countOf(pieces)};
}

// One top-level item: declarations are lowered, freestanding macros (#Preview)
// are dropped (lowerMacro), and any other expression or statement has no
// place at the top level of a Kotlin file.
std::optional<IRDecl> lowerItem(const SwiftLowering& lowering, NodeId item) {
  const SyntaxTree& tree = lowering.tree;
  if (!item) return std::nullopt;
  if (isMacroExpansion(tree, item)) return lowerMacro(lowering, item);
  switch (tree.category(item)) {
    case SyntaxCategory::decl: return lowering.lowerDecl(item);
    case SyntaxCategory::expr:
      return IRDecl::unsupported{std::string(topLevelExpression), lowering.src(item)};
    default: return IRDecl::unsupported{std::string(topLevelStatement), lowering.src(item)};
  }
}

// See isNamelessType.
bool isNameless(const SyntaxTree& tree, const TypeHead& head) {
  if (head.kind == IRTypeKind::extension || !head.name.empty()) return false;
  NodeId types = tree.node(head.inheritance, swift::InheritanceClause::inheritedTypes);
  if (!types) return true;
  for (NodeId inherited : tree.elements(types))
    if (tree.src(tree.node(inherited, swift::InheritedType::type)) == "PreviewProvider") return false;
  return true;
}

}  // namespace

bool isNamelessType(const SyntaxTree& tree, NodeId decl) {
  std::optional<TypeHead> head = typeHead(tree, decl);
  return head && isNameless(tree, *head);
}

namespace {

// What was written of the types the file holds, by the nodes' final
// places: a type lowered and then dropped (as a view's generic content is
// made again) leaves behind a key whose place a later list may take, and a
// specialized name takes its arguments from its mark, which it loses.
WrittenTypes liveIn(IRFile& file, WrittenTypes found, std::vector<std::vector<IRType>>& genericArgs,
                    std::vector<IRExpr>& inoutPlaces) {
  struct Live {
    std::unordered_set<const IRType*> tuples;
    std::unordered_set<const IRClosure*> closures;
    std::unordered_set<const IRExpr*> interpolated;
    std::vector<std::vector<IRType>>& genericArgs;
    std::vector<IRExpr>& inoutPlaces;
    WrittenTypes& found;
    // The index a marked text carries after its mark, which it loses; none
    // for a text without one.
    static std::optional<std::size_t> takeMark(std::string& text, std::string_view mark, std::size_t count) {
      const std::size_t at = text.rfind(mark);
      if (at == std::string::npos) return std::nullopt;
      const std::string_view digits = std::string_view(text).substr(at + mark.size());
      std::size_t index = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
      if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || index >= count) {
        return std::nullopt;
      }
      text.erase(at);
      return index;
    }
    void type(const IRType& type) {
      if (const auto* tuple = type.as<IRType::tuple>(); tuple && !tuple->elements.empty()) {
        tuples.insert(tuple->elements.data());
      }
    }
    void expr(const IRExpr& value) {
      if (const auto* closure = value.as<IRExpr::closure>()) closures.insert(&*closure->value);
      if (const auto* string = value.as<IRExpr::stringLit>()) {
        for (const IRStringPart& part : string->parts) {
          if (const auto* piece = part.as<IRStringPart::interp>()) interpolated.insert(&*piece->value);
        }
      }
      if (const auto* passed = value.as<IRExpr::unsupported>(); passed && !inoutPlaces.empty()) {
        // The file is this parse's own: its texts may be put right here.
        std::string& source = const_cast<std::string&>(passed->source);
        if (const std::optional<std::size_t> index = takeMark(source, inoutMark, inoutPlaces.size())) {
          found.inoutPlaces.insert_or_assign(&value, Box<IRExpr>(std::move(inoutPlaces[*index])));
        }
      }
      if (genericArgs.empty()) return;
      // The file is this parse's own: its names may be put right here.
      std::string* name = nullptr;
      if (const auto* ident = value.as<IRExpr::ident>()) name = const_cast<std::string*>(&ident->name);
      if (const auto* member = value.as<IRExpr::member>()) name = const_cast<std::string*>(&member->name);
      if (!name) return;
      if (const std::optional<std::size_t> index = takeMark(*name, genericArgsMark, genericArgs.size())) {
        found.genericArgs[&value] = std::move(genericArgs[*index]);
      }
    }
  } live{{}, {}, {}, genericArgs, inoutPlaces, found};
  IRWalk<Live>(live).walk(file);
  std::erase_if(found.tupleLabels, [&](const auto& entry) { return !live.tuples.contains(entry.first); });
  std::erase_if(found.captures, [&](const auto& entry) { return !live.closures.contains(entry.first); });
  std::erase_if(found.interpolations, [&](const auto& entry) { return !live.interpolated.contains(entry.first); });
  return found;
}

}  // namespace

IRFile SwiftFrontend::parse(std::string_view source, std::string_view path) const {
  std::vector<SkippedSource> ignored;
  return parse(source, path, ignored);
}

IRFile SwiftFrontend::parse(std::string_view source, std::string_view path,
                            std::vector<SkippedSource>& skipped) const {
  return parse(source, path, skipped, nullptr);
}

IRFile SwiftFrontend::parse(std::string_view source, std::string_view path, WrittenTypes& written) const {
  std::vector<SkippedSource> ignored;
  return parse(source, path, ignored, &written);
}

IRFile SwiftFrontend::parse(std::string_view source, std::string_view path, std::vector<SkippedSource>& skipped,
                            WrittenTypes* written) const {
  // The pre-pass keeps every line in place, so the tree's line numbers are the file's.
  std::string resolved = ConditionalCompilation::resolve(source);
  SyntaxTree tree = swift::parse(resolved);
  // A failed fold leaves the unfolded tree in view; the whole file is then
  // lowered from it, operator sequences included.
  swift::fold(tree);
  SwiftLowering lowering(tree);
  WrittenTypes found;
  if (written) lowering.written = &found;

  IRFile file{.path = std::string(path), .decls = {}};
  NodeId items = tree.node(tree.root(), swift::SourceFile::statements);
  if (!items) return file;
  // A run of stray items (see StrayRun and isStray; statements and
  // expressions have no place at the top level and are unsupported) is one
  // unsupported declaration with the reason of its first. Dropped items
  // (imports, macros) end no run.
  StrayRun<IRDecl> run;
  std::string firstReason;
  const auto flush = [&] {
    run.flush([&](IRDecl decl) { file.decls.push_back(std::move(decl)); },
              [&](std::string_view text, std::uint32_t pieces) {
                file.decls.emplace_back(
                    IRDecl::unsupported{std::move(firstReason), lowering.shownRun(text), countOf(pieces)});
              });
  };
  for (NodeId element : tree.elements(items)) {
    const NodeId item = tree.node(element, swift::CodeBlockItem::item);
    const std::uint32_t setAside = lowering.setAsideTokens(item);
    if (!run.empty() && (setAside || lowering.isStray(element, false))) {
      run.add(tree.src(item), std::nullopt, std::max(setAside, 1u));
      continue;
    }
    std::optional<IRDecl> decl = lowerItem(lowering, item);
    if (!decl) continue;
    // A macro kept for the pieces in it counts them itself: no run takes it.
    if (const auto* unsupported = decl->as<IRDecl::unsupported>(); unsupported && !isMacroExpansion(tree, item)) {
      if (run.empty()) firstReason = unsupported->reason;
      std::optional<IRDecl> alone = setAside ? std::nullopt : std::move(decl);
      run.add(tree.src(item), std::move(alone), std::max(setAside, 1u));
      continue;
    }
    flush();
    file.decls.push_back(std::move(*decl));
  }
  flush();
  for (SkippedSource& stretch : skippedSource(tree, std::move(lowering.strayRuns))) skipped.push_back(std::move(stretch));
  if (written) written->merge(liveIn(file, std::move(found), lowering.genericArgs, lowering.inoutPlaces));
  return file;
}

std::uint32_t SwiftLowering::setAsideTokens(NodeId item) const {
  if (!(tree.is(item, SyntaxKind::missingStmt) || tree.is(item, SyntaxKind::missingDecl)) || !tree.hasUnexpected(item))
    return 0;
  return tree.lastToken(item).index - tree.firstToken(item).index + 1;
}

bool SwiftLowering::readInPart(NodeId node) const {
  if (!node) return false;
  // Iterative: the input decides how deep the node's own part nests.
  std::vector<NodeId> pending{node};
  while (!pending.empty()) {
    const NodeId current = pending.back();
    pending.pop_back();
    if (tree.hasUnexpected(current) || tree.is(current, SyntaxKind::unexpectedNodes)) return true;
    for (const swift::Slot slot : tree.slots(current)) {
      if (slot.isToken() && tree.isMissing(slot.token())) return true;
      const NodeId child = slot.node();
      if (child && !tree.is(child, SyntaxKind::codeBlockItemList) && !tree.is(child, SyntaxKind::memberBlockItemList))
        pending.push_back(child);
    }
  }
  return false;
}

bool SwiftLowering::isStray(NodeId element, bool noIRForm) const {
  const NodeId item = tree.is(element, SyntaxKind::codeBlockItem) ? tree.node(element, swift::CodeBlockItem::item) : element;
  if (!item) return false;
  if (noIRForm || tree.is(item, SyntaxKind::missingDecl)) return true;
  return tree.category(item) != SyntaxCategory::decl && readInPart(element);
}

std::string SwiftLowering::unsupportedSource(NodeId node) const {
  if (!node) return {};
  std::string text = src(node);
  if (!text.empty()) return text;
  // A node without present tokens still holds its missing ones, which sit
  // where the construct should have been.
  for (NodeId current = node; current;) {
    const std::span<const swift::Slot> slots = tree.slots(current);
    const auto slot = std::find_if(slots.begin(), slots.end(), [](swift::Slot s) { return !s.isAbsent(); });
    if (slot == slots.end()) break;
    if (slot->isNode()) {
      current = slot->node();
      continue;
    }
    const std::string_view source = tree.source();
    const auto offset =
        static_cast<std::uint32_t>(std::min<std::size_t>(tree.token(slot->token()).textStart, source.size()));
    const std::uint32_t begin = offset - (tree.lineColumn(offset).second - 1);
    // The line's start only: many missing expressions on one long line would
    // each copy all of it, and no use of a source shows more than its start.
    // Cut by bytes first, so a long line is never walked character by character.
    std::size_t length = std::min<std::size_t>(source.size() - begin, 4 * standInLineLength);
    while (length < source.size() - begin && (static_cast<unsigned char>(source[begin + length]) & 0xC0) == 0x80)
      --length;  // not inside a character
    std::string_view line = source.substr(begin, length);
    line = line.substr(0, line.find_first_of("\r\n"));
    return std::string(text::trimWhitespaceAndNewlines(text::prefixGraphemes(line, standInLineLength)));
  }
  return text;
}

std::optional<IRDecl> SwiftLowering::lowerDecl(NodeId decl) const {
  if (!decl) return std::nullopt;
  if (tree.is(decl, SyntaxKind::importDecl) || isMacroExpansion(tree, decl)) return std::nullopt;
  if (auto type = lowerTypeDecl(decl)) return IRDecl::type{std::move(*type)};
  if (isNamelessType(tree, decl)) return IRDecl::unsupported{std::string(namelessType), shownRun(tree.src(decl))};
  switch (tree.kind(decl)) {
    case SyntaxKind::functionDecl: return IRDecl::function{lowerFunction(decl)};
    case SyntaxKind::variableDecl: {
      std::vector<IRProperty> properties = lowerVariable(decl);
      if (properties.size() == 1) return IRDecl::variable{std::move(properties.front())};
      return IRDecl::unsupported{std::string(multipleVariables), src(decl)};
    }
    case SyntaxKind::typeAliasDecl: {
      NodeId aliased = tree.node(tree.node(decl, swift::TypeAliasDecl::initializer), swift::TypeInitializerClause::value);
      return IRDecl::typeAlias{std::string(tree.tokenText(decl, swift::TypeAliasDecl::name)), lowerType(aliased)};
    }
    case SyntaxKind::ifConfigDecl:
      return IRDecl::unsupported{std::string(ifConfigBlock),
                                 std::string(text::prefixGraphemes(tree.src(decl), ifConfigSourceLength))};
    default: return IRDecl::unsupported{std::string(tree.kindName(decl)), src(decl)};
  }
}

std::optional<std::map<std::string, IRType>> SwiftLowering::sameTypes(NodeId whereClause) const {
  std::map<std::string, IRType> found;
  if (NodeId requirements = tree.node(whereClause, swift::GenericWhereClause::requirements)) {
    for (NodeId element : tree.elements(requirements)) {
      NodeId requirement = tree.node(element, swift::GenericRequirement::requirement);
      if (!tree.is(requirement, SyntaxKind::sameTypeRequirement)) continue;
      NodeId left = tree.node(requirement, swift::SameTypeRequirement::leftType);
      NodeId right = tree.node(requirement, swift::SameTypeRequirement::rightType);
      if (left && right) found.insert_or_assign(std::string(tree.src(left)), lowerType(right));
    }
  }
  if (found.empty()) return std::nullopt;
  return found;
}

std::optional<IRTypeDecl> SwiftLowering::lowerTypeDecl(NodeId decl) const {
  if (!decl) return std::nullopt;
  std::optional<TypeHead> head = typeHead(tree, decl);
  // A nameless type has no place in the Kotlin: at the top level it is an
  // unsupported declaration (lowerDecl), in a type skipped source.
  if (!head || isNameless(tree, *head)) return std::nullopt;

  IRTypeDecl result{.kind = head->kind,
                    .name = std::move(head->name),
                    .inherits = inherits(head->inheritance),
                    .attributes = attributes(head->attributes),
                    .properties = {},
                    .functions = {},
                    .cases = {},
                    .nested = {},
                    .typealiases = {},
                    .generics = std::move(head->generics)};
  if (tree.is(decl, SyntaxKind::extensionDecl)) {
    result.sameTypes = sameTypes(tree.node(decl, swift::ExtensionDecl::genericWhereClause));
  }

  if (head->members) {
    for (NodeId item : tree.elements(head->members)) {
      NodeId member = tree.node(item, swift::MemberBlockItem::decl);
      if (!member) continue;
      switch (tree.kind(member)) {
        case SyntaxKind::variableDecl:
          for (IRProperty& property : lowerVariable(member)) result.properties.push_back(std::move(property));
          break;
        case SyntaxKind::functionDecl: result.functions.push_back(lowerFunction(member)); break;
        case SyntaxKind::initializerDecl: result.functions.push_back(lowerInit(member)); break;
        case SyntaxKind::subscriptDecl:
          for (IRFunction& accessor : lowerSubscript(member)) result.functions.push_back(std::move(accessor));
          break;
        case SyntaxKind::deinitializerDecl: result.functions.push_back(lowerDeinit(member)); break;
        case SyntaxKind::enumCaseDecl: {
          NodeId elements = tree.node(member, swift::EnumCaseDecl::elements);
          if (!elements) break;
          for (NodeId element : tree.elements(elements)) {
            // A case without a name is stray source, reported as skipped.
            if (!tree.is(element, SyntaxKind::enumCaseElement) ||
                tree.isMissing(tree.tokenOf(element, swift::EnumCaseElement::name)))
              continue;
            IREnumCase enumCase{.name = std::string(tree.tokenText(element, swift::EnumCaseElement::name)),
                                .associated = {}};
            NodeId clause = tree.node(element, swift::EnumCaseElement::parameterClause);
            if (NodeId parameters = tree.node(clause, swift::EnumCaseParameterClause::parameters)) {
              std::size_t position = 0;
              for (NodeId parameter : tree.elements(parameters)) {
                if (!tree.is(parameter, SyntaxKind::enumCaseParameter)) continue;
                std::string_view first = tree.tokenText(parameter, swift::EnumCaseParameter::firstName);
                std::string_view second = tree.tokenText(parameter, swift::EnumCaseParameter::secondName);
                IRParam value{.label = std::nullopt, .name = {},
                              .type = lowerType(tree.node(parameter, swift::EnumCaseParameter::type))};
                if (!first.empty()) value.label = std::string(first);
                value.name = !second.empty()  ? std::string(second)
                             : !first.empty() ? std::string(first)
                                              : "value" + std::to_string(position);
                if (NodeId given = tree.node(parameter, swift::EnumCaseParameter::defaultValue))
                  value.defaultValue = lowerExpr(tree.node(given, swift::InitializerClause::value));
                enumCase.associated.push_back(std::move(value));
                ++position;
              }
            }
            if (NodeId raw = tree.node(element, swift::EnumCaseElement::rawValue))
              enumCase.rawValue = lowerExpr(tree.node(raw, swift::InitializerClause::value));
            result.cases.push_back(std::move(enumCase));
          }
          break;
        }
        case SyntaxKind::typeAliasDecl: {
          NodeId aliased =
              tree.node(tree.node(member, swift::TypeAliasDecl::initializer), swift::TypeInitializerClause::value);
          result.typealiases[std::string(tree.tokenText(member, swift::TypeAliasDecl::name))] = lowerType(aliased);
          break;
        }
        case SyntaxKind::associatedTypeDecl: {
          // A protocol's associated type is a generic parameter of it, which
          // each conformer gives by its own type alias or by the types of
          // the members it implements.
          if (result.kind != IRTypeKind::protocol) break;
          if (!result.generics) result.generics.emplace();
          result.generics->push_back(
              IRGenericParam{.name = std::string(tree.tokenText(member, swift::AssociatedTypeDecl::name)),
                             .constraints = inherits(tree.node(member, swift::AssociatedTypeDecl::inheritanceClause))});
          break;
        }
        default:
          if (auto nested = lowerTypeDecl(member)) result.nested.push_back(std::move(*nested));
          break;
      }
    }
  }

  if (head->kind == IRTypeKind::struct_) {
    const std::set<std::string> viewNames = viewConstrained(result.generics);
    if (!viewNames.empty()) {
      for (IRProperty& property : result.properties) property.type = withViewContent(property.type, viewNames);
      for (IRFunction& function : result.functions) withViewContent(function, viewNames);
    }
  }
  return result;
}

IRFunction SwiftLowering::lowerFunction(NodeId decl) const {
  std::set<std::string> mods = modifiers(tree.node(decl, swift::FunctionDecl::modifiers));
  NodeId signature = tree.node(decl, swift::FunctionDecl::signature);
  Effects effects = effectsOf(tree, signature);
  IRFunction function{.name = std::string(tree.tokenText(decl, swift::FunctionDecl::name)),
                      .params = lowerParams(parameterListOf(tree, signature)),
                      .isStatic = contains(mods, "static", "class"),
                      .isMutating = contains(mods, "mutating"),
                      .isAsync = effects.isAsync,
                      .isThrows = effects.isThrows,
                      .isInit = false,
                      .isPrivate = contains(mods, "private", "fileprivate"),
                      .attributes = attributes(tree.node(decl, swift::FunctionDecl::attributes)),
                      .isOverride = contains(mods, "override"),
                      .generics = genericParamsOf<swift::FunctionDecl>(tree, decl)};
  if (NodeId returnClause = tree.node(signature, swift::FunctionSignature::returnClause))
    function.returnType = lowerType(tree.node(returnClause, swift::ReturnClause::type));
  if (NodeId body = tree.node(decl, swift::FunctionDecl::body))
    function.body = lowerBlock(tree.node(body, swift::CodeBlock::statements));
  withViewContent(function, viewConstrained(function.generics));
  return function;
}

IRFunction SwiftLowering::lowerInit(NodeId decl) const {
  std::set<std::string> mods = modifiers(tree.node(decl, swift::InitializerDecl::modifiers));
  NodeId signature = tree.node(decl, swift::InitializerDecl::signature);
  Effects effects = effectsOf(tree, signature);
  // Unlike functions and properties, a fileprivate initializer stays
  // reachable from the whole file, so only `private` hides it.
  IRFunction function{.name = "init",
                      .params = lowerParams(parameterListOf(tree, signature)),
                      .isStatic = false,
                      .isMutating = false,
                      .isAsync = effects.isAsync,
                      .isThrows = effects.isThrows,
                      .isInit = true,
                      .isPrivate = contains(mods, "private"),
                      .attributes = attributes(tree.node(decl, swift::InitializerDecl::attributes)),
                      .isOverride = false,
                      .generics = genericParamsOf<swift::InitializerDecl>(tree, decl)};
  if (NodeId body = tree.node(decl, swift::InitializerDecl::body))
    function.body = lowerBlock(tree.node(body, swift::CodeBlock::statements));
  withViewContent(function, viewConstrained(function.generics));
  return function;
}

std::vector<IRFunction> SwiftLowering::lowerSubscript(NodeId decl) const {
  std::set<std::string> mods = modifiers(tree.node(decl, swift::SubscriptDecl::modifiers));
  // A subscript's parameters have no argument label unless one is written
  // before the name («subscript(row r: Int)»).
  std::vector<IRParam> params = lowerParams(tree.node(decl, swift::SubscriptDecl::parameterClause));
  NodeId parameterList =
      tree.node(tree.node(decl, swift::SubscriptDecl::parameterClause), swift::FunctionParameterClause::parameters);
  std::size_t index = 0;
  for (NodeId parameter : tree.elements(parameterList)) {
    if (!tree.is(parameter, SyntaxKind::functionParameter)) continue;
    if (index < params.size() && tree.tokenText(parameter, swift::FunctionParameter::secondName).empty())
      params[index].label.reset();
    ++index;
  }
  const IRType result = lowerType(tree.node(tree.node(decl, swift::SubscriptDecl::returnClause), swift::ReturnClause::type));
  const auto accessor = [&](std::vector<IRParam> accessorParams, std::optional<IRType> returnType,
                            std::optional<std::vector<IRStmt>> body) {
    return IRFunction{.name = "subscript",
                      .params = std::move(accessorParams),
                      .returnType = std::move(returnType),
                      .body = std::move(body),
                      .isStatic = contains(mods, "static", "class"),
                      .isPrivate = contains(mods, "private", "fileprivate"),
                      .attributes = attributes(tree.node(decl, swift::SubscriptDecl::attributes)),
                      .isOverride = contains(mods, "override")};
  };
  std::vector<IRFunction> functions;
  NodeId accessors = tree.node(tree.node(decl, swift::SubscriptDecl::accessorBlock), swift::AccessorBlock::accessors);
  if (tree.is(accessors, SyntaxKind::accessorDeclList)) {
    const auto [getter, setter] = getAndSet(tree, accessors);
    std::optional<std::vector<IRStmt>> getBody;
    if (NodeId body = tree.node(getter, swift::AccessorDecl::body))
      getBody = lowerBlock(tree.node(body, swift::CodeBlock::statements));
    functions.push_back(accessor(params, result, std::move(getBody)));
    if (setter) {
      std::string_view name = tree.tokenText(tree.node(setter, swift::AccessorDecl::parameters), swift::AccessorParameters::name);
      std::vector<IRParam> setParams = params;
      setParams.push_back(IRParam{.name = name.empty() ? "newValue" : std::string(name), .type = result});
      std::optional<std::vector<IRStmt>> setBody;
      if (NodeId body = tree.node(setter, swift::AccessorDecl::body))
        setBody = lowerBlock(tree.node(body, swift::CodeBlock::statements));
      functions.push_back(accessor(std::move(setParams), std::nullopt, std::move(setBody)));
    }
  } else {
    std::optional<std::vector<IRStmt>> body;
    if (tree.is(accessors, SyntaxKind::codeBlockItemList)) body = lowerBlock(accessors);
    functions.push_back(accessor(std::move(params), result, std::move(body)));
  }
  return functions;
}

IRFunction SwiftLowering::lowerDeinit(NodeId decl) const {
  IRFunction function{.name = "deinit", .params = {}, .attributes = {}};
  if (NodeId body = tree.node(decl, swift::DeinitializerDecl::body))
    function.body = lowerBlock(tree.node(body, swift::CodeBlock::statements));
  return function;
}

std::vector<IRProperty> SwiftLowering::lowerVariable(NodeId decl) const {
  std::set<std::string> mods = modifiers(tree.node(decl, swift::VariableDecl::modifiers));
  std::vector<NodeId> attributeList = attributeNodes(tree, tree.node(decl, swift::VariableDecl::attributes));

  // Whatever attribute comes first is taken as the property wrapper.
  std::optional<std::string> wrapper;
  std::optional<std::string> wrapperArg;
  std::vector<std::string> otherAttributes;
  NodeId wrapperArguments;
  if (!attributeList.empty()) {
    NodeId first = attributeList.front();
    NodeId name = tree.node(first, swift::Attribute::attributeName);
    wrapper = name ? src(name) : std::string();
    if (tree.tokenOf(first, swift::Attribute::leftParen)) {
      wrapperArguments = tree.node(first, swift::Attribute::arguments);
      wrapperArg = wrapperArguments ? src(wrapperArguments) : std::string();
    }
    for (std::size_t i = 1; i < attributeList.size(); ++i) {
      NodeId other = tree.node(attributeList[i], swift::Attribute::attributeName);
      otherAttributes.push_back(other ? src(other) : std::string());
    }
  }
  bool isQuery = wrapper == "Query";
  // A storage wrapper's arguments are lowered, for the key to be translated.
  // «@AppStorage(wrappedValue: 3, "k") var x» is «@AppStorage("k") var x = 3»:
  // the initial value is taken out of them.
  std::optional<std::vector<IRArg>> storageArgs;
  NodeId wrappedValue;
  const bool storage = wrapper == "AppStorage" || wrapper == "SceneStorage";
  if (storage && tree.is(wrapperArguments, SyntaxKind::labeledExprList)) {
    storageArgs = lowerArgs(wrapperArguments);
    std::erase_if(*storageArgs, [](const IRArg& arg) { return arg.label == "wrappedValue"; });
    for (NodeId element : tree.elements(wrapperArguments))
      if (tree.tokenText(element, swift::LabeledExpr::label) == "wrappedValue")
        wrappedValue = tree.node(element, swift::LabeledExpr::expression);
  }

  // The first observer of that name with a body, its value named as written
  // («didSet(previous)») or by Swift's default name.
  const auto observer = [&](NodeId accessors, std::string_view name,
                            std::string_view defaultParam) -> std::optional<IRObserver> {
    for (NodeId accessor : tree.elements(accessors)) {
      if (tree.tokenText(accessor, swift::AccessorDecl::accessorSpecifier) != name) continue;
      NodeId body = tree.node(accessor, swift::AccessorDecl::body);
      if (!body) continue;
      std::string_view param =
          tree.tokenText(tree.node(accessor, swift::AccessorDecl::parameters), swift::AccessorParameters::name);
      return IRObserver{.param = std::string(param.empty() ? defaultParam : param),
                        .body = lowerBlock(tree.node(body, swift::CodeBlock::statements))};
    }
    return std::nullopt;
  };

  std::vector<IRProperty> properties;
  NodeId bindings = tree.node(decl, swift::VariableDecl::bindings);
  if (!bindings) return properties;
  for (NodeId binding : tree.elements(bindings)) {
    NodeId pattern = tree.node(binding, swift::PatternBinding::pattern);
    if (!tree.is(pattern, SyntaxKind::identifierPattern)) continue;
    NodeId annotation = tree.node(binding, swift::PatternBinding::typeAnnotation);
    NodeId initialValue = tree.node(tree.node(binding, swift::PatternBinding::initializer), swift::InitializerClause::value);
    if (!initialValue) initialValue = wrappedValue;

    IRProperty property{.name = std::string(tree.tokenText(pattern, swift::IdentifierPattern::identifier)),
                        .type = annotation     ? lowerType(tree.node(annotation, swift::TypeAnnotation::type))
                                : initialValue ? guessType(initialValue)
                                               : IRType(IRType::inferred{}),
                        .isLet = tree.tokenText(decl, swift::VariableDecl::bindingSpecifier) == "let",
                        .isStatic = contains(mods, "static", "class"),
                        .wrapper = wrapper,
                        .wrapperArg = wrapperArg,
                        .wrapperArgs = storageArgs,
                        .isOverride = contains(mods, "override"),
                        .otherAttributes = otherAttributes,
                        .isPrivate = contains(mods, "private", "fileprivate")};
    if (isQuery) {
      std::vector<IRArg> args;
      if (tree.is(wrapperArguments, SyntaxKind::labeledExprList)) args = lowerArgs(wrapperArguments);
      property.initializer = IRExpr::call{IRExpr::ident{"__Query"}, std::move(args), {}};
    } else if (initialValue) {
      property.initializer = lowerExpr(initialValue);
    }

    NodeId accessorBlock = tree.node(binding, swift::PatternBinding::accessorBlock);
    NodeId accessors = tree.node(accessorBlock, swift::AccessorBlock::accessors);
    if (tree.is(accessors, SyntaxKind::codeBlockItemList)) {
      property.getter = lowerBlock(accessors);
    } else if (tree.is(accessors, SyntaxKind::accessorDeclList)) {
      const auto [getter, setter] = getAndSet(tree, accessors);
      NodeId getBody = tree.node(getter, swift::AccessorDecl::body);
      if (getBody) {
        property.getter = lowerBlock(tree.node(getBody, swift::CodeBlock::statements));
        if (NodeId setBody = tree.node(setter, swift::AccessorDecl::body))
          property.setter = lowerBlock(tree.node(setBody, swift::CodeBlock::statements));
        NodeId parameters = tree.node(setter, swift::AccessorDecl::parameters);
        std::string_view setterName = tree.tokenText(parameters, swift::AccessorParameters::name);
        if (!setterName.empty()) property.setterParam = std::string(setterName);
      } else if (getter && setter && !tree.node(setter, swift::AccessorDecl::body)) {
        // A protocol's requirement «{ get set }»: settable, with nothing to run.
        property.setter = std::vector<IRStmt>{};
      } else {
        property.willSet = observer(accessors, "willSet", "newValue");
        property.didSet = observer(accessors, "didSet", "oldValue");
      }
    }
    if (mods.contains("lazy")) property.isLazy = true;
    properties.push_back(std::move(property));
  }
  return properties;
}

std::vector<IRParam> SwiftLowering::lowerParams(NodeId parameterList) const {
  std::vector<IRParam> params;
  if (tree.is(parameterList, SyntaxKind::functionParameterClause))
    parameterList = tree.node(parameterList, swift::FunctionParameterClause::parameters);
  if (!parameterList) return params;
  for (NodeId parameter : tree.elements(parameterList)) {
    if (!tree.is(parameter, SyntaxKind::functionParameter)) continue;
    std::string_view first = tree.tokenText(parameter, swift::FunctionParameter::firstName);
    std::string_view second = tree.tokenText(parameter, swift::FunctionParameter::secondName);
    NodeId type = tree.node(parameter, swift::FunctionParameter::type);
    std::string name(second.empty() ? first : second);
    IRParam param{.label = std::nullopt, .name = name == "_" ? "unused" : name, .type = lowerType(type)};
    if (first != "_") param.label = std::string(first);
    // «Int...» takes any number of Ints, as the library table writes it.
    if (!tree.tokenText(parameter, swift::FunctionParameter::ellipsis).empty())
      param.type = IRType::named{"Variadic", {std::move(param.type)}};
    if (tree.is(type, SyntaxKind::attributedType)) {
      if (NodeId specifiers = tree.node(type, swift::AttributedType::specifiers)) {
        for (NodeId specifier : tree.elements(specifiers)) {
          const std::string_view written = tree.src(specifier);
          if (written == "inout") param.isInout = true;
          if (written == "consuming" || written == "__owned") param.isConsuming = true;
        }
      }
      for (const std::string& attribute : attributes(tree.node(type, swift::AttributedType::attributes)))
        if (attribute == "autoclosure") param.isAutoclosure = true;
    }
    if (NodeId defaultValue = tree.node(parameter, swift::FunctionParameter::defaultValue))
      param.defaultValue = lowerExpr(tree.node(defaultValue, swift::InitializerClause::value));
    params.push_back(std::move(param));
  }
  return params;
}

IRType SwiftLowering::lowerType(NodeId type) const {
  if (!type) return IRType::named{"", {}};
  switch (tree.kind(type)) {
    case SyntaxKind::identifierType: {
      std::vector<IRType> args;
      NodeId clause = tree.node(type, swift::IdentifierType::genericArgumentClause);
      if (NodeId arguments = tree.node(clause, swift::GenericArgumentClause::arguments))
        for (NodeId element : tree.elements(arguments)) {
          NodeId argument = tree.node(element, swift::GenericArgument::argument);
          // Value generics («Vector<3, Int>») have no IR form; only types are kept.
          if (argument && tree.category(argument) == SyntaxCategory::type) args.push_back(lowerType(argument));
        }
      std::string_view name = tree.tokenText(type, swift::IdentifierType::name);
      if (name == "Array" && args.size() == 1) return IRType::array{std::move(args[0])};
      if (name == "Optional" && args.size() == 1) return IRType::optional{std::move(args[0])};
      if (name == "Dictionary" && args.size() == 2) return IRType::dictionary{std::move(args[0]), std::move(args[1])};
      return IRType::named{std::string(name), std::move(args)};
    }
    case SyntaxKind::optionalType:
    case SyntaxKind::implicitlyUnwrappedOptionalType: {
      // A run of marks ("Int???") is one level per mark: walked in a loop and
      // counted like the links of a chain.
      std::size_t marks = 0;
      NodeId wrapped = type;
      const auto isMark = [&](NodeId node) {
        return tree.is(node, SyntaxKind::optionalType) || tree.is(node, SyntaxKind::implicitlyUnwrappedOptionalType);
      };
      for (; isMark(wrapped); ++marks) {
        wrapped = tree.is(wrapped, SyntaxKind::optionalType)
                      ? tree.node(wrapped, swift::OptionalType::wrappedType)
                      : tree.node(wrapped, swift::ImplicitlyUnwrappedOptionalType::wrappedType);
      }
      if (openChainLinks + marks >= maxChainLinks) return IRType::named{src(type), {}};
      openChainLinks += marks;
      IRType result = lowerType(wrapped);
      openChainLinks -= marks;
      for (std::size_t i = 0; i < marks; ++i) result = IRType::optional{std::move(result)};
      return result;
    }
    case SyntaxKind::arrayType: return IRType::array{lowerType(tree.node(type, swift::ArrayType::element))};
    case SyntaxKind::dictionaryType:
      return IRType::dictionary{lowerType(tree.node(type, swift::DictionaryType::key)),
                                lowerType(tree.node(type, swift::DictionaryType::value))};
    case SyntaxKind::tupleType: {
      std::vector<IRType> elements;
      std::vector<std::string> labels;
      if (NodeId list = tree.node(type, swift::TupleType::elements))
        for (NodeId element : tree.elements(list))
          if (tree.is(element, SyntaxKind::tupleTypeElement)) {
            elements.push_back(lowerType(tree.node(element, swift::TupleTypeElement::type)));
            const std::string_view label = tree.tokenText(element, swift::TupleTypeElement::firstName);
            labels.emplace_back(label == "_" ? std::string_view() : label);
          }
      if (elements.empty()) return IRType::named{"Void", {}};
      // Parentheses around one type are transparent.
      if (elements.size() == 1) return std::move(elements.front());
      // The elements' list keeps its place as the type moves on: its labels
      // are kept by it.
      // A list in the place of one that was dropped must not take its labels.
      if (written && std::ranges::any_of(labels, [](const std::string& label) { return !label.empty(); })) {
        written->tupleLabels.insert_or_assign(elements.data(), std::move(labels));
      } else if (written) {
        written->tupleLabels.erase(elements.data());
      }
      return IRType::tuple{std::move(elements)};
    }
    case SyntaxKind::functionType: {
      std::vector<IRType> params;
      if (NodeId list = tree.node(type, swift::FunctionType::parameters))
        for (NodeId element : tree.elements(list))
          if (tree.is(element, SyntaxKind::tupleTypeElement)) params.push_back(lowerType(tree.node(element, swift::TupleTypeElement::type)));
      NodeId returnClause = tree.node(type, swift::FunctionType::returnClause);
      return IRType::function{std::move(params), lowerType(tree.node(returnClause, swift::ReturnClause::type))};
    }
    case SyntaxKind::attributedType: return lowerType(tree.node(type, swift::AttributedType::baseType));
    case SyntaxKind::someOrAnyType: return lowerType(tree.node(type, swift::SomeOrAnyType::constraint));
    default: return IRType::named{src(type), {}};
  }
}

IRType SwiftLowering::guessType(NodeId expr) const {
  if (!expr) return IRType::inferred{};
  switch (tree.kind(expr)) {
    case SyntaxKind::integerLiteralExpr: return IRType::named{"Int", {}};
    case SyntaxKind::floatLiteralExpr: return IRType::named{"Double", {}};
    case SyntaxKind::stringLiteralExpr: return IRType::named{"String", {}};
    case SyntaxKind::booleanLiteralExpr: return IRType::named{"Bool", {}};
    case SyntaxKind::functionCallExpr: {
      NodeId callee = tree.node(expr, swift::FunctionCallExpr::calledExpression);
      if (tree.is(callee, SyntaxKind::declReferenceExpr) && !tree.node(callee, swift::DeclReferenceExpr::argumentNames)) {
        std::string_view name = tree.tokenText(callee, swift::DeclReferenceExpr::baseName);
        if (text::isUppercase(name)) return IRType::named{std::string(name), {}};
      }
      return IRType::inferred{};
    }
    case SyntaxKind::prefixOperatorExpr:
      if (tree.tokenText(expr, swift::PrefixOperatorExpr::operator_) == "-")
        return guessType(tree.node(expr, swift::PrefixOperatorExpr::expression));
      return IRType::inferred{};
    default: return IRType::inferred{};
  }
}

std::vector<std::string> SwiftLowering::inherits(NodeId inheritanceClause) const {
  std::vector<std::string> names;
  NodeId types = tree.node(inheritanceClause, swift::InheritanceClause::inheritedTypes);
  if (!types) return names;
  for (NodeId inherited : tree.elements(types))
    if (NodeId type = tree.node(inherited, swift::InheritedType::type)) names.push_back(src(type));
  return names;
}

std::vector<std::string> SwiftLowering::attributes(NodeId attributeList) const {
  std::vector<std::string> names;
  for (NodeId attribute : attributeNodes(tree, attributeList)) {
    NodeId name = tree.node(attribute, swift::Attribute::attributeName);
    names.push_back(name ? src(name) : std::string());
  }
  return names;
}

std::set<std::string> SwiftLowering::modifiers(NodeId modifierList) const {
  std::set<std::string> names;
  if (!modifierList) return names;
  for (NodeId modifier : tree.elements(modifierList)) {
    if (!tree.is(modifier, SyntaxKind::declModifier)) continue;
    std::string name(tree.tokenText(modifier, swift::DeclModifier::name));
    // «private(set)» limits only the setter: the property stays readable
    // from other types, so it must not count as a private modifier.
    NodeId detail = tree.node(modifier, swift::DeclModifier::detail);
    if (detail && tree.tokenText(detail, swift::DeclModifierDetail::detail) == "set") name += "(set)";
    names.insert(std::move(name));
  }
  return names;
}

}  // namespace tovrane
