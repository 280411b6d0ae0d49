// View content as Compose calls: the statements of view bodies and
// view-building closures, each view expression with its modifiers peeled
// off into one Mod chain, and the mapping of each SwiftUI view to a runtime
// composable, a module view or an Unsupported placeholder. Views and
// modifiers without an Android counterpart never stop the emission: a view
// becomes a counted placeholder that still compiles, a modifier is left out.
#include <algorithm>
#include <cctype>
#include <utility>

#include "core/backend/KotlinBackend.hpp"
#include "core/backend/KotlinViewSupport.hpp"
#include "core/backend/LibraryTypes.hpp"
#include "core/backend/RuntimeGlobals.hpp"
#include "core/ir/IRPieces.hpp"
#include "core/ir/IRWalk.hpp"
#include "core/support/Text.hpp"

namespace tovrane {
namespace {

using ModifierEntry = KotlinEmitter::ModifierEntry;

const std::string* identName(const IRExpr& value) {
  const auto* ident = value.as<IRExpr::ident>();
  return ident ? &ident->name : nullptr;
}

bool isIdent(const IRExpr& value, std::string_view name) {
  const std::string* found = identName(value);
  return found && *found == name;
}

const IRClosure* closureOf(const IRExpr& value) {
  const auto* closure = value.as<IRExpr::closure>();
  return closure ? &*closure->value : nullptr;
}

// «Color.name»: the member and its base, when value has that shape.
const IRExpr::member* colorMember(const IRExpr& value) {
  const auto* member = value.as<IRExpr::member>();
  return member && member->base && isIdent(**member->base, "Color") ? member : nullptr;
}

// A colour as a value: «Color.red», «Color(red: …)», or one of them with an
// opacity. Modifiers that take a colour get the colour, not a view showing it.
bool isColorValue(const IRExpr& value) {
  if (colorMember(value)) return true;
  const auto* call = value.as<IRExpr::call>();
  if (!call) return false;
  if (isIdent(*call->callee, "Color")) return true;
  const auto* member = call->callee->as<IRExpr::member>();
  return member && member->base && member->name == "opacity" && isColorValue(**member->base);
}

// A binding to the app's state: «$name», a member of one («$model.title»),
// or one made with «Binding(get:set:)».
bool isBindingValue(const IRExpr& value) {
  const IRExpr* root = &value;
  while (const auto* member = root->as<IRExpr::member>()) {
    if (!member->base) return false;
    root = &**member->base;
  }
  if (const auto* ident = root->as<IRExpr::ident>()) return isBindingReference(ident->name);
  const auto* call = value.as<IRExpr::call>();
  return call && isIdent(*call->callee, "Binding");
}

// A key path such as «\.locale», which the frontend writes as a closure on
// "$0", or one it could not write at all.
bool isKeyPath(const IRExpr& value) { return value.is<IRExpr::unsupported>() || value.is<IRExpr::closure>(); }

// Counts the untranslated places the placeholder stands for, records its
// warning and returns the placeholder view line for shown; both name the
// count: of a run, or of a view with the untranslated pieces of the
// arguments it leaves out.
std::string unsupportedView(KotlinEmitter& emitter, std::string_view shown, std::string message,
                            std::string_view source, const std::optional<std::string>& mod, std::uint32_t places,
                            PlaceCount count = PlaceCount::within) {
  emitter.unsupportedCount += static_cast<int>(places);
  emitter.warn(source, count == PlaceCount::run ? withRunLength(std::move(message), places)
                                                : withWithinLength(std::move(message), places));
  return "Unsupported(" + stringLiteral(placeholderText(shown, places, count)) + (mod ? ", " + *mod : "") + ")";
}

// The places of a view call written as one placeholder.
std::uint32_t viewCallPlaces(const std::vector<IRArg>& args, const std::vector<IRArg>& trailing) {
  return placesWith(untranslatedPieces(args) + untranslatedPieces(trailing));
}

}  // namespace

std::string viewLambda(KotlinEmitter& emitter, const IRExpr& value) {
  Writer view(&emitter.writtenBytes);
  emitter.emitView(value, view);
  std::vector<Writer::Line> lines;
  view.forEachStored([&](const Writer::Line& line) { lines.push_back(line); });
  const auto blank = [](const Writer::Line& line) { return text::trimWhitespaceAndNewlines(line.content).empty(); };
  const auto first = std::find_if_not(lines.begin(), lines.end(), blank);
  const auto last = std::find_if_not(lines.rbegin(), std::make_reverse_iterator(first), blank).base();
  if (first == last) return "{  }";
  Writer block;
  for (auto line = first; line != last; ++line) {
    const bool opens = line == first;
    const bool closes = line + 1 == last;
    std::string_view content = line->content;
    const std::string_view trimmed = text::trimWhitespaceAndNewlines(content);
    if (closes) content = content.substr(0, static_cast<std::size_t>(trimmed.data() + trimmed.size() - content.data()));
    if (opens) content = content.substr(static_cast<std::size_t>(trimmed.data() - content.data()));
    const std::string text = (opens ? "{ " : "") + std::string(content) + (closes ? " }" : "");
    block.append(Writer::Line{opens ? 0 : line->blanks, line->base, text});
  }
  return emitter.inlineBlock(std::move(block));
}

namespace {

// The label a modifier gives its only trailing closure.
std::string singleTrailingLabel(std::string_view modifier) {
  if (modifier == "onTapGesture" || modifier == "onAppear" || modifier == "onDisappear" ||
      text::startsWith(modifier, "onChange")) {
    return "perform";
  }
  if (modifier == "task") return "action";
  if (modifier == "alert") return "actions";
  if (modifier == "tabItem") return "label";
  return "content";
}

bool isViewType(const IRType& type) {
  const auto* named = type.as<IRType::named>();
  return named && named->name == "View";
}

}  // namespace

void KotlinEmitter::emitViewBlock(const std::vector<IRStmt>& stmts, Writer& writer) {
  for (const IRStmt& stmt : stmts) emitViewStmt(stmt, writer);
}

void KotlinEmitter::emitViewStmt(const IRStmt& stmt, Writer& writer) {
  const WarningList::Stretch stretch(warnings);
  if (const auto* s = stmt.as<IRStmt::expr>()) {
    emitView(*s->value, writer);
  } else if (const auto* s = stmt.as<IRStmt::ret>(); s && s->value) {
    emitView(**s->value, writer);
  } else if (const auto* s = stmt.as<IRStmt::ifStmt>()) {
    emitIf(s->conds, s->then, s->els, writer, true, false);
  } else if (const auto* s = stmt.as<IRStmt::switchStmt>()) {
    emitSwitch(*s->subject, s->cases, writer, true, false);
  } else if (const auto* s = stmt.as<IRStmt::local>(); s && s->isLet && s->value && isViewExpr(**s->value)) {
    // A view kept in a local («let card = makeCard(…); return card») is
    // content, shown where the local is.
    writer.line("val " + kw(s->name) + ": @Composable () -> Unit = {");
    writer.level += 1;
    emitView(**s->value, writer);
    writer.level -= 1;
    writer.line("}");
    scope.declare(s->name);
    scope.contentValues.insert(s->name);
  } else if (const auto* s = stmt.as<IRStmt::forIn>()) {
    scope.push();
    scope.declare(s->name);
    writer.line("for (" + kw(s->name) + " in " + expr(*s->seq, Hint{}) + ") {");
    writer.level += 1;
    for (const IRStmt& inner : s->body) emitViewStmt(inner, writer);
    writer.level -= 1;
    writer.line("}");
    scope.pop();
  } else {
    emitStmt(stmt, writer);
  }
}

void KotlinEmitter::emitView(const IRExpr& value, Writer& writer) {
  // Peel modifiers from the outside in, then turn the list round: innermost
  // first is the order SwiftUI applies them in.
  std::vector<ModifierEntry> modifiers;
  const IRExpr* view = &value;
  while (const auto* call = view->as<IRExpr::call>()) {
    const auto* member = call->callee->as<IRExpr::member>();
    if (!member || !member->base) break;
    const IRExpr& base = **member->base;
    if (const std::string* name = identName(base);
        name && ((!scope.viewMembers.contains(*name) && !scope.contentValues.contains(*name)) || *name == "Color")) {
      break;
    }
    // A call of the view's own view function, or of a view extension of the
    // module, not a modifier; nor is one of a member that makes view content.
    if ((scope.viewMembers.contains(member->name) || symbols.viewExtensions.contains(member->name)) &&
        !runtimeModifiers().contains(member->name)) {
      break;
    }
    if (contentOwner(base, member->name)) break;
    modifiers.push_back(ModifierEntry{member->name, call->args, call->trailing});
    view = &base;
  }
  // In a view extension a modifier without a base applies to `self`.
  static const IRExpr self = IRExpr::selfRef{};
  if (const auto* call = scope.extensionContent ? view->as<IRExpr::call>() : nullptr) {
    const std::string* name = identName(*call->callee);
    if (name && (runtimeModifiers().contains(*name) || silentlyDroppedModifiers().contains(*name)) &&
        !runtimeViews().contains(*name)) {
      modifiers.push_back(ModifierEntry{*name, call->args, call->trailing});
      view = &self;
    }
  }
  std::reverse(modifiers.begin(), modifiers.end());
  const std::string chain = modString(modifiers);
  const std::optional<std::string> mod = chain == "Mod()" ? std::nullopt : std::optional("mod = " + chain);
  const auto grouped = [&mod](const std::string& text) { return mod ? "Group(" + *mod + ") { " + text + " }" : text; };
  const auto called = [this](const std::string& name, const IRFunction* function, const IRExpr::call& call) {
    return kw(name) + "(" + text::join(declaredCallArgs(function, name, call.args, call.trailing), ", ") + ")";
  };
  const auto memberCall = [&](const std::string& name, const IRExpr::call& call) {
    return called(name, scope.methodNames.contains(name) ? currentTypeMethod(name) : nullptr, call);
  };

  // The modifiers are translated, and what they hold untranslated counted:
  // every way below writes them.
  if (const auto* e = view->as<IRExpr::ifExpr>()) {
    if (mod) {
      writer.line("Group(" + *mod + ") {");
      writer.level += 1;
    }
    emitViewStmt(*e->stmt, writer);
    if (mod) {
      writer.level -= 1;
      writer.line("}");
    }
    return;
  }
  if (view->is<IRExpr::selfRef>() && scope.extensionContent) {
    writer.line(grouped(*scope.extensionContent + "()"));
    return;
  }
  // A view extension of the module applied to a view («base.cardStyle()»),
  // or to `self` inside another one.
  if (const auto* call = view->as<IRExpr::call>()) {
    const auto* member = call->callee->as<IRExpr::member>();
    const std::string* name = member ? &member->name : identName(*call->callee);
    const IRExpr* base = member && member->base ? &**member->base : scope.extensionContent && !member ? &self : nullptr;
    if (name && base && symbols.viewExtensions.contains(*name)) {
      emitViewExtensionCall(*name, call->args, call->trailing, *base, mod, writer);
      return;
    }
  } else if (const auto* member = view->as<IRExpr::member>();
             member && member->base && symbols.viewExtensions.contains(member->name)) {
    emitViewExtensionCall(member->name, {}, {}, **member->base, mod, writer);
    return;
  }
  // A member that makes view content, of a value or a type of the module
  // («mark.icon», «Badges.star()»): called where it is shown.
  const auto* contentCall = view->as<IRExpr::call>();
  const auto* contentAccess = (contentCall ? &*contentCall->callee : view)->as<IRExpr::member>();
  if (contentAccess && contentAccess->base) {
    const IRExpr& base = **contentAccess->base;
    const std::string& name = contentAccess->name;
    if (const std::optional<std::string> owner = contentOwner(base, name)) {
      const std::string receiver = expr(base) + (inOptionalChain(base) ? "?." : ".");
      const IRFunction* function = members.type(*owner).functions.first(name);
      writer.line(grouped(receiver + (contentCall ? called(name, function, *contentCall) : memberName(name) + "()")));
      return;
    }
  }
  if (const auto* call = view->as<IRExpr::call>()) {
    if (const std::string* name = identName(*call->callee)) {
      // The view's own view functions and content closures, called without
      // "self.", are members, not views of that name; so are the content
      // closures a view function takes.
      const bool closure = scope.knows(*name) && !scope.methodNames.contains(*name) &&
                           !runtimeViews().contains(*name) && !isModuleView(*name) &&
                           !unsupportedViews().contains(*name);
      if (scope.viewMembers.contains(*name) || closure) {
        writer.line(grouped(memberCall(*name, *call)));
      } else if (const IRFunction* function = fileViewFunction(*name)) {
        writer.line(grouped(called(*name, function, *call)));
      } else {
        emitViewCall(*name, call->args, call->trailing, mod, writer, *view);
      }
      return;
    }
    const auto* member = call->callee->as<IRExpr::member>();
    if (member && scope.viewMembers.contains(member->name)) {
      writer.line(grouped(memberCall(member->name, *call)));
      return;
    }
  } else if (const std::string* name = identName(*view)) {
    if (scope.contentValues.contains(*name)) {
      writer.line(grouped(identExpr(*name) + "()"));
      return;
    }
    if (scope.viewMembers.contains(*name) || scope.knows(*name) || symbols.fileViewFunctions.contains(*name)) {
      writer.line(grouped(kw(*name) + "()"));
      return;
    }
  } else if (const auto* color = colorMember(*view)) {
    writer.line("ColorView(Color." + color->name + (mod ? ", " + *mod : "") + ")");
    return;
  } else if (const auto* member = view->as<IRExpr::member>()) {
    if (member->base && (*member->base)->is<IRExpr::selfRef>() && scope.viewMembers.contains(member->name)) {
      writer.line(grouped(kw(member->name) + "()"));
      return;
    }
  }
  if (const std::optional<std::string> pieces = textPieces(*view)) {
    writer.line("Text(" + *pieces + (mod ? ", " + *mod : "") + ")");
    return;
  }
  const std::string description = describe(*view);
  // A run of stray pieces names its length; any other expression its own
  // place with the pieces it holds.
  const auto* unsupported = view->as<IRExpr::unsupported>();
  const std::uint32_t places = unsupported ? placesOf(unsupported->pieces) : placesWith(untranslatedPieces(*view));
  writer.line(unsupportedView(*this, description, "Unbekannter View-Ausdruck", description, mod, places,
                              unsupported ? PlaceCount::run : PlaceCount::within));
}

bool KotlinEmitter::isViewExpr(const IRExpr& value) {
  if (const std::string* name = identName(value)) {
    return scope.viewMembers.contains(*name) || scope.contentValues.contains(*name) ||
           (symbols.fileViewFunctions.contains(*name) && !scope.knows(*name));
  }
  if (value.is<IRExpr::selfRef>()) return scope.extensionContent.has_value();
  if (const auto* member = value.as<IRExpr::member>()) {
    return colorMember(value) != nullptr ||
           (member->base && symbols.viewExtensions.contains(member->name) && isViewExpr(**member->base)) ||
           (member->base && contentOwner(**member->base, member->name));
  }
  const auto* call = value.as<IRExpr::call>();
  if (!call) return false;
  if (const std::string* name = identName(*call->callee)) {
    return runtimeViews().contains(*name) || isModuleView(*name) || unsupportedViews().contains(*name) ||
           scope.viewMembers.contains(*name) || fileViewFunction(*name);
  }
  const auto* member = call->callee->as<IRExpr::member>();
  if (!member || !member->base) return false;
  if (runtimeModifiers().contains(member->name) || silentlyDroppedModifiers().contains(member->name) ||
      symbols.viewExtensions.contains(member->name)) {
    return isViewExpr(**member->base);
  }
  return scope.viewMembers.contains(member->name) || contentOwner(**member->base, member->name).has_value();
}

NameSet KotlinEmitter::viewFunctionsOf(std::string_view path) const {
  const auto found = symbols.viewFunctions.find(path);
  return found == symbols.viewFunctions.end() ? NameSet{} : found->second;
}

std::optional<std::string> KotlinEmitter::contentOwner(const IRExpr& base, std::string_view name) {
  // Asked of every modifier: most names are no such member anywhere.
  if (!symbols.contentMemberNames.contains(name)) return std::nullopt;
  std::optional<std::string> owner = typePathOf(base);
  if (!owner) owner = moduleTypeOfValue(base);
  // A view's own members are written by the view itself.
  if (!owner || symbols.views.contains(*owner) || symbols.apps.contains(*owner)) return std::nullopt;
  const auto found = symbols.viewFunctions.find(*owner);
  if (found == symbols.viewFunctions.end() || !found->second.contains(name)) return std::nullopt;
  return owner;
}

const IRFunction* KotlinEmitter::fileViewFunction(std::string_view name) const {
  if (!symbols.fileViewFunctions.contains(name) || scope.knows(name)) return nullptr;
  const auto found = symbols.functionDecls.find(name);
  return found == symbols.functionDecls.end() || found->second.empty() ? nullptr : found->second.front().get();
}

bool KotlinEmitter::isModuleView(std::string_view name) const {
  const std::optional<std::string> path = typePath(name);
  return path && symbols.views.contains(*path);
}

std::string KotlinEmitter::describe(const IRExpr& value) {
  if (const std::string* name = identName(value)) return *name;
  if (const auto* member = value.as<IRExpr::member>()) {
    return (member->base ? describe(**member->base) : std::string()) + "." + member->name;
  }
  if (const auto* call = value.as<IRExpr::call>()) return describe(*call->callee) + "(\u2026)";
  if (const auto* unsupported = value.as<IRExpr::unsupported>()) {
    return std::string(text::prefixGraphemes(unsupported->source, 80));
  }
  return "Ausdruck";
}

void KotlinEmitter::emitViewCall(const std::string& name, const std::vector<IRArg>& args,
                                 const std::vector<IRArg>& trailing, const std::optional<std::string>& mod,
                                 Writer& writer, const IRExpr& /*source*/) {
  if (unsupportedViews().contains(name)) {
    writer.line(unsupportedView(*this, name, name + " wird noch nicht unterstützt (Platzhalter eingefügt)", name, mod,
                                viewCallPlaces(args, trailing)));
    return;
  }
  if (!runtimeViews().contains(name) && !isModuleView(name)) {
    writer.line(unsupportedView(*this, name, "Unbekannter View " + name, name, mod, viewCallPlaces(args, trailing)));
    return;
  }

  std::string view = name;
  std::vector<ViewArg> written;
  for (const IRArg& arg : args) written.push_back(ViewArg{arg.label, &arg.value});
  // An initializer the module's extension gives the view is its own
  // factory, which takes every argument as written.
  if (const IRFunction* init = extensionInit(name, args, trailing)) {
    if (!writesExtensionInit(name, *init)) {
      writer.line(unsupportedView(*this, name, "Initialisierer aus einer Erweiterung von " + name + " nicht \xC3\xBC" "bersetzt",
                                  name + "(...)", mod, viewCallPlaces(args, trailing)));
      return;
    }
    emitViewArgs(view, written, viewClosureLabels(), trailing, mod, writer, true);
    return;
  }
  // What ForEach and List iterate instead of a binding.
  std::optional<IRExpr> values;
  if (name == "Image") {
    if (written.size() == 1 && !written.front().label) {
      view = "AssetImage";
    } else if (written.empty() || written.front().label != "systemName") {
      writer.line(unsupportedView(*this, "Image", "Image-Variante nicht unterstützt", "Image(...)", mod,
                                  viewCallPlaces(args, trailing)));
      return;
    }
  } else if (name == "Text") {
    if (args.size() == 2 && !args[0].label && (args[1].label == "format" || args[1].label == "style")) {
      writer.line("Text(" + textOfFormat(args[0].value, args[1]) + (mod ? ", " + *mod : "") + ")");
      return;
    }
    if (!written.empty()) written = {ViewArg{std::nullopt, written.front().value}};
  } else if (name == "ForEach" || name == "List") {
    std::erase_if(written, [](const ViewArg& arg) { return arg.label == "id"; });
    // Only the unlabelled data argument iterates; «List(selection: $picked)»
    // hands over a binding that must stay one.
    const std::string* items = written.empty() || written.front().label ? nullptr : identName(*written.front().value);
    if (items && text::startsWith(*items, "$")) {
      // The runtime iterates values; edits through the element bindings are
      // lost, so say so.
      warn("ForEach(" + *items + ")", "ForEach über Bindings: Elemente werden als Werte übergeben");
      written.front() = ViewArg{std::nullopt, &values.emplace(IRExpr::ident{items->substr(1)})};
    }
  } else if (name == "Color") {
    // As the expression writer writes the call, without copying its arguments.
    const WarningList::Stretch stretch(warnings);
    std::string color = callExpr(IRExpr::ident{"Color"}, args, {}, Hint{});
    if (isBarePlaceholder(color)) color = typedPlaceholder(std::move(color), IRType::named{"Color", {}});
    writer.line("ColorView(" + color + (mod ? ", " + *mod : "") + ")");
    return;
  } else if (name == "Button") {
    if (std::any_of(args.begin(), args.end(), [](const IRArg& arg) { return arg.label == "action"; }) &&
        trailing.size() == 1) {
      written.push_back(ViewArg{"label", &trailing.front().value});
      emitViewArgs(name, written, NameSet{"label"}, {}, mod, writer, true);
    } else if (trailing.size() == 2) {
      written.push_back(ViewArg{"action", &trailing[0].value});
      written.push_back(ViewArg{"label", &trailing[1].value});
      emitViewArgs(name, written, NameSet{"label"}, {}, mod, writer, true);
    } else {
      // «Button("Title") { … }»: the one trailing closure is the action; a
      // label given by name («Button(action: …, label: { … })») is content.
      emitViewArgs(name, written, NameSet{"label"}, trailing, mod, writer, false);
    }
    return;
  } else if (name == "NavigationLink") {
    if (std::any_of(args.begin(), args.end(), [](const IRArg& arg) { return arg.label == "value"; })) {
      unsupportedCount += 1;
      warn("NavigationLink(value:)", "NavigationLink(value:) + navigationDestination wird nicht unterstützt");
      // The link is written as it stands: a note marks the place.
      writer.line(untranslatedNote("NavigationLink(value:)", 1));
    }
  } else if (name == "Toggle" || name == "Picker" || name == "Menu" || name == "Section" || name == "Label" ||
             name == "Stepper") {
    if (trailing.size() >= 2) warn(name, name + " mit mehreren Closures nur teilweise unterstützt");
  }
  emitViewArgs(view, written, viewClosureLabels(), trailing, mod, writer, true);
}

void KotlinEmitter::emitViewArgs(const std::string& name, const std::vector<ViewArg>& args,
                                 const NameSet& viewClosureLabels, const std::vector<IRArg>& trailing,
                                 const std::optional<std::string>& mod, Writer& writer, bool trailingIsView) {
  const std::optional<std::string> path = typePath(name);
  const std::string written = path ? kwNested(*path) : kw(name);
  // The type of the view's property a label names (the last of that name).
  const MemberIndex::TypeMembers& view = members.type(path.value_or(""));
  const auto propertyType = [&](const std::optional<std::string>& label) -> const IRType* {
    if (!label) return nullptr;
    const std::span<const IRProperty* const> named = view.properties.find(*label);
    return named.empty() ? nullptr : &named.back()->type;
  };

  if (path && symbols.views.contains(*path) && emitModuleViewCall(*path, args, trailing, mod, writer)) return;
  std::vector<std::string> parts;
  for (const ViewArg& arg : args) {
    const IRExpr& value = *arg.value;
    std::string text;
    if (const IRClosure* closure = closureOf(value)) {
      text = closureExpr(*closure, arg.label && viewClosureLabels.contains(*arg.label));
    } else if (isViewExpr(value) && name != "ColorView") {
      text = viewLambda(*this, value);
    } else if (const IRType* type = propertyType(arg.label)) {
      text = coerced(value, qualified(*type, *path));
    } else {
      text = expr(value, Hint{.callee = name, .label = arg.label, .type = std::nullopt});
    }
    // An argument that is a placeholder of no type is a value no overload of
    // the view takes: the place is the view, whose closures are not written.
    if (isBarePlaceholder(text)) {
      std::uint32_t places = untranslatedPieces(trailing);
      countLeftOut("Teile des Views " + name, places);
      for (const std::string& part : parts) places += placesIn(part);
      places += placesIn(text);
      writer.line("Unsupported(" + stringLiteral(placeholderText(name + "(\xE2\x80\xA6)", places, PlaceCount::within)) +
                  (mod ? ", " + *mod : "") + ")");
      return;
    }
    if (!arg.label) {
      parts.push_back(std::move(text));
      continue;
    }
    // A URL is a string on Android: the force unwrap of «URL(string:)!» has
    // nothing to unwrap.
    if (name == "Link" && arg.label == "destination" && text::endsWith(text, "!!")) text.resize(text.size() - 2);
    parts.push_back(kw(*arg.label) + " = " + text);
  }
  if (mod) parts.push_back(*mod);

  std::string trailingText;
  std::string held;
  const IRClosure* single = trailing.size() == 1 ? closureOf(trailing.front().value) : nullptr;
  if (single) {
    // The stored property of a module view that a single trailing closure fills.
    const IRProperty* content = path && symbols.views.contains(*path) ? view.content : nullptr;
    if (content) {
      // The closure fills the module view's content property by name; the
      // modifier chain stays last.
      std::erase_if(parts, [](const std::string& part) { return text::startsWith(part, "mod = "); });
      const bool viewMode = isViewBuilder(*content) || isViewType(content->type);
      parts.push_back(kw(content->name) + " = " + closureExpr(*single, viewMode));
      if (mod) parts.push_back(*mod);
      writer.line(written + "(" + text::join(parts, ", ") + ")");
      return;
    }
    const auto& params = single->params;
    if (name == "ForEach" && params.size() == 2 && std::find(params.begin(), params.end(), "$0") == params.end()) {
      scope.tupleClosure = true;
    }
    ClosureText made = closureText(*single, trailingIsView, nullptr);
    trailingText = " " + made.lambda;
    held = std::move(made.held);
  } else if (trailing.size() >= 2) {
    for (std::size_t i = 0; i < trailing.size(); ++i) {
      const IRClosure* closure = closureOf(trailing[i].value);
      if (!closure) continue;
      // A slider's first closure is its label, the later ones its value labels.
      const std::string first = name == "Slider" ? "label" : "content";
      const std::string label = trailing[i].label.value_or(i == 0 ? first : "arg" + std::to_string(i));
      parts.push_back(kw(label) + " = " + closureExpr(*closure, true));
    }
  }

  std::string call = parts.empty() && !trailingText.empty() ? written + trailingText
                                                             : written + "(" + text::join(parts, ", ") + ")" + trailingText;
  // The copies a capture list makes are made before the view.
  writer.line(held.empty() ? call : "kotlin.run { " + held + call + " }");
}

namespace {

// A modifier as a note quotes it: its name, the labels of its arguments and
// whether it takes a closure after them («.onDelete(perform: …)»,
// «.swipeActions(edge: …) { … }»).
std::string quotedModifier(const std::string& name, const KotlinEmitter::ModifierEntry& entry) {
  std::vector<std::string> args;
  for (const IRArg& arg : entry.args) args.push_back(arg.label ? *arg.label + ": \xE2\x80\xA6" : "\xE2\x80\xA6");
  std::string quoted = "." + name;
  if (!args.empty() || entry.trailing.empty()) quoted += "(" + text::join(args, ", ") + ")";
  if (!entry.trailing.empty()) quoted += " { \xE2\x80\xA6 }";
  return quoted;
}

}  // namespace

bool KotlinEmitter::holdsAppCode(const ModifierEntry& entry) {
  if (!entry.trailing.empty()) return true;
  return std::any_of(entry.args.begin(), entry.args.end(), [&](const IRArg& arg) {
    const IRExpr& value = arg.value;
    // A function of the app's passed by name («.onSubmit(save)»).
    if (const std::string* name = identName(value)) {
      if (scope.methodNames.contains(*name) || symbols.topLevelFunctions.contains(*name)) return true;
    }
    return closureOf(value) || isBindingValue(value) || (isViewExpr(value) && holdsAppView(value));
  });
}

bool KotlinEmitter::holdsAppView(const IRExpr& view) {
  // Content (a closure), a binding or a view of the module's own anywhere
  // in it; a shape, a colour or a text made of values only shows something.
  struct Finder {
    KotlinEmitter& emitter;
    bool found = false;
    void expr(const IRExpr& value) {
      if (value.is<IRExpr::closure>() || isBindingValue(value)) found = true;
      const auto* call = value.as<IRExpr::call>();
      const std::string* name = identName(call ? *call->callee : value);
      if (name && (emitter.isModuleView(*name) || emitter.scope.viewMembers.contains(*name))) found = true;
    }
    void type(const IRType&) {}
  } finder{*this};
  IRWalk<Finder>(finder).walk(view);
  return finder.found;
}

std::optional<std::string> KotlinEmitter::textPieces(const IRExpr& value) {
  // The modifiers that give a text a text: the methods the library table
  // declares on Text with a Text as their result.
  const std::optional<typing::DeclId> text = types.decls().library("Text");
  const auto isTextModifier = [&](std::string_view name) {
    return text && std::ranges::any_of(types.decls().nominal(*text).decl->functions, [&](const IRFunction& method) {
             const auto* result = method.returnType ? method.returnType->as<IRType::named>() : nullptr;
             return method.name == name && result && result->name == "Text";
           });
  };
  // The operands, left to right: Swift's + groups to the left.
  std::vector<const IRExpr*> operands;
  const IRExpr* left = &value;
  for (const auto* sum = left->as<IRExpr::binary>(); sum && sum->op == "+"; sum = left->as<IRExpr::binary>()) {
    operands.push_back(&*sum->rhs);
    left = &*sum->lhs;
  }
  if (operands.empty()) return std::nullopt;
  operands.push_back(left);
  std::reverse(operands.begin(), operands.end());
  // Each operand's text and its modifiers, all checked before any is written.
  std::vector<std::pair<const IRArg*, std::vector<ModifierEntry>>> pieces;
  for (const IRExpr* operand : operands) {
    std::vector<ModifierEntry> modifiers;
    const auto* call = operand->as<IRExpr::call>();
    for (const auto* member = call ? call->callee->as<IRExpr::member>() : nullptr; member && member->base;
         member = call ? call->callee->as<IRExpr::member>() : nullptr) {
      if (!isTextModifier(member->name)) return std::nullopt;
      modifiers.push_back(ModifierEntry{member->name, call->args, call->trailing});
      call = (*member->base)->as<IRExpr::call>();
    }
    if (!call || !isIdent(*call->callee, "Text") || call->args.size() != 1 || !call->trailing.empty()) {
      return std::nullopt;
    }
    const IRArg& content = call->args.front();
    if (content.label && *content.label != "verbatim") return std::nullopt;
    std::reverse(modifiers.begin(), modifiers.end());
    pieces.emplace_back(&content, std::move(modifiers));
  }
  std::vector<std::string> written;
  for (const auto& [content, modifiers] : pieces) {
    const std::string chain = modString(modifiers);
    written.push_back("TextPiece(" + expr(content->value, Hint{}) + (chain == "Mod()" ? "" : ", " + chain) + ")");
  }
  return text::join(written, " + ");
}

std::string KotlinEmitter::modString(const std::vector<ModifierEntry>& modifiers) {
  std::string chain = "Mod()";
  for (const ModifierEntry& entry : modifiers) {
    std::string name = entry.name == "navigationBarTitle" ? "navigationTitle" : entry.name;
    // A modifier left out leaves out the Swift in its arguments: untranslated
    // pieces there are noted in the chain.
    const auto leaveOut = [&] {
      const std::uint32_t pieces = untranslatedPieces(entry.args) + untranslatedPieces(entry.trailing);
      countLeftOut("." + name, pieces);
      if (pieces > 0) chain += " " + untranslatedNote("." + name, pieces);
    };
    const bool silent = silentlyDroppedModifiers().contains(name);
    // A modifier without an Android counterpart that is given only plain
    // values (a style, a size, a colour, a shape) changes how the view looks,
    // not what the app does: it goes without a word.
    if (silent && !holdsAppCode(entry) && !actingDroppedModifiers().contains(name)) {
      leaveOut();
      continue;
    }
    // What the app gives it (an action, content, a binding, a view modifier
    // of its own, a value for the views below) goes with it: an untranslated
    // place, noted where it stands in the chain, at its view, for the repair.
    const auto noteUnsupported = [&] {
      const std::string unsupported = "Modifier ." + name + " wird auf Android (noch) nicht unterstützt";
      const std::string quoted = quotedModifier(name, entry);
      const std::uint32_t places = placesWith(untranslatedPieces(entry.args) + untranslatedPieces(entry.trailing));
      unsupportedCount += static_cast<int>(places);
      warn(quoted, withWithinLength(unsupported + " und ist im Code als offene Stelle vermerkt", places));
      chain += " " + untranslatedNote(quoted, places);
    };
    if (silent || !runtimeModifiers().contains(name)) {
      if (entry.args.empty() && entry.trailing.empty()) {
        warn("." + name + "(...)", "Modifier ." + name + " wird auf Android (noch) nicht unterstützt und entfällt");
      } else {
        noteUnsupported();
      }
      continue;
    }
    // «.environment(\.key, value)» of a value the module declares provides
    // its CompositionLocal, and so does one of SwiftUI's own values that the
    // runtime provides (the colour scheme); the others have no Android
    // counterpart: the views below may format, lay out or edit by them, so
    // leaving one out is a counted place. Only environment objects stay.
    const std::optional<std::string> key =
        name == "environment" && entry.args.size() == 2 ? keyPathName(entry.args.front().value) : std::nullopt;
    std::optional<IRType> provided;
    if (const IRProperty* custom = key ? environmentValue(*key) : nullptr) {
      provided = qualified(custom->type, "");
    } else if (key && runtimeGlobals().contains(environmentLocal(*key))) {
      if (const std::optional<std::string_view> type = libraryPropertyType("EnvironmentValues", *key)) {
        provided = IRType::named{std::string(*type), {}};
      }
    }
    if (provided) {
      chain += ".environment(" + environmentLocal(*key) + ", " + coerced(entry.args[1].value, *provided) + ")";
      continue;
    }
    if (name == "environment" && !entry.args.empty() && isKeyPath(entry.args.front().value)) {
      noteUnsupported();
      continue;
    }
    if (name == "onChange") {
      std::size_t params = 0;
      if (const IRClosure* closure = entry.trailing.empty() ? nullptr : closureOf(entry.trailing.front().value)) {
        params = std::min<std::size_t>(closure->params.size(), 2);
      }
      // «perform: handle»: the method's parameters decide, as they do for
      // the lambda that passes them on.
      for (const IRArg& arg : entry.args) {
        const std::string* method = arg.label == "perform" ? identName(arg.value) : nullptr;
        const IRFunction* function =
            method && scope.methodNames.contains(*method) ? currentTypeMethod(*method) : nullptr;
        if (function) params = std::min<std::size_t>(function->params.size(), 2);
      }
      name += std::to_string(params);
    }
    const bool viewContent = viewClosureModifiers().contains(name);

    std::vector<std::string> parts;
    bool placeholderArg = false;
    for (const IRArg& arg : entry.args) {
      const IRExpr& value = arg.value;
      const auto* call = value.as<IRExpr::call>();
      const std::string* shape = call ? identName(*call->callee) : nullptr;
      if (shape && !modifierShapeNames().contains(*shape)) shape = nullptr;
      std::string text;
      if (const IRClosure* closure = closureOf(value)) {
        text = closureExpr(*closure, viewContent && arg.label != "action");
      } else if (isViewExpr(value) && name != "background" && !(isColorValue(value) && !viewContent)) {
        text = viewLambda(*this, value);
      } else if (shape) {
        if (*shape == "RoundedRectangle") {
          text = "RoundedRectangleShape(" + (call->args.empty() ? "8" : expr(call->args.front().value, Hint{})) + ")";
        } else {
          std::string lower = *shape;
          std::transform(lower.begin(), lower.end(), lower.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
          text = "Shape." + lower;
        }
      } else if (name == "background" && isViewExpr(value)) {
        if (const auto* color = colorMember(value)) {
          text = "Color." + color->name;
        } else if (call && isIdent(*call->callee, "Color")) {
          text = expr(value, Hint{});
        } else {
          text = viewLambda(*this, value);
        }
      } else {
        text = expr(value, Hint{.callee = name, .label = arg.label, .type = std::nullopt});
      }
      if (isBarePlaceholder(text)) {
        parts.push_back(std::move(text));
        placeholderArg = true;
        break;
      }
      if (arg.label && !positionalModifiers().contains(name)) text = kw(*arg.label) + " = " + text;
      parts.push_back(std::move(text));
    }
    // An argument that is a placeholder of no type is a value no overload of
    // the modifier takes: the place is the modifier, noted in the chain with
    // what else it held untranslated; its closures are not written.
    if (placeholderArg) {
      const std::uint32_t pieces = untranslatedPieces(entry.trailing);
      countLeftOut("." + name, pieces);
      std::uint32_t places = pieces;
      for (const std::string& part : parts) places += placesIn(part);
      chain += " " + untranslatedNote(quotedModifier(name, entry), places);
      continue;
    }

    const std::size_t closures = entry.trailing.size();
    for (std::size_t i = 0; i < closures; ++i) {
      const IRClosure* closure = closureOf(entry.trailing[i].value);
      if (!closure) continue;
      std::string lambda = closureExpr(*closure, viewContent);
      if (closures == 1) {
        parts.push_back(singleTrailingLabel(name) + " = " + lambda);
      } else {
        const std::string label = entry.trailing[i].label.value_or(name == "alert" ? "actions" : "content");
        parts.push_back(kw(label) + " = " + lambda);
      }
    }
    chain += "." + name + "(" + text::join(parts, ", ") + ")";
  }
  return chain;
}

}  // namespace tovrane
