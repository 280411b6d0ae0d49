// The library table and the runtime beside it cannot drift apart: every
// declaration of a value type of the table (its initializers, cases,
// properties, methods and subscripts, and the table's functions) is used
// once in Swift written from the table itself, with parameters of the
// declared types as its arguments; the use converts without an
// untranslated place, and the Kotlin compiles against the runtime. A
// declaration the runtime does not carry fails here, not in a user's app.
// SwiftUI's views are left to the view tests: they are composables, which
// no plain function can use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "core/support/Text.hpp"
#include "core/typing/Typing.hpp"
#include "tests/backend/IdiomHarness.hpp"
#include "tests/support/TempDir.hpp"

namespace tovrane {
namespace {

// Generic parameters of a type written as the arguments an extension binds
// them to («extension Array<Int>»).
using Bound = std::map<std::string, std::string, std::less<>>;

std::string swiftType(const IRType& type, const Bound& bound);

std::string swiftTypes(const std::vector<IRType>& types, const Bound& bound) {
  std::vector<std::string> written;
  for (const IRType& type : types) written.push_back(swiftType(type, bound));
  return text::join(written, ", ");
}

// «<inner>», or nothing for no inner text; appended rather than
// concatenated, which GCC 12 misreads as an overlapping copy.
std::string angled(const std::string& inner) {
  return inner.empty() ? std::string() : std::string("<").append(inner).append(">");
}

std::string swiftType(const IRType& type, const Bound& bound) {
  if (const auto* t = type.as<IRType::named>()) {
    if (const auto found = bound.find(t->name); found != bound.end() && t->args.empty()) return found->second;
    return t->name + angled(swiftTypes(t->args, bound));
  }
  if (const auto* t = type.as<IRType::optional>()) {
    const std::string wrapped = swiftType(*t->wrapped, bound);
    return (t->wrapped->is<IRType::function>() ? "(" + wrapped + ")" : wrapped) + "?";
  }
  if (const auto* t = type.as<IRType::array>()) return "[" + swiftType(*t->element, bound) + "]";
  if (const auto* t = type.as<IRType::dictionary>()) {
    return "[" + swiftType(*t->key, bound) + ": " + swiftType(*t->value, bound) + "]";
  }
  if (const auto* t = type.as<IRType::tuple>()) {
    const std::vector<std::string>* labels = typing::swiftLibrary().written.labels(*t);
    std::vector<std::string> elements;
    for (std::size_t i = 0; i < t->elements.size(); ++i) {
      const bool labelled = labels && i < labels->size() && !(*labels)[i].empty();
      elements.push_back((labelled ? (*labels)[i] + ": " : "") + swiftType(t->elements[i], bound));
    }
    return "(" + text::join(elements, ", ") + ")";
  }
  if (const auto* t = type.as<IRType::function>()) {
    return "(" + swiftTypes(t->params, bound) + ") -> " + swiftType(*t->result, bound);
  }
  return "Any";
}

bool isOperator(std::string_view name) {
  return !name.empty() && !std::isalpha(static_cast<unsigned char>(name.front())) && name.front() != '_';
}

// The type an extension extends, and the arguments it binds the type's
// generic parameters to, if it names them.
std::pair<std::string_view, std::vector<std::string_view>> extended(std::string_view name) {
  const std::size_t open = name.find('<');
  if (open == std::string_view::npos || name.back() != '>') return {name, {}};
  return {name.substr(0, open), text::splitOutsideBrackets(name.substr(open + 1, name.size() - open - 2), ',')};
}

// A declaration of the table, as the uses are written from it.
struct Owner {
  std::string path;
  const IRTypeDecl* decl;
  std::vector<const IRTypeDecl*> extensions;
};

bool isView(const IRTypeDecl& decl) {
  return std::ranges::any_of(decl.inherits, [](const std::string& name) {
    return name == "View" || name == "Shape" || name == "Scene" || name == "App" || name == "ShapeStyle";
  });
}

class UseWriter {
 public:
  std::string swift;

  void type(const Owner& owner) {
    members(owner, *owner.decl, {});
    for (const IRTypeDecl* extension : owner.extensions) members(owner, *extension, extended(extension->name).second);
  }

  void function(const std::string& self, const std::vector<IRGenericParam>& generics, const IRFunction& function) {
    if (isOperator(function.name)) return;
    // A subscript's setter is used through its getter.
    if (function.name == "subscript" && !function.returnType) return;
    std::vector<std::string> params;
    std::vector<std::string> args;
    if (!self.empty() && !function.isStatic && !function.isInit) params.push_back("_ x: " + self);
    for (std::size_t i = 0; i < function.params.size(); ++i) {
      const IRParam& param = function.params[i];
      const auto* named = param.type.as<IRType::named>();
      const bool many = named && named->name == "Variadic";
      const IRType& type = many && !named->args.empty() ? named->args.front() : param.type;
      // An in-out parameter is given a place: the use's own, passed on in-out.
      params.push_back("_ a" + std::to_string(i) + ": " + (param.isInout ? "inout " : "") + swiftType(type, bound_));
      const bool labelled = param.label && *param.label != "_";
      args.push_back((labelled ? *param.label + ": " : "") + (param.isInout ? "&a" : "a") + std::to_string(i));
    }
    const std::string list = text::join(args, ", ");
    std::string call;
    if (function.isInit) {
      call = self + "(" + list + ")";
    } else if (function.name == "subscript") {
      call = "x[" + list + "]";
    } else if (self.empty()) {
      call = function.name + "(" + list + ")";
    } else if (function.name == "callAsFunction") {
      // Swift calls it as the value itself is called.
      call = "y(" + list + ")";
    } else {
      call = (function.isStatic ? self : "y") + "." + function.name + "(" + list + ")";
    }
    if (function.isAsync) call = "await " + call;
    if (function.isThrows) call = "try " + call;
    const std::vector<IRGenericParam> own = function.generics.value_or(std::vector<IRGenericParam>{});
    const bool changes = !self.empty() && !function.isStatic && !function.isInit && function.name != "subscript";
    // A method that gives nothing is called as a statement, as Swift code calls it.
    const bool value = function.isInit || function.returnType.has_value();
    use(generics, own, text::join(params, ", "), call, function.isAsync, function.isThrows, changes, value);
  }

 private:
  // The members of a declaration of the owner (the owner's own or one of
  // its extensions), with the owner's generic parameters that args binds.
  void members(const Owner& owner, const IRTypeDecl& decl, const std::vector<std::string_view>& args) {
    std::vector<IRGenericParam> generics;
    std::vector<std::string> written;
    const std::vector<IRGenericParam> params = owner.decl->generics.value_or(std::vector<IRGenericParam>{});
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (i < args.size()) {
        bound_.emplace(params[i].name, std::string(args[i]));
        written.emplace_back(args[i]);
      } else {
        generics.push_back(params[i]);
        written.push_back(params[i].name);
      }
    }
    const std::string self = owner.path + angled(text::join(written, ", "));
    for (const IRFunction& function : decl.functions) this->function(self, generics, function);
    for (const IRProperty& property : decl.properties) {
      use(generics, {}, property.isStatic ? "" : "_ x: " + self, (property.isStatic ? self : "x") + "." + property.name,
          false, false);
    }
    for (const IREnumCase& enumCase : decl.cases) {
      std::vector<std::string> values;
      std::vector<std::string> params;
      for (std::size_t i = 0; i < enumCase.associated.size(); ++i) {
        const IRParam& value = enumCase.associated[i];
        params.push_back("_ a" + std::to_string(i) + ": " + swiftType(value.type, bound_));
        values.push_back((value.label ? *value.label + ": " : "") + "a" + std::to_string(i));
      }
      // Appended rather than concatenated: GCC 12 misreads «"(" + join(…)» as an overlapping copy.
      std::string made = self + "." + enumCase.name;
      if (!values.empty()) made.append("(").append(text::join(values, ", ")).append(")");
      use(generics, {}, text::join(params, ", "), made, false, false);
    }
    bound_.clear();
  }

  // One function of its own for each use; `y` is a variable copy of x for
  // a method that may change it.
  void use(const std::vector<IRGenericParam>& generics, const std::vector<IRGenericParam>& own,
           const std::string& params, const std::string& value, bool async, bool throws, bool copy = false,
           bool given = true) {
    std::vector<std::string> clause;
    for (const auto* list : {&generics, &own}) {
      for (const IRGenericParam& param : *list) {
        clause.push_back(param.name + (param.constraints.empty() ? "" : ": " + text::join(param.constraints, " & ")));
      }
    }
    swift += "func use" + std::to_string(count_++) + angled(text::join(clause, ", ")) + "(" + params + ")" +
             (async ? " async" : "") + (throws ? " throws" : "") + " {\n";
    if (copy) swift += "    var y = x\n";
    swift += given ? "    let value = " + value + "\n    print(value)\n}\n" : "    " + value + "\n}\n";
  }

  Bound bound_;
  std::size_t count_ = 0;
};

// Swift that uses every declaration of the table the runtime must carry.
std::string usesOfTheTable() {
  const IRModule& library = typing::swiftLibrary().module;
  std::vector<Owner> owners;
  const auto add = [&](const auto& self, const IRTypeDecl& decl, const std::string& path) -> void {
    if (decl.kind == IRTypeKind::protocol || decl.kind == IRTypeKind::extension || isView(decl)) return;
    owners.push_back(Owner{path, &decl, {}});
    for (const IRTypeDecl& nested : decl.nested) self(self, nested, path + "." + nested.name);
  };
  UseWriter writer;
  for (const IRFile& file : library.files) {
    for (const IRDecl& decl : file.decls) {
      if (const auto* type = decl.as<IRDecl::type>()) add(add, *type->decl, type->decl->name);
    }
  }
  for (const IRFile& file : library.files) {
    for (const IRDecl& decl : file.decls) {
      const auto* type = decl.as<IRDecl::type>();
      if (!type || type->decl->kind != IRTypeKind::extension) continue;
      for (Owner& owner : owners) {
        if (owner.path == extended(type->decl->name).first) owner.extensions.push_back(&type->decl.get());
      }
    }
  }
  for (const Owner& owner : owners) writer.type(owner);
  for (const IRFile& file : library.files) {
    for (const IRDecl& decl : file.decls) {
      if (const auto* function = decl.as<IRDecl::function>()) writer.function("", {}, *function->decl);
    }
  }
  return "import Foundation\nimport SwiftUI\n" + writer.swift;
}

TEST(LibraryTable, EveryDeclarationIsUsedWithoutUntranslatedPlaces) {
  const std::string swift = usesOfTheTable();
  const testsupport::ConvertedIdiom converted =
      testsupport::convertIdiom(testsupport::Idiom{.name = "library", .swift = swift.c_str(), .kotlin = {}});
  EXPECT_EQ(converted.counted, 0) << text::join(converted.warnings, "\n");
}

// Run by the Kotlin tests, which set TOVRANE_KOTLIN_CHECK to the compile check.
TEST(LibraryTable, EveryDeclarationIsUsableThroughTheRuntimeWithTheKotlinCompiler) {
  const char* check = std::getenv("TOVRANE_KOTLIN_CHECK");
  if (check == nullptr) GTEST_SKIP() << "TOVRANE_KOTLIN_CHECK is not set";
  const std::string swift = usesOfTheTable();
  const testsupport::TempDir folder("tovrane-library");
  testsupport::writeIdiomSources({testsupport::Idiom{.name = "library", .swift = swift.c_str(), .kotlin = {}}},
                                 folder.path());
  EXPECT_TRUE(testsupport::kotlinChecks(check, folder.path(), false));
}

}  // namespace
}  // namespace tovrane
