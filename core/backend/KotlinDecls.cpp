// The spine of the Kotlin backend: the file template, the dispatch of
// declarations and types to their emitters, hoisting of nested and local
// types to file level, extensions of types the module does not declare, and
// the comment block of an unsupported declaration.
#include <algorithm>
#include <span>
#include <utility>

#include "core/backend/KotlinBackend.hpp"
#include "core/ir/IRPieces.hpp"
#include "core/backend/RuntimeGlobals.hpp"
#include "core/support/Text.hpp"

namespace tovrane {
namespace {

// Warnings the generated code would otherwise raise by design (unused
// parameters of translated signatures, Swift naming, casts the translation
// writes defensively).
constexpr std::string_view suppressedWarnings[] = {
    "UNUSED_VARIABLE", "UNUSED_PARAMETER", "UNREACHABLE_CODE", "NAME_SHADOWING", "UNCHECKED_CAST",
    "RedundantExplicitType", "FunctionName", "LocalVariableName", "PropertyName", "ClassName",
    "EnumEntryName", "unused", "UNUSED_EXPRESSION", "USELESS_CAST", "SENSELESS_COMPARISON",
    "UNNECESSARY_SAFE_CALL", "UNNECESSARY_NOT_NULL_ASSERTION"};
static_assert(std::size(suppressedWarnings) == 17);

// Nested types more than this many levels below a file's declarations are
// not written.
constexpr int maxHoistingPasses = 20;
// Lines of an unsupported declaration's source quoted in its comment block.
constexpr std::size_t maxQuotedLines = 30;

std::string fileHeader(const std::string& path, const std::string& packageName) {
  std::string suppress = "@file:Suppress(";
  for (std::size_t i = 0; i < std::size(suppressedWarnings); ++i) {
    if (i > 0) suppress += ", ";
    suppress += '"';
    suppress += suppressedWarnings[i];
    suppress += '"';
  }
  suppress += ")";
  // A line break in a folder or file name would end the comment; it shows
  // as in the report.
  std::string header = "// Automatisch aus ";
  header += commentText(text::printable(path));
  header += " erzeugt von tovrane.\n";
  header += suppress;
  header += "\n\npackage ";
  header += packageName;
  header += "\n\nimport androidx.compose.runtime.*\nimport tovrane.runtime.*\n";
  return header;
}

// The names a file declares, in order: types with their members, parameters
// and cases, top-level functions and variables, aliases, and the locals of
// every body. (Closure parameters are left out; they live in expressions.)
class DeclaredNames {
 public:
  std::vector<std::string_view> names;

  void decl(const IRDecl& decl) {
    if (const auto* type = decl.as<IRDecl::type>()) this->type(*type->decl);
    if (const auto* function = decl.as<IRDecl::function>()) this->function(*function->decl);
    if (const auto* variable = decl.as<IRDecl::variable>()) property(*variable->property);
    if (const auto* alias = decl.as<IRDecl::typeAlias>()) names.push_back(alias->name);
  }

 private:
  void type(const IRTypeDecl& decl) {
    if (decl.kind != IRTypeKind::extension) names.push_back(decl.name);
    for (const IRProperty& member : decl.properties) property(member);
    for (const IRFunction& member : decl.functions) function(member);
    for (const IREnumCase& enumCase : decl.cases) {
      names.push_back(enumCase.name);
      for (const IRParam& value : enumCase.associated) names.push_back(value.name);
    }
    for (const IRTypeDecl& nested : decl.nested) type(nested);
    for (const auto& [alias, aliased] : decl.typealiases) names.push_back(alias);
  }
  void function(const IRFunction& function) {
    // An operator function is written under a name of its own or quoted
    // with a note of its own: its Swift name is never a Kotlin name.
    if (!function.isInit && !isOperatorName(function.name)) names.push_back(function.name);
    for (const IRParam& param : function.params) {
      if (param.label) names.push_back(*param.label);
      names.push_back(param.name);
    }
    if (function.body) stmts(*function.body);
  }
  void property(const IRProperty& property) {
    names.push_back(property.name);
    if (property.getter) stmts(*property.getter);
    if (property.setter) stmts(*property.setter);
    for (const auto* observer : {&property.willSet, &property.didSet}) {
      if (!*observer) continue;
      names.push_back((*observer)->param);
      stmts((*observer)->body);
    }
  }
  void conds(const std::vector<IRCondition>& conds) {
    for (const IRCondition& cond : conds)
      if (const auto* binding = cond.as<IRCondition::optionalBinding>()) names.push_back(binding->name);
  }
  void stmts(const std::vector<IRStmt>& body) {
    for (const IRStmt& stmt : body) {
      if (const auto* s = stmt.as<IRStmt::local>()) names.push_back(s->name);
      if (const auto* s = stmt.as<IRStmt::destructure>()) names.insert(names.end(), s->names.begin(), s->names.end());
      if (const auto* s = stmt.as<IRStmt::ifStmt>()) {
        conds(s->conds);
        stmts(s->then);
        if (s->els) stmts(*s->els);
      }
      if (const auto* s = stmt.as<IRStmt::guardStmt>()) {
        conds(s->conds);
        stmts(s->els);
      }
      if (const auto* s = stmt.as<IRStmt::forIn>()) stmts(s->body);
      if (const auto* s = stmt.as<IRStmt::whileLoop>()) {
        conds(s->conds);
        stmts(s->body);
      }
      if (const auto* s = stmt.as<IRStmt::repeatWhile>()) stmts(s->body);
      if (const auto* s = stmt.as<IRStmt::switchStmt>())
        for (const IRSwitchCase& c : s->cases) stmts(c.body);
      if (const auto* s = stmt.as<IRStmt::doCatch>()) {
        stmts(s->body);
        if (s->catchBody) stmts(*s->catchBody);
        if (s->clauses)
          for (const IRSwitchCase& c : *s->clauses) stmts(c.body);
      }
      if (const auto* s = stmt.as<IRStmt::defer_>()) stmts(s->body);
      if (const auto* s = stmt.as<IRStmt::localFunc>()) function(*s->function);
      if (const auto* s = stmt.as<IRStmt::localType>()) type(*s->decl);
    }
  }
};

}  // namespace

void KotlinEmitter::warnReplacedNames(const IRFile& file) {
  DeclaredNames declared;
  for (const IRDecl& decl : file.decls) declared.decl(decl);
  NameSet warned;
  for (const std::string_view name : declared.names) {
    if (kotlinNameForm(name) != KotlinNameForm::replaced || !warned.insert(std::string(name)).second) continue;
    warn(name, "Der Name ist in Kotlin nicht m\xC3\xB6glich und hei\xC3\x9Ft dort " + kw(name));
  }
}

HeldText KotlinEmitter::emitHeldFile(const IRFile& file) {
  currentFile = file.path;
  hoisted.clear();
  // Whatever way the file ends, its blocks and the IR kept for it go with it.
  struct FileEnd {
    KotlinEmitter& emitter;
    ~FileEnd() {
      emitter.holdsBlocks_ = false;
      emitter.blocks_.clear();
      emitter.keptFunctions_.clear();
    }
  } end{*this};
  holdsBlocks_ = true;
  warnReplacedNames(file);
  Writer writer(&writtenBytes);
  for (const IRDecl& decl : file.decls) {
    if (stop.stop_requested()) break;
    emitDecl(decl, writer);
    writer.line("");
  }
  for (int pass = 0; pass < maxHoistingPasses && !hoisted.empty(); ++pass) {
    const std::vector<HoistedType> types = std::exchange(hoisted, {});
    for (const HoistedType& type : types) {
      if (stop.stop_requested()) break;
      emitType(*type.decl, writer, type.path);
      writer.line("");
    }
  }
  if (writer.empty()) writer.line("");
  writer.shrink();
  return HeldText{fileHeader(file.path, packageName), std::move(writer), std::exchange(blocks_, {})};
}

void KotlinEmitter::emitDecl(const IRDecl& decl, Writer& writer) {
  const WarningList::Stretch stretch(warnings);
  if (const auto* type = decl.as<IRDecl::type>()) {
    emitType(*type->decl, writer);
  } else if (const auto* function = decl.as<IRDecl::function>()) {
    // Top-level members belong to no type: a fresh scope keeps the last
    // written type's members and state fields out of them.
    scope = EmitScope();
    scope.viewMembers = symbols.fileViewFunctions;
    emitFunction(*function->decl, writer, std::nullopt, false, "");
  } else if (const auto* variable = decl.as<IRDecl::variable>()) {
    scope = EmitScope();
    scope.viewMembers = symbols.fileViewFunctions;
    emitProperty(*variable->property, writer, {});
  } else if (const auto* alias = decl.as<IRDecl::typeAlias>()) {
    writer.line("typealias " + kw(alias->name) + " = " + kt(*alias->aliased));
  } else if (const auto* unsupported = decl.as<IRDecl::unsupported>()) {
    emitUnsupportedDecl(*unsupported, writer);
  }
}

void KotlinEmitter::emitType(const IRTypeDecl& decl, Writer& writer, std::string_view path) {
  warnings.endRun();
  if (std::find(decl.inherits.begin(), decl.inherits.end(), "PreviewProvider") != decl.inherits.end()) {
    // A preview has no place on Android, but Swift in it that could not be
    // translated is still to translate: it would be, were the preview kept.
    noteLeftOut(decl.name.empty() ? "Vorschau" : "Vorschau " + decl.name, untranslatedPieces(decl), writer);
    return;
  }
  const std::string own(path.empty() ? std::string_view(decl.name) : path);
  // Types the module symbols do not know under the parent's path (declared
  // in an extension of a foreign type, or inside a local type) keep their
  // own name, as their uses do.
  for (const IRTypeDecl& nested : decl.nested) {
    std::string path = own + "." + nested.name;
    const bool known = decl.kind != IRTypeKind::extension && symbols.isTypePath(path);
    hoisted.push_back(HoistedType{&nested, known ? std::move(path) : nested.name});
  }
  // A property wrapper of the module's own or of a library's may clamp,
  // log, save or fetch what is stored; the Kotlin stores the value plainly.
  for (const IRProperty& property : decl.properties) {
    std::vector<std::string> attributes = property.otherAttributes;
    if (property.wrapper) attributes.insert(attributes.begin(), *property.wrapper);
    std::optional<std::string> wrapper = ownAttributeType(attributes, "propertyWrapper");
    for (const std::string& attribute : attributes) {
      if (wrapper) break;
      if (text::isUppercase(attribute) && !knownPropertyAttributes().contains(attribute) &&
          !symbols.types.contains(attribute)) {
        wrapper = attribute;
      }
    }
    if (!wrapper) continue;
    const std::string what = "@" + *wrapper + " " + own + "." + property.name;
    unsupportedCount += 1;
    warn(what, "Property-Wrapper hat in Kotlin keine Entsprechung: " + what);
    writer.line(untranslatedNote(what, 1));
  }
  if (symbols.views.contains(own) || symbols.apps.contains(own)) {
    emitViewType(decl, writer, own);
    return;
  }
  // Outside a view a stored preference is a plain property: the wrapper's
  // key is left out, and untranslated Swift in it is noted.
  for (const IRProperty& property : decl.properties) {
    if (!property.wrapperArgs) continue;
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "@" + a temporary.
    std::string what = "@";
    what += property.wrapper.value_or("");
    what += " " + own + "." + property.name;
    noteLeftOut(what, untranslatedPieces(*property.wrapperArgs), writer);
  }
  if (decl.kind == IRTypeKind::extension && emitSwiftUIExtension(decl, writer)) return;
  switch (decl.kind) {
    case IRTypeKind::struct_: emitStructOrClass(decl, writer, true, own); break;
    case IRTypeKind::class_:
    case IRTypeKind::actor: emitStructOrClass(decl, writer, false, own); break;
    case IRTypeKind::enum_: emitEnum(decl, writer, own); break;
    case IRTypeKind::protocol: emitProtocol(decl, writer, own); break;
    case IRTypeKind::extension: emitExtension(decl, writer); break;
  }
}

namespace {

// Kotlin's own types whose companion object takes the static members an
// extension adds («String.Companion»); the runtime's are read from its
// sources (runtimeStaticReceivers).
constexpr std::string_view kotlinCompanionTypes[] = {"String", "Int",  "Long",  "Double", "Float",
                                                    "Boolean", "Char", "Short", "Byte"};

// Whether some path of the statements returns: an initializer that does may
// fail («init?»), which a factory of the extended type cannot express.
bool returnsSomewhere(const std::vector<IRStmt>& stmts) {
  for (const IRStmt& stmt : stmts) {
    if (stmt.is<IRStmt::ret>()) return true;
    if (const auto* s = stmt.as<IRStmt::ifStmt>(); s && (returnsSomewhere(s->then) || (s->els && returnsSomewhere(*s->els))))
      return true;
    if (const auto* s = stmt.as<IRStmt::guardStmt>(); s && returnsSomewhere(s->els)) return true;
    if (const auto* s = stmt.as<IRStmt::switchStmt>()) {
      for (const IRSwitchCase& c : s->cases)
        if (returnsSomewhere(c.body)) return true;
    }
    if (const auto* s = stmt.as<IRStmt::forIn>(); s && returnsSomewhere(s->body)) return true;
    if (const auto* s = stmt.as<IRStmt::whileLoop>(); s && returnsSomewhere(s->body)) return true;
    if (const auto* s = stmt.as<IRStmt::doCatch>(); s && (returnsSomewhere(s->body) || (s->catchBody && returnsSomewhere(*s->catchBody))))
      return true;
    if (const auto* s = stmt.as<IRStmt::doCatch>(); s && s->clauses) {
      for (const IRSwitchCase& c : *s->clauses)
        if (returnsSomewhere(c.body)) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> KotlinEmitter::staticReceiver(const std::string& swiftType,
                                                         const std::string& kotlinType) const {
  // Uses name the type as Swift does («Date.tomorrow»), which finds a
  // runtime object of that name before the Kotlin type it stands for.
  const auto& runtime = runtimeStaticReceivers();
  if (const auto found = runtime.find(swiftType); found != runtime.end()) return found->second;
  if (std::find(std::begin(kotlinCompanionTypes), std::end(kotlinCompanionTypes), kotlinType) !=
      std::end(kotlinCompanionTypes)) {
    return kotlinType + ".Companion";
  }
  // The runtime's Color names Compose's, whose companion Kotlin finds only
  // by the class's own name.
  if (kotlinType == "Color") return "androidx.compose.ui.graphics.Color.Companion";
  if (const auto found = runtime.find(kotlinType); found != runtime.end()) return found->second;
  return std::nullopt;
}

std::optional<std::string> KotlinEmitter::ownAttributeType(const std::vector<std::string>& attributes,
                                                           std::string_view kind) const {
  for (const std::string& attribute : attributes) {
    const auto found = symbols.types.find(attribute);
    if (found == symbols.types.end()) continue;
    const std::vector<std::string>& own = found->second->attributes;
    if (std::find(own.begin(), own.end(), kind) != own.end()) return attribute;
  }
  return std::nullopt;
}

void KotlinEmitter::leaveOutMember(const std::string& what, std::uint32_t pieces, Writer& writer) {
  const std::uint32_t places = placesWith(pieces);
  unsupportedCount += static_cast<int>(places);
  warn(what, "Nicht \xC3\xBC" "bersetzte Deklaration in einer Erweiterung: " + what);
  writer.line(untranslatedNote(what, places));
}

void KotlinEmitter::emitExtension(const IRTypeDecl& decl, Writer& writer) {
  // The extended type is not the module's, so there is no type scope to
  // inherit; start clean as for top-level members.
  scope = EmitScope();
  scope.extendedType = decl.name;
  // «extension Array where Element == Item» extends [Item] alone. Sequence
  // and Collection are Kotlin's Iterable, of an element type each member
  // takes as its own type parameter.
  const std::optional<IRType> bound = types.extensionSelf(decl);
  const bool iterable = !bound && (decl.name == "Sequence" || decl.name == "Collection");
  if (iterable) {
    scope.receiverParam = "Element";
    scope.typeParams.insert("Element");
  }
  const std::string receiver = bound ? kt(*bound) : iterable ? "Iterable<Element>" : typeName(decl.name);
  // Static members go where Kotlin looks them up through the type's name:
  // its companion object, or the object it is.
  const std::optional<std::string> statics = staticReceiver(decl.name, receiver);
  for (const IRFunction& function : decl.functions) {
    if (function.isInit) {
      emitExtensionInit(decl, function, writer);
    } else if (function.isStatic && !statics) {
      leaveOutMember("static func " + decl.name + "." + function.name, untranslatedPieces(function), writer);
    } else {
      emitFunction(function, writer, function.isStatic ? *statics : receiver, false, "");
    }
  }
  for (const IRProperty& property : decl.properties) {
    // Swift extensions hold no stored instance properties.
    const bool stored = !property.getter;
    if ((property.isStatic && !statics) || (stored && !property.isStatic) ||
        (stored && !property.initializer && !defaultValue(property.type))) {
      leaveOutMember(std::string(property.isStatic ? "static " : "") + (property.isLet ? "let " : "var ") +
                         decl.name + "." + property.name,
                     untranslatedPieces(property), writer);
      continue;
    }
    const std::string owner = property.isStatic ? *statics : receiver;
    const std::string type = kt(property.type);
    std::string head = std::string(property.setter || (stored && !property.isLet) ? "var" : "val") + " " + owner +
                       "." + kw(property.name);
    if (stored) {
      // A static stored property lives once, made when first read (a let)
      // or held as Compose state (a var), as Swift's lives once per type.
      const std::string value = property.initializer
                                    ? (type.empty() ? expr(*property.initializer) : coerced(*property.initializer, property.type))
                                    : *defaultValue(property.type);
      const std::string annotation = type.empty() ? "" : ": " + type;
      writer.line(head + annotation +
                  (property.isLet ? " by lazy { " + value + " }"
                                  : " by mutableStateOf(" + value + ", neverEqualPolicy())"));
      continue;
    }
    scope.push();
    writer.line(head + ": " + (type.empty() ? "Any" : type));
    writer.level += 1;
    emitGetter(*property.getter, writer, property.type);
    emitSetter(property, writer);
    writer.level -= 1;
    scope.pop();
  }
}

bool KotlinEmitter::writesExtensionInit(std::string_view type, const IRFunction& initializer) const {
  // An initializer of a type the module does not declare becomes a factory
  // function named like the type, so that its calls read as they do in
  // Swift. It can only hand over what another initializer makes: its body
  // must end by delegating («self.init(…)») and never return early.
  const std::string name = typeName(type);
  const bool plainName = name.find('.') == std::string::npos && name.find('<') == std::string::npos;
  const bool delegates = initializer.body && !initializer.body->empty() && selfInitCall(initializer.body->back());
  return delegates && plainName && !returnsSomewhere(*initializer.body) && !initializer.isAsync;
}

void KotlinEmitter::emitExtensionInit(const IRTypeDecl& decl, const IRFunction& initializer, Writer& writer) {
  if (!writesExtensionInit(decl.name, initializer)) {
    leaveOutMember(decl.name + ".init", untranslatedPieces(initializer), writer);
    return;
  }
  const std::string name = typeName(decl.name);
  const std::vector<IRStmt>& body = *initializer.body;
  const IRExpr::call* delegation = selfInitCall(body.back());
  std::span<const IRStmt> before(body.data(), body.size() - 1);
  scope = EmitScope();
  scope.extendedType = decl.name;
  scope.push();
  auto savedLabels = std::exchange(scope.returnLabels, {std::nullopt});
  const std::string params = paramList(initializer);
  // What it delegates to, called by the type's name: written from the
  // delegation's own arguments, whose closures may hold local types.
  const IRExpr type = IRExpr::ident{decl.name};
  // A view of the runtime is a composable that draws what it delegates to;
  // a colour is a value first, which a view shows.
  const bool view = runtimeViews().contains(decl.name) && decl.name != "Color";
  if (view) {
    writer.line("@Composable");
    writer.line(std::string(initializer.isPrivate ? "private " : "") + "fun " + name + "(" + params +
                (params.empty() ? "" : ", ") + "mod: Mod = Mod()) {");
  } else {
    scope.returnTypes.push_back(IRType::named{decl.name, {}});
    writer.line(std::string(initializer.isPrivate ? "private " : "") + "fun " + name + "(" + params + "): " + name +
                " {");
  }
  writer.level += 1;
  for (const std::string& line : renameLines(initializer)) writer.line(line);
  emitStmts(before, writer, [&] {
    if (view) {
      emitViewCall(decl.name, delegation->args, delegation->trailing, std::string("mod"), writer, type);
    } else {
      // The arguments as the module holds them, which the typing has typed.
      const WarningList::Stretch stretch(warnings);
      writer.line("return " + callExpr(type, delegation->args, delegation->trailing, Hint{}));
    }
  });
  if (!view) scope.returnTypes.pop_back();
  writer.level -= 1;
  writer.line("}");
  scope.returnLabels = std::move(savedLabels);
  scope.pop();
}

void KotlinEmitter::emitUnsupportedDecl(const IRDecl::unsupported& decl, Writer& writer) {
  const std::uint32_t places = placesOf(decl.pieces);
  unsupportedCount += static_cast<int>(places);
  const std::string run = runLength(places);
  const std::string reason = run.empty() ? decl.reason : decl.reason + ", " + run;
  warn(decl.source, "Nicht unterstützte Deklaration (" + reason + ")");
  writer.line(untranslatedLine(decl.reason, places));
  for (const std::string& line : commentLines(decl.source, maxQuotedLines)) writer.line("// " + line);
}

}  // namespace tovrane
