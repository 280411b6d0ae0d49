// Extensions of SwiftUI's own types that views build on. A custom
// environment value (a property of `extension EnvironmentValues`) becomes a
// CompositionLocal, Compose's value handed down the tree: views read it with
// `current` and `.environment(\.key, v)` provides it. A member of
// `extension View` that makes view content («func cardStyle() -> some
// View») becomes a composable that takes the view it is applied to as its
// content, so «Text("a").cardStyle()» is «cardStyle { Text("a") }» and
// `self` in its body is that content.
#include "core/backend/KotlinBackend.hpp"
#include "core/backend/KotlinViewSupport.hpp"
#include "core/support/Text.hpp"

namespace tovrane {

using SymbolCollector::isSwiftUIType;
using SymbolCollector::makesViewContent;

namespace {

// The key type a computed environment value reads: «self[CompactKey.self]»
// in its getter.
std::optional<std::string> keyTypeRead(const std::vector<IRStmt>& getter) {
  if (getter.size() != 1) return std::nullopt;
  const IRExpr* value = nullptr;
  if (const auto* ret = getter.front().as<IRStmt::ret>(); ret && ret->value) value = &**ret->value;
  if (const auto* statement = getter.front().as<IRStmt::expr>()) value = &*statement->value;
  const auto* subscript = value ? value->as<IRExpr::subscriptExpr>() : nullptr;
  if (!subscript || !subscript->base->is<IRExpr::selfRef>() || subscript->args.size() != 1) return std::nullopt;
  const auto* key = subscript->args.front().value.as<IRExpr::member>();
  const auto* type = key && key->base && key->name == "self" ? (*key->base)->as<IRExpr::ident>() : nullptr;
  return type ? std::optional(type->name) : std::nullopt;
}

}  // namespace

const IRProperty* KotlinEmitter::environmentValue(std::string_view key) const {
  const auto found = symbols.environmentValues.find(key);
  if (found == symbols.environmentValues.end() || found->second->type.is<IRType::inferred>()) return nullptr;
  return found->second.get();
}

bool KotlinEmitter::emitSwiftUIExtension(const IRTypeDecl& decl, Writer& writer) {
  if (isSwiftUIType(decl.name, "EnvironmentValues")) {
    emitEnvironmentValues(decl, writer);
    return true;
  }
  if (isSwiftUIType(decl.name, "View")) {
    emitViewExtension(decl, writer);
    return true;
  }
  return false;
}

void KotlinEmitter::emitEnvironmentValues(const IRTypeDecl& decl, Writer& writer) {
  scope = EmitScope();
  for (const IRProperty& property : decl.properties) {
    const std::string swiftName = "EnvironmentValues." + property.name;
    const std::string type = kt(property.type);
    if (property.isStatic || type.empty()) {
      // No value of the environment: nothing reads it there.
      unsupportedCount += 1;
      warn(swiftName, "Umgebungswert " + property.name + " wird nicht übersetzt");
      writer.line(untranslatedNote(swiftName, 1));
      continue;
    }
    // The default: the value an @Entry property is declared with, or the
    // key type's `defaultValue` that the getter reads.
    std::string fallback;
    if (property.initializer) {
      fallback = coerced(*property.initializer, property.type);
    } else if (const std::optional<std::string> key = property.getter ? keyTypeRead(*property.getter) : std::nullopt) {
      const std::optional<std::string> path = typePath(*key);
      const IRProperty* declared = path ? members.type(*path).properties.first("defaultValue") : nullptr;
      if (declared && declared->initializer) {
        fallback = coerced(*declared->initializer, property.type);
      } else {
        fallback = (path ? kwNested(*path) : kwPath(*key)) + ".defaultValue";
      }
    } else {
      fallback = todo(swiftName, "Umgebungswert " + property.name + " ohne erkennbaren Standardwert");
    }
    writer.line("val " + environmentLocal(property.name) + " = compositionLocalOf<" + type + "> { " + fallback + " }");
  }
  for (const IRFunction& function : decl.functions) {
    unsupportedCount += 1;
    warn("func " + function.name,
         "Funktion " + function.name + " in extension EnvironmentValues wird nicht übersetzt");
    writer.line(untranslatedNote("EnvironmentValues." + function.name, 1));
  }
}

void KotlinEmitter::emitViewExtension(const IRTypeDecl& decl, Writer& writer) {
  scope = EmitScope();
  scope.inViewExtension = true;
  // Each member is a declaration of the file: a blank line between them.
  bool first = true;
  const auto separate = [&] {
    if (!std::exchange(first, false)) writer.line("");
  };
  for (const IRProperty& property : decl.properties) {
    separate();
    if (makesViewContent(property)) {
      emitViewModifierFunction(property.name, nullptr, *property.getter, writer);
    } else {
      // Not about the view it is applied to: a plain declaration.
      emitProperty(property, writer, {});
    }
  }
  const std::vector<IRStmt> noBody;
  for (const IRFunction& function : decl.functions) {
    separate();
    if (makesViewContent(function)) {
      emitViewModifierFunction(function.name, &function, function.body ? *function.body : noBody, writer);
    } else if (!function.isInit) {
      emitFunction(function, writer, std::nullopt, false, "");
    } else {
      unsupportedCount += 1;
      warn("init(...)", "init in extension View wird nicht übersetzt");
      writer.line(untranslatedNote("View.init", 1));
    }
  }
}

void KotlinEmitter::emitViewModifierFunction(const std::string& name, const IRFunction* function,
                                             const std::vector<IRStmt>& body, Writer& writer) {
  warnings.endRun();
  scope.push();
  const IRFunction none{.name = name, .params = {}, .attributes = {}};
  const IRFunction& signature = function ? *function : none;
  const FunctionTypeParams generics(scope, signature);
  const TypeParams kotlinGenerics = typeParams(signature.generics, true);
  std::vector<std::string> params = paramTexts(signature);
  // The view it is applied to, under a name no parameter has.
  std::string content = "content";
  while (scope.knows(content)) content += "_";
  params.push_back("mod: Mod = Mod()");
  params.push_back(content + ": " + std::string(composableContent));
  writer.line("@Composable @NonSkippableComposable");
  writer.line("fun " + (kotlinGenerics.list.empty() ? "" : kotlinGenerics.list + " ") + kw(name) + "(" +
              text::join(params, ", ") + ")" + kotlinGenerics.where + " {");
  writer.level += 1;
  for (const std::string& line : renameLines(signature)) writer.line(line);
  const std::optional<std::string> saved = std::exchange(scope.extensionContent, content);
  writer.line("Apply(mod) {");
  writer.level += 1;
  emitViewBody(body, writer);
  writer.level -= 1;
  writer.line("}");
  scope.extensionContent = saved;
  writer.level -= 1;
  writer.line("}");
  scope.pop();
}

void KotlinEmitter::emitViewExtensionCall(const std::string& name, const std::vector<IRArg>& args,
                                          const std::vector<IRArg>& trailing, const IRExpr& content,
                                          const std::optional<std::string>& mod, Writer& writer) {
  const auto found = symbols.viewExtensions.find(name);
  const IRFunction* function = found == symbols.viewExtensions.end() ? nullptr : found->second.get();
  std::vector<std::string> parts = declaredCallArgs(function, name, args, trailing);
  if (mod) parts.push_back(*mod);
  std::string line = kw(name);
  if (!parts.empty()) line.append("(").append(text::join(parts, ", ")).append(")");
  writer.line(line + " " + viewLambda(*this, content));
}

}  // namespace tovrane
