#include "tests/support/KeptDeclarations.hpp"

#include <cctype>
#include <map>
#include <set>
#include <type_traits>
#include <utility>

#include "core/backend/KotlinNames.hpp"
#include "core/support/Regex.hpp"
#include "core/swift/SwiftSyntax.hpp"

namespace tovrane::testsupport {
namespace {

namespace sx = swift;

// One declaration of the Swift: its name and the Kotlin names it may have.
// owner: the path of the type or extension that declares it as a member;
// inProtocol, inExtension: where it is declared; isProtocol: it is one.
struct SwiftDeclaration {
  std::string name;
  std::vector<std::string> kotlin;
  std::string owner{};
  bool inProtocol = false;
  bool inExtension = false;
  bool isProtocol = false;
};

// Where the members being read are declared.
enum class Block { file, type, protocol, extension };

// The declarations of one Swift file: types, members and cases, by name,
// each as often as it is declared. Bodies, initial values and closures are
// not entered: their locals are no declarations of the type. Previews are
// left out on purpose, and type aliases are written as what they name.
class SwiftDeclarations : public sx::SyntaxVisitor {
 public:
  explicit SwiftDeclarations(std::vector<SwiftDeclaration>& found, std::string path = {}, Block block = Block::file)
      : found_(found), path_(std::move(path)), block_(block) {}

 protected:
  void visitStructDecl(const sx::SyntaxTree& tree, sx::NodeId decl) override { type<sx::StructDecl>(tree, decl); }
  void visitClassDecl(const sx::SyntaxTree& tree, sx::NodeId decl) override { type<sx::ClassDecl>(tree, decl); }
  void visitActorDecl(const sx::SyntaxTree& tree, sx::NodeId decl) override { type<sx::ActorDecl>(tree, decl); }
  void visitEnumDecl(const sx::SyntaxTree& tree, sx::NodeId decl) override { type<sx::EnumDecl>(tree, decl); }
  void visitProtocolDecl(const sx::SyntaxTree& tree, sx::NodeId decl) override { type<sx::ProtocolDecl>(tree, decl); }
  void visitExtensionDecl(const sx::SyntaxTree& tree, sx::NodeId decl) override {
    members(tree, tree.node(decl, sx::ExtensionDecl::memberBlock),
            std::string(tree.src(tree.node(decl, sx::ExtensionDecl::extendedType))), Block::extension);
  }
  void visitEnumCaseElement(const sx::SyntaxTree& tree, sx::NodeId element) override {
    member(std::string(tree.tokenText(element, sx::EnumCaseElement::name)));
  }
  void visitFunctionDecl(const sx::SyntaxTree& tree, sx::NodeId decl) override {
    member(std::string(tree.tokenText(decl, sx::FunctionDecl::name)));
  }
  // An initializer is a constructor, a companion's invoke, or a factory
  // named like the type; a subscript's getter is the indexing operator; a
  // deinitializer has no Kotlin form, only a counted place.
  void visitInitializerDecl(const sx::SyntaxTree&, sx::NodeId) override {
    add("init", {"constructor", "invoke", kwPath(lastPiece(path_))});
  }
  void visitSubscriptDecl(const sx::SyntaxTree&, sx::NodeId) override { add("subscript", {"get"}); }
  void visitDeinitializerDecl(const sx::SyntaxTree&, sx::NodeId) override { add("deinit", {}); }
  void visitVariableDecl(const sx::SyntaxTree& tree, sx::NodeId decl) override {
    for (sx::NodeId binding : tree.elements(tree.node(decl, sx::VariableDecl::bindings))) {
      const sx::NodeId pattern = tree.node(binding, sx::PatternBinding::pattern);
      if (tree.is(pattern, sx::SyntaxKind::identifierPattern)) {
        member(std::string(tree.tokenText(pattern, sx::IdentifierPattern::identifier)));
      }
    }
    skipChildren();
  }
  void visitTypeAliasDecl(const sx::SyntaxTree&, sx::NodeId) override { skipChildren(); }
  void visitMacroExpansionDecl(const sx::SyntaxTree&, sx::NodeId) override { skipChildren(); }
  void visitClosureExpr(const sx::SyntaxTree&, sx::NodeId) override { skipChildren(); }
  void visitCodeBlock(const sx::SyntaxTree&, sx::NodeId) override { skipChildren(); }

 private:
  std::vector<SwiftDeclaration>& found_;
  // The path of the type whose members are being read; empty at file level.
  std::string path_;
  Block block_;

  static std::string lastPiece(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
  }
  void add(std::string name, std::vector<std::string> kotlin, bool isProtocol = false) {
    found_.push_back({.name = std::move(name),
                      .kotlin = std::move(kotlin),
                      .owner = path_,
                      .inProtocol = block_ == Block::protocol,
                      .inExtension = block_ == Block::extension,
                      .isProtocol = isProtocol});
    skipChildren();
  }
  // A member keeps its name, or the one an enum class gives a member named
  // like one of Kotlin's Enum; an environment value is a composition local.
  void member(std::string name) {
    const std::string bare(withoutBackquotes(name));
    std::vector<std::string> kotlin = {kw(name), kw(bare + "_")};
    if (block_ == Block::extension && path_ == "EnvironmentValues" && !bare.empty()) {
      kotlin.push_back(kw("Local" + std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(bare[0])))) +
                          bare.substr(1)));
    }
    add(std::move(name), std::move(kotlin));
  }
  // A type is written under its path in the module, or under its own name
  // where it is declared in an extension of a foreign type.
  template <class Slots>
  void type(const sx::SyntaxTree& tree, sx::NodeId decl) {
    const sx::NodeId inheritance = tree.node(decl, Slots::inheritanceClause);
    if (inheritance && tree.src(inheritance).find("PreviewProvider") != std::string_view::npos) {
      skipChildren();
      return;
    }
    const std::string name(tree.tokenText(decl, Slots::name));
    const std::string path = path_.empty() ? name : path_ + "." + name;
    const bool isProtocol = std::is_same_v<Slots, sx::ProtocolDecl>;
    add(name, {kwNested(path), kw(name)}, isProtocol);
    members(tree, tree.node(decl, Slots::memberBlock), path, isProtocol ? Block::protocol : Block::type);
  }
  void members(const sx::SyntaxTree& tree, sx::NodeId block, std::string path, Block kind) {
    SwiftDeclarations inner(found_, std::move(path), kind);
    if (block) inner.walk(tree, block);
    skipChildren();
  }
};

using Counts = std::map<std::string, int, std::less<>>;

// The names the Kotlin declares, and the words of its counted places.
struct KotlinSide {
  Counts declared;
  Counts counted;
};

KotlinSide kotlinNames(const std::string& kotlin) {
  static const std::string name = R"((`[^`]+`|[\p{L}_][\p{L}\p{N}_]*))";
  static const Regex declarations[] = {
      Regex(R"(\b(?:class|interface|object|typealias)\s+)" + name),
      // Type parameters may nest one level («<T : Comparable<T>>»).
      Regex(R"(\bfun\s+(?:<(?:[^<>]|<[^<>]*>)*>\s*)?(?:[\p{L}\p{N}_.`]+(?:<(?:[^<>]|<[^<>]*>)*>)?\.)?)" + name +
            R"(\s*\()"),
      Regex(R"(\b(?:val|var)\s+(?:[\p{L}\p{N}_.`]+\.)?)" + name),
      // Parameters: of constructors and composables, one a line or after "(" or ",".
      Regex(R"((?:^|[(,])\s*)" + name + R"(\s*:)"),
      // Enum entries, one a line.
      Regex(R"(^\s*)" + name + R"((?:\(.*\))?\s*[,;]\s*$)"),
      Regex(R"(\b(constructor)\s*\()"),
  };
  static const Regex word(R"([\p{L}_][\p{L}\p{N}_]*)");
  static const Regex placeholder(R"((?:TODO\("tovrane:|Unsupported\(")[^"]*)");
  KotlinSide result;
  bool quoting = false;
  std::string_view rest = kotlin;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const std::size_t start = line.find_first_not_of(' ');
    const std::string_view text = start == std::string_view::npos ? std::string_view() : line.substr(start);
    const bool note = text.starts_with("// tovrane: nicht \xC3\xBC" "bersetzt");
    quoting = note || (quoting && text.starts_with("//"));
    if (quoting || text.find("/* tovrane: nicht") != std::string_view::npos) {
      for (const RegexMatch& match : word.allMatches(line)) result.counted[std::string(match.group(0))] += 1;
      if (quoting) continue;
    }
    for (const RegexMatch& match : placeholder.allMatches(line)) {
      for (const RegexMatch& inner : word.allMatches(match.group(0))) result.counted[std::string(inner.group(0))] += 1;
    }
    if (text.starts_with("//")) continue;
    for (const Regex& declaration : declarations) {
      for (const RegexMatch& match : declaration.allMatches(line)) result.declared[std::string(match.group(1))] += 1;
    }
  }
  return result;
}

}  // namespace

std::vector<std::string> lostDeclarations(const std::vector<std::string>& swiftSources, const std::string& kotlin) {
  std::vector<SwiftDeclaration> declarations;
  for (const std::string& source : swiftSources) {
    const sx::SyntaxTree tree = sx::parse(source);
    SwiftDeclarations(declarations).walk(tree, tree.root());
  }
  // A default that a protocol's extension gives one of its requirements is
  // written as that requirement's body: one declaration for both.
  std::set<std::pair<std::string, std::string>> requirements;
  std::set<std::string> protocols;
  for (const SwiftDeclaration& declaration : declarations) {
    if (declaration.inProtocol) requirements.emplace(declaration.owner, declaration.name);
    if (declaration.isProtocol) protocols.insert(declaration.owner.empty() ? declaration.name : declaration.owner + "." + declaration.name);
  }
  std::erase_if(declarations, [&](const SwiftDeclaration& declaration) {
    return declaration.inExtension && protocols.contains(declaration.owner) &&
           requirements.contains({declaration.owner, declaration.name});
  });
  // Declarations of one name with the same Kotlin names, and how often.
  std::map<std::pair<std::string, std::vector<std::string>>, int> swift;
  for (SwiftDeclaration& declaration : declarations) swift[{declaration.name, declaration.kotlin}] += 1;
  const KotlinSide found = kotlinNames(kotlin);
  std::vector<std::string> lost;
  for (const auto& [declaration, times] : swift) {
    const auto& [name, spellings] = declaration;
    // A Kotlin declaration serves each Swift declaration of that name once.
    int kept = 0;
    for (const std::string& spelling : std::set<std::string>(spellings.begin(), spellings.end())) {
      if (const auto declared = found.declared.find(spelling); declared != found.declared.end()) kept += declared->second;
    }
    if (const auto counted = found.counted.find(withoutBackquotes(name)); counted != found.counted.end()) {
      kept += counted->second;
    }
    if (kept < times) {
      lost.push_back("'" + name + "' is declared " + std::to_string(times) + " times in the Swift, found " +
                     std::to_string(kept) + " times in the Kotlin and its counted places");
    }
  }
  return lost;
}

}  // namespace tovrane::testsupport
