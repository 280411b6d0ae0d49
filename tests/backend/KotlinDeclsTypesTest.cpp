// Structs, classes, enumerations and protocols from IR to Kotlin text. Where
// the expected text embeds a translated expression or statement, it is taken
// from a second emitter, so these tests pin only what the type emitters
// decide themselves: headers, member order, modifiers and entries.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/backend/KotlinBackend.hpp"
#include "core/support/Text.hpp"
#include "tests/backend/BackendFixtures.hpp"

namespace tovrane {
namespace {

using namespace testsupport;

IREnumCase enumCase(std::string name, std::optional<IRExpr> rawValue = std::nullopt) {
  // A case with no associated values. The raw value is left empty unless given.
  return IREnumCase{.name = std::move(name), .associated = {}, .rawValue = std::move(rawValue)};
}

std::string exprText(const ModuleSymbols& symbols, const IRExpr& value) {
  // A separate emitter translates the expression, so the expected text follows the expression
  // emitter and these tests fix only the type emitter's own choices.
  KotlinEmitter other(symbols, "com.example.app");
  return other.expr(value);
}

// The Kotlin of the module's own declaration of decl's name, which the
// typing has typed (decl itself is the copy the module was built from).
std::string emitted(const ModuleSymbols& symbols, const IRTypeDecl& decl) {
  KotlinEmitter emitter(symbols, "com.example.app");
  Writer writer;
  // Looks the name up among the collected types and prefers that entry. A name the symbols do not
  // hold, such as an enum left out of symbolsFor, falls back to decl itself.
  const auto own = symbols.types.find(decl.name);
  // emitType writes into the Writer, and written turns the collected lines into one string without
  // a trailing newline, as the expected texts show.
  emitter.emitType(own != symbols.types.end() ? *own->second : decl, writer);
  return written(writer);
}

struct TypeCase {
  std::string what;
  // Every type of the module for this case. The symbols are built from all of them, so supertypes
  // and protocols are known while the chosen one is written.
  std::vector<IRTypeDecl> module;
  // Index into module of the declaration written.
  std::size_t written;
  // The exact expected text of the whole type declaration.
  std::string kotlin;
};

void expectTypes(const std::vector<TypeCase>& cases) {
  for (const TypeCase& c : cases) {
    // Builds fresh symbols for each case, so no case sees another case's types.
    EXPECT_EQ(emitted(symbolsFor(c.module), c.module[c.written]), c.kotlin) << c.what;
  }
}

IRTypeDecl protocolNamed(std::string name, std::vector<IRProperty> properties, std::vector<IRFunction> functions = {}) {
  // A protocol with the given members. Functions built without a body stay declarations without a
  // body.
  return typeDecl(IRTypeKind::protocol, std::move(name), std::move(properties), std::move(functions));
}

TEST(KotlinDeclsTypes, StructsAndClasses) {
  IRTypeDecl point = typeDecl(IRTypeKind::struct_, "Point");
  // Point covers the constructor parameter forms. x has an integer literal that becomes 0.0 for a
  // Double, y has no value, and the optional label defaults to null. The computed size stays in
  // the class body.
  point.properties = {withInit(storedVar("x", named("Double")), intLit("0")), storedVar("y", named("Double")),
                      storedVar("label", optionalOf(named("String"))), computed("size", named("Double"))};

  IRTypeDecl config = typeDecl(IRTypeKind::struct_, "Config");
  // A let with a value cannot be changed, so it is not a constructor parameter. With no parameter
  // left, Config becomes a plain class without SwiftStruct and structCopy.
  config.properties = {asLet(withInit(storedVar("scale", named("Double")), intLit("2")))};

  IRTypeDecl square = typeDecl(IRTypeKind::struct_, "Square");
  IRFunction init = withBody(function("init"));
  init.isInit = true;
  // The parameter has label side and internal name length. Kotlin uses the label as the parameter
  // name and binds length to it inside the body.
  init.params = {IRParam{.label = "side", .name = "length", .type = named("Double")}};
  // With an explicit initializer, stored properties get default values: width takes 0.0, and
  // owner, whose type is a module struct, becomes lateinit.
  square.properties = {storedVar("width", named("Double")), storedVar("owner", named("Config"))};
  square.functions = {init};

  IRTypeDecl base = typeDecl(IRTypeKind::class_, "Base");
  IRTypeDecl drawable = protocolNamed("Drawable", {storedVar("name", named("String"))}, {function("draw")});
  IRTypeDecl circle = typeDecl(IRTypeKind::class_, "Circle");
  // Base is a module class and becomes the superclass with "()". Drawable appears even with the
  // "any" prefix. Identifiable and Codable have no Kotlin counterpart and are left out.
  circle.inherits = {"Base", "any Drawable", "Identifiable", "Codable"};
  IRFunction load = withBody(function("load"));
  load.isPrivate = true;
  load.isAsync = true;
  IRFunction reset = withBody(function("reset"));
  reset.isOverride = true;
  // The properties show how members of an open class are marked. name matches the protocol and
  // becomes override. ratio is open. cache is private, so it is not open.
  circle.properties = {storedVar("radius", named("Double")), storedVar("name", named("String")),
                       asLet(withInit(storedVar("ratio", named("Double")), intLit("3"))),
                       asPrivate(asLet(withInit(storedVar("cache", arrayOf(named("Int"))), arrayLit({}))))};
  // area is open, load is private and suspend because it is async, draw implements the protocol
  // and is override, and reset is override because it is flagged so.
  circle.functions = {returning(withBody(function("area")), named("Double")), load, withBody(function("draw")),
                      reset};

  IRTypeDecl marker = typeDecl(IRTypeKind::struct_, "Marker");
  // A struct cannot inherit, so Base is ignored. Hashable with no stored properties gives equals
  // that accepts any Marker and a hash of no fields.
  marker.inherits = {"Base", "Hashable"};
  IRTypeDecl worker = typeDecl(IRTypeKind::actor, "Worker");
  // An actor also takes no superclass, so Base is left out here too.
  worker.inherits = {"Base"};
  // @NSManaged accessors are declared without a body.
  IRTypeDecl folder = typeDecl(IRTypeKind::class_, "Folder");
  // Built without withBody, so the function has no body at all.
  IRFunction managed = function("addToNotes");
  managed.params = {IRParam{.name = "value", .type = named("Int")}};
  folder.functions = {managed};

  expectTypes({
      {"plain struct: every stored property in the data class constructor",
       {point}, 0,
       "data class Point(\n"
       "    var x: Double = 0.0,\n"
       "    var y: Double,\n"
       "    var label: String? = null\n"
       ") : SwiftStruct {\n"
       "    val size: Double\n"
       "        get() = 1.0\n"
       "    override fun structCopy(): Point = clone() as Point\n"
       "}"},
      {"a let with a value is no constructor parameter", {config}, 0,
       "class Config {\n"
       "    val scale: Double = 2.0\n"
       "}"},
      {"an initializer replaces the primary constructor", {config, square}, 1,
       "class Square : SwiftStruct {\n"
       "    var width: Double = 0.0\n"
       "    lateinit var owner: Config\n"
       "    constructor(side: Double) {\n"
       "        val length = side\n"
       "    }\n"
       "    override fun structCopy(): Square = clone() as Square\n"
       "}"},
      {"open class with superclass, protocol and platform conformances", {base, drawable, circle}, 2,
       "open class Circle(\n"
       "    var radius: Double,\n"
       "    override var name: String\n"
       ") : Base(), Drawable {\n"
       "    open val ratio: Double = 3.0\n"
       "    private val cache: MutableList<Int> = mutableListOf<Int>()\n"
       "    open fun area(): Double {\n"
       "    }\n"
       "    private suspend fun load() {\n"
       "    }\n"
       "    override fun draw() {\n"
       "    }\n"
       "    override fun reset() {\n"
       "    }\n"
       "}"},
      // A Hashable struct without stored properties: every value equals every other, as Swift's made == says.
      {"structs and actors take no superclass", {base, marker}, 1,
       "class Marker {\n    override fun equals(other: Any?): Boolean = other is Marker\n"
       "    override fun hashCode(): Int = java.util.Objects.hash()\n}"},
      {"an actor is an open class", {base, worker}, 1, "open class Worker {\n}"},
      {"a method without body gets a placeholder body", {folder}, 0,
       "open class Folder {\n"
       "    open fun addToNotes(value: Int) {\n"
       "        TODO(\"tovrane: func addToNotes\")\n"
       "    }\n"
       "}"},
  });
}

TEST(KotlinDeclsTypes, ObservableClassesHoldTheirStateWithNeverEqualPolicy) {
  IRTypeDecl note = typeDecl(IRTypeKind::struct_, "Note");
  note.properties = {storedVar("title", named("Double"))};
  IRTypeDecl store = typeDecl(IRTypeKind::class_, "Store");
  store.attributes = {"Observable"};
  // The ObservationIgnored wrapper keeps log out of the observable state.
  IRProperty ignored = storedVar("log", arrayOf(named("String")));
  ignored.wrapper = "ObservationIgnored";
  store.properties = {storedVar("count"), asLet(storedVar("id", named("String"))),
                      withInit(storedVar("items", arrayOf(named("String"))), arrayLit({})),
                      storedVar("current", named("Note")), ignored};
  // Stored vars become mutableStateOf delegates with neverEqualPolicy, and their type moves into
  // the type argument; count with no value starts at 0. The let id, the module-typed current
  // (lateinit) and the ignored log stay plain properties.
  expectTypes({{"observable class", {note, store}, 1,
                "class Store {\n"
                "    var count by mutableStateOf<Int>(0, neverEqualPolicy())\n"
                "    var id: String = \"\"\n"
                "    var items by mutableStateOf<MutableList<String>>(mutableListOf<String>(), neverEqualPolicy())\n"
                "    lateinit var current: Note\n"
                "    var log: MutableList<String> = mutableListOf<String>()\n"
                "}"}});
}

TEST(KotlinDeclsTypes, MembersAreReorderedAndStaticsGoToTheCompanion) {
  IRTypeDecl temperature = typeDecl(IRTypeKind::struct_, "Temperature");
  // The same property object is put in twice below. The expected text keeps both copies, so
  // members are not merged by name.
  IRProperty description = withGetter(storedVar("description", named("String")), {});
  // The static let goes to the companion with its value 0.0. celsius is the only stored instance
  // property, so it alone fills the constructor.
  temperature.properties = {description, asStatic(asLet(withInit(storedVar("zero", named("Double")), intLit("0")))),
                            storedVar("celsius", named("Double")), description};
  IRFunction make = returning(withBody(function("make")), named("Double"));
  make.isStatic = true;
  temperature.functions = {make, withBody(function("describe"))};
  // Order in the body: properties with getters, then instance methods, then structCopy, then a
  // toString that returns the description property, and finally the companion object with statics
  // in declaration order.
  expectTypes({{"members in their groups", {temperature}, 0,
                "data class Temperature(\n"
                "    var celsius: Double\n"
                ") : SwiftStruct {\n"
                "    val description: String\n"
                "        get() {\n"
                "        }\n"
                "    val description: String\n"
                "        get() {\n"
                "        }\n"
                "    fun describe() {\n"
                "    }\n"
                "    override fun structCopy(): Temperature = clone() as Temperature\n"
                "    override fun toString(): String = description\n"
                "    companion object {\n"
                "        val zero: Double = 0.0\n"
                "        fun make(): Double {\n"
                "        }\n"
                "    }\n"
                "}"}});
}

TEST(KotlinDeclsTypes, TheTypeScopeKnowsMembersStateAndModuleTypedProperties) {
  IRTypeDecl root = protocolNamed("Root", {storedVar("origin")}, {function("describe")});
  root.inherits = {"Named"};
  IRTypeDecl named_ = protocolNamed("Named", {storedVar("name")});
  // Protocols naming each other: the walk ends.
  named_.inherits = {"Root"};
  IRTypeDecl place = typeDecl(IRTypeKind::class_, "Place");
  place.attributes = {"Observable"};
  place.inherits = {"Root"};
  // owner and count are stored and area is computed, so only the first two become state fields of
  // the observable class.
  place.properties = {storedVar("owner", named("Place")), storedVar("count"), computed("area")};
  place.functions = {withBody(function("move"))};
  const ModuleSymbols symbols = symbolsFor({root, named_, place});

  KotlinEmitter emitter(symbols, "com.example.app");
  Writer writer;
  emitter.emitType(place, writer);
  EXPECT_EQ(emitter.scope.typeName, "Place");
  // The scope has one frame with the type's own names: properties in order, then methods.
  EXPECT_EQ(emitter.scope.names, (std::vector<NameSet>{{"owner", "count", "area", "move"}}));
  // The supertypes' members are known too, without being copied into a frame.
  for (const char* inherited : {"origin", "describe", "name"}) EXPECT_TRUE(emitter.scope.knows(inherited)) << inherited;
  // A name that no type in the module declares is not known.
  EXPECT_FALSE(emitter.scope.knows("elsewhere"));
  EXPECT_EQ(emitter.scope.methodNames, (NameSet{"move"}));
  // The computed property area is not a state field. Only stored properties of the observable
  // class are.
  EXPECT_EQ(emitter.scope.stateFields, (NameSet{"owner", "count"}));
  // One return label is pushed while the type is open.
  EXPECT_EQ(emitter.scope.returnLabels.size(), 1u);
}

// The names gathered above a supertype are shared by the types below it:
// asked by one type after another, and each type asked again, the answers
// stay those of a walk from each type on its own, sixteen levels up along
// any path.
TEST(KotlinDeclsTypes, TypesShareWhatTheirSupertypesLendThem) {
  std::vector<IRTypeDecl> module;
  // Joins a prefix and a number, for example ("W", 3) gives "W3".
  const auto numbered = [](const char* prefix, int i) {
    std::string name(prefix);
    return name.append(std::to_string(i));
  };
  const auto add = [&](IRTypeKind kind, const std::string& name, std::vector<std::string> inherits,
                       std::vector<IRProperty> properties = {}) {
    // Each type gets its properties now. The supertypes are set on the element just added.
    module.push_back(typeDecl(kind, name, std::move(properties)));
    module.back().inherits = std::move(inherits);
  };
  // A protocol refining a hundred others holds more names than are copied:
  // Left and Right share it, and Both meets it along both.
  std::vector<std::string> refined;
  // W0 to W99 each declare one property, w0 to w99, and Wide refines all hundred.
  for (int i = 0; i < 100; ++i) {
    refined.push_back(numbered("W", i));
    add(IRTypeKind::protocol, refined.back(), {}, {storedVar(numbered("w", i))});
  }
  add(IRTypeKind::protocol, "Wide", refined);
  add(IRTypeKind::protocol, "Left", {"Wide"}, {storedVar("left")});
  add(IRTypeKind::protocol, "Right", {"Wide"}, {storedVar("right")});
  add(IRTypeKind::protocol, "Both", {"Left", "Right"});
  add(IRTypeKind::struct_, "User", {"Wide"});
  add(IRTypeKind::struct_, "BothUser", {"Both"});
  // A chain of classes longer than the sixteen levels that count.
  for (int i = 0; i <= 20; ++i) {
    std::vector<std::string> superclass;
    if (i > 0) superclass.push_back(numbered("C", i - 1));
    add(IRTypeKind::class_, numbered("C", i), superclass, {storedVar(numbered("c", i))});
  }
  // C3 is seventeen levels up through C19, and not reached through C1.
  add(IRTypeKind::class_, "Short", {"C19", "C1"});
  add(IRTypeKind::protocol, "Loop1", {"Loop2"}, {storedVar("l1")});
  add(IRTypeKind::protocol, "Loop2", {"Loop1"}, {storedVar("l2")});
  add(IRTypeKind::struct_, "Looped", {"Loop1"});
  const ModuleSymbols symbols = symbolsFor(module);

  // For each type, the names it must know and the names it must not know.
  const struct {
    const char* type;
    std::vector<const char*> known;
    std::vector<const char*> unknown;
  } cases[] = {
      {"User", {"w0", "w99"}, {"left", "right"}},
      {"BothUser", {"w0", "w50", "w99", "left", "right"}, {"c0"}},
      {"Left", {}, {"w0"}},  // a protocol takes over no names
      {"C20", {"c19", "c4", "c20"}, {"c3", "c0"}},
      {"Short", {"c19", "c4", "c1", "c0"}, {"c3", "c2"}},
      {"C5", {"c4", "c0"}, {"c6"}},
      {"Looped", {"l1", "l2"}, {"w0"}},
  };
  // One emitter serves all rounds, so any sharing of supertype names between types is done across
  // calls. The answers must not drift from round to round.
  KotlinEmitter emitter(symbols, "com.example.app");
  for (int round = 1; round <= 3; ++round) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.type) + ", asked " + std::to_string(round) + " times");
      Writer writer;
      // The third argument names the type being written.
      emitter.emitType(*symbols.types.at(c.type), writer, c.type);
      for (const char* name : c.known) EXPECT_TRUE(emitter.scope.knows(name)) << name;
      for (const char* name : c.unknown) EXPECT_FALSE(emitter.scope.knows(name)) << name;
    }
  }
}

TEST(KotlinDeclsTypes, EnumerationForms) {
  IRTypeDecl runnable = protocolNamed("Runnable", {storedVar("label")}, {function("run")});

  IRTypeDecl theme = typeDecl(IRTypeKind::enum_, "Theme");
  // Theme has no cases and becomes an object that conforms to Runnable.
  theme.inherits = {"Runnable"};
  IRFunction pad = withBody(function("run"));
  pad.isStatic = true;
  // The static spacing stays an object member because an object has no companion. The computed
  // label implements the protocol and gets override.
  theme.properties = {asStatic(asLet(withInit(storedVar("spacing", named("Double")), intLit("8")))),
                      computed("label", named("Double"))};
  // run is static, so it is not written as override even though the protocol also declares a run.
  theme.functions = {pad};

  IRTypeDecl action = typeDecl(IRTypeKind::enum_, "Action");
  action.inherits = {"Runnable"};
  // Any case with associated values makes the enum a sealed class. The values become data class
  // fields and cases without values become data objects.
  action.cases = {IREnumCase{.name = "load",
                             .associated = {IRParam{.name = "value0", .type = named("Int")},
                                            IRParam{.name = "value1", .type = named("String")}},
                             .rawValue = std::nullopt},
                  enumCase("reset"), enumCase("object")};
  action.properties = {asStatic(asLet(withInit(storedVar("limit", named("Double")), intLit("3"))))};
  action.functions = {withBody(function("run")), withBody(function("stop"))};

  IRTypeDecl color = typeDecl(IRTypeKind::enum_, "Color");
  // A String raw type gives an enum class with a rawValue field. Identifiable adds an id that
  // returns the entry itself.
  color.inherits = {"String", "Identifiable"};
  // "in" and "open" are both backquoted, and an entry with no explicit raw value uses its own name
  // as the value.
  color.cases = {enumCase("red"), enumCase("in"), enumCase("open")};

  IRTypeDecl direction = typeDecl(IRTypeKind::enum_, "Direction");
  direction.inherits = {"Identifiable", "Runnable"};
  direction.cases = {enumCase("north"), enumCase("south")};
  // Direction declares its own id, so no id returning the entry is generated. The static var
  // current without a value starts at 0.0 in the companion.
  direction.properties = {computed("id", named("Double")), asStatic(storedVar("current", named("Double")))};
  direction.functions = {withBody(function("run"))};

  IRTypeDecl missing = typeDecl(IRTypeKind::enum_, "Missing");
  // Missing is left out of symbolsFor below, and its expected text is empty.
  missing.cases = {enumCase("a")};

  const ModuleSymbols symbols = symbolsFor({runnable, theme, action, color, direction});
  const std::vector<std::pair<IRTypeDecl, std::string>> cases = {
      {theme,
       "object Theme : Runnable {\n"
       "    val spacing: Double = 8.0\n"
       "    override val label: Double\n"
       "        get() = 1.0\n"
       "    fun run() {\n"
       "    }\n"
       "}"},
      {action,
       "sealed class Action : Runnable {\n"
       "    data class load(val value0: Int, val value1: String) : Action()\n"
       "    data object reset : Action()\n"
       "    data object `object` : Action()\n"
       "    override fun run() {\n"
       "    }\n"
       "    fun stop() {\n"
       "    }\n"
       "    companion object {\n"
       "        val limit: Double = 3.0\n"
       "    }\n"
       "}"},
      {color,
       "enum class Color(val rawValue: String) {\n"
       "    red(\"red\"),\n"
       "    `in`(\"in\"),\n"
       // A modifier keyword would open a member declaration.
       "    `open`(\"open\");\n"
       "    val id: Color get() = this\n"
       "    companion object {\n"
       "        operator fun invoke(rawValue: String): Color? = entries.firstOrNull { it.rawValue == rawValue }\n"
       "    }\n"
       "}"},
      {direction,
       "enum class Direction : Runnable {\n"
       "    north,\n"
       "    south;\n"
       "    val id: Double\n"
       "        get() = 1.0\n"
       "    override fun run() {\n"
       "    }\n"
       "    companion object {\n"
       "        var current: Double = 0.0\n"
       "    }\n"
       "}"},
      {missing, ""},
  };
  for (const auto& [decl, kotlin] : cases) EXPECT_EQ(emitted(symbols, decl), kotlin) << decl.name;
}

// Swift: enum Weather { case clear, rain(Int)
//   init(code: Int) { if code == 0 { self = .clear; return }; self = .rain(code) }
//   init?(name: String) { if name == "" { return nil }; self = .clear } }
TEST(KotlinDeclsTypes, EnumInitializersBecomeCompanionFactories) {
  // An implicit member such as .clear, with no base expression.
  const auto implicit = [](std::string name) { return IRExpr::member{std::nullopt, std::move(name)}; };
  const auto param = [](std::string name, IRType type) {
    return IRParam{.label = name, .name = name, .type = std::move(type)};
  };
  const auto assignSelf = [](IRExpr value) { return IRStmt(IRStmt::assign{IRExpr::selfRef{}, "=", std::move(value)}); };
  const auto equals = [](std::string name, IRExpr value) {
    return IRExpr::binary{ident(std::move(name)), "==", std::move(value)};
  };

  IRFunction byCode = withBody(function("init"), {
      IRStmt::ifStmt{{IRCondition::bool_{equals("code", intLit("0"))}},
                     {assignSelf(implicit("clear")), IRStmt::ret{}}, std::nullopt},
      assignSelf(IRExpr::call{implicit("rain"), {IRArg{.value = ident("code")}}, {}}),
  });
  byCode.isInit = true;
  byCode.params = {param("code", named("Int"))};
  IRFunction byName = withBody(function("init"), {
      IRStmt::ifStmt{{IRCondition::bool_{equals("name", stringLit(""))}}, {IRStmt::ret{nilLit()}}, std::nullopt},
      assignSelf(implicit("clear")),
  });
  byName.isInit = true;
  byName.params = {param("name", named("String"))};

  IRTypeDecl weather = typeDecl(IRTypeKind::enum_, "Weather");
  weather.cases = {enumCase("clear"),
                   IREnumCase{.name = "rain", .associated = {IRParam{.name = "value0", .type = named("Int")}}}};
  weather.functions = {byCode, byName};
  IRTypeDecl mood = typeDecl(IRTypeKind::enum_, "Mood");
  mood.cases = {enumCase("calm")};
  mood.functions = {byName};
  // Mood reuses the failable initializer but ends by assigning its own case calm instead of clear.
  mood.functions.front().body->back() = assignSelf(implicit("calm"));

  const ModuleSymbols symbols = symbolsFor({weather, mood});
  // The parameters are known in the body, so the tests name them plainly.
  const std::string codeTest = "(code == 0)";
  const std::string nameTest = "(name == \"\")";
  // Each initializer becomes an operator invoke in the companion. It declares a lateinit self,
  // turns each assignment to self into an assignment of the qualified case, and adds return self
  // after every assignment that is followed by a bare return and at the end of the body. A
  // failable initializer returns a nullable type and keeps return null.
  EXPECT_EQ(emitted(symbols, weather),
            "sealed class Weather {\n"
            "    data object clear : Weather()\n"
            "    data class rain(val value0: Int) : Weather()\n"
            "    companion object {\n"
            "        operator fun invoke(code: Int): Weather {\n"
            "            lateinit var self: Weather\n"
            "            if (" + codeTest + ") {\n"
            "                self = Weather.clear\n"
            "                return self\n"
            "            }\n"
            "            self = Weather.rain(code)\n"
            "            return self\n"
            "        }\n"
            "        operator fun invoke(name: String): Weather? {\n"
            "            lateinit var self: Weather\n"
            "            if (" + nameTest + ") {\n"
            "                return null\n"
            "            }\n"
            "            self = Weather.clear\n"
            "            return self\n"
            "        }\n"
            "    }\n"
            "}");
  // Mood has no associated values and stays an enum class, and its initializers still go to the
  // companion.
  EXPECT_EQ(emitted(symbols, mood),
            "enum class Mood {\n"
            "    calm;\n"
            "    companion object {\n"
            "        operator fun invoke(name: String): Mood? {\n"
            "            lateinit var self: Mood\n"
            "            if (" + nameTest + ") {\n"
            "                return null\n"
            "            }\n"
            "            self = Mood.calm\n"
            "            return self\n"
            "        }\n"
            "    }\n"
            "}");
}

TEST(KotlinDeclsTypes, InitializersThatDelegateDoSoInTheConstructorHead) {
  // struct Size { init(width: Double, height: Double) { … }
  //   init(side s: Double) { self.init(width: s, height: s) }  init() { self.init(width: 1, height: 2); flag = true } }
  const auto delegation = [](std::vector<IRArg> args) {
    // The call self.init(...) that makes an initializer delegate to another one.
    return IRStmt(IRStmt::expr{call(member(IRExpr::selfRef{}, "init"), std::move(args))});
  };
  IRFunction full = withBody(function("init"));
  full.isInit = true;
  full.params = {IRParam{.label = "width", .name = "width", .type = named("Double")},
                 IRParam{.label = "height", .name = "height", .type = named("Double")}};
  IRFunction square = withBody(function("init"), {delegation({arg("width", ident("s")), arg("height", ident("s"))})});
  square.isInit = true;
  square.params = {IRParam{.label = "side", .name = "s", .type = named("Double")}};
  IRFunction unit = withBody(function("init"), {delegation({arg("width", intLit("1")), arg("height", intLit("2"))}),
                                                IRStmt::assign{ident("flag"), "=", IRExpr::boolLit{true}}});
  unit.isInit = true;
  IRTypeDecl size = typeDecl(IRTypeKind::struct_, "Size");
  size.properties = {storedVar("width", named("Double")), storedVar("height", named("Double")),
                     storedVar("flag", named("Bool"))};
  size.functions = {full, square, unit};
  // The delegating call moves into the constructor head as ": this(...)" with named arguments, and
  // any remaining statements stay in the body. Integer literals for Double parameters become 1.0
  // and 2.0, and the internal name s is bound to the label side.
  EXPECT_EQ(emitted(symbolsFor({size}), size),
            "class Size : SwiftStruct {\n"
            "    var width: Double = 0.0\n"
            "    var height: Double = 0.0\n"
            "    var flag: Boolean = false\n"
            "    constructor(width: Double, height: Double) {\n"
            "    }\n"
            "    constructor(side: Double) : this(width = side, height = side) {\n"
            "        val s = side\n"
            "    }\n"
            "    constructor() : this(width = 1.0, height = 2.0) {\n"
            "        flag = true\n"
            "    }\n"
            "    override fun structCopy(): Size = clone() as Size\n"
            "}");

  // An enum initializer assigns what the other factory makes; the raw-value
  // constructor may find no case, and then this one fails as well.
  IRFunction byLabel = withBody(
      function("init"),
      {IRStmt::expr{call(member(IRExpr::selfRef{}, "init"),
                         {arg("rawValue", IRExpr::ternary{ident("high"), intLit("2"), intLit("1")})})}});
  byLabel.isInit = true;
  byLabel.params = {IRParam{.label = "high", .name = "high", .type = named("Bool")}};
  IRFunction low = withBody(
      function("init"),
      {IRStmt::expr{IRExpr::postfix{call(member(IRExpr::selfRef{}, "init"), {arg("rawValue", intLit("1"))}), "!"}}});
  low.isInit = true;
  IRTypeDecl level = typeDecl(IRTypeKind::enum_, "Level");
  level.inherits = {"Int"};
  level.cases = {enumCase("low", intLit("1")), enumCase("high", intLit("2"))};
  level.functions = {byLabel, low};
  // The raw-value factory is written first, then the initializers. A plain delegation stores its
  // result in delegated, returns null when that is null, and otherwise assigns it to self. The
  // force-unwrapped one assigns the result with !! and keeps a non-null return type.
  EXPECT_EQ(emitted(symbolsFor({level}), level),
            "enum class Level(val rawValue: Int) {\n"
            "    low(1),\n"
            "    high(2);\n"
            "    companion object {\n"
            "        operator fun invoke(rawValue: Int): Level? = entries.firstOrNull { it.rawValue == rawValue }\n"
            "        operator fun invoke(high: Boolean): Level? {\n"
            "            lateinit var self: Level\n"
            "            val delegated = Level.invoke(rawValue = (if (high) 2 else 1))\n"
            "            if (!(delegated != null)) {\n"
            "                return null\n"
            "            }\n"
            "            self = delegated\n"
            "            return self\n"
            "        }\n"
            "        operator fun invoke(): Level {\n"
            "            lateinit var self: Level\n"
            "            self = Level.invoke(rawValue = 1)!!\n"
            "            return self\n"
            "        }\n"
            "    }\n"
            "}");
}

TEST(KotlinDeclsTypes, RawValuesCountOnFromTheLastIntegerLiteral) {
  // -9223372036854775808 is Int64's minimum. Adding one to it gives -9223372036854775807, which
  // the case below expects.
  const auto hugeNegative = negated(intLit("9223372036854775808"));
  struct Case {
    std::string rawType;
    std::vector<std::optional<IRExpr>> rawValues;
    // "*" stands for the translated explicit raw value.
    std::vector<std::string> values;
  };
  // Raw types are compared as the Kotlin names that typeName gives.
  const std::vector<Case> cases = {
      {"Int", {intLit("5"), std::nullopt, std::nullopt}, {"*", "6", "7"}},
      {"Int", {std::nullopt, intLit("10"), std::nullopt}, {"0", "*", "11"}},
      {"Int", {negated(intLit("5")), std::nullopt}, {"*", "-4"}},
      {"Int", {intLit("0x1F"), std::nullopt}, {"*", "32"}},
      {"Int", {intLit("0o17"), std::nullopt}, {"*", "16"}},
      {"Int", {intLit("0b101"), std::nullopt}, {"*", "6"}},
      {"Int", {intLit("1_000"), std::nullopt}, {"*", "1001"}},
      {"Int", {hugeNegative, std::nullopt}, {"*", "-9223372036854775807"}},
      // Values beyond 64 bits and other expressions leave the counter alone.
      {"Int", {std::nullopt, intLit("99999999999999999999"), std::nullopt}, {"0", "*", "1"}},
      // An unknown one is a placeholder of the raw type.
      {"Int", {std::nullopt, ident("base"), std::nullopt}, {"0", "(TODO(\"tovrane: base\") as Int)", "1"}},
      {"Int", {intLit("9223372036854775807")}, {"*"}},
      {"Double", {intLit("1"), std::nullopt}, {"1.0", "2.0"}},
      {"Double", {intLit("0x10"), negated(intLit("3")), std::nullopt}, {"16.0", "-3.0", "-2.0"}},
      {"Double", {intLit("99999999999999999999")}, {"99999999999999999999.0"}},
      {"String", {std::nullopt, stringLit("b")}, {"\"c0\"", "*"}},
  };
  for (const Case& c : cases) {
    IRTypeDecl decl = typeDecl(IRTypeKind::enum_, "Level");
    decl.inherits = {c.rawType};
    // Asks an emitter with no symbols and an empty package for the Kotlin name of the raw type, so
    // the test does not fix the mapping itself.
    std::string expected = "enum class Level(val rawValue: " + KotlinEmitter(ModuleSymbols{}, "").typeName(c.rawType) +
                           ") {\n";
    const ModuleSymbols symbols = symbolsFor({});
    // Each case is named c0, c1 and so on. "*" is replaced by the separately translated raw value,
    // and every entry but the last ends in a comma.
    for (std::size_t i = 0; i < c.rawValues.size(); ++i) {
      decl.cases.push_back(enumCase("c" + std::to_string(i), c.rawValues[i]));
      const std::string value = c.values[i] == "*" ? exprText(symbols, *c.rawValues[i]) : c.values[i];
      expected += "    c" + std::to_string(i) + "(" + value + ")" + (i + 1 < c.rawValues.size() ? ",\n" : ";\n");
    }
    const std::string kotlin = emitted(symbolsFor({decl}), decl);
    // Only the entry list is compared, since what follows it (the ";" and the companion) is
    // checked elsewhere.
    EXPECT_EQ(kotlin.substr(0, expected.size()), expected) << c.rawType << " " << c.values.back();
  }
}

TEST(KotlinDeclsTypes, CharacterRawValuesBecomeCharacterLiterals) {
  IRTypeDecl decl = typeDecl(IRTypeKind::enum_, "Sign");
  decl.inherits = {"Character"};
  decl.cases = {enumCase("plus", stringLit("+")), enumCase("minus")};
  // The explicit value is the translated string literal with its double quotes turned into single
  // quotes, which is the Char form.
  std::string explicitValue = exprText(symbolsFor({}), stringLit("+"));
  std::replace(explicitValue.begin(), explicitValue.end(), '"', '\'');
  // The implicit value of minus is written as the string "minus", in double quotes.
  EXPECT_EQ(emitted(symbolsFor({decl}), decl),
            "enum class Sign(val rawValue: Char) {\n"
            "    plus(" + explicitValue + "),\n"
            "    minus(\"minus\");\n"
            "    companion object {\n"
            "        operator fun invoke(rawValue: Char): Sign? = entries.firstOrNull { it.rawValue == rawValue }\n"
            "    }\n"
            "}");
}

TEST(KotlinDeclsTypes, ProtocolsBecomeInterfaces) {
  IRTypeDecl named_ = protocolNamed("Named", {storedVar("name", named("String"))});
  IRTypeDecl shape = protocolNamed("Shape", {}, {});
  // Named is a module protocol and becomes a supertype interface. Equatable has no counterpart and
  // is left out.
  shape.inherits = {"Named", "Equatable"};
  IRProperty area = storedVar("area", named("Double"));
  // Empty getter and setter lists make area a read-write requirement, written as var.
  area.getter = std::vector<IRStmt>{};
  area.setter = std::vector<IRStmt>{};
  IRFunction make = function("make");
  make.isStatic = true;
  // tag has an inferred type and becomes Any. The static count is not written in the interface.
  shape.properties = {area, computed("scale", named("Double")), storedVar("tag", inferred()),
                      asStatic(storedVar("count"))};
  // draw has no body and stays abstract. describe has a body and becomes a default method, with
  // the literal 2 returned as 2.0 for Double. The static make is not written.
  shape.functions = {function("draw"),
                     returning(withBody(function("describe"), {IRStmt::expr{intLit("2")}}), named("Double")), make};
  EXPECT_EQ(emitted(symbolsFor({named_, shape}), shape),
            "interface Shape : Named {\n"
            "    var area: Double\n"
            "    val scale: Double\n"
            "        get() = 1.0\n"
            "    val tag: Any\n"
            "    fun draw()\n"
            "    fun describe(): Double {\n"
            "        return 2.0\n"
            "    }\n"
            "}");
}

}  // namespace
}  // namespace tovrane
