// SwiftUI views and apps as a composable function plus holder class: one
// case per kind of stored property, the parameter order around `mod`, view
// members, and the warnings a view type raises.
#include <gtest/gtest.h>

#include "tests/backend/BackendFixtures.hpp"

namespace tovrane {
namespace {

using namespace testsupport;

// Store is a class and Item a struct. Both are other module types that withOne always passes, so
// fields typed with them resolve.
IRTypeDecl store() { return typeDecl(IRTypeKind::class_, "Store"); }
IRTypeDecl item() { return typeDecl(IRTypeKind::struct_, "Item"); }

// Keeps the emitter alongside the text, so tests can read its scope, warnings and unsupportedCount
// after the type is written.
struct Emitted {
  std::string kotlin;
  KotlinEmitter emitter;
};

// Puts the viewed type first in others and builds the symbols from all of them. A single emitType
// call then writes the type into a fresh Writer. currentFile is set so that every warning names
// V.swift.
Emitted emitView(const IRTypeDecl& decl, std::vector<IRTypeDecl> others = {}) {
  others.insert(others.begin(), decl);
  Emitted result{"", KotlinEmitter(symbolsFor(others), "com.example.app")};
  result.emitter.currentFile = "V.swift";
  Writer writer;
  result.emitter.emitType(decl, writer);
  result.kotlin = written(writer);
  return result;
}

// A view V holding one stored property and no body: what the property
// contributes to the function (parameters, body lines) and to the holder.
std::string withOne(const IRProperty& property) {
  // Store and Item are passed every time, so wrapper cases can refer to them as known module
  // types.
  return emitView(viewNamed("V", {property}), {store(), item()}).kotlin;
}

// Builds the expected Kotlin for a view named V. It writes the composable function with the given
// parameters and setup lines, then the VView holder with its constructor and member lines, each
// indented four spaces. An empty constructor gives "class VView() {", as most environment and
// storage cases expect.
std::string shell(const std::string& params, const std::vector<std::string>& functionLines,
                  const std::string& constructor, const std::vector<std::string>& classLines) {
  std::string text = "@Composable @NonSkippableComposable\nfun V(" + params + ") {\n";
  for (const std::string& line : functionLines) text += "    " + line + "\n";
  // Every view function ends by running self.body() inside Apply(mod), and the holder class is the
  // view's name followed by View.
  text += "    Apply(mod) { self.body() }\n}\n\nclass VView(" + constructor + ") {\n";
  for (const std::string& line : classLines) text += "    " + line + "\n";
  return text + "}";
}

// The title let becomes a parameter, a constructor property and a setup line that re-sets it on
// each call. The Binding is passed as _isOn, with isOn as a holder property reading and writing
// its value. body becomes a composable member of the holder.
TEST(KotlinViewTypes, TheCounterExampleIsWrittenLineForLine) {
  IRTypeDecl counter = viewNamed(
      "CounterView",
      {asLet(storedVar("title", named("String"))),
       wrapped("State", withInit(storedVar("count", inferred()), intLit("0"))),
       wrapped("Binding", storedVar("isOn", named("Bool"))),
       withGetter(storedVar("body", named("some View")), {exprStmt(view("Text", {arg(ident("title"))}))})});
  // Marks count private and gives it the declared type Int. The expected text shows count only in
  // the holder, as mutableStateOf<Int>(0, ...), and not in either parameter list.
  counter.properties[1].isPrivate = true;
  counter.properties[1].type = named("Int");
  Emitted out = emitView(counter);
  EXPECT_EQ(out.kotlin,
            "@Composable @NonSkippableComposable\n"
            "fun CounterView(title: String, isOn: Binding<Boolean>, mod: Mod = Mod()) {\n"
            "    val self = remember { CounterViewView(title, isOn) }\n"
            "    self.title = title\n"
            "    self._isOn = isOn\n"
            "    Apply(mod) { self.body() }\n"
            "}\n"
            "\n"
            "class CounterViewView(var title: String, var _isOn: Binding<Boolean>) {\n"
            "    var count by mutableStateOf<Int>(0, neverEqualPolicy())\n"
            "    var isOn: Boolean\n"
            "        get() = _isOn.value\n"
            "        set(v) { _isOn.value = v }\n"
            "    @Composable @NonSkippableComposable\n"
            "    fun body() {\n"
            "        Text(title)\n"
            "    }\n"
            "}");
  // After writing, the scope still holds count as a state field, isOn as a binding field, the
  // type's name and the view-holder flag. The warnings are checked to be empty.
  EXPECT_EQ(out.emitter.scope.stateFields, (NameSet{"count"}));
  EXPECT_EQ(out.emitter.scope.bindingFields, (NameSet{"isOn"}));
  EXPECT_EQ(out.emitter.scope.typeName, "CounterView");
  EXPECT_TRUE(out.emitter.scope.isViewHolder);
  EXPECT_TRUE(out.emitter.warnings.empty());
}

// Each case feeds one stored property to withOne and compares the whole output with the text shell
// builds. The cases differ only in the parameters, the setup lines and the holder lines the
// property contributes.
TEST(KotlinViewTypes, EachKindOfStoredProperty) {
  struct Case {
    std::string what;
    IRProperty property;
    std::string kotlin;
  };
  // Across the cases, a value the caller may pass becomes a parameter before mod and is re-set in
  // a setup line. Values taken from the environment or from storage are read in setup lines or
  // live only in the holder, which leaves the constructor empty. @State, @FocusState,
  // @StateObject, @Namespace and @Query add no parameter at all. The last case writes a marker
  // comment beside a nullable Any? property.
  const std::vector<Case> cases = {
      {"@State without initial value is a parameter that only seeds the state", wrapped("State", storedVar("selected")),
       shell("selected: Int, mod: Mod = Mod()", {"val self = remember { VView(selected) }"}, "selected: Int",
             {"var selected by mutableStateOf<Int>(selected, neverEqualPolicy())"})},
      {"a plain var with initial value is a parameter with a default",
       withInit(storedVar("ratio", named("Double")), intLit("2")),
       shell("ratio: Double = 2.0, mod: Mod = Mod()", {"val self = remember { VView(ratio) }", "self.ratio = ratio"},
             "var ratio: Double", {})},
      {"an optional without initial value defaults to null", storedVar("note", optionalOf(named("String"))),
       shell("note: String? = null, mod: Mod = Mod()", {"val self = remember { VView(note) }", "self.note = note"},
             "var note: String?", {})},
      {"a keyword name is escaped", asLet(storedVar("in", named("String"))),
       shell("`in`: String, mod: Mod = Mod()", {"val self = remember { VView(`in`) }", "self.`in` = `in`"},
             "var `in`: String", {})},
      {"@ObservedObject is a parameter", wrapped("ObservedObject", storedVar("store", named("Store"))),
       shell("store: Store, mod: Mod = Mod()", {"val self = remember { VView(store) }", "self.store = store"},
             "var store: Store", {})},
      {"@FocusState of Bool starts false", wrapped("FocusState", storedVar("focused", named("Bool"))),
       shell("mod: Mod = Mod()", {"val self = remember { VView() }"}, "",
             {"var focused by mutableStateOf<Boolean>(false, neverEqualPolicy())"})},
      {"@FocusState of another type is nullable", wrapped("FocusState", storedVar("field", named("String"))),
       shell("mod: Mod = Mod()", {"val self = remember { VView() }"}, "",
             {"var field by mutableStateOf<String?>(null, neverEqualPolicy())"})},
      {"@FocusState of an optional stays singly nullable",
       wrapped("FocusState", storedVar("field", optionalOf(named("String")))),
       shell("mod: Mod = Mod()", {"val self = remember { VView() }"}, "",
             {"var field by mutableStateOf<String?>(null, neverEqualPolicy())"})},
      {"@StateObject creates its object", wrapped("StateObject", withInit(storedVar("model", inferred()),
                                                                             view("Store"))),
       shell("mod: Mod = Mod()", {"val self = remember { VView() }"}, "",
             {"var model by mutableStateOf(Store(), neverEqualPolicy())"})},
      {"@Environment(\\.dismiss)", wrapped("Environment", storedVar("dismiss", inferred()), "\\.dismiss"),
       shell("mod: Mod = Mod()", {"val self = remember { VView() }", "self.dismiss = LocalDismiss.current"}, "",
             {"var dismiss = DismissAction {}"})},
      {"@Environment(\\.presentationMode)",
       wrapped("Environment", storedVar("mode", inferred()), "\\.presentationMode"),
       shell("mod: Mod = Mod()", {"val self = remember { VView() }", "self.mode = LocalDismiss.current"}, "",
             {"var mode = DismissAction {}"})},
      {"@Environment(\\.colorScheme)", wrapped("Environment", storedVar("scheme", inferred()), "\\.colorScheme"),
       shell("mod: Mod = Mod()", {"val self = remember { VView() }", "self.scheme = currentColorScheme()"}, "",
             {"var scheme = ColorScheme.light"})},
      {"@Environment(\\.openURL)", wrapped("Environment", storedVar("openURL", inferred()), "\\.openURL"),
       shell("mod: Mod = Mod()", {"val self = remember { VView() }", "self.openURL = currentOpenURL()"}, "",
             {"lateinit var openURL: OpenURLAction"})},
      {"@Environment(\\.modelContext) only in the holder",
       wrapped("Environment", storedVar("context", inferred()), "\\.modelContext"),
       shell("mod: Mod = Mod()", {"val self = remember { VView() }"}, "", {"val context = ModelContext"})},
      {"@Environment(Store.self)", wrapped("Environment", storedVar("store", named("Store")), "Store.self"),
       shell("mod: Mod = Mod()", {"val self = remember { VView() }", "self.store = environmentObject<Store>()"}, "",
             {"lateinit var store: Store"})},
      {"@EnvironmentObject", wrapped("EnvironmentObject", storedVar("store", named("Store"))),
       shell("mod: Mod = Mod()", {"val self = remember { VView() }", "self.store = environmentObject<Store>()"}, "",
             {"lateinit var store: Store"})},
      {"@AppStorage with key and initial value",
       stored("AppStorage", withInit(storedVar("name", named("String")), stringLit("x")), "\"name\"",
              {arg(stringLit("name"))}),
       shell("mod: Mod = Mod()",
             {"val self = remember { VView() }", "self._name = rememberAppStorage(\"name\", \"x\")"}, "",
             {"lateinit var _name: MutableState<String>", "var name: String", "    get() = _name.value",
              "    set(v) { _name.value = v }"})},
      {"@SceneStorage without key or initial value",
       wrapped("SceneStorage", storedVar("count", named("Int"))),
       shell("mod: Mod = Mod()",
             {"val self = remember { VView() }", "self._count = rememberAppStorage(\"count\", 0)"}, "",
             {"lateinit var _count: MutableState<Int>", "var count: Int", "    get() = _count.value",
              "    set(v) { _count.value = v }"})},
      {"@AppStorage of a type without default value",
       stored("AppStorage", storedVar("when", named("Date")), "\"w\"", {arg(stringLit("w"))}),
       shell("mod: Mod = Mod()",
             {"val self = remember { VView() }", "self._when = rememberAppStorage(\"w\", \"\")"}, "",
             {"lateinit var _when: MutableState<java.util.Date>", "var `when`: java.util.Date",
              "    get() = _when.value", "    set(v) { _when.value = v }"})},
      {"@Namespace", wrapped("Namespace", storedVar("ns", inferred())),
       shell("mod: Mod = Mod()", {"val self = remember { VView() }"}, "", {"val ns = Any()"})},
      {"@Query without arguments", wrapped("Query", withInit(storedVar("items", arrayOf(named("Item"))),
                                                                view("__Query"))),
       shell("mod: Mod = Mod()", {"val self = remember { VView() }"}, "",
             {"val items: MutableList<Item>", "    get() = ModelStore.fetch(Item::class).toMutableList()"})},
      {"@Query sorted by a key path in reverse",
       wrapped("Query", withInit(storedVar("items", arrayOf(named("Item"))),
                                    view("__Query", {arg("sort", keyPath("date")), arg("order", dot("reverse"))}))),
       shell("mod: Mod = Mod()", {"val self = remember { VView() }"}, "",
             {"val items: MutableList<Item>",
              "    get() = ModelStore.fetch(Item::class, sort = { it.date }, reverse = true).toMutableList()"})},
      {"@Query sorted by the first of several descriptors",
       wrapped("Query",
               withInit(storedVar("items", arrayOf(named("Item"))),
                           view("__Query", {arg("sort", arrayLit({view("SortDescriptor", {arg(keyPath("date")),
                                                                                          arg("order", dot("reverse"))}),
                                                                    view("SortDescriptor", {arg(keyPath("name"))})}))}))),
       shell("mod: Mod = Mod()", {"val self = remember { VView() }"}, "",
             {"val items: MutableList<Item>",
              "    get() = ModelStore.fetch(Item::class, sort = { it.date }, reverse = true).toMutableList()"})},
      {"@Query with an empty descriptor list and an untyped element",
       wrapped("Query", withInit(storedVar("items", inferred()), view("__Query", {arg("sort", arrayLit({}))}))),
       shell("mod: Mod = Mod()", {"val self = remember { VView() }"}, "",
             {"val items: MutableList<Any>", "    get() = ModelStore.fetch(Any::class).toMutableList()"})},
      {"an unknown environment key is a noted place and kept as a nullable value",
       wrapped("Environment", storedVar("locale", inferred()), "\\.locale"),
       shell("mod: Mod = Mod()", {"val self = remember { VView() }"}, "",
             {"/* tovrane: nicht übersetzt (@Environment(\\.locale)) */", "var locale: Any? = null"})},
  };
  // The whole output is compared, so an extra or missing line anywhere fails the case, and c.what
  // names it in the message.
  for (const Case& c : cases) EXPECT_EQ(withOne(c.property), c.kotlin) << c.what;
}

// A stored preference's key is Swift translated like any expression, never
// copied: a string is escaped as everywhere else, and what the runtime has
// no place for is counted and marked where the key is written.
TEST(KotlinViewTypes, AStoredPreferencesArgumentsAreTranslated) {
  // Each case gives the property, the setup line it must produce and the number of places it
  // counts. For example, the key "k${x}" is escaped to "k\${x}" so Kotlin reads no template, while
  // the interpolation \(2) becomes a real ${2}.
  const struct Case {
    std::string what;
    IRProperty property;
    std::string line;
    int counted;
  } cases[] = {
      {"a key that would be a template in Kotlin",
       stored("AppStorage", storedVar("k", named("Int")), "\"k${x}\"", {arg(stringLit("k${x}"))}),
       "self._k = rememberAppStorage(\"k\\${x}\", 0)", 0},
      {"a key with an interpolation",
       stored("SceneStorage", storedVar("k", named("Int")), "\"k\\(2)\"",
              {arg(IRExpr::stringLit{{IRStringPart::text{"k"}, IRStringPart::interp{intLit("2")}}})}),
       "self._k = rememberAppStorage(\"k${2}\", 0)", 0},
      {"a store is left out, noted and counted",
       stored("AppStorage", storedVar("k", named("Int")), "\"k\", store: .shared",
              {arg(stringLit("k")), arg("store", dot("shared"))}),
       "self._k = rememberAppStorage(\"k\" /* tovrane: nicht \xC3\xBC" "bersetzt (@AppStorage(store:)) */, 0)", 1},
      {"arguments that are no argument list",
       wrapped("AppStorage", storedVar("k", named("Int")), "k */ fun f() {}"),
       "self._k = rememberAppStorage(TODO(\"tovrane: k */ fun f() {}\"), 0)", 1},
  };
  // The count is checked twice, in unsupportedCount and in the marks placeholderPlaces finds in
  // the text. A counted place with no mark fails, and so does a mark with no count.
  for (const Case& c : cases) {
    Emitted out = emitView(viewNamed("V", {c.property}));
    // The line is searched with its four-space indent and a newline on each side, so it must be a
    // whole line of the function body.
    EXPECT_NE(out.kotlin.find("\n    " + c.line + "\n"), std::string::npos) << c.what << "\n" << out.kotlin;
    EXPECT_EQ(out.emitter.unsupportedCount, c.counted) << c.what;
    EXPECT_EQ(placeholderPlaces(out.kotlin), c.counted) << c.what;
  }
  // Outside a view a stored preference is a plain property: untranslated
  // Swift in its key is noted and counted.
  const Emitted plain = emitView(typeDecl(IRTypeKind::class_, "Settings",
                                          {stored("AppStorage", withInit(storedVar("k", named("Int")), intLit("1")),
                                                  "$ $", {arg(IRExpr::unsupported{"$ $", 2})})}));
  // In a class that is no view, the stored preference is a plain property. The unsupported key
  // carries a count of 2, and the note written just before the open class line reports those
  // places. unsupportedCount and the placeholders both come to 2.
  EXPECT_NE(plain.kotlin.find("/* tovrane: nicht \xC3\xBC" "bersetzt (2 Stellen: @AppStorage Settings.k) */\nopen class Settings("),
            std::string::npos)
      << plain.kotlin;
  EXPECT_EQ(plain.emitter.unsupportedCount, 2);
  EXPECT_EQ(placeholderPlaces(plain.kotlin), 2);
}

TEST(KotlinViewTypes, ModStaysBeforeATrailingContentLambda) {
  // A content property whose type is a function returning Content and whose wrapper is ViewBuilder
  // becomes a composable lambda parameter after mod. A trailing lambda at a call site can then
  // still fill it, and other parameters such as title go before mod.
  IRProperty content = asLet(storedVar("content", functionOf({}, named("Content"))));
  content.wrapper = "ViewBuilder";
  IRProperty titled = asLet(storedVar("title", named("String")));
  EXPECT_NE(withOne(content).find("fun V(mod: Mod = Mod(), content: @Composable () -> Unit)"), std::string::npos);

  const std::string card = emitView(viewNamed("Card", {titled, content})).kotlin;
  EXPECT_NE(card.find("fun Card(title: String, mod: Mod = Mod(), content: @Composable () -> Unit) {"),
            std::string::npos)
      << card;
  // In the holder, content is an ordinary constructor property next to title; mod appears only in
  // the function's parameters.
  EXPECT_NE(card.find("class CardView(var title: String, var content: @Composable () -> Unit) {"), std::string::npos);

  // A content lambda with a default need not come last.
  IRProperty optionalContent = content;
  // Once content has a default value, mod can come last: the function's parameter list ends with
  // mod.
  optionalContent.isLet = false;
  optionalContent.initializer = block();
  EXPECT_NE(emitView(viewNamed("Card", {titled, optionalContent})).kotlin.find(", mod: Mod = Mod()) {"),
            std::string::npos);
  // Another ViewBuilder attribute position counts too.
  IRProperty later = asLet(storedVar("content", functionOf({}, named("Content"))));
  // ViewBuilder given among otherAttributes instead of as the wrapper puts content after mod just
  // the same.
  later.otherAttributes = {"ViewBuilder"};
  EXPECT_NE(withOne(later).find("fun V(mod: Mod = Mod(), content: @Composable () -> Unit)"), std::string::npos);
}

// An App type gets a holder whose name ends in Root, with no mod parameter. Its function calls
// self.body() directly instead of through Apply, and a WindowGroup with an empty trailing block is
// written with empty braces.
TEST(KotlinViewTypes, AppsHaveARootHolderAndNoMod) {
  IRTypeDecl app = typeDecl(IRTypeKind::struct_, "Main");
  app.inherits = {"App"};
  app.properties = {
      withGetter(storedVar("body", named("some Scene")), {exprStmt(view("WindowGroup", {}, {arg(block())}))})};
  EXPECT_EQ(emitView(app).kotlin,
            "@Composable @NonSkippableComposable\n"
            "fun Main() {\n"
            "    val self = remember { MainRoot() }\n"
            "    self.body()\n"
            "}\n"
            "\n"
            "class MainRoot() {\n"
            "    @Composable @NonSkippableComposable\n"
            "    fun body() {\n"
            "        WindowGroup { }\n"
            "    }\n"
            "}");
}

TEST(KotlinViewTypes, ViewMembersAreComposableOtherMembersOrdinary) {
  // Three members become composable functions of the holder: a function returning some View, a
  // computed property of that type, and a function with the ViewBuilder attribute. They appear
  // with the properties first and then the functions, in declaration order. The call to header in
  // body stays a plain call.
  IRFunction row = function("row");
  // row's parameter item must be gone from the scope once the type is written, which the check
  // after the expected text confirms.
  row.params = {IRParam{.name = "item", .type = named("String")}};
  row.returnType = named("some View");
  row.body = std::vector<IRStmt>{exprStmt(view("Text", {arg(ident("item"))}))};
  IRFunction builder = function("footer");
  builder.attributes = {"ViewBuilder"};
  IRTypeDecl list = viewNamed(
      "ItemList",
      {withGetter(storedVar("header", named("some View")), {exprStmt(view("Text", {arg(stringLit("Items"))}))}),
       withGetter(storedVar("body", named("some View")), {exprStmt(call(ident("header")))})},
      {row, builder});
  Emitted out = emitView(list);
  EXPECT_EQ(out.kotlin,
            "@Composable @NonSkippableComposable\n"
            "fun ItemList(mod: Mod = Mod()) {\n"
            "    val self = remember { ItemListView() }\n"
            "    Apply(mod) { self.body() }\n"
            "}\n"
            "\n"
            "class ItemListView() {\n"
            "    @Composable @NonSkippableComposable\n"
            "    fun header() {\n"
            "        Text(\"Items\")\n"
            "    }\n"
            "    @Composable @NonSkippableComposable\n"
            "    fun body() {\n"
            "        header()\n"
            "    }\n"
            "    @Composable @NonSkippableComposable\n"
            "    fun row(item: String) {\n"
            "        Text(item)\n"
            "    }\n"
            "    @Composable @NonSkippableComposable\n"
            "    fun footer() {\n"
            "    }\n"
            "}");
  // The function's parameter lived in its own frame only.
  EXPECT_FALSE(out.emitter.scope.knows("item"));
  EXPECT_EQ(out.emitter.warnings.size(), 0u);
  EXPECT_EQ(out.emitter.unsupportedCount, 0);
}

TEST(KotlinViewTypes, UnknownEnvironmentKeysWarnOncePerFieldInFieldOrder) {
  // Two unknown environment keys give two warnings in field order, each counted once. The second
  // warning's source is the attribute text as written, not the field's name.
  Emitted out = emitView(viewNamed("V", {wrapped("Environment", storedVar("locale", inferred()), "\\.locale"),
                                         wrapped("Environment", storedVar("zone", inferred()), "\\.timeZone")}));
  // Every such warning's message ends with this suffix; messages returns the texts in the order
  // they were raised.
  const std::string unsupported = " wird nicht unterstützt und ist im Code als offene Stelle vermerkt";
  EXPECT_EQ(messages(out.emitter), (std::vector<std::string>{"@Environment(\\.locale)" + unsupported,
                                                             "@Environment(\\.timeZone)" + unsupported}));
  EXPECT_EQ(out.emitter.warnings[1].source, "@Environment(\\.timeZone)");
  EXPECT_EQ(out.emitter.unsupportedCount, 2);
}

TEST(KotlinViewTypes, ReturnInAViewMemberIsPlainAndTheOuterLabelsComeBack) {
  KotlinEmitter emitter(ModuleSymbols{}, "com.example.app");
  // returnLabels holds nullopt below c7. Inside a view body the return is written without a label
  // even though c7 is innermost, and afterwards the stack is back to the same two entries.
  emitter.scope.returnLabels = {std::nullopt, "c7"};
  Writer writer;
  const std::vector<IRStmt> body{IRStmt::ret{}};
  emitter.emitViewBody(body, writer);
  EXPECT_EQ(written(writer), "return");
  EXPECT_EQ(emitter.scope.returnLabels, (std::vector<std::optional<std::string>>{std::nullopt, "c7"}));
}

// Fields hold values of the module's types, whatever wraps them: a change
// through one re-assigns what Compose observes.
TEST(KotlinViewTypes, ChangesThroughFieldsOfModuleTypesAreSeen) {
  // Three fields of the observable class Store are changed through different wrappers. For
  // @ObservedObject and @EnvironmentObject the touch line re-assigns items through the field. For
  // @StateObject, which the holder keeps in mutableStateOf, the touch line re-assigns the field
  // itself through this.
  const std::string kotlin = kotlinOf(R"(import SwiftUI
class Store: ObservableObject { @Published var items: [Int] = [] }
struct V: View {
    @ObservedObject var model: Store
    @StateObject var made = Store()
    @EnvironmentObject var shared: Store
    var body: some View { Text("x") }
    func add() {
        model.items.append(1)
        made.items.append(2)
        shared.items.append(3)
    }
}
)");
  EXPECT_TRUE(holdsAll(kotlin, {"model.items.append(1)\n        model.items = model.items",
                                "made.items.append(2)\n        this.made = this.made",
                                "shared.items.append(3)\n        shared.items = shared.items"}));
}

}  // namespace
}  // namespace tovrane
