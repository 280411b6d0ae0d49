/*
 * Tests for SymbolCollector. mergeExtensions returns a new module in which extensions of the
 * module's own types are folded into the declaration they resolve to. collect turns a module into
 * ModuleSymbols tables: types by qualified path, enum details, case index, role sets, observed
 * state, mutating methods and view-producing members. The merge tests build modules with the IR
 * builders, merge them, and inspect the result through the small helpers below. Several collect
 * tests run on a merged module, so merging is expected to come before collecting.
 */
#include "core/backend/SymbolCollector.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stop_token>

#include "tests/support/IRBuilders.hpp"

namespace tovrane {
namespace {

using namespace testsupport;

// Takes the declaration by value and appends one builder-made function per name, in the order
// given. The caller's declaration is left untouched.
IRTypeDecl withFunctions(IRTypeDecl decl, std::vector<std::string> names) {
  for (std::string& name : names) decl.functions.push_back(function(std::move(name)));
  return decl;
}

// Keeps declaration order, so the tests can check the order in which merged functions arrive, not
// only which ones arrive.
std::vector<std::string> functionNames(const IRTypeDecl& decl) {
  std::vector<std::string> names;
  for (const IRFunction& f : decl.functions) names.push_back(f.name);
  return names;
}

// Lists only type declarations, each as its kind's raw value and its name, such as "struct Foo" or
// "extension Array". Functions, variables and other declarations are skipped, so a file holding
// only a function gives an empty list.
std::vector<std::string> declNames(const IRFile& file) {
  std::vector<std::string> names;
  for (const IRDecl& decl : file.decls) {
    if (const auto* type = decl.as<IRDecl::type>()) names.push_back(std::string(rawValue(type->decl->kind)) + " " + type->decl->name);
  }
  return names;
}

// Both indices go through at(), so an index past the end throws instead of reading stray memory.
// The declaration at that place must be a type declaration, because the result of
// as<IRDecl::type>() is dereferenced directly.
const IRTypeDecl& typeAt(const IRModule& module, std::size_t file, std::size_t decl) {
  return module.files.at(file).decls.at(decl).as<IRDecl::type>()->decl.get();
}

// Foo is declared in A.swift after the extension "early", and extensions follow in B.swift and
// C.swift. Every extension still lands in Foo: first Foo's own members, then each extension in
// file order and declaration order within a file.
TEST(SymbolCollectorMerge, MovesExtensionsIntoTheirTypeInEncounterOrder) {
  IRTypeDecl foo = withFunctions(typeDecl(IRTypeKind::struct_, "Foo"), {"own"});
  foo.properties.push_back(storedVar("a"));
  foo.inherits = {"Hashable"};
  foo.nested.push_back(typeDecl(IRTypeKind::struct_, "Bar"));

  // Placed before Foo in A.swift, so the merge cannot depend on the type being seen before its
  // extensions.
  IRTypeDecl early = withFunctions(typeDecl(IRTypeKind::extension, "Foo"), {"early"});
  IRTypeDecl rich = withFunctions(typeDecl(IRTypeKind::extension, "Foo"), {"rich"});
  rich.properties.push_back(computed("b"));
  rich.inherits = {"Codable"};
  rich.nested.push_back(typeDecl(IRTypeKind::enum_, "Baz"));
  // Not carried over: attributes, cases and type aliases of an extension.
  rich.attributes = {"MainActor"};
  rich.cases.push_back(IREnumCase{.name = "stray", .associated = {}});
  rich.typealiases.emplace("Alias", named("Int"));
  IRTypeDecl second = withFunctions(typeDecl(IRTypeKind::extension, "Foo"), {"second"});
  IRTypeDecl last = withFunctions(typeDecl(IRTypeKind::extension, "Foo"), {"last"});

  // Three files, so the tests can check that a file whose declarations all move away stays in the
  // module as an empty file.
  IRModule module{.files = {
                      IRFile{.path = "A.swift", .decls = {declOf(early), declOf(foo)}},
                      IRFile{.path = "B.swift", .decls = {declOf(rich), declOf(second)}},
                      IRFile{.path = "C.swift", .decls = {declOf(function("helper")), declOf(last)}},
                  }};
  // Works on a copy. The assertions at the end check that the input module is unchanged.
  const IRModule merged = SymbolCollector::mergeExtensions(module);

  // B.swift held only extensions and is now empty, but it keeps its place, so the file indices
  // stay the same.
  ASSERT_EQ(merged.files.size(), 3u);
  EXPECT_EQ(merged.files[0].path, "A.swift");
  EXPECT_EQ(declNames(merged.files[0]), std::vector<std::string>{"struct Foo"});
  EXPECT_TRUE(merged.files[1].decls.empty());
  ASSERT_EQ(merged.files[2].decls.size(), 1u);
  // The top-level function in C.swift stays where it was; only the extension beside it is removed.
  EXPECT_TRUE(merged.files[2].decls[0].is<IRDecl::function>());

  const IRTypeDecl& result = typeAt(merged, 0, 0);
  EXPECT_EQ(functionNames(result), (std::vector<std::string>{"own", "early", "rich", "second", "last"}));
  // Foo's stored "a" comes first, and the extension's computed "b" is appended after it.
  ASSERT_EQ(result.properties.size(), 2u);
  EXPECT_EQ(result.properties[1].name, "b");
  // Inherited names are appended too, so the type's own conformances come before those added by
  // extensions.
  EXPECT_EQ(result.inherits, (std::vector<std::string>{"Hashable", "Codable"}));
  ASSERT_EQ(result.nested.size(), 2u);
  EXPECT_EQ(result.nested[1].name, "Baz");
  // The extension's MainActor attribute is not carried over, so the merged type keeps only its own
  // attributes (none here).
  EXPECT_TRUE(result.attributes.empty());
  EXPECT_TRUE(result.cases.empty());
  // Uses of an alias the extension declares look it up in the type.
  EXPECT_EQ(result.typealiases.size(), 1u);
  EXPECT_TRUE(result.typealiases.contains("Alias"));
  // The merged declaration keeps the type's own kind, not the extension kind.
  EXPECT_EQ(result.kind, IRTypeKind::struct_);

  // The module as parsed is left alone (it is what ir.json records).
  EXPECT_EQ(module.files[1].decls.size(), 2u);
  // Index 1 of file 0 in the parsed module is still the original Foo, with only "own" in it.
  EXPECT_EQ(functionNames(typeAt(module, 0, 1)), std::vector<std::string>{"own"});
}

// None of Array, View and String is declared in the module, so their extensions keep their
// original places in the file, with Item between them.
TEST(SymbolCollectorMerge, LeavesExtensionsOfForeignTypesInPlace) {
  IRModule module{.files = {IRFile{.path = "Ext.swift",
                                   .decls = {declOf(withFunctions(typeDecl(IRTypeKind::extension, "Array"), {"sum"})),
                                             declOf(typeDecl(IRTypeKind::struct_, "Item")),
                                             declOf(withFunctions(typeDecl(IRTypeKind::extension, "View"), {"card"})),
                                             declOf(withFunctions(typeDecl(IRTypeKind::extension, "String"), {"t"}))}}}};
  const IRModule merged = SymbolCollector::mergeExtensions(module);
  EXPECT_EQ(declNames(merged.files[0]),
            (std::vector<std::string>{"extension Array", "struct Item", "extension View", "extension String"}));
  // collect records only types declared in the module, so the three extensions add no entries and
  // only Item is listed.
  const ModuleSymbols symbols = SymbolCollector::collect(merged);
  EXPECT_EQ(symbols.types.size(), 1u);
  EXPECT_TRUE(symbols.types.contains("Item"));
}

// Two types each nest an Inner, and there is also a top-level Inner. "Outer.Inner" must reach only
// Outer's nested one, and bare "Inner" only the top-level one.
TEST(SymbolCollectorMerge, MatchesNestedTypesByTheirQualifiedPath) {
  IRTypeDecl outer = typeDecl(IRTypeKind::struct_, "Outer");
  outer.nested.push_back(typeDecl(IRTypeKind::struct_, "Inner"));
  IRTypeDecl other = typeDecl(IRTypeKind::class_, "Other");
  other.nested.push_back(typeDecl(IRTypeKind::struct_, "Inner"));
  IRModule module{.files = {IRFile{
                      .path = "A.swift",
                      .decls = {declOf(outer), declOf(typeDecl(IRTypeKind::struct_, "Inner")), declOf(other),
                                declOf(withFunctions(typeDecl(IRTypeKind::extension, "Outer.Inner"), {"viaOuter"})),
                                declOf(withFunctions(typeDecl(IRTypeKind::extension, "Inner"), {"viaTop"}))}}}};
  const IRModule merged = SymbolCollector::mergeExtensions(module);
  // Five declarations minus the two extensions that were merged leaves three.
  ASSERT_EQ(merged.files[0].decls.size(), 3u);
  EXPECT_EQ(functionNames(typeAt(merged, 0, 0).nested[0]), std::vector<std::string>{"viaOuter"});
  EXPECT_EQ(functionNames(typeAt(merged, 0, 1)), std::vector<std::string>{"viaTop"});
  // Other.Inner gets nothing; a bare name at the top level never resolves to a nested type.
  EXPECT_TRUE(typeAt(merged, 0, 2).nested[0].functions.empty());
}

// With the module name "Planner", a leading "Planner." is read as the module. "Planner.Foo"
// reaches the top-level Foo, while both "Planner.Counter.Foo" and "Counter.Foo" reach Counter's
// nested Foo. "Swift.Array" names no type of the module and stays in place.
TEST(SymbolCollectorMerge, AModuleQualifiedExtensionReachesTheModulesOwnType) {
  IRTypeDecl counter = typeDecl(IRTypeKind::struct_, "Counter");
  counter.nested.push_back(typeDecl(IRTypeKind::enum_, "Foo"));
  const auto extending = [](std::string name, std::string function) {
    return declOf(withFunctions(typeDecl(IRTypeKind::extension, std::move(name)), {std::move(function)}));
  };
  IRModule module{.files = {IRFile{.path = "A.swift",
                                   .decls = {declOf(typeDecl(IRTypeKind::struct_, "Foo")), declOf(counter),
                                             extending("Planner.Foo", "top"), extending("Planner.Counter.Foo", "nested"),
                                             extending("Counter.Foo", "inner"), extending("Swift.Array", "sum")}}}};
  // The module name is passed as the second argument. Without it, the call keeps the same
  // behaviour as the single-argument form used elsewhere.
  const IRModule merged = SymbolCollector::mergeExtensions(module, "Planner");
  EXPECT_EQ(declNames(merged.files[0]),
            (std::vector<std::string>{"struct Foo", "struct Counter", "extension Swift.Array"}));
  EXPECT_EQ(functionNames(typeAt(merged, 0, 0)), std::vector<std::string>{"top"});
  // Both extensions reach the same nested Foo, in encounter order: "Planner.Counter.Foo" comes
  // before "Counter.Foo".
  EXPECT_EQ(functionNames(typeAt(merged, 0, 1).nested[0]), (std::vector<std::string>{"nested", "inner"}));
  // Without the module's name its first piece is taken for a type.
  EXPECT_EQ(declNames(SymbolCollector::mergeExtensions(module).files[0]).size(), 5u);
  // A type named like the module is what its name means, as in Swift.
  const IRModule named = SymbolCollector::mergeExtensions(module, "Counter");
  // With "Counter" as the module name, "Counter.Foo" still means the type Counter's nested Foo,
  // not the top-level Foo.
  EXPECT_EQ(functionNames(typeAt(named, 0, 1).nested[0]), std::vector<std::string>{"inner"});
}

// Mode is declared only inside an extension of Foo in B.swift. The extension "Foo.Mode" sits
// earlier, in A.swift, before Foo itself, and must still find Mode once the extension's nested
// types have joined Foo.
TEST(SymbolCollectorMerge, ReachesTypesDeclaredInsideExtensions) {
  IRTypeDecl declaring = typeDecl(IRTypeKind::extension, "Foo");
  declaring.nested.push_back(typeDecl(IRTypeKind::enum_, "Mode"));
  IRModule module{
      .files = {IRFile{.path = "A.swift",
                       .decls = {declOf(withFunctions(typeDecl(IRTypeKind::extension, "Foo.Mode"), {"next"})),
                                 declOf(typeDecl(IRTypeKind::struct_, "Foo"))}},
                IRFile{.path = "B.swift", .decls = {declOf(declaring)}}}};
  const IRModule merged = SymbolCollector::mergeExtensions(module);
  // A.swift keeps only Foo, and B.swift, whose single extension was merged, is left empty.
  ASSERT_EQ(merged.files[0].decls.size(), 1u);
  EXPECT_TRUE(merged.files[1].decls.empty());
  const IRTypeDecl& foo = typeAt(merged, 0, 0);
  ASSERT_EQ(foo.nested.size(), 1u);
  EXPECT_EQ(foo.nested[0].name, "Mode");
  EXPECT_EQ(functionNames(foo.nested[0]), std::vector<std::string>{"next"});
}

// The extension Foo declares a nested struct also called Foo. Its function "g" must go to the
// top-level Foo, and the extension must not be merged into its own nested type.
TEST(SymbolCollectorMerge, ATypeNamedLikeItsExtensionIsNotMergedIntoItself) {
  IRTypeDecl extension = withFunctions(typeDecl(IRTypeKind::extension, "Foo"), {"g"});
  extension.nested.push_back(typeDecl(IRTypeKind::struct_, "Foo"));
  IRModule module{.files = {IRFile{.path = "A.swift",
                                   .decls = {declOf(typeDecl(IRTypeKind::struct_, "Foo")), declOf(extension)}}}};
  const IRModule merged = SymbolCollector::mergeExtensions(module);
  const IRTypeDecl& foo = typeAt(merged, 0, 0);
  // "g" lands on the outer Foo, and the nested Foo comes along as a nested type.
  EXPECT_EQ(functionNames(foo), std::vector<std::string>{"g"});
  ASSERT_EQ(foo.nested.size(), 1u);
  // The nested Foo gets neither "g" nor a copy of itself, so merging does not recurse into the
  // newly added type.
  EXPECT_TRUE(foo.nested[0].functions.empty());
  EXPECT_TRUE(foo.nested[0].nested.empty());
}

// Swift lets two files each declare a private type of one name; an
// extension extends the one its file declares, or else the module's. Each
// extension is merged into one declaration only, so a type declared many
// times over does not receive every extension again and again.
TEST(SymbolCollectorMerge, EachExtensionReachesOneDeclarationOfItsType) {
  // Each call makes one extension of Foo carrying a single function, so the function's name shows
  // where that extension landed.
  const auto extending = [](std::string function) {
    return declOf(withFunctions(typeDecl(IRTypeKind::extension, "Foo"), {std::move(function)}));
  };
  // Copied three times: twice into A.swift and once into B.swift.
  const IRDecl foo = declOf(typeDecl(IRTypeKind::struct_, "Foo"));
  // Early.swift and C.swift declare no Foo of their own. A.swift declares Foo twice and has an
  // extension between the two copies. B.swift has an extension before its own Foo.
  IRModule module{.files = {
                      IRFile{.path = "Early.swift", .decls = {extending("early")}},
                      IRFile{.path = "A.swift", .decls = {foo, extending("a"), foo}},
                      IRFile{.path = "B.swift", .decls = {extending("b"), foo}},
                      IRFile{.path = "C.swift", .decls = {extending("c")}},
                  }};
  const IRModule merged = SymbolCollector::mergeExtensions(module);
  // The first Foo of A.swift stands for the module's Foo. It takes the extensions from files
  // without a declaration ("early", "c") and also A's own "a".
  EXPECT_EQ(functionNames(typeAt(merged, 1, 0)), (std::vector<std::string>{"early", "a", "c"}));
  // The second Foo of A.swift gets nothing, so each extension is merged exactly once.
  EXPECT_TRUE(typeAt(merged, 1, 1).functions.empty());
  // B's extension goes to B's own Foo even though it comes before that declaration in the file.
  EXPECT_EQ(functionNames(typeAt(merged, 2, 0)), std::vector<std::string>{"b"});
  // Files that held only extensions end up empty but remain.
  for (const std::size_t file : {0u, 3u}) EXPECT_TRUE(merged.files[file].decls.empty());
}

// The merge stops when the run is asked to stop; the caller drops what it gets.
TEST(SymbolCollectorMerge, StopsWhenTheRunIsStopped) {
  // The stop is requested before the call, so no merging happens. The default module name is
  // passed as {} so the token can go third.
  IRModule module{.files = {IRFile{.path = "A.swift",
                                   .decls = {declOf(typeDecl(IRTypeKind::struct_, "Foo")),
                                             declOf(withFunctions(typeDecl(IRTypeKind::extension, "Foo"), {"f"}))}}}};
  std::stop_source stop;
  stop.request_stop();
  const IRModule stopped = SymbolCollector::mergeExtensions(module, {}, stop.get_token());
  // Foo is still present but without "f", so the merge stopped before the extension was folded in.
  EXPECT_TRUE(typeAt(stopped, 0, 0).functions.empty());
  // A second call without a token merges normally, which also shows that the stopped call left the
  // input module unchanged.
  EXPECT_EQ(functionNames(typeAt(SymbolCollector::mergeExtensions(module), 0, 0)), std::vector<std::string>{"f"});
}

// A protocol extension merges into the protocol like any other extension. collect then lists every
// member name, functions and properties alike, from both declarations under the protocol's name.
TEST(SymbolCollectorMerge, ProtocolExtensionsJoinTheProtocolEntry) {
  IRTypeDecl protocol = withFunctions(typeDecl(IRTypeKind::protocol, "Store"), {"load"});
  protocol.properties.push_back(computed("count"));
  IRTypeDecl extension = withFunctions(typeDecl(IRTypeKind::extension, "Store"), {"reload"});
  extension.properties.push_back(computed("isEmpty"));
  IRModule module{.files = {IRFile{.path = "A.swift", .decls = {declOf(protocol), declOf(extension)}}}};
  const ModuleSymbols symbols = SymbolCollector::collect(SymbolCollector::mergeExtensions(module));
  EXPECT_EQ(symbols.protocols.at("Store"), (NameSet{"count", "isEmpty", "load", "reload"}));
}

// Only the inherited list and the cases are set; everything else comes from the typeDecl builder.
IRTypeDecl enumDecl(std::string name, std::vector<std::string> inherits, std::vector<IREnumCase> cases) {
  IRTypeDecl decl = typeDecl(IRTypeKind::enum_, std::move(name));
  decl.inherits = std::move(inherits);
  decl.cases = std::move(cases);
  return decl;
}

// A case with no associated values, so it never makes its enum sealed.
IREnumCase plainCase(std::string name) { return IREnumCase{.name = std::move(name), .associated = {}}; }

// The expected raw types show that only the first inherited name is read. {"String", "Codable"}
// gives String, while {"Codable", "String"} gives none. Payload has a String first but an
// associated value, so it counts as sealed and gets no raw type. Empty has no cases and still
// keeps Int.
TEST(SymbolCollectorCollect, EnumerationsGetRawTypeSealedFlagAndCaseIndex) {
  IREnumCase withValue{.name = "value",
                       .associated = {IRParam{.name = "x", .type = named("Int")}}};
  IRTypeDecl holder = typeDecl(IRTypeKind::struct_, "Holder");
  holder.nested.push_back(enumDecl("Inner", {}, {plainCase("none")}));
  IRModule module{.files = {IRFile{.path = "A.swift",
                                   .decls = {declOf(enumDecl("Named", {"String", "Codable"}, {plainCase("none")})),
                                             declOf(enumDecl("Coded", {"Codable", "String"}, {plainCase("a")})),
                                             declOf(enumDecl("Payload", {"String"}, {plainCase("b"), withValue})),
                                             declOf(enumDecl("Empty", {"Int"}, {})),
                                             declOf(enumDecl("Small", {"Int16", "CaseIterable"}, {plainCase("a")})),
                                             declOf(enumDecl("Wide", {"Int64"}, {plainCase("a")})),
                                             declOf(holder)}},
                            IRFile{.path = "B.swift", .decls = {declOf(enumDecl("Other", {}, {plainCase("none")}))}}}};
  // Collected straight from the parsed module; no extensions are involved here.
  const ModuleSymbols symbols = SymbolCollector::collect(module);
  const struct {
    const char* name;
    bool sealed;
    std::optional<std::string> rawType;
  } cases[] = {
      {"Named", false, "String"}, {"Coded", false, std::nullopt}, {"Payload", true, std::nullopt},
      {"Empty", false, "Int"},    {"Holder.Inner", false, std::nullopt},
      // Sized integers that Kotlin writes as Int count as Int; Long ones do not.
      {"Small", false, "Int"},    {"Wide", false, std::nullopt},
  };
  // Each row is looked up by qualified path. Holder.Inner is stored under "Holder.Inner", and its
  // info.name is that full path too.
  for (const auto& c : cases) {
    const ModuleSymbols::EnumInfo& info = symbols.enums.at(c.name);
    EXPECT_EQ(info.name, c.name);
    EXPECT_EQ(info.sealed, c.sealed) << c.name;
    EXPECT_EQ(info.rawType, c.rawType) << c.name;
  }
  // All cases are kept, the payload case "value" included.
  EXPECT_EQ(symbols.enums.at("Payload").cases.size(), 2u);
  // The case index lists enum paths in encounter order across files. Named is first in A.swift,
  // Holder (whose Inner enum has "none") is last in A.swift, and Other is in B.swift.
  EXPECT_EQ(symbols.caseIndex.at("none"), (std::vector<std::string>{"Named", "Holder.Inner", "Other"}));
  EXPECT_EQ(symbols.caseIndex.at("value"), std::vector<std::string>{"Payload"});
  // A nested enum is also entered in the types table under its path.
  EXPECT_TRUE(symbols.types.contains("Holder.Inner"));
}

TEST(SymbolCollectorCollect, TypesOfOneSimpleNameNestedInDifferentTypesKeepApart) {
  // struct A { enum Kind: String { case x, y } }, struct B { enum Kind { case p(Int), `default` } },
  // struct Outer { struct Item }, a top-level Item and Kind.
  IRTypeDecl a = typeDecl(IRTypeKind::struct_, "A");
  // A's nested Kind has a raw type, B's has a payload, and there is a top-level Kind. Each entry
  // must keep its own data.
  a.nested.push_back(enumDecl("Kind", {"String"}, {plainCase("x"), plainCase("y")}));
  IRTypeDecl b = typeDecl(IRTypeKind::struct_, "B");
  b.nested.push_back(enumDecl(
      "Kind", {}, {IREnumCase{.name = "p", .associated = {IRParam{.name = "value0", .type = named("Int")}}},
                   plainCase("`default`")}));
  IRTypeDecl outer = typeDecl(IRTypeKind::struct_, "Outer");
  outer.nested.push_back(typeDecl(IRTypeKind::class_, "Item"));
  IRModule module{.files = {IRFile{.path = "A.swift",
                                   .decls = {declOf(a), declOf(b), declOf(outer),
                                             declOf(typeDecl(IRTypeKind::struct_, "Item")),
                                             declOf(enumDecl("Kind", {}, {plainCase("z")}))}}}};
  const ModuleSymbols symbols = SymbolCollector::collect(module);
  EXPECT_EQ(symbols.enums.at("A.Kind").rawType, "String");
  EXPECT_EQ(symbols.enums.at("A.Kind").cases.size(), 2u);
  EXPECT_TRUE(symbols.enums.at("B.Kind").sealed);
  EXPECT_EQ(symbols.enums.at("Kind").cases.front().name, "z");
  EXPECT_EQ(symbols.types.at("Outer.Item")->kind, IRTypeKind::class_);
  EXPECT_EQ(symbols.types.at("Item")->kind, IRTypeKind::struct_);
  // Only the nested Item is a class. The top-level Item is a struct and is not listed here.
  EXPECT_EQ(symbols.classes, NameSet{"Outer.Item"});
  // Case names are kept bare: uses write them so (`.default`).
  EXPECT_EQ(symbols.enums.at("B.Kind").cases.back().name, "default");
  EXPECT_EQ(symbols.caseIndex.at("default"), std::vector<std::string>{"B.Kind"});

  // A name resolves from the innermost enclosing type outwards, as in Swift;
  // the module's own name in front starts at the top level.
  ModuleSymbols named = symbols;
  // Set on a copy so that typePath can strip the "Planner." prefix; the other tests keep no module
  // name.
  named.moduleName = "Planner";
  // Worked rows: "Kind" in context "A" finds A.Kind. In "Outer", which nests no Kind, it falls
  // back to the top level. "Outer.Kind" gives nothing instead of falling back to the top-level
  // Kind, and "Planner.Item" in "Outer" skips Outer.Item and gives Item.
  const struct {
    const char* name;
    const char* context;
    std::optional<std::string> path;
  } lookups[] = {
      {"Kind", "", "Kind"},          {"Kind", "A", "A.Kind"},        {"Kind", "A.Kind", "A.Kind"},
      {"Kind", "B", "B.Kind"},       {"Kind", "Outer", "Kind"},      {"Kind", "Outer.Item", "Kind"},
      {"Item", "Outer", "Outer.Item"}, {"Item", "A", "Item"},         {"Outer.Item", "B.Kind", "Outer.Item"},
      {"B.Kind", "A", "B.Kind"},     {"Planner.Item", "Outer", "Item"}, {"Planner.Kind", "A", "Kind"},
      {"Outer.Kind", "", std::nullopt}, {"Missing", "A", std::nullopt}, {"", "", std::nullopt},
  };
  // The streamed name and context show which row failed.
  for (const auto& lookup : lookups) {
    EXPECT_EQ(named.typePath(lookup.name, lookup.context), lookup.path) << lookup.name << " in " << lookup.context;
  }
  // A type named like the module is what the name means; only where no
  // type fits does the module's name lead to the top level.
  named.types.emplace("Planner", std::make_shared<const IRTypeDecl>(typeDecl(IRTypeKind::struct_, "Planner")));
  named.types.emplace("Planner.Item", std::make_shared<const IRTypeDecl>(typeDecl(IRTypeKind::struct_, "Item")));
  EXPECT_EQ(named.typePath("Planner.Item", "A"), "Planner.Item");
  EXPECT_EQ(named.typePath("Planner.Kind", "A"), "Kind");
}

// Role sets: a struct inheriting View is a view even when it also inherits App, and only a struct
// inheriting App alone is an app. Other structs go to structs, and actors and classes, nested ones
// included, go to classes.
TEST(SymbolCollectorCollect, SortsStructsViewsAppsClassesAndTopLevelMembers) {
  const auto inheriting = [](IRTypeKind kind, std::string name, std::vector<std::string> inherits) {
    IRTypeDecl decl = typeDecl(kind, std::move(name));
    decl.inherits = std::move(inherits);
    return declOf(decl);
  };
  // A nested type of the same simple name keeps an entry of its own.
  IRTypeDecl outer = typeDecl(IRTypeKind::struct_, "Outer");
  outer.nested.push_back(typeDecl(IRTypeKind::class_, "Item"));
  IRModule module{.files = {IRFile{.path = "A.swift",
                                   .decls = {inheriting(IRTypeKind::struct_, "Both", {"App", "View"}),
                                             inheriting(IRTypeKind::struct_, "Main", {"App"}),
                                             inheriting(IRTypeKind::struct_, "Row", {"Identifiable", "View"}),
                                             inheriting(IRTypeKind::struct_, "Item", {"Codable"}),
                                             inheriting(IRTypeKind::actor, "Cache", {}),
                                             declOf(outer),
                                             declOf(function("format")),
                                             declOf(storedVar("counter")),
                                             IRDecl{IRDecl::typeAlias{"Id", named("String")}},
                                             IRDecl{IRDecl::unsupported{"operatorDecl", "infix operator **"}}}}}};
  // Nothing here carries an observation attribute or ObservableObject, so observable stays empty.
  const ModuleSymbols symbols = SymbolCollector::collect(module);
  EXPECT_EQ(symbols.views, (NameSet{"Both", "Row"}));
  EXPECT_EQ(symbols.apps, NameSet{"Main"});
  EXPECT_EQ(symbols.structs, (NameSet{"Item", "Outer"}));
  EXPECT_EQ(symbols.classes, (NameSet{"Cache", "Outer.Item"}));
  EXPECT_EQ(symbols.types.at("Item")->kind, IRTypeKind::struct_);
  // Seven entries: Both, Main, Row, Item, Cache, Outer and Outer.Item. The type alias, the
  // unsupported declaration and the top-level members add none.
  EXPECT_EQ(symbols.types.size(), 7u);
  // Top-level functions and variables are recorded by name in sets of their own.
  EXPECT_EQ(symbols.topLevelFunctions, NameSet{"format"});
  EXPECT_EQ(symbols.topLevelVars, NameSet{"counter"});
  EXPECT_TRUE(symbols.observable.empty());
}

// The symbols refer to the module's own declarations, bodies and all: a copy
// would hold the IR of every type once more for the whole run.
TEST(SymbolCollectorCollect, PointIntoTheModuleAndKeepItAlive) {
  IRTypeDecl item = withFunctions(typeDecl(IRTypeKind::struct_, "Item"), {"describe"});
  item.nested.push_back(typeDecl(IRTypeKind::enum_, "Kind"));
  // A shared, const module, so that collect can take part in owning it.
  auto module = std::make_shared<const IRModule>(
      IRModule{.files = {IRFile{.path = "A.swift", .decls = {declOf(item), declOf(function("format"))}}}});
  // Watches the module's lifetime without keeping it alive.
  const std::weak_ptr<const IRModule> watched = module;
  // Taken before the move, to compare addresses afterwards.
  const IRTypeDecl& declared = typeAt(*module, 0, 0);
  const IRFunction& format = *module->files[0].decls[1].as<IRDecl::function>()->decl;
  // The module pointer is moved in, so from here on only the symbols hold the module.
  std::optional<ModuleSymbols> symbols = SymbolCollector::collect(std::move(module));
  // The same address, so the types table points into the module's own declarations rather than
  // into copies.
  EXPECT_EQ(symbols->types.at("Item").get(), &declared);
  // Nested types point into the parent's nested vector, not to a separate copy.
  EXPECT_EQ(symbols->types.at("Item.Kind").get(), &declared.nested.at(0));
  // functionDecls maps a name to a list of pointers to declarations, and the first one is the
  // module's own function.
  EXPECT_EQ(&symbols->functionDecls.at("format").at(0)->params, &format.params);
  {
    // A copy of the symbols shares the module; it goes with the last of them.
    const ModuleSymbols copy = *symbols;
    // Dropping the original symbols leaves the copy as the module's only owner, so the module
    // stays alive.
    symbols.reset();
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(copy.types.at("Item").get(), &declared);
  }
  // Once the copy goes out of scope, nothing owns the module any more and it is freed.
  EXPECT_TRUE(watched.expired());
}

// Mutating method names are gathered bare, without the type's path, from the type itself, from a
// nested enum, and from an extension of Array, which the module does not declare. describe is not
// mutating and is not listed.
TEST(SymbolCollectorCollect, MutatingMethodsOfTypesNestedTypesAndForeignExtensions) {
  const auto mutating = [](std::string name) {
    IRFunction f = function(std::move(name));
    f.isMutating = true;
    return f;
  };
  IRTypeDecl item = withFunctions(typeDecl(IRTypeKind::struct_, "Item"), {"describe"});
  item.functions.push_back(mutating("markDone"));
  IRTypeDecl inner = typeDecl(IRTypeKind::enum_, "Phase");
  inner.functions.push_back(mutating("advance"));
  item.nested.push_back(inner);
  IRTypeDecl array = typeDecl(IRTypeKind::extension, "Array");
  array.functions.push_back(mutating("resetAll"));
  IRModule module{.files = {IRFile{.path = "A.swift", .decls = {declOf(item), declOf(array)}}}};
  EXPECT_EQ(SymbolCollector::collect(module).mutatingFunctions, (NameSet{"advance", "markDone", "resetAll"}));
}

// Model1, marked Observable, observes only count and late. It drops the let id, the static shared,
// the computed total, and cache, whose wrapper is ObservationIgnored.
TEST(SymbolCollectorCollect, ObservableClassesObserveTheirStoredState) {
  IRProperty count = storedVar("count");
  IRProperty id = storedVar("id");
  id.isLet = true;
  IRProperty shared = storedVar("shared");
  shared.isStatic = true;
  IRProperty total = computed("total");
  IRProperty cache = storedVar("cache");
  cache.wrapper = "ObservationIgnored";
  IRProperty late = storedVar("late");
  late.otherAttributes = {"ObservationIgnored"};

  IRTypeDecl observation = typeDecl(IRTypeKind::class_, "Model1");
  observation.attributes = {"MainActor", "Observable"};
  observation.properties = {count, id, shared, total, cache, late};
  // The Model attribute also makes a class observable, and the let id is dropped here too.
  IRTypeDecl swiftData = typeDecl(IRTypeKind::class_, "Record");
  swiftData.attributes = {"Model"};
  swiftData.properties = {count, id};

  IRProperty published = storedVar("items");
  published.wrapper = "Published";
  IRProperty publishedLet = published;
  publishedLet.name = "fixed";
  publishedLet.isLet = true;
  // An actor inheriting ObservableObject observes only Published-wrapped properties, the let fixed
  // included, and not the plain count.
  IRTypeDecl combine = typeDecl(IRTypeKind::actor, "Store");
  combine.inherits = {"ObservableObject"};
  combine.properties = {published, count, publishedLet};

  // Without an attribute or conformance, Plain gets no entry at all.
  IRTypeDecl plain = typeDecl(IRTypeKind::class_, "Plain");
  plain.properties = {count};
  // Observable with no properties still gets an entry, holding an empty set.
  IRTypeDecl empty = typeDecl(IRTypeKind::class_, "Empty");
  empty.attributes = {"Observable"};

  IRModule module{.files = {IRFile{.path = "A.swift",
                                   .decls = {declOf(observation), declOf(swiftData), declOf(combine), declOf(plain),
                                             declOf(empty)}}}};
  const ModuleSymbols symbols = SymbolCollector::collect(module);
  EXPECT_EQ(symbols.observable.at("Model1"), (NameSet{"count", "late"}));
  EXPECT_EQ(symbols.observable.at("Record"), NameSet{"count"});
  EXPECT_EQ(symbols.observable.at("Store"), (NameSet{"fixed", "items"}));
  EXPECT_EQ(symbols.observable.at("Empty"), NameSet{});
  EXPECT_FALSE(symbols.observable.contains("Plain"));
}

// Expected set for CardView: body, a computed property of type "some View"; header, of the
// module's view type Badge; caption, a computed property marked ViewBuilder; content, a stored
// closure wrapped ViewBuilder; and row, built, styled and icon. Left out are maybe (optional
// View), action (returns Void), title, label (a String with the ViewBuilder wrapper), text (Text
// with a type argument), wrapped (an array of View) and tap (no return type).
TEST(SymbolCollectorCollect, ViewFunctionsAreTheMembersThatProduceViews) {
  IRTypeDecl view = typeDecl(IRTypeKind::struct_, "CardView");
  view.inherits = {"View"};
  IRProperty body = computed("body", named("some View"));
  IRProperty header = computed("header", named("Badge"));
  IRProperty optionalView = computed("maybe", optionalOf(named("View")));
  IRProperty markedComputed = computed("caption", named("String"));
  markedComputed.otherAttributes = {"ViewBuilder"};
  IRProperty content = storedVar("content", functionOf({}, named("Content")));
  content.wrapper = "ViewBuilder";
  IRProperty action = storedVar("action", functionOf({}, named("Void")));
  IRProperty title = storedVar("title", named("String"));
  IRProperty markedString = storedVar("label", named("String"));
  markedString.wrapper = "ViewBuilder";
  view.properties = {body, header, optionalView, markedComputed, content, action, title, markedString};

  IRFunction row = function("row");
  row.returnType = named("AnyView");
  IRFunction built = function("built");
  built.returnType = named("String");
  built.attributes = {"ViewBuilder"};
  IRFunction text = function("text");
  text.returnType = named("Text", {named("View")});
  IRFunction generic = function("wrapped");
  generic.returnType = arrayOf(named("View"));
  IRFunction plain = function("tap");
  // SwiftUI's own text and image, with no type of the module of that name.
  IRFunction styled = function("styled");
  styled.returnType = named("Text");
  IRFunction icon = function("icon");
  icon.returnType = named("Image");
  view.functions = {row, built, text, generic, plain, styled, icon};

  IRTypeDecl badge = typeDecl(IRTypeKind::struct_, "Badge");
  badge.inherits = {"View"};
  IRTypeDecl app = typeDecl(IRTypeKind::struct_, "MainApp");
  app.inherits = {"App"};
  app.properties = {computed("body", named("Scene"))};

  IRModule module{
      .files = {IRFile{.path = "A.swift", .decls = {declOf(view), declOf(badge), declOf(app)}}}};
  // Entries exist only for the view and the app: CardView, Badge and MainApp, so the size is
  // three.
  const ModuleSymbols symbols = SymbolCollector::collect(module);
  EXPECT_EQ(symbols.viewFunctions.at("CardView"), (NameSet{"body", "built", "caption", "content", "header", "icon", "row", "styled"}));
  EXPECT_EQ(symbols.viewFunctions.at("Badge"), NameSet{});
  // The app's body returns Scene and is still listed.
  EXPECT_EQ(symbols.viewFunctions.at("MainApp"), NameSet{"body"});
  EXPECT_EQ(symbols.viewFunctions.size(), 3u);
}

}  // namespace
}  // namespace tovrane
