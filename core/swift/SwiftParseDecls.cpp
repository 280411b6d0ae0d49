// Declarations: dispatch, nominal types, functions, initializers,
// properties with accessors, enum cases, operators, imports, macros.
#include "core/swift/SwiftParser.hpp"

#include <algorithm>
#include <array>

namespace tovrane::swift {
namespace {

// Keywords that begin a declaration by themselves. The contextual words actor, macro and using are
// not among them; atDeclStart and parseDeclAfterModifiers check those separately. class appears
// both here and among the modifiers, and modifierAt decides between the two readings.
bool isDeclKeyword(Keyword k) {
  switch (k) {
    case Keyword::kwImport: case Keyword::kwStruct: case Keyword::kwClass: case Keyword::kwEnum:
    case Keyword::kwProtocol: case Keyword::kwExtension: case Keyword::kwFunc: case Keyword::kwInit:
    case Keyword::kwDeinit: case Keyword::kwSubscript: case Keyword::kwVar: case Keyword::kwLet:
    case Keyword::kwTypealias: case Keyword::kwAssociatedtype: case Keyword::kwCase:
    case Keyword::kwOperator: case Keyword::kwPrecedencegroup:
      return true;
    default:
      return false;
  }
}

// constexpr so that modifierKeywordTable can be built from it at compile time. A word in this list
// is only a candidate: modifierAt checks what follows before the word counts as a modifier.
constexpr bool isModifierKeyword(Keyword k) {
  switch (k) {
    case Keyword::kwPublic: case Keyword::kwPrivate: case Keyword::kwFileprivate: case Keyword::kwInternal:
    case Keyword::kwStatic: case Keyword::kwClass: case Keyword::kwOpen: case Keyword::kwPackage:
    case Keyword::kwFinal: case Keyword::kwOverride: case Keyword::kwMutating: case Keyword::kwNonmutating:
    case Keyword::kwLazy: case Keyword::kwWeak: case Keyword::kwUnowned: case Keyword::kwRequired:
    case Keyword::kwConvenience: case Keyword::kwDynamic: case Keyword::kwOptional: case Keyword::kwIndirect:
    case Keyword::kwNonisolated: case Keyword::kwDistributed: case Keyword::kwPrefix: case Keyword::kwPostfix:
    case Keyword::kwInfix: case Keyword::kwConsuming: case Keyword::kwBorrowing:
    case Keyword::kwUnderscoreConsuming: case Keyword::kwAsync:
      return true;
    default:
      return false;
  }
}

// Asked before nearly every item: one load instead of a switch.
constexpr auto modifierKeywordTable = [] {
  // One entry per byte value of Keyword, filled from isModifierKeyword. skipModifiersFrom indexes
  // the table with the same uint8_t cast, and every value not listed in isModifierKeyword stays
  // false.
  std::array<bool, 256> table{};
  for (unsigned k = 0; k < table.size(); ++k) table[k] = isModifierKeyword(static_cast<Keyword>(k));
  return table;
}();

// Words that can head an accessor inside a property's or subscript's braces. kwInit is included
// for init accessors.
bool isAccessorKeyword(Keyword k) {
  switch (k) {
    case Keyword::kwGet: case Keyword::kwSet: case Keyword::kwWillSet: case Keyword::kwDidSet:
    case Keyword::kwUnderscoreRead: case Keyword::kwUnderscoreModify: case Keyword::kwRead:
    case Keyword::kwModify: case Keyword::kwInit: case Keyword::kwUnsafeAddress:
    case Keyword::kwUnsafeMutableAddress: case Keyword::kwBorrow: case Keyword::kwMutate:
      return true;
    default:
      return false;
  }
}

// The single modifier word an accessor may carry before its keyword, as in "mutating get" or
// "nonmutating set".
bool isAccessorModifier(Keyword k) {
  switch (k) {
    case Keyword::kwMutating: case Keyword::kwNonmutating: case Keyword::kwUnderscoreConsuming:
    case Keyword::kwBorrowing: case Keyword::kwConsuming:
      return true;
    default:
      return false;
  }
}

}  // namespace

// A word that is a keyword usable in this position (not a backquoted name).
static Keyword keywordAt(const Token& t) {
  // Only keyword and identifier tokens carry a keyword; every other kind gives Keyword::none.
  // Contextual words such as actor arrive as identifiers with their keyword set, so they are found
  // here too.
  return (t.kind == TokenKind::keyword || t.kind == TokenKind::identifier) ? t.keyword : Keyword::none;
}

// Pure lookahead that never moves pos_. It returns the first index after a run of attributes such
// as "@a", "@a.b.c" or "@available(iOS 15, *)". For "@objc(name) get" it returns the index of get.
std::uint32_t Parser::skipAttributesFrom(std::uint32_t index) const {
  while (tokAt(index).kind == TokenKind::atSign) {
    // Steps from the "@" to the attribute's name; the next step passes the name.
    index = nextIndex(index);  // name
    index = nextIndex(index);
    while (tokAt(index).kind == TokenKind::period) index = nextIndex(nextIndex(index));
    const Token& t = tokAt(index);
    // A parenthesis counts as the attribute's argument only when it is glued to the name and has a
    // matching close. Otherwise it stays, as the start of whatever follows.
    if (t.kind == TokenKind::leftParen && glued(index) && t.match != TokenId::invalid)
      index = nextIndex(t.match);
  }
  return index;
}

// Contextual modifiers are names too ("var open = true", "let lazy = 1"):
// a word counts as a modifier only when a declaration can follow it.
bool Parser::modifierAt(std::uint32_t index) const {
  // Decides whether a modifier word really is a modifier. For "var open = true", open is followed
  // by "=" and so stays a name. In "open class C", class follows and open counts as a modifier.
  const Token& t = tokAt(index);
  Keyword k = keywordAt(t);
  if (!isModifierKeyword(k)) return false;
  const Token& next = tokAt(nextIndex(index));
  Keyword nk = keywordAt(next);
  // class is a modifier only before another declaration word or modifier, as in "class func" or
  // "class var". Anything else after it, such as a name, makes it the start of a class
  // declaration.
  if (k == Keyword::kwClass) return isDeclKeyword(nk) || isModifierKeyword(nk);
  // A reserved word lexed as a keyword is always a modifier, whatever follows it.
  if (t.kind == TokenKind::keyword && k != Keyword::kwClass) return true;
  // A contextual word with a glued "(" is a modifier with detail, as in "unowned(safe)".
  if (next.kind == TokenKind::leftParen && glued(nextIndex(index))) return true;
  if (isDeclKeyword(nk) || isModifierKeyword(nk)) return true;
  // actor and macro are absent from isDeclKeyword, so they are accepted here by name: "public
  // actor A", "public macro m".
  return nk == Keyword::kwActor || nk == Keyword::kwMacro;
}

// Gives the index after any modifiers at index, or index itself when none stand there.
std::uint32_t Parser::skipModifiersFrom(std::uint32_t index) const {
  // Most items start with no modifier word at all: decided without a call.
  return modifierKeywordTable[static_cast<std::uint8_t>(keywordAt(tokAt(index)))] ? skipModifierRun(index) : index;
}

// Counts modifiers forward from index. The result for a long run is cached, so repeated queries
// from inside the same run stay cheap.
std::uint32_t Parser::skipModifierRun(std::uint32_t index) const {
  // A run that no declaration follows ("public public … x") is asked about
  // again from each of its modifiers while they are consumed one by one as
  // stray tokens or expressions. A long run is scanned once and remembered:
  // from any of its modifiers it ends at the same place.
  if (index >= longModifierRunStart_ && index < longModifierRunEnd_ &&
      std::binary_search(longModifierRun_.begin(), longModifierRun_.end(), index))
    return longModifierRunEnd_;
  // A run shorter than 16 is returned directly and not cached. On the 16th modifier the run is
  // rescanned from start and remembered.
  std::uint32_t start = index;
  for (unsigned count = 0; modifierAt(index); index = afterModifier(index))
    if (++count == 16) return rememberModifierRun(start);
  return index;
}

// Steps past one modifier word and its glued, matched "(…)" detail; "private(set)" is stepped over
// whole.
std::uint32_t Parser::afterModifier(std::uint32_t index) const {
  index = nextIndex(index);
  const Token& t = tokAt(index);
  if (t.kind == TokenKind::leftParen && glued(index) && t.match != TokenId::invalid) index = nextIndex(t.match);
  return index;
}

// Records the start index of every modifier in the run, in ascending order as the scan moves
// forward. That order is what the binary_search in skipModifierRun needs. Only one run is kept at
// a time: a new long run replaces the previous one.
std::uint32_t Parser::rememberModifierRun(std::uint32_t start) const {
  longModifierRun_.clear();
  std::uint32_t index = start;
  for (; modifierAt(index); index = afterModifier(index)) longModifierRun_.push_back(index);
  longModifierRunStart_ = start;
  longModifierRunEnd_ = index;
  return index;
}

// The same test as modifierAt, applied at the current position.
bool Parser::atModifier() const { return modifierAt(pos_); }

// An "@" counts as an attribute only when a name or keyword follows it. A stray "@" does not start
// a declaration.
bool Parser::atAttribute() const {
  const TokenKind name = peek().kind;
  return at(TokenKind::atSign) && (name == TokenKind::identifier || name == TokenKind::keyword);
}

// Lookahead only: tells whether a declaration starts at pos_ without consuming anything. inMembers
// widens the test inside member blocks and rules out using there.
bool Parser::atDeclStart(bool inMembers) const {
  // After "@", the attribute test alone decides.
  if (at(TokenKind::atSign)) return atAttribute();
  if (at(TokenKind::poundSourceLocation)) return true;
  // Inside a member block, a "#name" expansion or an editor placeholder counts as a member
  // declaration.
  if (inMembers && (atMacroExpansion() || at(TokenKind::editorPlaceholder))) return true;
  std::uint32_t index = skipModifiersFrom(pos_);
  const Token& t = tokAt(index);
  Keyword k = keywordAt(t);
  // A "#" after at least one modifier starts a macro expansion declaration, which
  // parseDeclAfterModifiers handles in its "#" branch.
  if (index != pos_ && t.kind == TokenKind::pound) return true;
  if (t.kind == TokenKind::keyword && isDeclKeyword(k)) return true;
  // Past this point only a contextual word, lexed as an identifier, can still start a declaration.
  if (t.kind != TokenKind::identifier) return false;
  const Token& next = tokAt(nextIndex(index));
  // The declared name must stand on the same line: "actor Foo" qualifies, while "actor" alone on
  // its line followed by "Foo" does not.
  bool nameFollows = next.kind == TokenKind::identifier && !(next.flags & Token::lineStartFlag);
  if (k == Keyword::kwActor || k == Keyword::kwMacro) return nameFollows;
  // using is accepted at top level only, followed on the same line by an attribute or a name, as
  // in "using @MainActor".
  if (k == Keyword::kwUsing)
    return !inMembers && !(next.flags & Token::lineStartFlag) &&
           (next.kind == TokenKind::atSign || next.kind == TokenKind::identifier);
  return index != pos_ && (k == Keyword::kwActor || k == Keyword::kwMacro);
}

// Reads each modifier in turn and pushes it onto scratch_ from base. finishList then turns the
// slots pushed since base into the list. When no modifier stands at pos_ the list is empty;
// parseDecl drops an empty list.
NodeId Parser::parseModifiers() {
  auto base = static_cast<std::uint32_t>(scratch_.size());
  while (atModifier()) {
    Layout modifier(*this, SyntaxKind::declModifier);
    modifier.set(DeclModifier::name, consume());
    // Glued detail such as "private(set)" or "unowned(unsafe)".
    if (at(TokenKind::leftParen) && glued(pos_)) {
      Layout detail(*this, SyntaxKind::declModifierDetail);
      detail.set(DeclModifierDetail::leftParen, consume());
      detail.set(DeclModifierDetail::detail, atNameLike() ? consume() : missing(TokenKind::identifier));
      // The predicate never holds, so anything between the detail and ")" is kept as unexpected
      // text up to where skipUntil stops by itself.
      detail.unexpected(skipUntil([] { return false; }));
      detail.set(DeclModifierDetail::rightParen, expect(TokenKind::rightParen));
      modifier.set(DeclModifier::detail, detail.finish());
    }
    scratch_.push_back(Slot::of(modifier.finish()));
  }
  return finishList(SyntaxKind::declModifierList, base);
}

// DepthGuard bounds the nesting of declarations, so deeply nested input cannot recurse without
// limit.
NodeId Parser::parseDecl(bool inMembers) {
  DepthGuard guard(depth_);
  if (at(TokenKind::poundSourceLocation)) return parsePoundSourceLocation();
  // "prefix operator", "infix operator" and "postfix operator" are parsed before modifiers are
  // read. Otherwise the fixity word would be taken as a modifier; parseOperatorDecl consumes it as
  // the fixity.
  if ((atKw(Keyword::kwPrefix) || atKw(Keyword::kwInfix) || atKw(Keyword::kwPostfix)) &&
      keywordAt(peek()) == Keyword::kwOperator)
    return parseOperatorDecl({}, {});
  if (atKw(Keyword::kwUsing) && !inMembers) return parseUsingDecl();
  // A "#if" here also starts the attribute list, so conditionally compiled attributes stay
  // attached to the declaration.
  NodeId attributes = at(TokenKind::atSign) || at(TokenKind::poundIf) ? parseAttributeList() : NodeId{};
  NodeId modifiers = parseModifiers();
  // An empty modifier list becomes no node. The later tests !modifiers in the placeholder branch
  // and in parseOperatorDecl then see the modifiers as absent.
  if (tree_.elements(modifiers).empty()) modifiers = {};
  return parseDeclAfterModifiers(attributes, modifiers, inMembers);
}

// Dispatches on the current word, with any attributes and modifiers already read. Every parser
// called here consumes the introducing keyword itself.
NodeId Parser::parseDeclAfterModifiers(NodeId attributes, NodeId modifiers, bool inMembers) {
  switch (keywordAt(tok())) {
    case Keyword::kwStruct: return parseNominalDecl(SyntaxKind::structDecl, attributes, modifiers);
    case Keyword::kwClass: return parseNominalDecl(SyntaxKind::classDecl, attributes, modifiers);
    case Keyword::kwEnum: return parseNominalDecl(SyntaxKind::enumDecl, attributes, modifiers);
    case Keyword::kwProtocol: return parseNominalDecl(SyntaxKind::protocolDecl, attributes, modifiers);
    case Keyword::kwActor:
      // actor and macro are contextual: they start a declaration only when a name follows.
      // Otherwise they fall through to the checks below.
      if (peek().kind == TokenKind::identifier) return parseNominalDecl(SyntaxKind::actorDecl, attributes, modifiers);
      break;
    case Keyword::kwExtension: return parseExtensionDecl(attributes, modifiers);
    case Keyword::kwFunc: return parseFunctionDecl(attributes, modifiers);
    case Keyword::kwInit: return parseInitializerDecl(attributes, modifiers);
    case Keyword::kwDeinit: return parseDeinitializerDecl(attributes, modifiers);
    case Keyword::kwSubscript: return parseSubscriptDecl(attributes, modifiers);
    case Keyword::kwVar: case Keyword::kwLet: return parseVariableDecl(attributes, modifiers);
    case Keyword::kwTypealias: return parseTypeAliasDecl(attributes, modifiers);
    case Keyword::kwAssociatedtype: return parseAssociatedTypeDecl(attributes, modifiers);
    case Keyword::kwCase: return parseEnumCaseDecl(attributes, modifiers);
    case Keyword::kwOperator: return parseOperatorDecl(attributes, modifiers);
    case Keyword::kwPrecedencegroup: return parsePrecedenceGroupDecl(attributes, modifiers);
    case Keyword::kwImport: return parseImportDecl(attributes, modifiers);
    case Keyword::kwMacro:
      if (peek().kind == TokenKind::identifier) return parseMacroDecl(attributes, modifiers);
      break;
    default:
      break;
  }
  if (at(TokenKind::pound)) return parseMacroExpansion(SyntaxKind::macroExpansionDecl, attributes, modifiers);
  // A bare editor placeholder is a member declaration only when nothing was written in front of
  // it.
  if (inMembers && at(TokenKind::editorPlaceholder) && !attributes && !modifiers)
    return makeToken1(SyntaxKind::editorPlaceholderDecl, consume());
  // No declaration word stands here. The attributes and modifiers read so far are kept in a
  // missingDecl with a missing placeholder. This branch consumes no token.
  Layout decl(*this, SyntaxKind::missingDecl);
  decl.set(MissingDecl::attributes, attributes);
  decl.set(MissingDecl::modifiers, modifiers);
  decl.set(MissingDecl::placeholder, missing(TokenKind::identifier));
  return decl.finish();
}

// struct, class, enum, protocol and actor share one layout, so StructDecl's slot indices serve
// every kind. The keyword consumed first is whichever of these words dispatched here.
NodeId Parser::parseNominalDecl(SyntaxKind kind, NodeId attributes, NodeId modifiers) {
  // All nominal kinds share the slot order attributes, modifiers, keyword,
  // name, generic-or-primary clause, inheritance, where, member block.
  Layout decl(*this, kind);
  decl.set(StructDecl::attributes, attributes);
  decl.set(StructDecl::modifiers, modifiers);
  decl.set(StructDecl::structKeyword, consume());
  decl.set(StructDecl::name, expectIdentifier());
  // Stray text in the name's place or after it ends where the head goes on,
  // so a type whose name is lost keeps its conformances (a preview is still
  // known as one).
  if (!atLeftAngle())
    decl.unexpected(skipUntil([this] {
      return at(TokenKind::colon) || atKw(Keyword::kwWhere) || at(TokenKind::leftBrace) || atLineStart();
    }));
  if (atLeftAngle())
    decl.set(StructDecl::genericParameterClause, kind == SyntaxKind::protocolDecl ? parsePrimaryAssociatedTypeClause()
                                                                                : parseGenericParameterClause());
  if (at(TokenKind::colon)) decl.set(StructDecl::inheritanceClause, parseInheritanceClause());
  if (atKw(Keyword::kwWhere)) decl.set(StructDecl::genericWhereClause, parseGenericWhereClause());
  // Whatever still stands before the body on this line becomes unexpected. parseMemberBlock is
  // called even without a "{".
  decl.unexpected(skipUntil([this] { return at(TokenKind::leftBrace) || atLineStart(); }));
  decl.set(StructDecl::memberBlock, parseMemberBlock());
  return decl.finish();
}

NodeId Parser::parseExtensionDecl(NodeId attributes, NodeId modifiers) {
  Layout decl(*this, SyntaxKind::extensionDecl);
  decl.set(ExtensionDecl::attributes, attributes);
  decl.set(ExtensionDecl::modifiers, modifiers);
  decl.set(ExtensionDecl::extensionKeyword, consume());
  decl.set(ExtensionDecl::extendedType, parseType());
  if (at(TokenKind::colon)) decl.set(ExtensionDecl::inheritanceClause, parseInheritanceClause());
  if (atKw(Keyword::kwWhere)) decl.set(ExtensionDecl::genericWhereClause, parseGenericWhereClause());
  decl.unexpected(skipUntil([this] { return at(TokenKind::leftBrace) || atLineStart(); }));
  decl.set(ExtensionDecl::memberBlock, parseMemberBlock());
  return decl.finish();
}

// The name can be any word or an operator token, as in "func == (…)", "func ! (…)" or "func ->
// (…)". Any other token leaves the name missing without consuming it.
NodeId Parser::parseFunctionDecl(NodeId attributes, NodeId modifiers) {
  Layout decl(*this, SyntaxKind::functionDecl);
  decl.set(FunctionDecl::attributes, attributes);
  decl.set(FunctionDecl::modifiers, modifiers);
  decl.set(FunctionDecl::funcKeyword, consume());
  switch (kind()) {
    case TokenKind::identifier: case TokenKind::keyword:
      decl.set(FunctionDecl::name, consume());
      break;
    case TokenKind::binaryOperator: case TokenKind::prefixOperator: case TokenKind::postfixOperator:
    case TokenKind::exclamationMark: case TokenKind::infixQuestionMark: case TokenKind::postfixQuestionMark:
    case TokenKind::prefixAmpersand: case TokenKind::equal: case TokenKind::arrow:
      decl.set(FunctionDecl::name, consume());
      break;
    default:
      decl.set(FunctionDecl::name, missing(TokenKind::identifier));
  }
  if (atLeftAngle()) decl.set(FunctionDecl::genericParameterClause, parseGenericParameterClause());
  // false: a function's signature may carry async, throws and their variants, unlike a macro's.
  decl.set(FunctionDecl::signature, parseFunctionSignature(false));
  if (atKw(Keyword::kwWhere)) decl.set(FunctionDecl::genericWhereClause, parseGenericWhereClause());
  // The body is optional, so protocol requirements without one parse as functions too.
  if (at(TokenKind::leftBrace)) decl.set(FunctionDecl::body, parseCodeBlock());
  return decl.finish();
}

NodeId Parser::parseInitializerDecl(NodeId attributes, NodeId modifiers) {
  Layout decl(*this, SyntaxKind::initializerDecl);
  decl.set(InitializerDecl::attributes, attributes);
  decl.set(InitializerDecl::modifiers, modifiers);
  decl.set(InitializerDecl::initKeyword, consume());
  // "init?" and "init!" make the initializer failable.
  if (at(TokenKind::postfixQuestionMark) || at(TokenKind::exclamationMark))
    decl.set(InitializerDecl::optionalMark, consume());
  if (atLeftAngle())
    decl.set(InitializerDecl::genericParameterClause, parseGenericParameterClause());
  decl.set(InitializerDecl::signature, parseFunctionSignature(false));
  if (atKw(Keyword::kwWhere)) decl.set(InitializerDecl::genericWhereClause, parseGenericWhereClause());
  if (at(TokenKind::leftBrace)) decl.set(InitializerDecl::body, parseCodeBlock());
  return decl.finish();
}

NodeId Parser::parseDeinitializerDecl(NodeId attributes, NodeId modifiers) {
  Layout decl(*this, SyntaxKind::deinitializerDecl);
  decl.set(DeinitializerDecl::attributes, attributes);
  decl.set(DeinitializerDecl::modifiers, modifiers);
  decl.set(DeinitializerDecl::deinitKeyword, consume());
  // Only async is looked for here; the accessor kind of effect specifiers is used for it.
  if (atKw(Keyword::kwAsync)) decl.set(DeinitializerDecl::effectSpecifiers, parseEffectSpecifiers(SyntaxKind::accessorEffectSpecifiers));
  if (at(TokenKind::leftBrace)) decl.set(DeinitializerDecl::body, parseCodeBlock());
  return decl.finish();
}

NodeId Parser::parseSubscriptDecl(NodeId attributes, NodeId modifiers) {
  Layout decl(*this, SyntaxKind::subscriptDecl);
  decl.set(SubscriptDecl::attributes, attributes);
  decl.set(SubscriptDecl::modifiers, modifiers);
  decl.set(SubscriptDecl::subscriptKeyword, consume());
  if (atLeftAngle())
    decl.set(SubscriptDecl::genericParameterClause, parseGenericParameterClause());
  // Unlike a function, a subscript always gets a return clause. parseReturnClause expects "->" and
  // records it as missing when absent.
  decl.set(SubscriptDecl::parameterClause, parseFunctionParameterClause());
  decl.set(SubscriptDecl::returnClause, parseReturnClause());
  if (atKw(Keyword::kwWhere)) decl.set(SubscriptDecl::genericWhereClause, parseGenericWhereClause());
  if (at(TokenKind::leftBrace)) decl.set(SubscriptDecl::accessorBlock, parseAccessorBlock());
  return decl.finish();
}

// Consumes the current token as the colon unconditionally: callers call it only when at ":".
NodeId Parser::parseTypeAnnotation() {
  Layout annotation(*this, SyntaxKind::typeAnnotation);
  annotation.set(TypeAnnotation::colon, consume());
  annotation.set(TypeAnnotation::type, parseType());
  return annotation.finish();
}

// expect keeps a missing "=" as missing, so callers may use this clause even where "=" has not
// been checked.
NodeId Parser::parseInitializerClause() {
  Layout clause(*this, SyntaxKind::initializerClause);
  clause.set(InitializerClause::equal, expect(TokenKind::equal));
  clause.set(InitializerClause::value, parseExpr());
  return clause.finish();
}

// Each binding consumes its own trailing comma, as in "let a = 1, b = 2".
NodeId Parser::parseVariableDecl(NodeId attributes, NodeId modifiers) {
  Layout decl(*this, SyntaxKind::variableDecl);
  decl.set(VariableDecl::attributes, attributes);
  decl.set(VariableDecl::modifiers, modifiers);
  decl.set(VariableDecl::bindingSpecifier, consume());
  decl.set(VariableDecl::bindings, parseCommaList(SyntaxKind::patternBindingList, TokenKind::endOfFile, [this] {
    Layout binding(*this, SyntaxKind::patternBinding);
    binding.set(PatternBinding::pattern, parseBindingPattern());
    if (at(TokenKind::colon)) binding.set(PatternBinding::typeAnnotation, parseTypeAnnotation());
    bool hasInitializer = at(TokenKind::equal);
    if (hasInitializer) binding.set(PatternBinding::initializer, parseInitializerClause());
    // A "{" after a binding opens an accessor block when there is no initializer ("var x: Int {
    // get }"). After an initializer it does so only for willSet/didSet ("var x = 0 { didSet { … }
    // }"). Any other brace is left to what follows.
    if (at(TokenKind::leftBrace) && (!hasInitializer || atObserverBlock()))
      binding.set(PatternBinding::accessorBlock, parseAccessorBlock());
    if (at(TokenKind::comma)) binding.set(PatternBinding::trailingComma, consume());
    return binding.finish();
  }));
  return decl.finish();
}

// Lookahead past the "{" and any attributes: true only when willSet or didSet comes first.
bool Parser::atObserverBlock() const {
  if (!at(TokenKind::leftBrace)) return false;
  Keyword k = keywordAt(tokAt(skipAttributesFrom(nextIndex(pos_))));
  return k == Keyword::kwWillSet || k == Keyword::kwDidSet;
}

// Tells accessor declarations apart from a getter's statement body, looking past the "{". "{ get
// set }", "{ get }", "{ set(v) { … } }" and "{ get async }" count as accessors. "{ get(x) }" does
// not, since get takes no parameter, so it is code that calls get.
bool Parser::atAccessorBlockWithAccessors() const {
  std::uint32_t index = skipAttributesFrom(nextIndex(pos_));
  Keyword k = keywordAt(tokAt(index));
  // One accessor modifier may stand before the keyword, as in "mutating get".
  if (isAccessorModifier(k)) {
    index = nextIndex(index);
    k = keywordAt(tokAt(index));
  }
  if (!isAccessorKeyword(k)) return false;
  const Token& next = tokAt(nextIndex(index));
  // An accessor keyword ending its line counts as an accessor.
  if (next.flags & Token::lineStartFlag) return true;
  switch (next.kind) {
    case TokenKind::leftBrace: case TokenKind::rightBrace: return true;
    case TokenKind::leftParen: return k == Keyword::kwSet || k == Keyword::kwWillSet || k == Keyword::kwDidSet || k == Keyword::kwInit;
    default: {
      Keyword nk = keywordAt(next);
      return nk == Keyword::kwAsync || nk == Keyword::kwThrows || isAccessorKeyword(nk) || isAccessorModifier(nk);
    }
  }
}

// noTrailingClosure_ is cleared for the block's contents and restored before returning, so
// trailing closures inside the braces parse normally even where the surrounding expression forbids
// them.
NodeId Parser::parseAccessorBlock() {
  DepthGuard guard(depth_);
  Layout block(*this, SyntaxKind::accessorBlock);
  bool saved = noTrailingClosure_;
  noTrailingClosure_ = false;
  // Decided before the "{" is consumed: the lookahead starts from the token after pos_.
  bool accessors = atAccessorBlockWithAccessors();
  block.set(AccessorBlock::leftBrace, consume());
  // Beyond maxDepth the contents are not parsed at all. They become unexpected text up to where
  // skipUntil stops, then the "}" is expected.
  if (depth_ > maxDepth) {
    block.unexpected(skipUntil([] { return false; }));
  } else if (accessors) {
    auto base = static_cast<std::uint32_t>(scratch_.size());
    while (!at(TokenKind::rightBrace) && !atEnd() && !atClosingBracket()) {
      std::uint32_t before = pos_;
      Layout accessor(*this, SyntaxKind::accessorDecl);
      if (at(TokenKind::atSign)) accessor.set(AccessorDecl::attributes, parseAttributeList());
      if (isAccessorModifier(keywordAt(tok()))) {
        Layout modifier(*this, SyntaxKind::declModifier);
        modifier.set(DeclModifier::name, consume());
        accessor.set(AccessorDecl::modifier, modifier.finish());
      }
      // A line that does not start with an accessor keyword is skipped up to the next accessor
      // keyword at a line start. It is recorded as an accessor with a missing specifier.
      if (!isAccessorKeyword(keywordAt(tok()))) {
        accessor.unexpected(skipUntil([this] { return isAccessorKeyword(keywordAt(tok())) && atLineStart(); }));
        accessor.set(AccessorDecl::accessorSpecifier, missing(TokenKind::identifier));
        scratch_.push_back(Slot::of(accessor.finish()));
        // When the skip consumed nothing (at a closing bracket, say), the loop stops rather than
        // repeating forever.
        if (pos_ == before) break;
        continue;
      }
      accessor.set(AccessorDecl::accessorSpecifier, consume());
      // A parameter name for the new value, as in "set(newValue)" or "willSet(next)".
      if (at(TokenKind::leftParen)) {
        Layout parameters(*this, SyntaxKind::accessorParameters);
        parameters.set(AccessorParameters::leftParen, consume());
        parameters.set(AccessorParameters::name, atNameLike() ? consume() : missing(TokenKind::identifier));
        parameters.set(AccessorParameters::rightParen, expect(TokenKind::rightParen));
        accessor.set(AccessorDecl::parameters, parameters.finish());
      }
      if (atKw(Keyword::kwAsync) || atKw(Keyword::kwThrows))
        accessor.set(AccessorDecl::effectSpecifiers, parseEffectSpecifiers(SyntaxKind::accessorEffectSpecifiers));
      if (at(TokenKind::leftBrace)) accessor.set(AccessorDecl::body, parseCodeBlock());
      scratch_.push_back(Slot::of(accessor.finish()));
    }
    block.set(AccessorBlock::accessors, finishList(SyntaxKind::accessorDeclList, base));
  } else {
    // No accessor keywords: the block is an implicit getter's statements.
    block.set(AccessorBlock::accessors, parseCodeBlockItemList(ItemContext::code));
  }
  block.set(AccessorBlock::rightBrace, expect(TokenKind::rightBrace));
  noTrailingClosure_ = saved;
  return block.finish();
}

// "(" is expected, so a missing one is recorded as missing and parsing goes on. noTrailingClosure_
// is cleared for the parameters, as for accessor blocks, and restored afterwards.
NodeId Parser::parseFunctionParameterClause() {
  Layout clause(*this, SyntaxKind::functionParameterClause);
  TokenId open = expect(TokenKind::leftParen);
  clause.set(FunctionParameterClause::leftParen, open);
  bool saved = noTrailingClosure_;
  noTrailingClosure_ = false;
  clause.set(FunctionParameterClause::parameters,
             parseCommaList(SyntaxKind::functionParameterList, TokenKind::rightParen, [this] {
               Layout parameter(*this, SyntaxKind::functionParameter);
               // A parameter that starts with neither a name nor "@" is returned empty, without
               // consuming anything.
               if (!atNameLike() && !at(TokenKind::atSign)) return parameter.finish();
               if (at(TokenKind::atSign)) parameter.set(FunctionParameter::attributes, parseAttributeList());
               parameter.set(FunctionParameter::firstName, atNameLike() ? consume() : missing(TokenKind::identifier));
               // A second name before the colon: "_ x: Int" or "from start: Int".
               if (atNameLike() && !at(TokenKind::colon)) parameter.set(FunctionParameter::secondName, consume());
               parameter.set(FunctionParameter::colon, expect(TokenKind::colon));
               parameter.set(FunctionParameter::type, parseType());
               // The variadic "..." after the type may be lexed as a binary or a postfix operator;
               // only its text is checked.
               if ((at(TokenKind::binaryOperator) || at(TokenKind::postfixOperator)) && atText("..."))
                 parameter.set(FunctionParameter::ellipsis, consume());
               if (at(TokenKind::equal)) parameter.set(FunctionParameter::defaultValue, parseInitializerClause());
               if (at(TokenKind::comma)) parameter.set(FunctionParameter::trailingComma, consume());
               return parameter.finish();
             }));
  noTrailingClosure_ = saved;
  // Stray text up to the ")" that matches open is kept as unexpected, so the clause ends at its
  // own parenthesis.
  clause.unexpected(skipToMatch(open));
  clause.set(FunctionParameterClause::rightParen, expect(TokenKind::rightParen));
  return clause.finish();
}

NodeId Parser::parseThrowsClause() {
  Layout clause(*this, SyntaxKind::throwsClause);
  clause.set(ThrowsClause::throwsSpecifier, consume());
  // A typed error, as in "throws(MyError)", is read only when the "(" is glued to throws.
  if (at(TokenKind::leftParen) && glued(pos_)) {
    clause.set(ThrowsClause::leftParen, consume());
    clause.set(ThrowsClause::type, parseType());
    clause.set(ThrowsClause::rightParen, expect(TokenKind::rightParen));
  }
  return clause.finish();
}

// Uses FunctionEffectSpecifiers' slot indices for every kind. async or reasync comes first, then
// throws or rethrows with an optional type.
NodeId Parser::parseEffectSpecifiers(SyntaxKind kind) {
  // functionEffectSpecifiers, typeEffectSpecifiers and accessorEffectSpecifiers share slots.
  Layout effects(*this, kind);
  if (atKw(Keyword::kwAsync) || atKw(Keyword::kwReasync)) effects.set(FunctionEffectSpecifiers::asyncSpecifier, consume());
  if (atKw(Keyword::kwThrows) || atKw(Keyword::kwRethrows))
    effects.set(FunctionEffectSpecifiers::throwsClause, parseThrowsClause());
  // "throws async" is written now and then; keep the late async as unexpected.
  if (atKw(Keyword::kwAsync)) {
    auto base = static_cast<std::uint32_t>(scratch_.size());
    scratch_.push_back(Slot::of(consume()));
    effects.unexpected(unexpectedNode(base));
  }
  return effects.finish();
}

NodeId Parser::parseReturnClause() {
  Layout clause(*this, SyntaxKind::returnClause);
  clause.set(ReturnClause::arrow, expect(TokenKind::arrow));
  clause.set(ReturnClause::type, parseType());
  return clause.finish();
}

// forMacro skips effect specifiers, since a macro's signature takes none; the return clause is
// optional either way.
NodeId Parser::parseFunctionSignature(bool forMacro) {
  Layout signature(*this, SyntaxKind::functionSignature);
  signature.set(FunctionSignature::parameterClause, parseFunctionParameterClause());
  if (!forMacro && (atKw(Keyword::kwAsync) || atKw(Keyword::kwReasync) || atKw(Keyword::kwThrows) || atKw(Keyword::kwRethrows)))
    signature.set(FunctionSignature::effectSpecifiers, parseEffectSpecifiers(SyntaxKind::functionEffectSpecifiers));
  if (at(TokenKind::arrow)) signature.set(FunctionSignature::returnClause, parseReturnClause());
  return signature.finish();
}

// Consumes the colon unconditionally: callers check for ":" first. Each inherited type consumes
// its own comma.
NodeId Parser::parseInheritanceClause() {
  Layout clause(*this, SyntaxKind::inheritanceClause);
  clause.set(InheritanceClause::colon, consume());
  clause.set(InheritanceClause::inheritedTypes, parseCommaList(SyntaxKind::inheritedTypeList, TokenKind::leftBrace, [this] {
    Layout inherited(*this, SyntaxKind::inheritedType);
    inherited.set(InheritedType::type, parseType());
    if (at(TokenKind::comma)) inherited.set(InheritedType::trailingComma, consume());
    return inherited.finish();
  }));
  return clause.finish();
}

NodeId Parser::parseGenericParameterClause() {
  Layout clause(*this, SyntaxKind::genericParameterClause);
  clause.set(GenericParameterClause::leftAngle, consumeLeftAngle());
  auto base = static_cast<std::uint32_t>(scratch_.size());
  while (!atRightAngle() && !atEnd() && !atKw(Keyword::kwWhere)) {
    Layout parameter(*this, SyntaxKind::genericParameter);
    if (at(TokenKind::atSign)) parameter.set(GenericParameter::attributes, parseAttributeList());
    // "each T" declares a pack and "let N" a value parameter. The word counts as a specifier only
    // when a name follows it.
    if ((atKw(Keyword::kwEach) || atKw(Keyword::kwLet)) && peek().kind == TokenKind::identifier)
      parameter.set(GenericParameter::specifier, consume());
    if (!at(TokenKind::identifier)) {
      // Stray text before the name is skipped up to ">", "," or "{", so the next parameter or the
      // body is not swallowed.
      parameter.unexpected(skipUntil([this] { return atRightAngle() || at(TokenKind::comma) || at(TokenKind::leftBrace); }));
    }
    parameter.set(GenericParameter::name, expectIdentifier());
    if (at(TokenKind::colon)) {
      parameter.set(GenericParameter::colon, consume());
      parameter.set(GenericParameter::inheritedType, parseType());
    }
    bool comma = at(TokenKind::comma);
    if (comma) parameter.set(GenericParameter::trailingComma, consume());
    scratch_.push_back(Slot::of(parameter.finish()));
    // A parameter without a trailing comma ends the list.
    if (!comma) break;
  }
  clause.set(GenericParameterClause::parameters, finishList(SyntaxKind::genericParameterList, base));
  if (atKw(Keyword::kwWhere)) clause.set(GenericParameterClause::genericWhereClause, parseGenericWhereClause());
  clause.set(GenericParameterClause::rightAngle, expectRightAngle());
  return clause.finish();
}

NodeId Parser::parsePrimaryAssociatedTypeClause() {
  Layout clause(*this, SyntaxKind::primaryAssociatedTypeClause);
  clause.set(PrimaryAssociatedTypeClause::leftAngle, consumeLeftAngle());
  auto base = static_cast<std::uint32_t>(scratch_.size());
  while (at(TokenKind::identifier)) {
    Layout type(*this, SyntaxKind::primaryAssociatedType);
    type.set(PrimaryAssociatedType::name, consume());
    bool comma = at(TokenKind::comma);
    if (comma) type.set(PrimaryAssociatedType::trailingComma, consume());
    scratch_.push_back(Slot::of(type.finish()));
    if (!comma) break;
  }
  clause.set(PrimaryAssociatedTypeClause::primaryAssociatedTypes, finishList(SyntaxKind::primaryAssociatedTypeList, base));
  clause.set(PrimaryAssociatedTypeClause::rightAngle, expectRightAngle());
  return clause.finish();
}

NodeId Parser::parseGenericWhereClause() {
  Layout clause(*this, SyntaxKind::genericWhereClause);
  clause.set(GenericWhereClause::whereKeyword, consume());
  auto base = static_cast<std::uint32_t>(scratch_.size());
  // At least one requirement is always read, even after a bare where.
  while (true) {
    Layout requirement(*this, SyntaxKind::genericRequirement);
    NodeId left = parseType();
    // "==" lexed as a binary operator makes a same-type requirement; anything else is read as a
    // conformance with an expected ":".
    if (at(TokenKind::binaryOperator) && atText("==")) {
      Layout same(*this, SyntaxKind::sameTypeRequirement);
      same.set(SameTypeRequirement::leftType, left);
      same.set(SameTypeRequirement::equal, consume());
      same.set(SameTypeRequirement::rightType, parseType());
      requirement.set(GenericRequirement::requirement, same.finish());
    } else {
      Layout conformance(*this, SyntaxKind::conformanceRequirement);
      conformance.set(ConformanceRequirement::leftType, left);
      conformance.set(ConformanceRequirement::colon, expect(TokenKind::colon));
      conformance.set(ConformanceRequirement::rightType, parseType());
      requirement.set(GenericRequirement::requirement, conformance.finish());
    }
    bool comma = at(TokenKind::comma);
    if (comma) requirement.set(GenericRequirement::trailingComma, consume());
    scratch_.push_back(Slot::of(requirement.finish()));
    if (!comma) break;
  }
  clause.set(GenericWhereClause::requirements, finishList(SyntaxKind::genericRequirementList, base));
  return clause.finish();
}

NodeId Parser::parseTypeAliasDecl(NodeId attributes, NodeId modifiers) {
  Layout decl(*this, SyntaxKind::typeAliasDecl);
  decl.set(TypeAliasDecl::attributes, attributes);
  decl.set(TypeAliasDecl::modifiers, modifiers);
  decl.set(TypeAliasDecl::typealiasKeyword, consume());
  decl.set(TypeAliasDecl::name, expectIdentifier());
  if (atLeftAngle())
    decl.set(TypeAliasDecl::genericParameterClause, parseGenericParameterClause());
  // The "= Type" part is always built, with a missing "=" when absent.
  Layout initializer(*this, SyntaxKind::typeInitializerClause);
  initializer.set(TypeInitializerClause::equal, expect(TokenKind::equal));
  initializer.set(TypeInitializerClause::value, parseType());
  decl.set(TypeAliasDecl::initializer, initializer.finish());
  if (atKw(Keyword::kwWhere)) decl.set(TypeAliasDecl::genericWhereClause, parseGenericWhereClause());
  return decl.finish();
}

NodeId Parser::parseAssociatedTypeDecl(NodeId attributes, NodeId modifiers) {
  Layout decl(*this, SyntaxKind::associatedTypeDecl);
  decl.set(AssociatedTypeDecl::attributes, attributes);
  decl.set(AssociatedTypeDecl::modifiers, modifiers);
  decl.set(AssociatedTypeDecl::associatedtypeKeyword, consume());
  decl.set(AssociatedTypeDecl::name, expectIdentifier());
  if (at(TokenKind::colon)) decl.set(AssociatedTypeDecl::inheritanceClause, parseInheritanceClause());
  // Unlike typealias, the default type is optional and read only after "=".
  if (at(TokenKind::equal)) {
    Layout initializer(*this, SyntaxKind::typeInitializerClause);
    initializer.set(TypeInitializerClause::equal, consume());
    initializer.set(TypeInitializerClause::value, parseType());
    decl.set(AssociatedTypeDecl::initializer, initializer.finish());
  }
  if (atKw(Keyword::kwWhere)) decl.set(AssociatedTypeDecl::genericWhereClause, parseGenericWhereClause());
  return decl.finish();
}

NodeId Parser::parseEnumCaseDecl(NodeId attributes, NodeId modifiers) {
  Layout decl(*this, SyntaxKind::enumCaseDecl);
  decl.set(EnumCaseDecl::attributes, attributes);
  decl.set(EnumCaseDecl::modifiers, modifiers);
  decl.set(EnumCaseDecl::caseKeyword, consume());
  // Set when the first element has no name. Everything after it on that line then becomes
  // unexpected text.
  bool nameless = false;
  const auto parseElement = [this, &nameless](bool first) {
    Layout element(*this, SyntaxKind::enumCaseElement);
    // A reserved keyword is never a case's name, and the first name stands
    // on the `case` line: a `case` alone on its line (a stray line, most
    // likely) has no name rather than taking the next line's first word.
    if (!at(TokenKind::identifier) || (first && atLineStart())) {
      element.set(EnumCaseElement::name, missing(TokenKind::identifier));
      // A nameless first element stops here, with no parameters or raw value. A nameless later
      // element still reads them.
      if (first) {
        nameless = true;
        return element.finish();
      }
    } else {
      element.set(EnumCaseElement::name, consume());
    }
    if (at(TokenKind::leftParen)) {
      Layout clause(*this, SyntaxKind::enumCaseParameterClause);
      clause.set(EnumCaseParameterClause::leftParen, consume());
      clause.set(EnumCaseParameterClause::parameters,
                 parseCommaList(SyntaxKind::enumCaseParameterList, TokenKind::rightParen, [this] {
                   Layout parameter(*this, SyntaxKind::enumCaseParameter);
                   // A name is read only when ":" follows one or two names.
                   if (atNameLike() && peek().kind == TokenKind::colon) {
                     parameter.set(EnumCaseParameter::firstName, consume());
                     parameter.set(EnumCaseParameter::colon, consume());
                   } else if (atNameLike() && (peek().kind == TokenKind::identifier || peek().kind == TokenKind::keyword) &&
                              peek(2).kind == TokenKind::colon) {
                     parameter.set(EnumCaseParameter::firstName, consume());
                     parameter.set(EnumCaseParameter::secondName, consume());
                     parameter.set(EnumCaseParameter::colon, consume());
                   }
                   parameter.set(EnumCaseParameter::type, parseType());
                   if (at(TokenKind::equal)) parameter.set(EnumCaseParameter::defaultValue, parseInitializerClause());
                   if (at(TokenKind::comma)) parameter.set(EnumCaseParameter::trailingComma, consume());
                   return parameter.finish();
                 }));
      clause.set(EnumCaseParameterClause::rightParen, expect(TokenKind::rightParen));
      element.set(EnumCaseElement::parameterClause, clause.finish());
    }
    // A raw value, as in "case a = 1".
    if (at(TokenKind::equal)) element.set(EnumCaseElement::rawValue, parseInitializerClause());
    // A comma before a line that does not go on with a name is stray: the
    // list ends there, and the next line's declaration stays its own.
    if (at(TokenKind::comma) &&
        (peek().kind == TokenKind::identifier || (peek().flags & Token::lineStartFlag) == 0))
      element.set(EnumCaseElement::trailingComma, consume());
    return element.finish();
  };
  // The first element is read outside the list, so that one without a name
  // stays an element rather than making the list set the lines after it aside.
  const NodeId first = parseElement(true);
  decl.set(EnumCaseDecl::elements, parseCommaList(SyntaxKind::enumCaseElementList, TokenKind::endOfFile,
                                                  [&] { return parseElement(false); }, first));
  // A line that goes on without a name is a switch's case label out of
  // place ("case let .loaded(v):", "case (let a, let b):"): the rest of the
  // line is its stray text, so that no part of it becomes a declaration of
  // its own and the next line starts a new item.
  if (nameless) decl.unexpected(skipUntil([this] { return atLineStart(); }));
  return decl.finish();
}

NodeId Parser::parseOperatorDecl(NodeId attributes, NodeId modifiers) {
  Layout decl(*this, SyntaxKind::operatorDecl);
  // operatorDecl has no slots for attributes or modifiers. Any that were read are kept as
  // unexpected text in front.
  if (attributes || modifiers) {
    auto base = static_cast<std::uint32_t>(scratch_.size());
    if (attributes) scratch_.push_back(Slot::of(attributes));
    if (modifiers) scratch_.push_back(Slot::of(modifiers));
    decl.unexpected(unexpectedNode(base));
  }
  // Anything other than operator here is taken as the fixity word. From parseDecl that is prefix,
  // infix or postfix; from the operator case of the dispatch there is none.
  if (!atKw(Keyword::kwOperator)) decl.set(OperatorDecl::fixitySpecifier, consume());
  decl.set(OperatorDecl::operatorKeyword, expectKw(Keyword::kwOperator));
  switch (kind()) {
    case TokenKind::binaryOperator: case TokenKind::prefixOperator: case TokenKind::postfixOperator:
    case TokenKind::identifier: case TokenKind::exclamationMark: case TokenKind::prefixAmpersand:
    case TokenKind::infixQuestionMark: case TokenKind::postfixQuestionMark:
      decl.set(OperatorDecl::name, consume());
      break;
    default:
      decl.set(OperatorDecl::name, missing(TokenKind::binaryOperator));
  }
  if (at(TokenKind::colon)) {
    Layout group(*this, SyntaxKind::operatorPrecedenceAndTypes);
    group.set(OperatorPrecedenceAndTypes::colon, consume());
    group.set(OperatorPrecedenceAndTypes::precedenceGroup, expectIdentifier());
    // Designated types after the group are kept as raw tokens: commas and names up to a line
    // start.
    if (at(TokenKind::comma)) {
      auto base = static_cast<std::uint32_t>(scratch_.size());
      while (at(TokenKind::comma) || (at(TokenKind::identifier) && !atLineStart())) scratch_.push_back(Slot::of(consume()));
      group.set(OperatorPrecedenceAndTypes::designatedTypes, finishList(SyntaxKind::tokenList, base));
    }
    decl.set(OperatorDecl::operatorPrecedenceAndTypes, group.finish());
  }
  return decl.finish();
}

NodeId Parser::parsePrecedenceGroupDecl(NodeId attributes, NodeId modifiers) {
  Layout decl(*this, SyntaxKind::precedenceGroupDecl);
  decl.set(PrecedenceGroupDecl::attributes, attributes);
  decl.set(PrecedenceGroupDecl::modifiers, modifiers);
  decl.set(PrecedenceGroupDecl::precedencegroupKeyword, consume());
  decl.set(PrecedenceGroupDecl::name, expectIdentifier());
  decl.set(PrecedenceGroupDecl::leftBrace, expect(TokenKind::leftBrace));
  auto base = static_cast<std::uint32_t>(scratch_.size());
  while (!at(TokenKind::rightBrace) && !atEnd() && !atClosingBracket()) scratch_.push_back(Slot::of(consume()));
  decl.set(PrecedenceGroupDecl::groupAttributes, finishList(SyntaxKind::tokenList, base));
  decl.set(PrecedenceGroupDecl::rightBrace, expect(TokenKind::rightBrace));
  return decl.finish();
}

NodeId Parser::parseMacroDecl(NodeId attributes, NodeId modifiers) {
  Layout decl(*this, SyntaxKind::macroDecl);
  decl.set(MacroDecl::attributes, attributes);
  decl.set(MacroDecl::modifiers, modifiers);
  decl.set(MacroDecl::macroKeyword, consume());
  decl.set(MacroDecl::name, expectIdentifier());
  if (atLeftAngle())
    decl.set(MacroDecl::genericParameterClause, parseGenericParameterClause());
  // true: no effect specifiers. A definition such as "= #externalMacro(…)" is read as an
  // initializer clause.
  decl.set(MacroDecl::signature, parseFunctionSignature(true));
  if (at(TokenKind::equal)) decl.set(MacroDecl::definition, parseInitializerClause());
  if (atKw(Keyword::kwWhere)) decl.set(MacroDecl::genericWhereClause, parseGenericWhereClause());
  return decl.finish();
}

NodeId Parser::parseImportDecl(NodeId attributes, NodeId modifiers) {
  Layout decl(*this, SyntaxKind::importDecl);
  decl.set(ImportDecl::attributes, attributes);
  decl.set(ImportDecl::modifiers, modifiers);
  decl.set(ImportDecl::importKeyword, consume());
  Keyword k = keywordAt(tok());
  // An import kind counts only when it is lexed as a keyword, as in "import struct Module.Type".
  if ((k == Keyword::kwStruct || k == Keyword::kwClass || k == Keyword::kwEnum || k == Keyword::kwProtocol ||
       k == Keyword::kwVar || k == Keyword::kwLet || k == Keyword::kwFunc || k == Keyword::kwTypealias) &&
      tok().kind == TokenKind::keyword)
    decl.set(ImportDecl::importKindSpecifier, consume());
  auto base = static_cast<std::uint32_t>(scratch_.size());
  while (true) {
    Layout component(*this, SyntaxKind::importPathComponent);
    // Path components may be operator names, as in "import func Module.+". At least one component
    // is always recorded, with a missing name when none stands there.
    bool name = atNameLike() || at(TokenKind::binaryOperator) || at(TokenKind::prefixOperator) || at(TokenKind::postfixOperator);
    component.set(ImportPathComponent::name, name ? consume() : missing(TokenKind::identifier));
    bool period = at(TokenKind::period);
    if (period) component.set(ImportPathComponent::trailingPeriod, consume());
    scratch_.push_back(Slot::of(component.finish()));
    if (!period) break;
  }
  decl.set(ImportDecl::path, finishList(SyntaxKind::importPathComponentList, base));
  return decl.finish();
}

NodeId Parser::parseMacroExpansion(SyntaxKind kind, NodeId attributes, NodeId modifiers) {
  // macroExpansionDecl and macroExpansionExpr: the declaration form has
  // attributes and modifiers in front, the rest is shared.
  Layout node(*this, kind);
  // The declaration form has two extra leading slots, attributes and modifiers. The shared slots
  // are the expression's indices shifted by 2.
  unsigned shift = kind == SyntaxKind::macroExpansionDecl ? 2 : 0;
  if (shift) {
    node.set(MacroExpansionDecl::attributes, attributes);
    node.set(MacroExpansionDecl::modifiers, modifiers);
  }
  node.set(shift + MacroExpansionExpr::pound, consume());
  // The macro's name counts only when glued to the "#".
  node.set(shift + MacroExpansionExpr::macroName, atNameLike() && glued(pos_) ? consume() : missing(TokenKind::identifier));
  // Generic arguments are tried on a saved state. They are kept only when parsing them raised no
  // new error; otherwise the state is restored so the "<" can be read another way.
  if (atLeftAngle() && glued(pos_) && genericClauseMayClose()) {
    State state = save();
    NodeId generics = parseGenericArgumentClause();
    if (errors_ == state.errors) node.set(shift + MacroExpansionExpr::genericArgumentClause, generics);
    else restore(state);
  }
  if (at(TokenKind::leftParen) && glued(pos_)) {
    node.set(shift + MacroExpansionExpr::leftParen, consume());
    node.set(shift + MacroExpansionExpr::arguments, parseLabeledExprList(TokenKind::rightParen));
    node.set(shift + MacroExpansionExpr::rightParen, expect(TokenKind::rightParen));
  } else {
    // Without a glued "(", an empty argument list is made from a base at the current top of
    // scratch_, with nothing pushed.
    node.set(shift + MacroExpansionExpr::arguments,
             finishList(SyntaxKind::labeledExprList, static_cast<std::uint32_t>(scratch_.size())));
  }
  // A trailing closure, and any further ones, are read only where trailingClosureAllowed permits.
  if (at(TokenKind::leftBrace) && trailingClosureAllowed()) {
    node.set(shift + MacroExpansionExpr::trailingClosure, parseClosureExpr());
    node.set(shift + MacroExpansionExpr::additionalTrailingClosures, parseAdditionalTrailingClosures());
  }
  return node.finish();
}

NodeId Parser::parsePoundSourceLocation() {
  Layout decl(*this, SyntaxKind::poundSourceLocation);
  decl.set(PoundSourceLocation::poundSourceLocation, consume());
  decl.set(PoundSourceLocation::leftParen, expect(TokenKind::leftParen));
  auto base = static_cast<std::uint32_t>(scratch_.size());
  while (!at(TokenKind::rightParen) && !atEnd() && !atClosingBracket() && !atLineStart()) scratch_.push_back(Slot::of(consume()));
  decl.set(PoundSourceLocation::arguments, finishList(SyntaxKind::tokenList, base));
  decl.set(PoundSourceLocation::rightParen, expect(TokenKind::rightParen));
  return decl.finish();
}

NodeId Parser::parseUsingDecl() {
  Layout decl(*this, SyntaxKind::usingDecl);
  decl.set(UsingDecl::usingKeyword, consume());
  // The specifier is either an attribute ("using @MainActor") or an expected name.
  if (at(TokenKind::atSign)) decl.set(UsingDecl::specifier, parseAttribute());
  else decl.set(UsingDecl::specifier, expectIdentifier());
  return decl.finish();
}

}  // namespace tovrane::swift
