// The everyday idioms of SwiftUI apps: each one's Kotlin must compile against
// the runtime and mean what the Swift means, or mark and count the place; no
// idiom may lose a declaration without a count.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/backend/LibraryTypes.hpp"
#include "core/backend/Placeholders.hpp"
#include "tests/backend/IdiomHarness.hpp"
#include "tests/support/KeptDeclarations.hpp"
#include "tests/support/TempDir.hpp"

namespace tovrane {
namespace {

using testsupport::Idiom;

// Every member of the library type table, named by a leading dot under its
// type and named through its type («Font.Weight.bold»): each must be what
// the runtime declares.
Idiom libraryMemberIdiom() {
  // Built once, on the first call, by an immediately invoked lambda. It holds the Swift text and
  // the expected fragments. It is static because Idiom stores const char* pointers into these
  // strings, and those pointers must stay valid for as long as the static idiom table that holds
  // this entry.
  static const std::pair<std::string, std::vector<std::string>> made = [] {
    std::string swift = "import SwiftUI\nfunc libraryMembers() {\n";
    std::vector<std::string> kotlin;
    // count numbers the locals for every type together and grows by two per member. So the first
    // member gives v0 and v1 and the next one v2 and v3, and no two locals share a name.
    int count = 0;
    for (const LibraryType& type : libraryTypes()) {
      // members is a space-separated list. An entry may carry «=» and a suffix, and only the part
      // before «=» is the Swift member name.
      std::string_view rest = type.members;
      while (!rest.empty()) {
        // Example: for «a=x b», the first pass gives the entry «a=x» and leaves «b». The second
        // pass finds no blank, so the entry is «b», rest becomes empty and the loop ends.
        const std::size_t blank = rest.find(' ');
        const std::string_view entry = rest.substr(0, blank);
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        // If the entry has no «=», find returns npos and substr keeps the whole entry. So «a=x»
        // gives «a» and «b» stays «b».
        const std::string member(entry.substr(0, entry.find('=')));
        const std::string swiftType(type.swiftName);
        // First form: a local with the written library type and the member named by a leading dot,
        // so the member must be resolved from the declared type.
        swift += "    let v" + std::to_string(count++) + ": " + swiftType + " = ." + member + "\n";
        // The fragment checks only what follows « = ». How the Kotlin spells the local's type
        // before it is not compared. The expected Kotlin comes from libraryMember, looked up with
        // the same Swift type name and member name.
        kotlin.push_back(" = " + *libraryMember(type.swiftName, member));
        std::string named = "v";
        named += std::to_string(count++);
        // Second form: no written type, and the member named through its type, as in
        // «Font.Weight.bold».
        swift += "    let " + named + " = " + swiftType + "." + member + "\n";
        // The fragment includes the local's own name and ends in a newline. It can only match this
        // local's line, and nothing may follow the member's Kotlin on that line.
        kotlin.push_back("val " + named + " = " + *libraryMember(type.swiftName, member) + "\n");
      }
    }
    // Closes the function and moves the fragments into the pair, which is kept as the static
    // above.
    return std::pair(swift + "}\n", std::move(kotlin));
  }();
  // Pointers to the strings in made.second. They stay valid because made is static and its vector
  // is never changed after it is built.
  static const std::vector<const char*> fragments = [] {
    std::vector<const char*> pointers;
    for (const std::string& fragment : made.second) pointers.push_back(fragment.c_str());
    return pointers;
  }();
  // The idiom has no probe and the default of zero places. So every member must translate without
  // a counted place, and the compile check compiles each library member the table names.
  return Idiom{.name = "libraryTypeMembers", .swift = made.first.c_str(), .kotlin = fragments};
}

// The table lives in a function-local static, built on the first call and shared by every test.
// Each name is used as a folder below the sources folder and as the package «idioms.<name>», so
// names must be distinct and valid in a Kotlin package name. Because every idiom has its own
// package, different idioms may declare the same Swift names (Level, Home, Row, Game) without
// clashing when they are compiled together.
const std::vector<Idiom>& idioms() {
  // Entries are grouped by the comments inside (declarations, views, expressions, values, the
  // runtime). Raw strings take a delimiter such as «s» or «swift» wherever the Swift holds «)"»,
  // which would otherwise end «R"(». Fragments are plain substrings, with their exact spacing and
  // newlines. Escaped bytes are followed by a new string literal, because a \x escape would
  // otherwise swallow a following letter that is a hex digit. Probes name declarations as the
  // emitter writes them (Game_Round, CardView, name_).
  static const std::vector<Idiom> table = {
      // Declarations: extensions, enumerations, protocols, classes, members.
      {.name = "enumExtensionMember",
       .swift = R"(enum Level { case low, high }
extension Level {
    var label: String { self == .low ? "niedrig" : "hoch" }
}
)",
       .kotlin = {"enum class Level", "val label: String"},
       .probe = R"(fun probe() { check(Level.high.label == "hoch") })"},
      // Static members and initializers that extensions give platform types
      // live where Kotlin looks them up through the type's name.
      {.name = "platformTypeStatics",
       .swift = R"swift(import SwiftUI
extension Color {
    static let brand = Color(red: 0.1, green: 0.2, blue: 0.5)
    static var shade: Color { Color.brand.opacity(0.5) }
    static func gray(_ level: Double) -> Color { Color(white: level) }
    init(level: Double) {
        let clamped = level > 1 ? 1.0 : level
        self.init(red: clamped, green: clamped, blue: clamped)
    }
}
extension Font {
    static let banner = Font.system(size: 30)
}
extension String {
    static let greeting = "Hallo"
    static var visits = 0
}
extension Int {
    static func doubled(_ value: Int) -> Int { value * 2 }
}
extension CGFloat {
    static let gap: CGFloat = 8
}
extension Date {
    static let launch = Date()
}
struct Swatch: View {
    var body: some View {
        VStack {
            Rectangle().fill(Color.brand)
            Text(String.greeting).font(.banner).foregroundColor(.brand)
        }
    }
}
)swift",
       .kotlin = {"val androidx.compose.ui.graphics.Color.Companion.brand: Color by lazy {", "fun androidx.compose.ui.graphics.Color.Companion.gray(", "fun Color(level: Double): Color {",
                  "var String.Companion.visits: Int by mutableStateOf(0"},
       .probe = R"(fun probe() {
    check(Color.brand == Color(red = 0.1, green = 0.2, blue = 0.5))
    check(Color.shade == Color.brand.opacity(0.5))
    check(Color.gray(0.5) == Color(white = 0.5))
    check(Color(level = 2.0) == Color(red = 1.0, green = 1.0, blue = 1.0))
    check(Font.banner.size == 30.0)
    check(String.greeting == "Hallo")
    String.visits += 1
    check(String.visits == 1)
    check(Int.doubled(21) == 42)
    check(CGFloat.gap == 8.0)
    check(Date.launch === Date.launch)
}
@Composable fun show() { Swatch() })"},
      {.name = "platformViewInit",
       .swift = R"swift(import SwiftUI
extension Label where Title == Text, Icon == Image {
    init(_ title: String, symbol: String) {
        self.init(title, systemImage: symbol)
    }
}
extension Text {
    init(count: Int) {
        self.init("\(count) Stück")
    }
}
struct Badge: View {
    var body: some View {
        VStack {
            Label("Favorit", symbol: "star")
            Text(count: 3)
        }
    }
}
)swift",
       .kotlin = {"fun Label(title: String, symbol: String, mod: Mod = Mod())", "Label(\"Favorit\", symbol = \"star\"",
                  "fun Text(count: Int, mod: Mod = Mod())", "Text(count = 3"},
       .probe = R"(@Composable fun show() { Badge() })"},
      // What a static member or initializer of an extension cannot be in
      // Kotlin is counted, never dropped: a type without a companion object.
      {.name = "platformTypeWithoutCompanion",
       .swift = R"swift(import Foundation
extension DateFormatter {
    static let short = DateFormatter()
}
)swift",
       .kotlin = {"/* tovrane: nicht \xC3\xBC" "bersetzt (static let DateFormatter.short) */\n"},
       .places = 1},
      {.name = "moduleTypeExtension",
       .swift = R"swift(struct Point { var x: Int; var y: Int }
extension Point {
    static let origin = Point(x: 0, y: 0)
    static func diagonal(_ n: Int) -> Point { Point(both: n) }
    init(both: Int) { self.init(x: both, y: both) }
}
)swift",
       .kotlin = {"data class Point(", "constructor(both: Int) : this("},
       .probe = R"(fun probe() {
    check(Point.origin == Point(x = 0, y = 0))
    check(Point.diagonal(2) == Point(both = 2))
    check(Point(both = 3).y == 3)
})"},
      // Members that Kotlin's Enum has itself are renamed, at the
      // declaration and every use.
      {.name = "enumMemberNamedLikeKotlinEnum",
       .swift = R"swift(enum Level: String, CaseIterable {
    case low, high
    var name: String { self == .low ? "niedrig" : "hoch" }
    var ordinal: Int { self == .low ? 1 : 2 }
    func describe() -> String { "\(name) \(ordinal)" }
}
struct Row {
    let level: Level
    var title: String { level.name }
    func rank(of other: Level) -> Int { other.ordinal }
}
struct Tag { var name: String }
func labels() -> [String] { Level.allCases.map { $0.name } }
struct LevelList: View {
    var body: some View {
        ForEach(Level.allCases, id: \.self) { level in
            Text(level.name)
        }
    }
}
)swift",
       .kotlin = {"val name_: String", "val ordinal_: Int", "it.name_", "var name: String"},
       .probe = R"(fun probe() {
    check(Level.low.name_ == "niedrig")
    check(Level.high.describe() == "hoch 2")
    check(Row(level = Level.high).title == "hoch")
    check(Row(level = Level.low).rank(Level.high) == 2)
    check(Level.low.name == "low")
    check(labels() == listOf("niedrig", "hoch"))
    check(Tag(name = "Etikett").name == "Etikett")
}
@Composable fun show() { LevelList() })"},
      // Where another module type declares `name` too, a use is renamed
      // when its base is known to be the enum: through a member chain, an
      // optional binding or a local whose value has a known type.
      {.name = "enumMemberThroughKnownTypes",
       .swift = R"swift(enum Mark { case cross, nought
    var name: String { self == .cross ? "Kreuz" : "Kreis" }
}
class Player { let name: String; init(name: String) { self.name = name } }
struct Game {
    let mark: Mark
    let winner: Mark?
    var headline: String {
        if let winner = winner { return winner.name + " gewinnt" }
        return "offen"
    }
}
func markName(of game: Game) -> String { game.mark.name }
func firstName(_ games: [Game]) -> String {
    let mark = games[0].mark
    guard let won = games[0].winner else { return mark.name }
    return won.name
}
)swift",
       .kotlin = {"winner.name_", "game.mark.name_", "mark.name_", "won.name_"},
       .probe = R"(fun probe() {
    val game = Game(mark = Mark.nought, winner = Mark.cross)
    check(game.headline == "Kreuz gewinnt")
    check(markName(game) == "Kreis")
    check(firstName(mutableListOf(game)) == "Kreuz")
    check(firstName(mutableListOf(Game(mark = Mark.nought, winner = null))) == "Kreis")
    check(Player(name = "Ada").name == "Ada")
})"},
      // A protocol requirement with a default in an extension: one
      // declaration with the default as its body.
      {.name = "protocolDefault",
       .swift = R"swift(protocol Greeter {
    var name: String { get }
    var loud: Bool { get }
    func greet() -> String
}
extension Greeter {
    var loud: Bool { false }
    func greet() -> String { "Hallo, \(name)" }
}
struct Plain: Greeter { let name: String }
struct Custom: Greeter {
    let name: String
    var loud: Bool { true }
    func greet() -> String { "Servus, \(name)" }
}
)swift",
       .kotlin = {"interface Greeter", "override fun greet(): String"},
       .probe = R"(fun probe() {
    val plain: Greeter = Plain(name = "Ada")
    val custom: Greeter = Custom(name = "Bo")
    check(plain.greet() == "Hallo, Ada" && !plain.loud)
    check(custom.greet() == "Servus, Bo" && custom.loud)
})"},
      // Member type aliases, also nested, also from an extension: written
      // as what they name.
      {.name = "memberTypeAliases",
       .swift = R"swift(struct Game {
    typealias Score = Int
    typealias Board = [[Score]]
    struct Round {
        typealias Moves = [Score]
        var moves: Moves = []
    }
    var scores: [Score] = []
    var board: Board = []
    func total() -> Score { scores.reduce(0, +) }
}
extension Game {
    typealias Name = String
    func title(_ name: Name) -> Name { name + "!" }
}
func tally(_ scores: [Game.Score]) -> Game.Score { scores.count }
)swift",
       .kotlin = {"var scores: MutableList<Int>", "var board: MutableList<MutableList<Int>>", "fun title(name: String): String",
                  "fun tally(scores: MutableList<Int>): Int"},
       .probe = R"(fun probe() {
    val game = Game(scores = mutableListOf(1, 2))
    check(game.total() == 3)
    check(game.title("Runde") == "Runde!")
    check(Game_Round(moves = mutableListOf(3)).moves == listOf(3))
    check(tally(mutableListOf(4, 5)) == 2)
})"},
      // Subclasses: the superclass's initializer called from each
      // constructor, convenience initializers, inherited initializers, overrides.
      {.name = "classInheritance",
       .swift = R"swift(class Animal {
    let name: String
    init(name: String) { self.name = name }
    func speak() -> String { "..." }
}
class Dog: Animal {
    let tricks: Int
    init(tricks: Int) {
        self.tricks = tricks
        super.init(name: "Dog")
    }
    convenience init() { self.init(tricks: 0) }
    override func speak() -> String { "Wuff von \(name)" }
}
class Puppy: Dog {}
class Cat: Animal {
    override func speak() -> String { "Miau" }
}
class Watcher: NSObject {
    var seen = 0
    override init() {
        super.init()
        seen = 1
    }
}
)swift",
       .kotlin = {"open class Dog : Animal {", "constructor(tricks: Int) : super(name = \"Dog\")"},
       .probe = R"(fun probe() {
    check(Dog(tricks = 2).speak() == "Wuff von Dog")
    check(Dog().tricks == 0)
    check(Puppy(tricks = 1).name == "Dog")
    val cat: Animal = Cat(name = "Mia")
    check(cat.speak() == "Miau" && cat.name == "Mia")
    check(Watcher().seen == 1)
})"},
      // Subscripts become Kotlin's indexing operators; a deinitializer has
      // no Kotlin counterpart and is quoted and counted.
      {.name = "subscriptAndDeinit",
       .swift = R"swift(class Matrix {
    var cells: [Double] = [0, 0, 0, 0]
    let columns: Int
    init(columns: Int) { self.columns = columns }
    subscript(row: Int, column: Int) -> Double {
        get { cells[row * columns + column] }
        set { cells[row * columns + column] = newValue }
    }
    deinit { print("weg") }
}
struct Palette {
    var names: [String]
    subscript(index: Int) -> String { names[index % names.count] }
}
protocol Lookup {
    subscript(key: String) -> Int { get }
}
struct Table: Lookup {
    subscript(key: String) -> Int { key.count }
}
)swift",
       .kotlin = {"operator fun get(row: Int, column: Int): Double", "operator fun set(row: Int, column: Int, newValue: Double)",
                  "// tovrane: nicht \xC3\xBC" "bersetzt (deinit):", "override operator fun get(key: String): Int"},
       .probe = R"(fun probe() {
    val matrix = Matrix(columns = 2)
    matrix[1, 0] = 5.0
    check(matrix[1, 0] == 5.0)
    check(Palette(names = mutableListOf("a", "b"))[3] == "b")
    val table: Lookup = Table()
    check(table["abc"] == 3)
})",
       .places = 1},

      // Views: generic content, closures of views, init, environment.
      {.name = "genericStruct",
       .swift = R"s(struct Box<T> {
    var value: T
    func map<U>(_ f: (T) -> U) -> Box<U> { Box<U>(value: f(value)) }
}
func wrapped() -> Box<[Int]> { Box(value: [1, 2]) }
)s",
       .kotlin = {"data class Box<T>(", "fun <U> map(f: (T) -> U): Box<U>", "Box<MutableList<Int>>(value = mutableListOf<Int>(1, 2))"},
       .probe = R"s(fun probe() {
    check(Box(value = 2).map { it * 3 }.value == 6)
    check(wrapped().value.size == 2)
})s"},
      {.name = "genericEnum",
       .swift = R"s(enum Phase<T> {
    case idle
    case success(T)
    case failure(String)
    var value: T? {
        if case .success(let v) = self { return v }
        return nil
    }
}
enum Either<L, R> {
    case left(L)
    case right(R)
}
func pick() -> Either<Int, String> { .right("r") }
func describe(_ phase: Phase<Int>) -> String {
    switch phase {
    case .idle: return "idle"
    case .success(let value): return "ok \(value)"
    case .failure(let message): return message
    }
}
func started() -> Phase<String> { .success("go") }
)s",
       .kotlin = {"sealed class Phase<out T> {", "data object idle : Phase<Nothing>()",
                  "data class success<T>(val value0: T) : Phase<T>()",
                  "data class failure(val value0: String) : Phase<Nothing>()",
                  "sealed class Either<out L, out R> {", "data class left<L>(val value0: L) : Either<L, Nothing>()"},
       .probe = R"s(fun probe() {
    check(describe(Phase.success(4)) == "ok 4")
    check(describe(Phase.idle) == "idle")
    check(describe(Phase.failure("no")) == "no")
    check(started() == Phase.success("go"))
    check(Phase.success(5).value == 5 && Phase.idle.value == null)
    check(pick() == Either.right("r"))
})s"},
      {.name = "genericFunction",
       .swift = R"s(func firstOr<T>(_ xs: [T], _ d: T) -> T { xs.first ?? d }
func demo() -> Int { firstOr([5, 6], 0) }
)s",
       .kotlin = {"fun <T> firstOr(xs: MutableList<T>, d: T): T {"},
       .probe = R"s(fun probe() {
    check(demo() == 5)
    check(firstOr(mutableListOf<String>(), "d") == "d")
})s"},
      {.name = "genericWhereClause",
       .swift = R"s(protocol Named { var name: String { get } }
func largest<T>(_ xs: [T]) -> T? where T: Comparable { xs.max() }
func best<T>(_ xs: [T]) -> String where T: Named, T: Comparable { xs.max()?.name ?? "" }
func count<Key: Hashable>(_ keys: [Key]) -> Int { keys.count }
)s",
       .kotlin = {"fun <T : Comparable<T>> largest(xs: MutableList<T>): T? {",
                  "fun <T> best(xs: MutableList<T>): String where T : Named, T : Comparable<T> {",
                  "fun <Key> count(keys: MutableList<Key>): Int {"},
       .probe = R"s(data class Player(override val name: String, val score: Int) : Named, Comparable<Player> {
    override fun compareTo(other: Player) = score.compareTo(other.score)
}
fun probe() {
    check(largest(mutableListOf(3, 9, 4)) == 9)
    check(best(mutableListOf(Player("a", 1), Player("b", 2))) == "b")
    check(count(mutableListOf("x", "y")) == 2)
})s"},
      {.name = "genericClassConstraint",
       .swift = R"s(protocol Storable { var key: String { get } }
class Repository<Item: Storable> {
    var items: [Item] = []
    func add(_ item: Item) { items.append(item) }
    func find(_ key: String) -> Item? { items.first { $0.key == key } }
}
class Stack<T> {
    var items: [T]
    init() { items = [] }
    func push(_ x: T) { items.append(x) }
}
)s",
       .kotlin = {"open class Repository<Item : Storable>(", "open fun add(item: Item) {", "open class Stack<T> {"},
       .probe = R"s(data class Note(override val key: String) : Storable
fun probe() {
    val repository = Repository<Note>()
    repository.add(Note("a"))
    check(repository.find("a") == Note("a"))
    check(repository.find("b") == null)
    val stack = Stack<String>()
    stack.push("x")
    check(stack.items == mutableListOf("x"))
})s"},
      {.name = "genericView",
       .swift = R"s(import SwiftUI
struct Person: Identifiable { let id: Int; let name: String }
struct ItemList<Item: Identifiable, Row: View>: View {
    let items: [Item]
    let row: (Item) -> Row
    var body: some View {
        VStack { ForEach(items) { item in row(item) } }
    }
}
struct People: View {
    let people: [Person]
    var body: some View { ItemList(items: people) { person in Text(person.name) } }
}
)s",
       .kotlin = {"fun <Item> ItemList(items: MutableList<Item>, mod: Mod = Mod(), row: @Composable (Item) -> Unit) {",
                  "class ItemListView<Item>(", "remember { ItemListView<Item>(items, row) }", "row(item)",
                  "ItemList(items = people, row = { person -> Text(person.name) })"},
       .probe = R"s(fun probe() { check(ItemListView<Int>(mutableListOf(1, 2), {}).items.size == 2) })s"},
      {.name = "contentClosure",
       .swift = R"s(import SwiftUI
struct Card<Content: View>: View {
    let title: String
    let content: () -> Content
    var body: some View {
        VStack { Text(title); content() }
    }
}
struct Home: View {
    var body: some View { Card(title: "a") { Text("x").font(.title) } }
}
)s",
       .kotlin = {"fun Card(title: String, mod: Mod = Mod(), content: @Composable () -> Unit) {",
                  "            content()",
                  "Card(title = \"a\", content = { Text(\"x\", mod = Mod().font(Font.title)) })"},
       .probe = R"s(fun probe() { check(CardView("t", {}).title == "t") })s"},
      {.name = "viewBuilderContent",
       .swift = R"s(import SwiftUI
struct Panel<Content: View>: View {
    @ViewBuilder let content: Content
    var body: some View { VStack { content } }
}
struct Sheet<Content: View>: View {
    let content: Content
    init(@ViewBuilder content: () -> Content) { self.content = content() }
    var body: some View { VStack { content } }
}
struct Home: View {
    var body: some View {
        VStack {
            Panel { Text("y").bold() }
            Sheet { Text("z") }
        }
    }
}
)s",
       .kotlin = {"fun Panel(mod: Mod = Mod(), content: @Composable () -> Unit) {",
                  "fun Sheet(mod: Mod = Mod(), content: @Composable () -> Unit) {", "this.content = content",
                  "Panel(content = { Text(\"y\", mod = Mod().bold()) })", "Sheet(content = { Text(\"z\") })"},
       .probe = R"s(fun probe() {
    val sheet = SheetView()
    val made: @Composable () -> Unit = {}
    sheet.init(made)
    check(sheet.content === made)
})s"},
      {.name = "twoContentClosures",
       .swift = R"s(import SwiftUI
struct Split<Header: View, Content: View>: View {
    let header: () -> Header
    let content: () -> Content
    var body: some View { VStack { header(); content() } }
}
struct Tile<Content: View>: View {
    let content: () -> Content
    var footer: String = ""
    var body: some View { VStack { content(); Text(footer) } }
}
struct Home: View {
    var body: some View {
        VStack {
            Split { Text("h") } content: { Text("b") }
            Split(header: { Text("h2") }) { Text("b2") }
            Tile { Text("t") }
            Tile(footer: "f") { Text("t2") }
        }
    }
}
)s",
       .kotlin = {"fun Split(header: @Composable () -> Unit, mod: Mod = Mod(), content: @Composable () -> Unit) {",
                  "fun Tile(content: @Composable () -> Unit, footer: String = \"\", mod: Mod = Mod()) {",
                  "Split(header = { Text(\"h\") }, content = { Text(\"b\") })",
                  "Split(header = { Text(\"h2\") }, content = { Text(\"b2\") })", "Tile(content = { Text(\"t\") })",
                  "Tile(footer = \"f\", content = { Text(\"t2\") })"},
       .probe = R"s(fun probe() { check(TileView({}, "f").footer == "f") })s"},
      {.name = "buttonActionLabel",
       .swift = R"s(import SwiftUI
struct Counter: View {
    @State private var count = 0
    @State private var on = false
    func save() { count = 0 }
    var body: some View {
        VStack {
            Button(action: { count += 1 }, label: { Text("Plus").bold() })
            Button(action: { count -= 1 }, label: {
                Image(systemName: "minus")
                if count > 0 { Text("Minus") }
            })
            Button(action: save, label: { Label("Sichern", systemImage: "tray") })
            Button(role: .destructive, action: save) { Text("Weg") }
            NavigationLink(destination: { Text("Ziel") }, label: { Text("Weiter") })
            Menu(content: { Button("Eins") { save() } }, label: { Text("Menü") })
            Label(title: { Text("Titel") }, icon: { Image(systemName: "star") })
            Toggle(isOn: $on, label: { Text("An") })
        }
    }
}
)s",
       .kotlin = {"Button(action = { count += 1 }, label = { Text(\"Plus\", mod = Mod().bold()) })",
                  "label = {\n", "Image(systemName = \"minus\")", "if ((count > 0)) {",
                  "Button(action = { save() }, label = { Label(\"Sichern\", systemImage = \"tray\") })",
                  "NavigationLink(destination = { Text(\"Ziel\") }, label = { Text(\"Weiter\") })",
                  "Label(title = { Text(\"Titel\") }, icon = { Image(systemName = \"star\") })",
                  "Toggle(isOn = Binding({ on }, { on = it }), label = { Text(\"An\") })"}},
      {.name = "viewOwnInit",
       .swift = R"s(import SwiftUI
struct StartBadge: View {
    let label: String
    @State private var count: Int
    init() {
        label = "Start"
        _count = State(initialValue: 3)
    }
    init(label: String, start: Int = 0) {
        self.label = label.uppercased()
        self._count = State(initialValue: start)
    }
    init(saved: Int?) {
        if let saved = saved {
            _count = State(initialValue: saved)
        } else {
            _count = State(initialValue: -1)
        }
        label = "Gespeichert"
    }
    var body: some View { Text("\(label) \(count)") }
}
struct Home: View {
    var body: some View {
        VStack {
            StartBadge()
            StartBadge(label: "x", start: 2)
        }
    }
}
)s",
       .kotlin = {"fun StartBadge(mod: Mod = Mod()) {", "fun StartBadge(label: String, start: Int = 0, mod: Mod = Mod()) {",
                  "if (!seeded) this.count = 3", "StartBadge(label = \"x\", start = 2)"},
       .probe = R"s(fun probe() {
    val badge = StartBadgeView()
    badge.init()
    badge.seeded = true
    check(badge.label == "Start" && badge.count == 3)
    // A new parent value reaches the let; the state keeps what it became.
    badge.count = 7
    badge.init("neu", 1)
    check(badge.label == "NEU" && badge.count == 7)
    val saved = StartBadgeView()
    saved.init(null as Int?)
    check(saved.label == "Gespeichert" && saved.count == -1)
})s"},
      {.name = "viewInitWrappers",
       .swift = R"s(import SwiftUI
import Observation
@Observable class Model {
    var start: Int
    init(start: Int) { self.start = start }
}
struct Editor: View {
    @Binding var isOn: Bool
    @State private var model: Model
    let title: String
    init(_ title: String, isOn: Binding<Bool>, start: Int) {
        self.title = title
        self._isOn = isOn
        _model = State(initialValue: Model(start: start))
    }
    var body: some View { Toggle(title, isOn: $isOn) }
}
struct Home: View {
    @State private var on = false
    var body: some View { Editor("a", isOn: $on, start: 2) }
}
)s",
       .kotlin = {"fun Editor(title: String, isOn: Binding<Boolean>, start: Int, mod: Mod = Mod()) {",
                  "lateinit var _isOn: Binding<Boolean>", "this._isOn = isOn",
                  "Editor(title = \"a\", isOn = Binding({ on }, { on = it }), start = 2)"},
       .probe = R"s(fun probe() {
    var on = false
    val editor = EditorView()
    editor.init("t", Binding({ on }, { on = it }), 4)
    editor.seeded = true
    editor.isOn = true
    check(on && editor.title == "t" && editor.model.start == 4)
    editor.init("t", Binding({ on }, { on = it }), 9)
    check(editor.model.start == 4)
})s"},
      {.name = "optionalClosureProperty",
       .swift = R"s(import SwiftUI
struct Row: View {
    let title: String
    var onTap: (() -> Void)? = nil
    func tap() { onTap?() }
    var body: some View { Text(title).onTapGesture { onTap?() } }
}
struct Toggler: View {
    @Binding var isOn: Bool
    let action: () -> Void
    var body: some View { Button(action: action) { Text(isOn ? "an" : "aus") } }
}
struct Home: View {
    @State private var on = false
    var body: some View {
        VStack {
            Row(title: "a") { print("a") }
            Row(title: "b", onTap: { print("b") })
            Row(title: "c")
            Toggler(isOn: $on) { on.toggle() }
        }
    }
}
)s",
       .kotlin = {"fun Row(title: String, onTap: (() -> Unit)? = null, mod: Mod = Mod()) {", "onTap?.invoke()",
                  "Row(title = \"a\", onTap = { swiftPrint(\"a\") })", "Row(title = \"b\", onTap = { swiftPrint(\"b\") })",
                  "Toggler(isOn = Binding({ on }, { on = it }), action = { on = !on })"},
       .probe = R"s(fun probe() {
    var hits = 0
    RowView("a", { hits += 1 }).tap()
    RowView("b", null).tap()
    check(hits == 1)
})s"},
      {.name = "environmentKey",
       .swift = R"s(import SwiftUI
private struct CompactKey: EnvironmentKey { static let defaultValue = false }
private struct SpacingKey: EnvironmentKey { static let defaultValue = 8 }
extension EnvironmentValues {
    var compact: Bool {
        get { self[CompactKey.self] }
        set { self[CompactKey.self] = newValue }
    }
    var spacing: CGFloat {
        get { self[SpacingKey.self] }
        set { self[SpacingKey.self] = newValue }
    }
    @Entry var accent: Color = .orange
}
struct Row: View {
    @Environment(\.compact) var compact
    @Environment(\.spacing) private var spacing
    @Environment(\.accent) var accent
    var body: some View {
        HStack(spacing: spacing) {
            if compact { Text("klein") } else { Text("groß").foregroundColor(accent) }
        }
    }
}
struct Home: View {
    var body: some View {
        VStack {
            Row().environment(\.compact, true)
            Row()
        }
        .environment(\.spacing, 12)
    }
}
)s",
       .kotlin = {"val LocalCompact = compositionLocalOf<Boolean> { false }",
                  "val LocalSpacing = compositionLocalOf<Double> { 8.0 }",
                  "val LocalAccent = compositionLocalOf<Color> { Color.orange }", "var compact: Boolean = false",
                  "self.compact = LocalCompact.current", "Row(mod = Mod().environment(LocalCompact, true))",
                  "VStack(mod = Mod().environment(LocalSpacing, 12.0)) {"},
       .probe = R"s(fun probe() { check(!RowView().compact) })s"},
      // A value without a default to hand down is a counted placeholder.
      {.name = "environmentValueWithoutDefault",
       .swift = R"s(import SwiftUI
extension EnvironmentValues {
    var theme: String {
        get { "hell" }
        set { }
    }
}
struct Row: View {
    @Environment(\.theme) var theme
    var body: some View { Text(theme) }
}
)s",
       .kotlin = {"val LocalTheme = compositionLocalOf<String> { TODO(\"tovrane: EnvironmentValues.theme\") }",
                  "self.theme = LocalTheme.current"},
       .places = 1},
      {.name = "viewExtension",
       .swift = R"s(import SwiftUI
extension View {
    func cardStyle() -> some View {
        self.padding().background(Color.gray)
    }
    func badge(_ count: Int, color: Color = .red) -> some View {
        overlay(Text("\(count)").foregroundColor(color))
    }
    func hideKeyboard() -> Int { 1 }
    @ViewBuilder func `if`<Content: View>(_ condition: Bool, transform: (Self) -> Content) -> some View {
        if condition { transform(self) } else { self }
    }
}
struct Home: View {
    @State private var on = false
    var body: some View {
        VStack {
            Text("a").cardStyle()
            Text("b").bold().cardStyle().padding()
            Text("c").badge(3, color: .blue)
            Text("d").if(on) { $0.bold() }
        }
    }
}
)s",
       .kotlin = {"fun cardStyle(mod: Mod = Mod(), content: @Composable () -> Unit) {",
                  "Group(mod = Mod().padding().background(Color.gray)) { content() }",
                  "fun badge(count: Int, color: Color = Color.red, mod: Mod = Mod(), content: @Composable () -> Unit) {",
                  "cardStyle { Text(\"a\") }", "cardStyle(mod = Mod().padding()) { Text(\"b\", mod = Mod().bold()) }",
                  "badge(3, color = Color.blue) { Text(\"c\") }",
                  "fun `if`(condition: Boolean, transform: @Composable (@Composable () -> Unit) -> Unit, mod: Mod = Mod(), "
                  "content: @Composable () -> Unit) {",
                  "transform(content)", "`if`(on, transform = { Group(mod = Mod().bold()) { it() } }) { Text(\"d\") }"},
       .probe = R"s(fun probe() { check(hideKeyboard() == 1) })s"},


      {.name = "trailingClosureMatching",
       .swift = R"s(import SwiftUI
struct Tapped<Content: View>: View {
    var onTap: (() -> Void)? = nil
    @ViewBuilder let content: () -> Content
    var body: some View { content().onTapGesture { onTap?() } }
}
struct Footed<Content: View, Footer: View>: View {
    let content: () -> Content
    let footer: () -> Footer
    var body: some View { VStack { content(); footer() } }
}
struct Switcher: View {
    @Binding var on: Bool
    let action: () -> Void
    var body: some View { Toggle("x", isOn: $on) }
}
struct Titled: View {
    let text: String
    init(_ title: String) { text = title }
    init(count: Int) { text = "\(count)" }
    var body: some View { Text(text) }
}
struct Home: View {
    @State private var on = false
    var body: some View {
        VStack {
            Tapped { Text("a") }
            Tapped(onTap: { on = true }) { Text("b") }
            Footed { Text("c") } footer: { Text("d") }
            Switcher(on: $on) { on = false }
            Titled("e")
            Titled(count: 2)
        }
    }
}
)s",
       .kotlin = {"Tapped(content = { Text(\"a\") })", "Tapped(onTap = { on = true }, content = { Text(\"b\") })",
                  "Footed(content = { Text(\"c\") }, footer = { Text(\"d\") })",
                  "Switcher(on = Binding({ on }, { on = it }), action = { on = false })", "Titled(title = \"e\")",
                  "Titled(count = 2)"},
       .probe = R"s(fun probe() {
    val titled = TitledView()
    titled.init(count = 4)
    check(titled.text == "4")
})s"},
      {.name = "viewInitClosures",
       .swift = R"s(import SwiftUI
final class Model: ObservableObject { @Published var n = 0 }
struct Wrapper<Content: View>: View {
    let title: String
    let content: Content
    init(_ title: String, @ViewBuilder content: () -> Content) {
        self.title = title
        self.content = content()
    }
    var body: some View { VStack { Text(title); content } }
}
struct ActionRow: View {
    let title: String
    let action: () -> Void
    init(title: String, action: @escaping () -> Void) {
        self.title = title
        self.action = action
    }
    var body: some View { Button(title, action: action) }
}
struct Observing: View {
    @ObservedObject var model: Model
    init(model: Model) { _model = ObservedObject(wrappedValue: model) }
    var body: some View { Text("\(model.n)") }
}
struct Use: View {
    @StateObject private var model = Model()
    var body: some View {
        VStack {
            Wrapper("t") { Text("x") }
            ActionRow(title: "go") { model.n += 1 }
            Observing(model: model)
        }
    }
}
)s",
       .kotlin = {"fun Wrapper(title: String, mod: Mod = Mod(), content: @Composable () -> Unit) {",
                  "Wrapper(title = \"t\", content = { Text(\"x\") })", "ActionRow(title = \"go\", action = {",
                  "this.model = model", "Observing(model = model)"},
       .probe = R"s(fun probe() {
    val row = ActionRowView()
    var runs = 0
    row.init("go") { runs += 1 }
    row.action()
    check(runs == 1 && row.title == "go")
    val model = Model()
    val observing = ObservingView()
    observing.init(model)
    check(observing.model === model)
})s"},
      {.name = "viewFunctionContent",
       .swift = R"s(import SwiftUI
extension View {
    func card<H: View>(@ViewBuilder header: () -> H) -> some View {
        VStack { header(); self }
    }
    @ViewBuilder func hidden(_ flag: Bool) -> some View {
        if flag { EmptyView() } else { self }
    }
}
struct Page: View {
    func section<C: View>(_ title: String, @ViewBuilder content: () -> C) -> some View {
        VStack { Text(title); content() }
    }
    var body: some View {
        VStack {
            section("a") { Text("x") }
            Text("y").card { Text("h") }
            Text("z").hidden(true)
        }
    }
}
)s",
       .kotlin = {"fun card(header: @Composable () -> Unit, mod: Mod = Mod(), content: @Composable () -> Unit) {",
                  "fun section(title: String, content: @Composable () -> Unit) {", "section(\"a\", content = { Text(\"x\") })",
                  "card(header = { Text(\"h\") }) { Text(\"y\") }", "hidden(true) { Text(\"z\") }"}},

      // Members that make view content in types that are no view (an
      // enumeration's icon, a helper's function, a static one, a top-level
      // function): composables, called where they are shown.
      {.name = "viewContentOfOtherTypes",
       .swift = R"s(import SwiftUI
enum Mark {
    case cross, nought
    var icon: some View {
        switch self {
        case .cross: Image(systemName: "xmark")
        case .nought: Image(systemName: "circle")
        }
    }
    func large(_ size: Double) -> some View { icon.font(.system(size: size)) }
}
struct Badges {
    let title: String
    var label: some View { Text(title) }
    static func star() -> some View { Image(systemName: "star") }
    @ViewBuilder func row(_ on: Bool) -> some View {
        if on { label } else { Text("aus") }
    }
    func detail() -> Tile { Tile(text: title) }
}
struct Tile: View {
    let text: String
    var body: some View { Text(text) }
}
func banner(_ text: String) -> some View { Text(text).bold() }
struct Sheet: View {
    let badges: Badges
    let mark: Mark?
    var body: some View {
        VStack {
            Mark.cross.icon.foregroundStyle(.red)
            mark?.icon
            Mark.nought.large(30)
            badges.label
            badges.row(true).padding()
            badges.detail()
            Badges.star()
            banner("x")
        }
        .overlay(Mark.cross.icon)
    }
}
)s",
       .kotlin = {"fun icon() {", "fun large(size: Double) {", "fun label() {", "fun row(on: Boolean) {",
                  "fun detail() {", "fun star() {", "fun banner(text: String) {",
                  "Group(mod = Mod().foregroundStyle(Color.red)) { Mark.cross.icon() }", "mark?.icon()",
                  "Mark.nought.large(30.0)", "badges.label()", "Group(mod = Mod().padding()) { badges.row(true) }",
                  "badges.detail()", "Badges.star()", "banner(\"x\")", ".overlay({ Mark.cross.icon() })"},
       .probe = R"(@Composable fun uses() {
    Sheet(Badges("t"), Mark.nought)
    Mark.cross.icon()
    banner("y")
})"},

      // Expressions and statements: implicit members, switch, optionals, locals.
      // A leading dot takes its type from where it stands; an enumeration
      // of the module with cases named like the library's members (zero,
      // current) must not win where the context names another type.
      {.name = "implicitMemberOfDeclaredType",
       .swift = R"(import SwiftUI
enum Key { case zero, one }
enum Clock { case current, paused }
struct Layout {
    var edge: Edge = .top
    var align: Alignment = .top
    var keys: [Key] = [.zero, .one]
    var zone: TimeZone = .current
}
func localKeys() -> [Key] {
    let keys: [Key] = [.one, .zero]
    let optional: Key? = .one
    let width: Double = .zero
    return width == 0 && optional != nil ? keys : []
}
)",
       .kotlin = {"var edge: Edge = Edge.top", "var align: Alignment = Alignment.top",
                  "mutableListOf<Key>(Key.zero, Key.one)", "var zone: TimeZone = TimeZone.current",
                  "val optional: Key? = Key.one", "val width: Double = 0.0"},
       .probe = R"(fun probe() {
    val layout = Layout()
    check(layout.edge == Edge.top && layout.align == Alignment.top)
    check(layout.keys == listOf(Key.zero, Key.one))
    check(layout.zone == TimeZone.current)
    check(localKeys() == listOf(Key.one, Key.zero))
})"},
      {.name = "implicitMemberOfParameterAndResult",
       .swift = R"(import SwiftUI
enum Key { case zero, one }
enum Shade { case current, dark }
struct Theme {
    var hue: Double
    static let warm = Theme(hue: 0.1)
    static func custom(_ hue: Double) -> Theme { Theme(hue: hue) }
}
struct Badge {
    var edge: Edge
    var key: Key
    var theme: Theme
}
func pick(_ edge: Edge, _ theme: Theme = .warm) -> Edge { edge }
func firstKey() -> Key { .zero }
func lastKey() -> Key {
    return .one
}
var defaultEdge: Edge { .bottom }
func badge() -> Badge {
    Badge(edge: pick(.leading), key: firstKey(), theme: .custom(0.5))
}
)",
       .kotlin = {"pick(Edge.leading)", "theme: Theme = Theme.warm", "return Key.zero", "return Key.one",
                  "get() = Edge.bottom", "theme = Theme.custom(0.5)"},
       .probe = R"(fun probe() {
    val made = badge()
    check(made.edge == Edge.leading && made.key == Key.zero && made.theme.hue == 0.5)
    check(lastKey() == Key.one && defaultEdge == Edge.bottom)
})"},
      {.name = "implicitMemberOfAssignedValue",
       .swift = R"(import SwiftUI
enum Key { case zero, one }
enum Clock { case current, paused }
struct Settings {
    var key: Key = .one
    var edge: Edge = .top
    var zone: TimeZone = .gmt
    mutating func reset() {
        self.key = .zero
        edge = .leading
        zone = .current
    }
}
func formatter() -> DateFormatter {
    let formatter = DateFormatter()
    formatter.timeZone = .current
    formatter.dateStyle = .medium
    formatter.timeStyle = .none
    return formatter
}
func settings() -> Settings {
    var settings = Settings()
    settings.reset()
    settings.edge = .trailing
    return settings
}
)",
       .kotlin = {"this.key = Key.zero", "edge = Edge.leading", "formatter.timeZone = TimeZone.current",
                  "formatter.dateStyle = DateFormatter.Style.medium", "formatter.timeStyle = DateFormatter.Style.none",
                  "settings.edge = Edge.trailing"},
       .probe = R"(fun probe() {
    val made = settings()
    check(made.key == Key.zero && made.edge == Edge.trailing && made.zone == TimeZone.current)
    check(formatter().timeZone == TimeZone.current)
})"},
      {.name = "implicitMemberComparedOrMatched",
       .swift = R"(import SwiftUI
enum Mode { case dark, bright }
struct Panel {
    var edge: Edge = .top
    func atTop() -> Bool { edge == .top }
}
func describe(_ scheme: ColorScheme) -> String {
    switch scheme {
    case .dark: return "dunkel"
    case .light: return "hell"
    @unknown default: return "?"
    }
}
func isDark(_ scheme: ColorScheme) -> Bool { scheme == .dark }
struct Title: View {
    @Environment(\.colorScheme) var colorScheme
    var body: some View {
        Text("Titel").foregroundColor(colorScheme == .dark ? .white : .black)
    }
}
)",
       .kotlin = {"(edge == Edge.top)", "ColorScheme.dark -> {", "(scheme == ColorScheme.dark)",
                  "(colorScheme == ColorScheme.dark)"},
       .probe = R"(fun probe() {
    check(Panel().atTop())
    check(describe(ColorScheme.dark) == "dunkel" && describe(ColorScheme.light) == "hell")
    check(isDark(ColorScheme.dark) && !isDark(ColorScheme.light))
}
@Composable fun uses() { Title() })"},
      {.name = "implicitMemberOfNumbersAndGeometry",
       .swift = R"(import SwiftUI
struct Sprite {
    var size: CGSize = .zero
    var position: CGPoint = .zero
    var turn: Angle = .zero
    var scale: CGFloat = .zero
    var limit: Double = .infinity
    var count: Int = .zero
    var tilt: Angle = .degrees(30)
    var font: Font = .system(size: 12)
}
)",
       .kotlin = {"var size: CGSize = CGSize.zero", "var position: CGPoint = CGPoint.zero", "var turn: Angle = Angle.zero",
                  "var scale: Double = 0.0", "var count: Int = 0", "var tilt: Angle = Angle.degrees(30.0)",
                  "var font: Font = Font.system(size = 12.0)"},
       .probe = R"(fun probe() {
    val sprite = Sprite()
    check(sprite.size.width == 0.0 && sprite.position.y == 0.0 && sprite.turn.degrees == 0.0)
    check(sprite.scale == 0.0 && sprite.limit == Double.POSITIVE_INFINITY && sprite.count == 0)
    check(sprite.tilt == Angle.degrees(30))
})"},
      // Number patterns are tested as the subject's type: integer ranges and
      // literals over a Double hold Doubles, a floating-point bound makes
      // the subject a Double, and an Int subject keeps integer ranges.
      {.name = "switchOnDoubleWithIntegerPatterns",
       .swift = R"(func grade(_ score: Double) -> String {
    switch score {
    case ..<0: return "negativ"
    case 0...10: return "wenig"
    case 10..<20.5: return "mittel"
    case 42: return "genau"
    case 50...: return "viel"
    default: return "sonst"
    }
}
func halves(_ count: Int) -> String {
    switch Double(count) / 2 {
    case 0..<0.5: return "null"
    case 0.5...2: return "klein"
    default: return "groß"
    }
}
func bucket(_ n: Int) -> String {
    switch n {
    case ..<0: return "negativ"
    case 0...9: return "einstellig"
    default: return "mehr"
    }
}
func inRange(_ value: Double) -> Bool {
    if case 0...1 = value { return true }
    return false
}
)",
       .kotlin = {"in swiftRangeUpTo(0.0) -> {", "in (0.0..10.0) -> {", "in (10.0..<20.5) -> {", "42.0 -> {",
                  "in swiftRangeFrom(50.0) -> {", "in (0.0..<0.5) -> {", "in (0..9) -> {"},
       .probe = R"(fun probe() {
    check(grade(-1.0) == "negativ" && grade(0.0) == "wenig" && grade(10.0) == "wenig" && grade(10.5) == "mittel")
    check(grade(20.5) == "sonst" && grade(42.0) == "genau" && grade(50.0) == "viel")
    check(halves(0) == "null" && halves(1) == "klein" && halves(4) == "klein" && halves(5) == "groß")
    check(bucket(-3) == "negativ" && bucket(9) == "einstellig" && bucket(10) == "mehr")
    check(inRange(0.5) && !inRange(1.5))
})"},
      {.name = "numberLiteralsTakeTheValuesType",
       .swift = R"(struct Cart {
    var prices: [String: Double] = [:]
    var total: Double = 0
    func price(_ name: String) -> Double { prices[name] ?? 0 }
    func priceOrNothing(_ name: String) -> Double { prices[name, default: 0] }
    func isEmpty() -> Bool { total == 0 && 0 == total }
    func isFree(_ name: String) -> Bool { prices[name] == 0 }
}
func third() -> Double {
    let third: Double = 10 / 3
    return third
}
func sign(_ up: Bool) -> CGFloat {
    let sign: CGFloat = up ? 1 : -1
    return sign * 2 + CGFloat.zero
}
struct Score { var title: String; var value: Double }
struct Scores: View {
    var scores: [Score]
    var body: some View {
        ForEach(scores, id: \.title) { score in
            Text(score.value == 0 ? "-" : score.title)
        }
    }
}
)",
       .kotlin = {"(prices[name] ?: 0.0)", "(total == 0.0)", "(0.0 == total)", "(prices[name] == 0.0)",
                  "(10.0 / 3.0)", "(if (up) 1.0 else -1.0)", "(score.value == 0.0)"},
       .probe = R"(fun probe() {
    val cart = Cart(prices = mutableMapOf("tee" to 2.5, "air" to 0.0))
    check(cart.price("tee") == 2.5 && cart.price("cake") == 0.0 && cart.priceOrNothing("cake") == 0.0)
    check(cart.isEmpty() && cart.isFree("air") && !cart.isFree("tee"))
    check(Math.abs(third() - 10.0 / 3) < 1e-9 && sign(false) == -2.0)
}
@Composable fun uses() { Scores(scores = mutableListOf(Score(title = "a", value = 0.0))) })"},
      {.name = "localizedDescriptionOfErrors",
       .swift = R"(import Foundation
enum AppError: LocalizedError {
    case broken
    var errorDescription: String? { "Kaputt" }
}
func failing() throws -> Int { throw AppError.broken }
func message() -> String {
    do {
        _ = try failing()
        return "ok"
    } catch {
        let text: String = error.localizedDescription
        return text
    }
}
func describe(_ error: Error) -> String { error.localizedDescription }
)",
       .kotlin = {"val text: String = error.localizedDescription", "return error.localizedDescription"},
       .probe = R"(fun probe() {
    check(message() == "Kaputt")
    check(describe(IllegalStateException("voll")) == "voll")
})"},
      {.name = "optionalChainThroughSubscripts",
       .swift = R"(struct Item { var name: String }
func lookups(_ table: [String: [String: Int]], _ lists: [String: [Int]], _ rows: [[Int]]) -> Int {
    let cell = table["a"]?["b"] ?? 0
    let count = lists["k"]?.count ?? 0
    let first = rows.first?[0] ?? 0
    return cell + count + first
}
func nameLength(_ items: [Item]) -> Int {
    items.first?.name.count ?? -1
}
func setCell(_ grid: [String: [Int]]) -> [String: [Int]] {
    var grid = grid
    grid["a"]?[0] = 7
    return grid
}
)",
       .kotlin = {"table[\"a\"]?.get(\"b\")", "lists[\"k\"]?.count", "rows.first?.get(0)", "items.first?.name?.count",
                  "?.set(0, 7)"},
       .probe = R"(fun probe() {
    check(lookups(mutableMapOf("a" to mutableMapOf("b" to 2)), mutableMapOf("k" to mutableListOf(1, 2, 3)), mutableListOf(mutableListOf(4))) == 9)
    check(lookups(mutableMapOf(), mutableMapOf(), mutableListOf()) == 0)
    check(nameLength(mutableListOf(Item(name = "abc"))) == 3 && nameLength(mutableListOf()) == -1)
    check(setCell(mutableMapOf("a" to mutableListOf(1, 2)))["a"] == listOf(7, 2))
    check(setCell(mutableMapOf()).isEmpty())
})"},
      // A local of a parameter's name, under every label shape: the
      // relabelled parameter's own name is a Kotlin local already.
      {.name = "localShadowsParameter",
       .swift = R"(func relabelled(at index: Int?) -> Int {
    guard let index = index else { return -1 }
    return index + 1
}
func unlabelled(_ x: Int?) -> Int {
    if let x = x { return x }
    guard let x else { return 0 }
    return x
}
func sameLabel(count: Int?) -> Int {
    guard let count = count else { return 0 }
    return count * 2
}
func shorthand(value x: Int?) -> Int {
    if let x { return x }
    guard let x = x else { return -2 }
    return x
}
func copied(by step: Int) -> Int {
    var step = step
    step += 1
    return step
}
func converted(from text: String?) -> Int {
    guard let text = text, let number = Int(text) else { return 0 }
    return number
}
)",
       .kotlin = {"val index = at", "var step"},
       .probe = R"(fun probe() {
    check(relabelled(at = 4) == 5 && relabelled(at = null) == -1)
    check(unlabelled(3) == 3 && unlabelled(null) == 0)
    check(sameLabel(count = 2) == 4 && sameLabel(count = null) == 0)
    check(shorthand(value = 5) == 5 && shorthand(value = null) == -2)
    check(copied(by = 1) == 2)
    check(converted(from = "12") == 12 && converted(from = "x") == 0 && converted(from = null) == 0)
})"},
      // A value without a written type has the type of the static member it
      // starts from («Angle.zero», «Mark.cross», a static let): a later
      // leading dot takes that type, in a local, a property, view state.
      {.name = "typedByStaticMember",
       .swift = R"(import SwiftUI
enum Mark { case cross, nought }
extension Color { static let brand = Color(red: 0.1, green: 0.2, blue: 0.3) }
struct Dial {
    static let start = Mark.cross
    static let again = Dial.start
    var spin = Angle.zero
    var size = CGSize.zero
    var tint = Color.red
    var accent = Color.brand
    var mark = Dial.start
    var turned = Angle.degrees(90)
    mutating func reset() {
        spin = .zero
        size = .zero
        tint = .blue
        accent = .brand
        mark = .nought
        turned = .zero
    }
}
func turnedBack() -> Angle {
    var angle = Angle.degrees(90)
    angle = .zero
    return angle
}
func marked() -> Mark {
    var mark = Dial.again
    mark = .nought
    return mark
}
struct Spinner: View {
    @State private var spin = Angle.zero
    @State private var mark = Dial.start
    var body: some View {
        Text("x")
            .rotationEffect(spin)
            .onTapGesture {
                spin = .zero
                mark = .nought
            }
    }
}
)",
       .kotlin = {"var spin: Angle = Angle.zero", "var size: CGSize = CGSize.zero", "var tint: Color = Color.red",
                  "var accent: Color = Color.brand", "var mark: Mark = Dial.start", "spin = Angle.zero",
                  "size = CGSize.zero", "angle = Angle.zero", "mark = Mark.nought"},
       .probe = R"(fun probe() {
    val dial = Dial(spin = Angle.degrees(30.0), size = CGSize(2.0, 3.0))
    dial.reset()
    check(dial.spin == Angle.zero && dial.size == CGSize.zero && dial.mark == Mark.nought)
    check(dial.tint == Color.blue && dial.turned == Angle.zero)
    check(turnedBack() == Angle.zero && marked() == Mark.nought)
}
@Composable fun uses() { Spinner() })"},
      // A change through a dictionary read with a fallback stores the
      // changed value under the key, the fallback standing in for a missing
      // one; the dictionary and the key are evaluated once.
      {.name = "dictionaryDefaultChanged",
       .swift = R"s(import SwiftUI
var keyCalls = 0
func nextKey() -> String {
    keyCalls += 1
    return "k"
}
struct Tally {
    var counts: [String: Int] = [:]
    var sums: [String: Double] = [:]
    var groups: [String: [Int]] = [:]
    var wins: [String: [Int: Int]] = [:]
    var flags: [String: Bool] = [:]
    mutating func add(_ name: String, _ value: Int) {
        counts[name, default: 0] += 1
        counts[name, default: 0] -= 3
        self.counts[name, default: 0] += 10
        sums[name, default: 0] += 1.5
        groups[name, default: []].append(value)
        wins[name, default: [:]][value, default: 0] += 1
        self.wins[name, default: [:]][value, default: 0] += 1
        flags[name, default: false].toggle()
        counts[nextKey(), default: 0] += 1
        _ = groups["empty", default: []].popLast()
    }
    mutating func set(_ name: String) {
        counts[name, default: 0] = 7
        wins[name, default: [:]][1, default: 0] = 2
    }
}
final class Scores: ObservableObject {
    @Published var wins: [String: [Int: Int]] = [:]
    func win(_ name: String, _ level: Int) {
        wins[name, default: [:]][level, default: 0] += 1
    }
}
struct Clicker: View {
    @State private var clicks: [String: Int] = [:]
    var body: some View {
        Button("\(clicks["a", default: 0])") { clicks["a", default: 0] += 1 }
    }
}
)s",
       .kotlin = {"counts[name] = ((counts[name] ?: 0) + 1)", "sums[name] = ((sums[name] ?: 0.0) + 1.5)",
                  "groups.getOrPut(name) { mutableListOf<Int>() }.append(value)",
                  "= wins.getOrPut(name) { mutableMapOf<Int, Int>() }", "flags[name] = !(flags[name] ?: false)",
                  "wins.getOrPut(name) { mutableMapOf<Int, Int>() }[1] = 2",
                  "clicks[\"a\"] = ((clicks[\"a\"] ?: 0) + 1)\n            this.clicks = this.clicks"},
       .probe = R"(fun probe() {
    val tally = Tally()
    tally.add("a", 5)
    check(tally.counts["a"] == 8 && tally.counts["k"] == 1 && keyCalls == 1) { tally.counts.toString() }
    check(tally.sums["a"] == 1.5 && tally.groups["a"] == listOf(5) && tally.groups["empty"] == listOf<Int>())
    check(tally.wins["a"] == mapOf(5 to 2) && tally.flags["a"] == true) { tally.wins.toString() }
    tally.set("b")
    check(tally.counts["b"] == 7 && tally.wins["b"] == mapOf(1 to 2))
    val scores = Scores()
    scores.win("x", 2)
    scores.win("x", 2)
    check(scores.wins["x"] == mapOf(2 to 2))
}
@Composable fun uses() { Clicker() })"},
      // A method that a module type declares is that method, though the
      // runtime renames the collection method of its name.
      {.name = "moduleMethodNamedLikeCollection",
       .swift = R"(struct Box {
    var items: [Int] = []
    func map(_ change: (Int) -> Int) -> Box { Box(items: items.map(change)) }
    func filter(_ keep: (Int) -> Bool) -> Box { Box(items: items.filter(keep)) }
    static func sorted(_ box: Box) -> Box { Box(items: box.items.sorted()) }
    func doubled() -> Box { self.map { $0 * 2 } }
}
func changed(_ box: Box, _ maybe: Box?) -> [Int] {
    let kept = box.map { $0 + 1 }.filter { $0 > 2 }
    let other = maybe?.map { $0 * 10 } ?? Box()
    return Box.sorted(kept).items + other.doubled().items + [1, 2].map { $0 }
}
)",
       .kotlin = {"box.map { (it + 1) }.filter { (it > 2) }", "maybe?.map { (it * 10) }", "this.map { (it * 2) }",
                  "items.map_(change)"},
       .probe = R"(fun probe() {
    check(changed(Box(mutableListOf(3, 1, 2)), Box(mutableListOf(1))) == listOf(3, 4, 20, 1, 2))
    check(changed(Box(mutableListOf(1)), null) == listOf(1, 2))
})"},
      // A mutating method whose result is dropped still changes the state it
      // is called on, which Compose is told about.
      {.name = "droppedResultOfMutatingCall",
       .swift = R"s(import SwiftUI
struct Counter {
    private(set) var value = 0
    mutating func bump() -> Bool {
        value += 1
        return true
    }
}
struct Bumper: View {
    @State private var counter = Counter()
    var body: some View {
        Button("\(counter.value)") { _ = counter.bump() }
    }
}
)s",
       .kotlin = {"counter.bump()\n            this.counter = this.counter"},
       .probe = R"(@Composable fun uses() { Bumper() })"},
      libraryMemberIdiom(),

      // Values: a copy of a struct, array or dictionary is a value of its
      // own; changing it never changes the value it was copied from.
      {.name = "copiesOfFlatStructs",
       .swift = R"(import SwiftUI
struct Point {
    var x: Int
    var y: Int
}
func moved(_ point: Point) -> Point {
    var next = point
    next.x += 1
    return next
}
struct Walker {
    var position = Point(x: 0, y: 0)
    func peek() -> Point {
        var ahead = position
        ahead.y += 1
        return ahead
    }
    mutating func reset(start: Point) {
        position = start
    }
}
func grown(_ size: CGSize) -> CGSize {
    var bigger = size
    bigger.width += 1
    return bigger
}
)",
       .kotlin = {"var next = valueCopy(point)", "var ahead = valueCopy(position)", "position = valueCopy(start)",
                  "var bigger = valueCopy(size)"},
       .probe = R"(fun probe() {
    val point = Point(x = 1, y = 2)
    check(moved(point).x == 2 && point.x == 1)
    val walker = Walker()
    check(walker.peek().y == 1 && walker.position.y == 0)
    val start = Point(x = 5, y = 5)
    walker.reset(start = start)
    walker.position.x = 6
    check(start.x == 5)
    val size = CGSize(width = 1, height = 1)
    check(grown(size).width == 2.0 && size.width == 1.0)
})"},
      // Functions of the app's own named like the placeholders, or with their
      // names in theirs, and strings ending in a placeholder's opening are
      // no untranslated places: the summary and the count of the Kotlin both
      // read none.
      {.name = "placeholderNamesOfTheAppsOwn",
       .swift = R"swift(import SwiftUI
func showUnsupported(_ text: String) -> String { "nicht: " + text }
func Unsupported(_ text: String) -> String { "(" + text + ")" }
func TODO(_ text: String) -> String { text + "!" }
let opening = "Unsupported("
func call(_ name: String) -> String { "\(name)TODO(" }
struct Notice: View {
    var body: some View {
        VStack {
            Text(showUnsupported("x"))
            Text(showUnsupported("y"))
            Text(Unsupported("z"))
            Text(TODO("tovrane: w"))
        }
    }
}
)swift",
       .kotlin = {"Text(showUnsupported(\"x\"))"},
       .probe = R"kt(fun probe() {
    check(showUnsupported("x") == "nicht: x")
    check(Unsupported_3f4e39d0("z") == "(z)")
    check(TODO_355fcf7d("tovrane: w") == "tovrane: w!")
    check(opening == "Unsupported(" && call("a") == "aTODO(")
}
@Composable fun show() { Notice() })kt"},
      // A change through a dictionary read with a fallback whose dictionary
      // is unknown is one place: the placeholder of the dictionary stands
      // for the change, whose element Kotlin cannot set in it; untranslated
      // Swift in the rest is noted.
      {.name = "unknownDictionaryChangedWithAFallback",
       .swift = R"swift(import Foundation
func tally(_ key: String) {
    unknownCounts[key, default: 0] += 1
    unknownCounts[key, default: 0] += #weird(1)
    var known: [String: Int] = [:]
    known[key, default: 0] += 1
}
)swift",
       .kotlin = {"    TODO(\"tovrane: unknownCounts\")\n",
                  "    TODO(\"tovrane: unknownCounts\") /* tovrane: nicht \xC3\xBC" "bersetzt (Zuweisung) */\n"},
       .places = 3},
      // A duration is read once, whichever way it is written: an unknown
      // amount or unit is one place, and a duration of any other kind is
      // handed to the runtime's sleep.
      {.name = "sleepDurations",
       .swift = R"swift(import Foundation
func pause(_ wait: Duration) async throws {
    try await Task.sleep(for: .seconds(unknownAmount))
    try await Task.sleep(for: .minutes(unknownAmount))
    try await Task.sleep(for: .milliseconds(250))
    try await Task.sleep(for: wait)
}
)swift",
       .kotlin = {"kotlinx.coroutines.delay((250).toLong())", "TaskStatic.sleep(wait)"},
       .places = 2},
      // Cases that every Kotlin enum class has a member of the name of
      // («name», «ordinal», «values», «entries», common in CodingKeys) are
      // written under a name of their own at every use, one that no other
      // case or member of the enumeration has; their raw values stay.
      {.name = "enumCasesNamedLikeEnumMembers",
       .swift = R"swift(import Foundation
enum Field: String, CaseIterable {
    case name, name_, values, title, ordinal, entries
    var label: String {
        switch self {
        case .name: return "Name"
        case .name_: return "Name 2"
        case .values: return "Werte"
        case .ordinal: return "Nummer"
        case .entries: return "Eintr\u{E4}ge"
        case .title: return "Titel"
        }
    }
    static let first: Field = .name
    static let last = Self.entries
}
func labelOf(_ raw: String) -> String { Field(rawValue: raw)?.label ?? "" }
func isFirst(_ field: Field) -> Bool {
    if case .name = field { return true }
    return field == Field.first || field == Field.last
}
func allRaw() -> [String] { Field.allCases.map { $0.rawValue } }
struct Person: Codable {
    let name: String
    let ordinal: Int
    let values: [Int]
    let entries: Int
    enum CodingKeys: String, CodingKey {
        case name = "full_name", ordinal, values, entries
    }
}
func personKeys() -> [String] {
    [Person.CodingKeys.name.rawValue, Person.CodingKeys.entries.rawValue]
}
)swift",
       .kotlin = {"    name__(\"name\"),\n    name_(\"name_\"),", "    entries_(\"entries\");", "Field.name__ -> {",
                  "Person_CodingKeys.name_.rawValue", "val last = Field.entries_\n"},
       .probe = R"(fun probe() {
    check(labelOf("name") == "Name" && labelOf("name_") == "Name 2" && labelOf("values") == "Werte")
    check(labelOf("ordinal") == "Nummer" && labelOf("entries") == "Eintr\u00E4ge")
    check(isFirst(Field(rawValue = "name")!!) && isFirst(Field(rawValue = "entries")!!))
    check(!isFirst(Field(rawValue = "title")!!))
    check(allRaw() == listOf("name", "name_", "values", "title", "ordinal", "entries")) { allRaw().toString() }
    check(personKeys() == listOf("full_name", "entries"))
})"},
      // A modifier without counterpart that carries the app's code (an
      // action, content, a binding, a view modifier of its own) is an
      // untranslated place, noted at its view, where the repair finds it: a
      // list that can no longer delete is no list translated in full.
      {.name = "modifiersCarryingTheAppsCode",
       .swift = R"swift(import SwiftUI
import PhotosUI
struct Shelf: View {
    @State private var items = ["a", "b"]
    @State private var picking = false
    @State private var picked: String?
    var body: some View {
        List {
            ForEach(items, id: \.self) { item in
                Text(item)
                    .swipeActions { Button("Weg") { items.removeAll { $0 == item } } }
                    .gesture(TapGesture().onEnded { items.append(item) })
            }
            .onDelete(perform: remove)
        }
        .refreshable { items.append("c") }
        .onReceive(ticks) { _ in items.append("t") }
        .modifier(CardFrame())
        .photosPicker(isPresented: $picking, selection: $picked)
    }
    func remove(at offsets: IndexSet) { items.remove(atOffsets: offsets) }
}
)swift",
       .kotlin = {"/* tovrane: nicht \xC3\xBC" "bersetzt (.onDelete(perform: \xE2\x80\xA6)) */",
                  "/* tovrane: nicht \xC3\xBC" "bersetzt (.swipeActions { \xE2\x80\xA6 }) */",
                  "/* tovrane: nicht \xC3\xBC" "bersetzt (.photosPicker(isPresented: \xE2\x80\xA6, selection: \xE2\x80\xA6)) */"},
       .probe = R"(@Composable fun uses() { Shelf() })",
       .places = 7},
      // Members of an extension of a Core Data entity, a class the model
      // file makes, that Kotlin cannot hold: each a counted note naming it,
      // which promises no quote it does not give.
      {.name = "coreDataEntityExtension",
       .swift = R"swift(import CoreData
extension Item {
    static var example: Item { Item() }
    @nonobjc public class func fetchRequest() -> NSFetchRequest<Item> {
        return NSFetchRequest<Item>(entityName: "Item")
    }
    @NSManaged public var timestamp: Date?
}
)swift",
       .kotlin = {"/* tovrane: nicht \xC3\xBC" "bersetzt (static var Item.example) */\n",
                  "/* tovrane: nicht \xC3\xBC" "bersetzt (static func Item.fetchRequest) */\n"},
       .places = 3},
      // A dictionary read with a fallback at the end of an optional chain
      // keeps the chain's safe call: a chain that ends early is nil, not the
      // fallback, and an element is set only where the chain reaches it.
      // A binding may take the name of the parameter it is made from.
      {.name = "fallbacksInOptionalChainsAndShadowingBindings",
       .swift = R"swift(import Foundation
func lookup(_ t: [String: [String: Int]], _ a: String, _ b: String) -> Int? {
    t[a]?[b, default: 5]
}
func bumped(_ t: [String: [String: Int]], _ a: String, _ b: String) -> [String: [String: Int]] {
    var copy = t
    copy[a]?[b, default: 0] += 1
    return copy
}
func next(_ index: Int) -> Int? { index < 3 ? index + 1 : nil }
func walk(_ index: Int) -> Int {
    guard let index = next(index) else { return -1 }
    return index * 10
}
func walkTwice(_ index: Int) -> Int {
    if let index = next(index), let index = next(index) { return index }
    return index
}
)swift",
       .kotlin = {"t[a]?.getOrElse(b) { 5 }", "?.set(b, "},
       .probe = R"(fun probe() {
    val t = mutableMapOf("a" to mutableMapOf("x" to 1))
    check(lookup(t, "a", "x") == 1 && lookup(t, "a", "y") == 5 && lookup(t, "b", "x") == null)
    check(bumped(t, "a", "y")["a"]!!["y"] == 1 && bumped(t, "b", "y")["b"] == null)
    check(walk(1) == 20 && walk(3) == -1)
    check(walkTwice(0) == 2 && walkTwice(2) == 2)
})"},
      // Type aliases of protocols, of generic types named with arguments
      // from outside and of extensions of platform types are written as
      // what they name; a protocol's associated types are its type
      // parameters, which a conformer gives by its alias or by the members
      // that implement the requirements; one that tells none is counted.
      {.name = "typeAliasesAndAssociatedTypes",
       .swift = R"swift(import SwiftUI
protocol Themed {
    typealias Colors = (fill: Color, text: Color)
    var colors: Colors { get }
}
struct Badge: Themed {
    var colors: Colors { (fill: .red, text: .white) }
}
struct Box<Value> {
    typealias Pair = (Value, Value)
    var pair: Pair
}
func first(_ box: Box<Int>.Pair) -> Int { box.0 }
extension Int {
    typealias Minutes = Int
    var asSeconds: Minutes { self * 60 }
}
func total(_ m: Int.Minutes) -> Int { m * 60 }
protocol Store {
    associatedtype Item
    var items: [Item] { get }
    func add(_ item: Item)
}
final class Names: Store {
    typealias Item = String
    var items: [String] = []
    func add(_ item: String) { items.append(item) }
}
final class Counts: Store {
    var items: [Int] = []
    func add(_ item: Int) { items.append(item) }
}
final class Silent: Store {
    func other() {}
}
func size<S: Store>(_ store: S) -> Int { store.items.count }
func sizes(_ stores: [any Store]) -> Int { stores.map { $0.items.count }.reduce(0, +) }
)swift",
       .kotlin = {"interface Store<Item> {", ") : Store<String> {", ") : Store<Int> {",
                  "/* tovrane: nicht \xC3\xBC" "bersetzt (Silent: Store) */",
                  "val Int.asSeconds: Int\n"},
       .probe = R"(fun probe() {
    check(Badge().colors.first == Color.red)
    check(first(Pair(3, 4)) == 3 && total(2) == 120 && 2.asSeconds == 120)
    val names = Names()
    names.add("a")
    val counts = Counts()
    counts.add(1)
    counts.add(2)
    check(size(names) == 1 && size(counts) == 2 && sizes(mutableListOf(names, counts)) == 3)
})",
       .places = 1},
      // A placeholder compiles in every position it can take, and so does
      // the code around it, as if it were a value of the type it stands for:
      // an argument of an overloaded call, of a view or of a modifier, the
      // receiver of a chain, an initializer, an operand, a returned value; a
      // call of an initializer that is itself left out is a place too. Where
      // the type is unknown, the place is the call or operation around it.
      {.name = "placeholdersInEveryPosition",
       .swift = R"swift(import SwiftUI
extension String {
    init(stars: Int) {
        var s = ""
        for _ in 0..<stars { s += "*" }
        self = s
    }
}
struct Swatches: View {
    var body: some View {
        VStack {
            Color(.systemGray6).cornerRadius(8)
            Text("a").padding(PaddingInsets(top: 1, leading: 2, bottom: 3, trailing: 4))
            Text(LocalizedStringKey("key"))
            Text(String(stars: 3))
            Text(unknownTitle)
        }
        .background(Color(.systemGray6))
    }
}
func shade() -> Color { Color(.systemGray5).opacity(0.5) }
func tinted() -> Color {
    let base = Color(.systemGray4)
    return base.opacity(0.3)
}
func scaled(_ x: Double) -> Double { x * unknownFactor + 1 }
func doubled() -> Int { return unknownCount * 2 }
func label() -> String { String(stars: 2) + "!" }
func maxed() -> Int { max(unknownCount, 3) }
func negated() -> Bool { !unknownFlag }
func element() -> Int { unknownList[0] + 1 }
func width(_ size: CGSize) -> CGFloat { size.width + unknownInset.leading }
func applied() -> Int { { (v: Int) -> Int in v + unknownOffset }(unknownCount) }
)swift",
       .kotlin = {"ColorView(Color((TODO(\"tovrane: .systemGray6\") as String)), mod = Mod().cornerRadius(8.0))",
                  "Text((TODO(\"tovrane: LocalizedStringKey(\\\"key\\\")\") as String))",
                  "Text((TODO(\"tovrane: String(stars: 3)\") as String))", "Color((TODO(\"tovrane: .systemGray4\") as String))"},
       .probe = R"(@Composable fun show() { Swatches() }
fun uses(): List<Any> =
    listOf(shade(), tinted(), scaled(1.0), doubled(), label(), maxed(), negated(), element(), width(CGSize(1, 1)), applied()))",
       .places = 18},
      // A local type is written at file level, after the body it stands in
      // is gone: in every body the writer reads from a copy of its own (a
      // view's field, a rewritten assignment) or hands on (a member of an
      // extension of View) as much as in one it reads where it stands. The
      // rest of the body uses it by its name.
      {.name = "localTypesInEveryBody",
       .swift = R"swift(import SwiftUI
extension View {
    func card() -> some View {
        struct Inset { let x = 4 }
        return self.padding(CGFloat(Inset().x))
    }
    var framed: some View {
        struct Width { let w = 2 }
        return self.border(Color.gray, width: CGFloat(Width().w))
    }
}
struct Tally {
    var counts: [String: Int] = [:]
    var total: Int {
        struct Sum { let start = 0 }
        return counts.values.reduce(Sum().start, +)
    }
    init() {
        struct Seed { let key = "a" }
        counts[Seed().key] = 1
    }
    mutating func add(_ key: String) {
        defer {
            struct Step { let by = 1 }
            counts[key, default: 0] += Step().by
        }
        counts[key, default: 0] += 10
    }
    mutating func bump(_ key: String) {
        counts[key, default: { () -> Int in struct Start { let v = 5 }; return Start().v }()] += 1
    }
    func scaled(_ factor: Int) -> [Int] {
        counts.values.map { value in
            struct Scale { let by: Int }
            return value * Scale(by: factor).by
        }
    }
}
extension Color {
    init(shade: Double) {
        self.init(white: { () -> Double in struct Clamp { let top = 1.0 }; return min(shade, Clamp().top) }())
    }
}
enum Mode: Int {
    case even, odd
    init(word: String) {
        self.init(rawValue: { () -> Int in struct Parity { let of = 2 }; return word.count % Parity().of }())!
    }
}
struct Board: View {
    let title: String
    @State private var level = { () -> Int in struct Begin { let v = 3 }; return Begin().v }()
    init(title: String) {
        struct Upper { let on = true }
        self.title = Upper().on ? title.uppercased() : title
    }
    var body: some View {
        struct Caption { let text = "Tafel " }
        return VStack {
            Text(Caption().text + title).card().framed
            row()
            Button("Mehr") {
                struct More { let by = 1 }
                level += More().by
            }
        }
    }
    func row() -> some View {
        struct Line { let text = "Zeile" }
        return Text(Line().text)
    }
}
)swift",
       .kotlin = {"class Inset", "class Width", "class Sum", "class Seed", "class Step", "class Start", "class Scale",
                  "class Clamp", "class Parity", "class Begin", "class Upper", "class Caption", "class More",
                  "class Line"},
       .probe = R"(fun probe() {
    check(Color(shade = 2.0) == Color(white = 1.0))
    check(Mode(word = "abc") == Mode.odd && Mode(word = "ab") == Mode.even)
    val tally = Tally()
    tally.add("a")
    check(tally.counts["a"] == 12 && tally.total == 12) { tally.counts.toString() }
    tally.bump("b")
    check(tally.counts["b"] == 6) { tally.counts.toString() }
    check(tally.scaled(2).sorted() == listOf(12, 24)) { tally.scaled(2).toString() }
}
@Composable fun show() { Board(title = "A") })"},
      // A defer runs when its block is left, however: after a return, a
      // throw, the end of a loop's pass; later defers first.
      {.name = "defersRunWhenTheBlockIsLeft",
       .swift = R"swift(import Foundation
final class Loader {
    var isLoading = false
    var log: [String] = []
    func load(_ fail: Bool) throws -> Int {
        isLoading = true
        defer { isLoading = false }
        log.append("start")
        defer { log.append("first out") }
        if fail { throw LoadError.failed }
        return log.count
    }
    func passes() {
        for i in 0..<2 {
            defer { log.append("end \(i)") }
            if i == 0 { continue }
            log.append("body \(i)")
        }
    }
    func guarded(_ value: Int?) -> Int {
        guard let value else {
            defer { log.append("none") }
            return 0
        }
        do {
            defer { log.append("done") }
            try check(value)
        } catch {
            log.append("caught")
        }
        return value
    }
    func check(_ value: Int) throws { if value < 0 { throw LoadError.failed } }
}
enum LoadError: Error { case failed }
)swift",
       .kotlin = {"} finally {"},
       .probe = R"(fun probe() {
    val loader = Loader()
    check(loader.load(false) == 1 && !loader.isLoading)
    check(loader.log == mutableListOf("start", "first out"))
    check(runCatching { loader.load(true) }.isFailure && !loader.isLoading)
    loader.log.clear()
    loader.passes()
    check(loader.log == mutableListOf("end 0", "body 1", "end 1")) { loader.log.toString() }
    loader.log.clear()
    check(loader.guarded(null) == 0 && loader.log == mutableListOf("none"))
    loader.log.clear()
    check(loader.guarded(-1) == -1 && loader.log == mutableListOf("done", "caught")) { loader.log.toString() }
})"},
      // A defer in a closure (an action, .task, .onAppear, Task { }) or in
      // a switch case runs when that block is left, also where the block's
      // last value is its result: the loading state is shown meanwhile.
      {.name = "defersInClosuresAndCases",
       .swift = R"swift(import SwiftUI
final class Loader {
    var isLoading = false
    var log: [String] = []
    func run(_ work: () -> Void) { work() }
    func value(_ make: () -> Int) -> Int { make() }
    func load() {
        run {
            isLoading = true
            defer { isLoading = false }
            log.append(isLoading ? "loading" : "idle")
        }
    }
    func counted() -> Int {
        value {
            defer { log.append("made") }
            return log.count
        }
    }
    func step(_ kind: Int) -> String {
        switch kind {
        case 0:
            defer { log.append("zero left") }
            log.append("zero")
            return "0"
        default:
            return "other"
        }
    }
    func label(_ kind: Int) -> String {
        let text = switch kind {
        case 0:
            "null"
        default:
            "viel"
        }
        return text
    }
    func start() {
        Task {
            isLoading = true
            defer { isLoading = false }
            await fetch()
        }
    }
    func fetch() async {}
}
struct Feed: View {
    @State private var isLoading = false
    @State private var items: [String] = []
    var body: some View {
        VStack {
            List(items, id: \.self) { Text($0) }
                .task {
                    isLoading = true
                    defer { isLoading = false }
                    items = await load()
                }
                .onAppear {
                    isLoading = true
                    defer { isLoading = false }
                    items.append("a")
                }
            Button("Neu") {
                isLoading = true
                defer { isLoading = false }
                items.append("b")
            }
        }
    }
    func load() async -> [String] { ["x"] }
}
)swift",
       .kotlin = {"} finally {"},
       .probe = R"(fun probe() {
    val loader = Loader()
    loader.load()
    check(loader.log == mutableListOf("loading") && !loader.isLoading) { loader.log.toString() }
    check(loader.counted() == 1 && loader.log.last() == "made") { loader.log.toString() }
    loader.log.clear()
    check(loader.step(0) == "0" && loader.log == mutableListOf("zero", "zero left")) { loader.log.toString() }
    check(loader.label(0) == "null" && loader.label(3) == "viel")
}
@Composable fun uses() { Feed() })"},
      // «if var» and «guard var» bind a local the body changes: reassigning
      // it compiles, and changing it leaves the value it came from alone.
      {.name = "changeableOptionalBindings",
       .swift = R"(import Foundation
struct Todo {
    var title: String
    var done = false
}
final class TodoList {
    var todos: [Todo] = []
    var tags: [String]? = nil
    func toggled(_ title: String) -> Todo? {
        if var todo = todos.first(where: { $0.title == title }) {
            todo.done.toggle()
            return todo
        }
        return nil
    }
    func withTag(_ tag: String) -> [String] {
        guard var list = tags else { return [tag] }
        list.append(tag)
        return list
    }
    func renamed(_ title: String, to other: Todo) -> String {
        if let first = todos.first, var pick = todos.last, first.title == title {
            pick = other
            return pick.title
        }
        return title
    }
}
)",
       .kotlin = {"var todo = valueCopy(", "var list = valueCopy(tags)", "val first = ", "var pick = "},
       .probe = R"(fun probe() {
    val list = TodoList()
    list.todos.append(Todo(title = "a"))
    check(list.toggled("a")?.done == true && !list.todos[0].done)
    check(list.withTag("x") == mutableListOf("x"))
    list.tags = mutableListOf("y")
    check(list.withTag("x") == mutableListOf("y", "x") && list.tags == mutableListOf("y"))
    check(list.renamed("a", to = Todo(title = "b")) == "b" && list.todos[0].title == "a")
})"},
      {.name = "copiesOfStructsWithLists",
       .swift = R"(import Foundation
struct Board {
    let id = UUID()
    let size = 3
    var cells: [Int] = [0, 0, 0]
    mutating func place(_ mark: Int, at index: Int) -> Bool {
        guard cells[index] == 0 else { return false }
        cells[index] = mark
        return true
    }
    var isFull: Bool { !cells.contains(0) }
}
func fillingMove(on board: Board) -> Int? {
    for index in 0..<board.cells.count {
        var trial = board
        _ = trial.place(1, at: index)
        if trial.isFull { return index }
    }
    return nil
}
func keepsIdentity(_ board: Board) -> Bool {
    var copy = board
    copy.cells[0] = 2
    return copy.id == board.id && copy.cells != board.cells
}
)",
       .kotlin = {"var trial = valueCopy(board)", "override fun structCopy(): Board {", "val size: Int = 3",
                  "    val id: java.util.UUID = UUID()", "val copy = clone() as Board"},
       .probe = R"(fun probe() {
    val board = Board()
    board.place(1, at = 0)
    board.place(2, at = 2)
    check(fillingMove(on = board) == 1)
    check(board.cells == listOf(1, 0, 2))
    check(keepsIdentity(board) && board.cells[0] == 1)
})"},
      {.name = "copiesOfNestedStructs",
       .swift = R"(struct Address {
    var city: String
    var lines: [String] = []
}
struct Person {
    var name: String
    var address: Address
}
func relocated(_ person: Person, to city: String) -> Person {
    var moved = person
    moved.address.city = city
    moved.address.lines.append(city)
    return moved
}
func renamedAll(_ people: [String: Person]) -> [String: Person] {
    var renamed = people
    for key in renamed.keys {
        renamed[key]?.name = "Neu"
    }
    return renamed
}
)",
       .kotlin = {"var moved = valueCopy(person)", "var renamed = valueCopy(people)"},
       .probe = R"(fun probe() {
    val person = Person(name = "Ada", address = Address(city = "Bern"))
    val moved = relocated(person, to = "Genf")
    check(moved.address.city == "Genf" && moved.address.lines == listOf("Genf"))
    check(person.address.city == "Bern" && person.address.lines.isEmpty())
    val people = mutableMapOf("a" to person)
    check(renamedAll(people)["a"]?.name == "Neu" && person.name == "Ada")
})"},
      {.name = "copiesOfArrayElements",
       .swift = R"(struct Chore {
    var title: String
    var done = false
}
final class Chores {
    var items: [Chore] = [Chore(title: "Abwasch"), Chore(title: "Wäsche")]
    var history: [[Chore]] = []
    func preview(_ index: Int) -> Chore {
        var chore = items[index]
        chore.done.toggle()
        return chore
    }
    func toggle(_ index: Int) {
        var chore = items[index]
        chore.done.toggle()
        items[index] = chore
    }
    func allDone() -> [Chore] {
        var result: [Chore] = []
        for var chore in items {
            chore.done = true
            result.append(chore)
        }
        return result
    }
    func snapshot() {
        history.append(items)
        items[0].title = "Fegen"
    }
}
)",
       .kotlin = {"var chore = valueCopy(items[index])", "for (chore in items) {", "var chore = valueCopy(chore)",
                  "history.append(valueCopy(items))"},
       .probe = R"(fun probe() {
    val chores = Chores()
    check(chores.preview(0).done && !chores.items[0].done)
    chores.toggle(1)
    check(chores.items[1].done)
    check(chores.allDone().all { it.done } && !chores.items[0].done)
    chores.snapshot()
    check(chores.history[0][0].title == "Abwasch" && chores.items[0].title == "Fegen")
})"},
      {.name = "copiesOfGenericStructs",
       .swift = R"(struct Box<T> {
    var value: T
}
struct Tag {
    var label: String
}
func appended(_ box: Box<[Int]>) -> Box<[Int]> {
    var copy = box
    copy.value.append(9)
    return copy
}
func swapped<T>(_ first: Box<T>, _ second: Box<T>) -> Box<T> {
    var result = first
    result.value = second.value
    return result
}
)",
       .kotlin = {"data class Box<T>(", "copy.value = valueCopy(this.value)",
                  "result.value = valueCopy(second.value)"},
       .probe = R"(fun probe() {
    val numbers = Box(value = mutableListOf(1))
    check(appended(numbers).value == listOf(1, 9) && numbers.value == listOf(1))
    val first = Box(value = Tag(label = "a"))
    val second = Box(value = Tag(label = "b"))
    val result = swapped(first, second)
    result.value.label = "c"
    check(first.value.label == "a" && second.value.label == "b")
})"},
      // A draft edited in a sheet: its state starts as a copy of the value
      // handed in, so what is typed and then cancelled changes nothing else,
      // and Compose still sees the state change in place.
      {.name = "stateStartsAsACopy",
       .swift = R"(import SwiftUI
struct Draft {
    var title: String
    var tags: [String] = []
}
struct DraftEditor: View {
    @State var draft: Draft
    var onSave: (Draft) -> Void
    var body: some View {
        VStack {
            TextField("Titel", text: $draft.title)
            Button("Sichern") { onSave(draft) }
        }
    }
    func addTag(_ tag: String) {
        draft.tags.append(tag)
    }
}
)",
       .kotlin = {"var draft by mutableStateOf<Draft>(valueCopy(draft), neverEqualPolicy())",
                  "draft.tags.append(tag)\n        this.draft = this.draft"},
       .probe = R"(fun probe() {
    val original = Draft(title = "alt")
    val editor = DraftEditorView(original, {})
    editor.draft.title = "neu"
    editor.addTag("x")
    check(original.title == "alt" && original.tags.isEmpty())
    check(editor.draft.title == "neu" && editor.draft.tags == listOf("x"))
}
@Composable fun uses() { DraftEditor(draft = Draft(title = "a"), onSave = {}) })"},
      {.name = "valuesStoredInStructsAndState",
       .swift = R"(import SwiftUI
struct Grid {
    var cells: [Int]
}
struct Move {
    let before: Grid
    let at: Int
}
@Observable final class Game {
    var grid = Grid(cells: [0, 0])
    var moves: [Move] = []
    init() {}
    init(grid: Grid) {
        self.grid = grid
    }
    func play(_ index: Int) {
        moves.append(Move(before: grid, at: index))
        grid.cells[index] = 1
    }
    func restore(_ saved: Grid) {
        grid = saved
        grid.cells[0] = 7
    }
}
)",
       .kotlin = {"moves.append(Move(before = valueCopy(grid), at = index))", "this.grid = valueCopy(grid)",
                  "grid = valueCopy(saved)"},
       .probe = R"(fun probe() {
    val game = Game()
    game.play(0)
    check(game.moves[0].before.cells == listOf(0, 0) && game.grid.cells == listOf(1, 0))
    val saved = Grid(cells = mutableListOf(3, 3))
    game.restore(saved)
    check(saved.cells == listOf(3, 3) && game.grid.cells == listOf(7, 3))
    val start = Grid(cells = mutableListOf(5))
    Game(grid = start).play(0)
    check(start.cells == listOf(5))
})"},
      // A literal is new, but the values it holds may live elsewhere.
      {.name = "copiesInsideLiterals",
       .swift = R"(struct Pin {
    var x: Int
}
func listed(_ pin: Pin) -> Int {
    var pins = [pin]
    pins[0].x = 7
    var pair = (pin, 1)
    pair.0.x = 8
    var byName = ["a": pin]
    byName["a"]?.x = 9
    var more: [Pin] = []
    more += [pin]
    more[0].x = 10
    return pin.x
}
func joined(_ pins: [Pin], _ extra: [Pin]) -> [Pin] {
    var all = pins
    all += extra
    all[all.count - 1].x = 0
    return all
}
)",
       .kotlin = {"var pins = valueCopy(mutableListOf<Pin>(pin))", "var pair = valueCopy(Pair(pin, 1))",
                  "more.append(contentsOf = valueCopy(mutableListOf<Pin>(pin)))",
                  "all.append(contentsOf = valueCopy(extra))"},
       .probe = R"(fun probe() {
    check(listed(Pin(x = 1)) == 1)
    val extra = mutableListOf(Pin(x = 5))
    check(joined(mutableListOf(Pin(x = 2)), extra)[1].x == 0 && extra[0].x == 5)
})"},
      // An enumeration case keeps its associated values; appended lists
      // give copies of their elements.
      {.name = "copiesKeptByCasesAndAppendedLists",
       .swift = R"(struct Item {
    var n: Int
}
enum Load {
    case done([Item])
    case one(Item)
}
func kept(_ items: [Item]) -> Int {
    var local = items
    let state = Load.done(local)
    local[0].n = 5
    var item = items[0]
    let single: Load = .one(item)
    item.n = 7
    var total = 0
    if case .done(let list) = state { total += list[0].n }
    if case .one(let got) = single { total += got.n }
    return total
}
func merged(_ first: [Item], _ second: [Item]) -> [Item] {
    var all = first
    all.append(contentsOf: second)
    all[all.count - 1].n = 0
    return all
}
)",
       .kotlin = {"val state = Load.done(valueCopy(local))", "val single: Load = Load.one(valueCopy(item))",
                  "all.append(contentsOf = valueCopy(second))"},
       .probe = R"(fun probe() {
    check(kept(mutableListOf(Item(n = 1))) == 2)
    val second = mutableListOf(Item(n = 3))
    check(merged(mutableListOf(), second)[0].n == 0 && second[0].n == 3)
})"},
      // Copies of self, of elements handed to closures, of filtered arrays
      // and of values put into a dictionary.
      {.name = "copiesOfSelfAndClosureElements",
       .swift = R"(struct Todo {
    var title: String
    var done = false
    func renamed(_ title: String) -> Todo {
        var copy = self
        copy.title = title
        return copy
    }
}
func allDone(_ todos: [Todo]) -> [Todo] {
    todos.map { todo in
        var marked = todo
        marked.done = true
        return marked
    }
}
func allOpen(_ todos: [Todo]) -> [Todo] {
    todos.map {
        var marked = $0
        marked.done = false
        return marked
    }
}
func doneOnes(_ todos: [Todo]) -> [Todo] {
    var result = todos.filter { $0.done }
    if !result.isEmpty {
        result[0].title = "erledigt"
    }
    return result
}
func indexed(_ todos: [Todo]) -> [String: Todo] {
    var table: [String: Todo] = [:]
    for todo in todos {
        table.updateValue(todo, forKey: todo.title)
    }
    return table
}
)",
       .kotlin = {"var copy = valueCopy(this)", "var marked = valueCopy(todo)", "var marked = valueCopy(it)",
                  "var result = valueCopy(todos.filter_ {", "table.updateValue(valueCopy(todo), forKey = todo.title)"},
       .probe = R"(fun probe() {
    val todo = Todo(title = "a")
    check(todo.renamed("b").title == "b" && todo.title == "a")
    val open = mutableListOf(Todo(title = "a"))
    check(allDone(open)[0].done && !open[0].done)
    val done = mutableListOf(Todo(title = "a", done = true))
    check(!allOpen(done)[0].done && done[0].done)
    check(doneOnes(done)[0].title == "erledigt" && done[0].title == "a")
    indexed(open)["a"]!!.done = true
    check(!open[0].done)
})"},
      // State seeded in a view's own initializer starts as a copy too.
      {.name = "stateSeededInAViewInit",
       .swift = R"(import SwiftUI
struct Note {
    var text: String
}
struct NoteEditor: View {
    @State private var draft: Note
    @State private var history: [Note]
    init(note: Note, history: [Note]) {
        _draft = State(initialValue: note)
        self._history = State(initialValue: history)
    }
    var body: some View {
        Text(draft.text)
    }
}
)",
       .kotlin = {"this.draft = valueCopy(note)", "this.history = valueCopy(history)"},
       .probe = R"(fun probe() {
    val note = Note(text = "alt")
    val history = mutableListOf(Note(text = "h"))
    val editor = NoteEditorView()
    editor.init(note, history)
    editor.draft.text = "neu"
    editor.history[0].text = "x"
    check(note.text == "alt" && history[0].text == "h")
}
@Composable fun uses() { NoteEditor(note = Note(text = "a"), history = mutableListOf()) })"},
      // Properties whose type Swift infers from a collection literal: what
      // is stored from them is a copy too.
      {.name = "copiesOfLiteralTypedProperties",
       .swift = R"(import SwiftUI
struct Pin {
    var x: Int
    static let samples = [Pin(x: 1), Pin(x: 2)]
    static var byName = ["a": Pin(x: 1)]
}
final class Board {
    var pins = [Pin(x: 3)]
    init() {}
    func moved() -> [Pin] {
        var copy = pins
        copy[0].x = 4
        return copy
    }
}
struct PinList: View {
    @State private var pins = Pin.samples
    var body: some View {
        Text("\(pins.count) Nadeln")
    }
}
func edited() -> Int {
    var list = Pin.samples
    list[0].x = 9
    var table = Pin.byName
    table["a"]?.x = 5
    return Pin.samples[0].x + (Pin.byName["a"]?.x ?? 0)
}
)",
       .kotlin = {"mutableStateOf<MutableList<Pin>>(valueCopy(Pin.samples), neverEqualPolicy())", "var copy = valueCopy(pins)",
                  "var list = valueCopy(Pin.samples)", "var table = valueCopy(Pin.byName)"},
       .probe = R"(fun probe() {
    check(edited() == 2)
    val board = Board()
    check(board.moved()[0].x == 4 && board.pins[0].x == 3)
    PinListView().pins[0].x = 7
    check(Pin.samples[0].x == 1)
}
@Composable fun uses() { PinList() })"},
      // Where no copy is made: values made where they are stored, instances
      // of classes (shared in Swift too), enumeration cases, structs that
      // nothing can change, and `let`s.
      {.name = "noCopiesWhereValuesAreNewOrShared",
       .swift = R"(struct Point {
    var x: Int
}
struct Stamp {
    let code: Int
}
final class Counter {
    var count = 0
}
enum Phase { case idle, running }
func fresh() -> Int {
    var made = Point(x: 1)
    made.x += 1
    var list: [Point] = []
    list.append(Point(x: 2))
    var literal = [Point(x: 3)]
    literal[0].x = 4
    return made.x + list[0].x + literal[0].x
}
func shared(_ counter: Counter) {
    var alias = counter
    alias.count += 1
}
func phases(_ phase: Phase, _ stamp: Stamp, _ point: Point) -> Int {
    var next = phase
    if next == .idle { next = .running }
    var kept = stamp
    if kept.code > 5 { kept = Stamp(code: 0) }
    let seen = point
    return next == .running ? kept.code + seen.x : 0
}
)",
       .kotlin = {"var made = Point(x = 1)", "list.append(Point(x = 2))", "var literal = mutableListOf<Point>(",
                  "var alias = counter", "var next = phase", "var kept = stamp", "val seen = point",
                  "data class Stamp(\n    val code: Int\n) {"},
       .probe = R"(fun probe() {
    check(fresh() == 8)
    val counter = Counter()
    shared(counter)
    check(counter.count == 1)
    check(phases(Phase.idle, Stamp(code = 1), Point(x = 5)) == 6)
})"},

      // The runtime: value types and library members that views use.
      {.name = "geometryValues",
       .swift = R"(import SwiftUI
func area() -> CGFloat {
    let size = CGSize(width: 10, height: 20.5)
    let origin = CGPoint(x: 1, y: 2)
    let frame = CGRect(x: 0, y: 0, width: 100, height: 50)
    let half: CGFloat = size.width / 2
    let scale: CGFloat = 3
    return scale * 2 + half + origin.x + frame.width + frame.midY + CGRect.zero.width + CGFloat(2)
}
func grown(_ size: CGSize) -> CGSize {
    var size = size
    size.width += 1
    return size
}
)",
       .kotlin = {"CGSize(width = 10.0, height = 20.5)", "CGRect(x = 0.0, y = 0.0, width = 100.0, height = 50.0)"},
       .probe = R"(fun probe() {
    check(area() == 6.0 + 5.0 + 1.0 + 100.0 + 25.0 + 0.0 + 2.0)
    val size = CGSize(width = 1, height = 2)
    check(grown(size).width == 2.0 && CGSize.zero == CGSize(0, 0))
    check(CGRect(x = 10, y = 0, width = -4, height = 2).minX == 6.0)
    check(CGRect(x = 0, y = 0, width = 2, height = 2).contains(CGPoint(x = 1, y = 1)))
})"},
      {.name = "anglesAndRotation",
       .swift = R"(import SwiftUI
struct Dial: View {
    @State private var turn: Angle = .zero
    var open = false
    var body: some View {
        Image(systemName: "arrow.up")
            .rotationEffect(.degrees(open ? 90 : 0))
            .rotationEffect(turn)
            .rotationEffect(Angle(radians: .pi))
    }
}
func quarter() -> Double { Angle.degrees(90).radians }
func halfTurn() -> Double { (Angle.radians(.pi) + .degrees(0)).degrees }
)",
       .kotlin = {"rotationEffect(Angle.degrees(", "Angle(radians = Math.PI)", "Angle.radians(Math.PI)"},
       .probe = R"(fun probe() {
    check(Math.abs(quarter() - Math.PI / 2) < 1e-9)
    check(Math.abs(halfTurn() - 180.0) < 1e-9)
    check(Angle.zero == Angle(degrees = 0) && -Angle.degrees(10) == Angle.degrees(-10))
}
@Composable fun uses() { Dial(open = true) })"},
      // A library value of the app's own, in a signature: its type as the runtime names it.
      {.name = "libraryTypesInSignatures",
       .swift = R"(import SwiftUI
func pulse(_ animation: Animation?, weight: Font.Weight, unit: Calendar.Component) -> Font.Weight {
    withAnimation(animation) { }
    return unit == .day ? weight : .regular
}
func fits(_ mode: ContentMode, keyboard: UIKeyboardType, transition: AnyTransition, display: NavigationBarItem.TitleDisplayMode) -> Bool {
    mode == .fit && keyboard == .numberPad && display == .inline
}
func reach(_ locale: Locale, start: PartialRangeFrom<Int>, proxy: GeometryProxy, store: UserDefaults) -> Double {
    proxy.size.width
}
func chosen(_ rows: Range<Int>, _ days: ClosedRange<Int>, _ share: Range<Double>) -> Int { rows.count + days.count }
)",
       .kotlin = {"animation: Animation?, weight: FontWeight, unit: SwiftCalendar.Component",
                  "locale: java.util.Locale, start: PartialRange<Int>, proxy: GeometryProxy, store: SwiftUserDefaults",
                  "rows: IntRange, days: IntRange, share: OpenEndRange<Double>"},
       .probe = R"(fun probe() {
    check(pulse(Animation.easeInOut(duration = 0.3), weight = FontWeight.bold, unit = SwiftCalendar.Component.day) == FontWeight.bold)
    check(fits(ContentMode.fit, keyboard = UIKeyboardType.numberPad, transition = AnyTransition.slide,
               display = NavigationBarItem.TitleDisplayMode.inline))
    check(reach(Locale("de_DE"), start = swiftRangeFrom(2), proxy = GeometryProxy(CGSize(3, 4)), store = UserDefaults.standard) == 3.0)
    check(chosen(0 until 3, 1..2, 0.0..<1.0) == 5)
})"},
      {.name = "sliderSignatures",
       .swift = R"(import SwiftUI
struct Volume: View {
    @State private var level: Double = 3
    @State private var steps: Int = 2
    var body: some View {
        VStack {
            Slider(value: $level, in: 1...5, step: 1)
            Slider(value: $level, in: 0...10, step: 0.5) { Text("Stufe") }
            Slider(value: $level, in: 0...10, step: 0.5, label: { Text("Stufe") })
            Slider(value: $level, in: 0...10) { Text("Stufe") } minimumValueLabel: { Text("0") } maximumValueLabel: { Text("10") }
            Slider(value: $level, in: 0...10, onEditingChanged: { editing in print(editing) })
            Slider(value: $level)
        }
    }
}
)",
       .kotlin = {"label = { Text(\"Stufe\") }, minimumValueLabel = {"},
       .probe = R"(@Composable fun uses() { Volume() })"},
      {.name = "tasksAndTheirCancellation",
       .swift = R"(import SwiftUI
@Observable class Loader {
    var items: [String] = []
    var loads = 0
    func load() async -> [String] { ["a"] }
    func refresh() async {
        for _ in 0..<3 {
            if Task.isCancelled { return }
            loads += 1
        }
        items = await load()
    }
    func start() {
        Task { await refresh() }
        Task(priority: .background) { await refresh() }
        Task.detached { print("abseits") }
    }
}
struct Feed: View {
    @State private var loader = Loader()
    @State private var query = ""
    @State private var pending: Task<Void, Never>?
    var body: some View {
        List(loader.items, id: \.self) { Text($0) }
            .task { await loader.refresh() }
            .task(id: query) { await loader.refresh() }
            .task(id: query, priority: .userInitiated) { await loader.refresh() }
            .onChange(of: query) { _, _ in
                pending?.cancel()
                pending = Task { await loader.refresh() }
            }
    }
}
)",
       .kotlin = {"if (Task.isCancelled)", "Task.detached {", "task(id = query, priority = TaskPriority.userInitiated"},
       .probe = R"(fun probe() { check(!Task.isCancelled) }
@Composable fun uses() { Feed() })"},
      {.name = "mainQueueAndTimers",
       .swift = R"swift(import SwiftUI
struct Ticker: View {
    @State private var ticks = 0
    @State private var timer: Timer?
    var body: some View {
        Text("\(ticks)")
            .onAppear {
                DispatchQueue.main.async { ticks += 1 }
                DispatchQueue.main.asyncAfter(deadline: .now() + 0.5) { ticks += 1 }
                DispatchQueue.main.asyncAfter(deadline: .now() + .milliseconds(300), execute: { ticks += 1 })
                timer = Timer.scheduledTimer(withTimeInterval: 1, repeats: true) { _ in ticks += 1 }
            }
            .onDisappear {
                timer?.invalidate()
                timer = nil
            }
    }
}
)swift",
       .kotlin = {"DispatchQueue.main.asyncAfter(deadline = (DispatchTime.now() + 0.5))",
                  "(DispatchTime.now() + DispatchTimeInterval.milliseconds(300))",
                  "Timer.scheduledTimer(withTimeInterval = 1.0, repeats = true)"},
       .probe = R"(@Composable fun uses() { Ticker() })"},
      {.name = "numberAndDateFormatters",
       .swift = R"(import Foundation
func decimal(_ value: Double) -> String {
    let formatter = NumberFormatter()
    formatter.numberStyle = .decimal
    formatter.maximumFractionDigits = 1
    return formatter.string(from: NSNumber(value: value)) ?? ""
}
func percent(_ value: Double) -> String {
    let formatter = NumberFormatter()
    formatter.numberStyle = .percent
    return formatter.string(from: NSNumber(value: value)) ?? ""
}
func year(_ date: Date) -> String {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy"
    formatter.timeZone = TimeZone(identifier: "UTC")
    return formatter.string(from: date)
}
func day(_ date: Date) -> String {
    let formatter = DateFormatter()
    formatter.dateStyle = .medium
    formatter.timeStyle = .none
    formatter.timeZone = TimeZone(identifier: "UTC")
    return formatter.string(from: date)
}
)",
       .kotlin = {"formatter.numberStyle = NumberFormatter.Style.decimal", "formatter.dateStyle = DateFormatter.Style.medium"},
       .probe = R"(fun probe() {
    val saved = java.util.Locale.getDefault()
    java.util.Locale.setDefault(java.util.Locale.US)
    try {
        check(decimal(1234.56) == "1,234.6") { decimal(1234.56) }
        check(percent(0.25) == "25%") { percent(0.25) }
        check(year(Date(timeIntervalSince1970 = 0)) == "1970")
        check(day(Date(timeIntervalSince1970 = 0)) == "Jan 1, 1970") { day(Date(timeIntervalSince1970 = 0)) }
    } finally {
        java.util.Locale.setDefault(saved)
    }
})"},
      // A store has no counterpart: noted and counted with the view that
      // declares it, however many views call that view; once in each of its
      // functions, where its key is written (one per initializer).
      {.name = "storedPreferenceWithAStore",
       .swift = R"swift(import SwiftUI
struct Prefs: View {
    @AppStorage("count", store: UserDefaults(suiteName: "group")) var count = 1
    var body: some View { Text("\(count)") }
}
struct Host: View {
    var body: some View {
        VStack { Prefs(); Prefs() }
    }
}
struct Other: View {
    var body: some View { Prefs() }
}
struct Sized: View {
    @AppStorage("size", store: UserDefaults(suiteName: "group")) var size = 2
    let label: String
    init() { label = "" }
    init(label: String) { self.label = label }
    var body: some View { Text(label + "\(size)") }
}
)swift",
       .kotlin = {"rememberAppStorage(\"count\" /* tovrane: nicht \xC3\xBC" "bersetzt (@AppStorage(store:)) */, 1)"},
       .places = 3},
      // A stored preference of an enumeration keeps its raw value, which a
      // later launch reads back into the case.
      {.name = "storedEnumerationPreference",
       .swift = R"(import SwiftUI
enum Level: String, CaseIterable { case relaxed, sharp }
struct LevelPicker: View {
    @AppStorage("level") private var level: Level = .relaxed
    var body: some View {
        Picker("Stufe", selection: $level) {
            ForEach(Level.allCases, id: \.self) { Text($0.rawValue).tag($0) }
        }
    }
}
)",
       .kotlin = {"rememberAppStorage(\"level\", Level.relaxed)"},
       .probe = R"(fun probe() {
    UserDefaults.standard.set(preferenceValue(Level.sharp), "idioms.level")
    check(UserDefaults.standard.string(forKey = "idioms.level") == "sharp")
    check(storedOrDefault("idioms.level", Level.relaxed) == Level.sharp)
}
@Composable fun uses() { LevelPicker() })"},
      // A text's interpolations with a format, shown in the device's locale
      // (the probe states what Swift shows in en_US and de_DE).
      {.name = "formattedInterpolations",
       .swift = R"swift(import SwiftUI
struct Budget: View {
    var total: Double = 1200.5
    var share: Double = 0.256
    var count: Int = 25
    var due = Date(timeIntervalSince1970: 0)
    var body: some View {
        VStack {
            Text("$\(total, specifier: "%.2f")")
            Text("\(count, specifier: "%lld") items")
            Text("\(total, format: .currency(code: "USD"))")
            Text("\(share, format: .percent) of \(count, format: .number)")
            Text("\(total, format: .number.precision(.fractionLength(1)))")
            Text("Due \(due, style: .date) at \(due, style: .time)")
            Text(total, format: .currency(code: "EUR")).bold()
            Text(due, style: .date)
        }
    }
}
func price(_ x: Double) -> String { "\(x, format: .currency(code: "EUR"))" }
func part(_ x: Double, of whole: Int) -> String { "\(x, format: .percent) of \(whole, format: .percent)" }
func rounded(_ x: Double) -> String { "\(x, format: .number.precision(.fractionLength(0...2)))" }
)swift",
       .kotlin = {"swiftSpecified(total, \"%.2f\")", "NumberFormatStyle.currency(\"USD\").format(total)"},
       .probe = R"(fun probe() {
    val saved = java.util.Locale.getDefault()
    try {
        java.util.Locale.setDefault(java.util.Locale.US)
        check(swiftSpecified(1200.5, "%.2f") == "1200.50")
        check(price(1200.5) == "\u20AC1,200.50")
        check(part(0.256, 25) == "25.6% of 25%")
        check(rounded(2.0) == "2" && rounded(1234.567) == "1,234.57")
        java.util.Locale.setDefault(java.util.Locale.GERMANY)
        check(swiftSpecified(1200.5, "%.2f") == "1200,50")
        check(price(3.5) == "3,50\u00A0\u20AC")
    } finally {
        java.util.Locale.setDefault(saved)
    }
}
@Composable fun uses() { Budget() })"},
      // Observers of a view's state, a stored preference and an observable
      // class's property run around each store, and the state still changes
      // what the view shows.
      {.name = "observedViewState",
       .swift = R"swift(import SwiftUI
import Observation
struct Scoreboard: View {
    @State var score = 0 {
        didSet { history.append(oldValue) }
    }
    @State var history: [Int] = []
    @State var names: [String] = [] {
        willSet(next) { lastCount = next.count }
    }
    @State var lastCount = 0
    @AppStorage("volume") var volume = 5 {
        didSet { if volume > 10 { volume = 10 } }
    }
    var body: some View {
        VStack {
            Button("Mehr") {
                score += 1
                names.append("x")
                volume += 1
            }
            Text("\(score) \(volume)")
        }
    }
}
class Settings: ObservableObject {
    @Published var level = 1 {
        didSet { changes += 1 }
    }
    var changes = 0
}
@Observable class Cart {
    var items: [String] = [] {
        didSet { saved = items }
    }
    var saved: [String] = []
    func add(_ item: String) { items.append(item) }
}
)swift",
       .kotlin = {"private val scoreStored = mutableStateOf<Int>(0, neverEqualPolicy())", "_volume.value = 10"},
       .probe = R"(fun probe() {
    val board = ScoreboardView()
    board.score = 3
    board.score += 2
    check(board.history == listOf(0, 3)) { board.history }
    board.names = mutableListOf("a", "b")
    check(board.lastCount == 2)
    val settings = Settings()
    settings.level = 4
    settings.level += 1
    check(settings.changes == 2)
    val cart = Cart()
    cart.add("tea")
    check(cart.saved == listOf("tea")) { cart.saved }
}
@Composable fun uses() { Scoreboard() })"},
      // Catch clauses in a throwing closure, whose error goes on where none
      // matches; a switch over the caught error tests its Swift value; a
      // labelled loop left from a filtered inner loop.
      {.name = "catchInClosureAndSwitchOverError",
       .swift = R"(enum LoadError: Error { case missing(String); case broken }
func load(_ name: String) throws -> Int {
    if name.isEmpty { throw LoadError.broken }
    if name == "x" { throw LoadError.missing(name) }
    return name.count
}
func loader() -> (String) throws -> Int {
    return { name in
        do {
            return try load(name)
        } catch LoadError.missing(let what) where what.count == 1 {
            return -1
        }
    }
}
func explain(_ name: String) -> String {
    do {
        _ = try load(name)
        return "ok"
    } catch {
        switch error {
        case LoadError.broken: return "broken"
        case let e as LoadError: return e == LoadError.broken ? "?" : "load"
        default: return "other"
        }
    }
}
func firstBig(_ rows: [[Int]]) -> Int? {
    var found: Int? = nil
    search: for row in rows {
        for value in row where value > 10 {
            found = value
            break search
        }
    }
    return found
}
)",
       .kotlin = {"else -> throw ", "break@search"},
       .probe = R"(fun probe() {
    check(explain("") == "broken" && explain("ab") == "ok" && explain("x") == "load")
    check(loader()("x") == -1 && loader()("abc") == 3)
    check(runCatching { loader()("") }.exceptionOrNull()?.swiftValue == LoadError.broken)
    check(firstBig(mutableListOf(mutableListOf(1, 2), mutableListOf(30, 40))) == 30)
})"},
      // Literals alone in a body that returns a declared floating type are
      // of that type: the division is the Double's.
      {.name = "literalArithmeticUnderADeclaredFloatingType",
       .swift = R"swift(import SwiftUI
func third() -> Double { 1 / 3 }
struct Gauge {
    var half: Double { 7 / 2 }
    static var doubled: CGFloat { 8 * 2 }
    func pick(_ b: Bool) -> Double { b ? 1 / 2 : 3 }
    func quarter() -> Float { 1 / 4 }
}
struct ScaleKey: EnvironmentKey {
    static var defaultValue: Double { 8 / 5 }
}
)swift",
       .kotlin = {"(1.0 / 3.0)", "(7.0 / 2.0)", "(if (b) (1.0 / 2.0) else 3.0)"},
       .probe = R"(fun probe() {
    check(third() == 1.0 / 3.0) { "${third()}" }
    check(Gauge().half == 3.5 && Gauge.doubled == 16.0)
    check(Gauge().pick(true) == 0.5 && Gauge().pick(false) == 3.0)
    check(Gauge().quarter() == 0.25f)
    check(ScaleKey.defaultValue == 1.6)
})"},
      // A closure with a capture list copies the values where it is made,
      // also as the trailing closure of a call or a view.
      {.name = "sleepsAndCaptureListsInTrailingClosures",
       .swift = R"swift(import SwiftUI
func later(_ n: Int, _ body: @escaping () -> Void) { body() }
struct Poller: View {
    @State private var errorMessage = ""
    @State private var count = 0
    var body: some View {
        Button("Go") { [count] in print(count) }
            .task {
                try? await Task.sleep(nanoseconds: 500_000_000)
                Task { @MainActor [errorMessage] in print(errorMessage) }
                Task.detached { [count] in print(count) }
                withAnimation { [count] in print(count) }
                later(3) { [count] in print(count) }
            }
    }
}
)swift",
       .kotlin = {"TaskStatic.sleep(500000000L)", "Task { swiftPrint(errorMessage"},
       .probe = R"(@Composable fun uses() { Poller() })"},
      // A value made by calling a generic type's name takes its arguments
      // from the value; a property held by a placeholder is named Nothing.
      {.name = "arraysWhoseElementTheValueTells",
       .swift = R"swift(import SwiftUI
struct Board: View {
    @State private var marks = Array(repeating: false, count: 9)
    let columns = Array(repeating: GridItem(.flexible()), count: 7)
    var body: some View {
        Text("\(marks.filter { $0 }.count)")
    }
}
struct Tally {
    var seen = Set([1, 2])
    var counts = Array(repeating: 0.5, count: 3)
}
)swift",
       .kotlin = {"mutableStateOf<MutableList<Boolean>>", "var counts: MutableList<Double>", "val columns: Nothing = TODO("},
       .probe = R"(fun probe() { check(Tally().counts == mutableListOf(0.5, 0.5, 0.5) && Tally().seen.contains(2)) }
@Composable fun uses() { Board() })",
       .places = 1},
      // What the runtime has of a library type is used; an initializer or a
      // static member it lacks is a counted place.
      {.name = "libraryMembersTheRuntimeLacks",
       .swift = R"swift(import Foundation
struct Store { var defaults: UserDefaults = .standard }
func load(_ url: URL) -> Data? { try? Data(contentsOf: url) }
func empty() -> Data { Data() }
func uppers(_ s: String) -> Int { s.unicodeScalars.filter { CharacterSet.uppercaseLetters.contains($0) }.count }
func hasUpper(_ s: String) -> Bool { s.rangeOfCharacter(from: CharacterSet.uppercaseLetters) != nil }
)swift",
       .kotlin = {"UserDefaults.standard"},
       .probe = R"(fun probe() { check(Store().defaults === UserDefaults.standard && empty().size == 0) })",
       .places = 3},
      // Where Kotlin takes no placeholder (an assignment's target, an
      // unwrapped value an overloaded call takes, a destructured value, a
      // member property of no written type, a cast to a composable view),
      // the place is the construct around it; each compiles and is counted.
      {.name = "placeholdersWhereKotlinTakesNone",
       .swift = R"swift(import SwiftUI
struct Card: View {
    var body: some View { Text("c") }
}
func quad() -> (Int, Int, Int, Int) { (1, 2, 3, 4) }
final class Ticker {
    let timer = Timer.publish(every: 1, on: .main, in: .common).autoconnect()
    var pending = unknownMaker()
}
struct Holder {
    let shade = unknownShade
}
func positions(any: Any) -> Color {
    unknownStore.count = 3
    unknownStore.items[0] += 1
    unknownStore.title = "t" + unknownSuffix
    let tint = Color(unknownColor!)
    let (a, b, c, d) = unknownQuad()
    print(a, b, c, d)
    let (e, f, _, h) = quad()
    print(e + f + h)
    print(any is Card, any as? Card)
    return tint
}
)swift",
       .kotlin = {"val timer: Nothing = TODO(", "val shade: Nothing = TODO(", "val e: Int = tuple", "TODO(\"tovrane: print(any is Card, any as? Card)\")"},
       .probe = R"(fun uses(): List<Any> = listOf(positions(1), Ticker(), Holder()))",
       .places = 14},
      // «.init(…)» calls the initialiser of the type expected there, a
      // library type's or the module's own, nested ones too; «Type.init(…)»
      // is the type called.
      {.name = "initializerByLeadingDot",
       .swift = R"(import SwiftUI
struct Event { let id: UUID; let date: Date }
struct Outer {
    struct Inner { var n = 1 }
    var inner: Inner = .init(n: 2)
}
func make() -> Event { Event(id: .init(), date: .init()) }
func size() -> CGSize { CGSize.init(width: 3, height: 4) }
func sized() -> CGSize {
    let s: CGSize = .init(width: 5, height: 6)
    return s
}
func inner() -> Outer.Inner { return .init() }
)",
       .kotlin = {"Event(id = UUID(), date = Date())", "CGSize(width = 5.0, height = 6.0)"},
       .probe = R"(fun probe() {
    check(make().id != make().id)
    check(size().width == 3.0 && size().height == 4.0 && sized().width == 5.0)
    check(inner().n == 1 && Outer().inner.n == 2)
})"},
      // A class's computed property can be overridden by a subclass, which
      // reads the superclass's through super; a private one cannot.
      {.name = "overriddenComputedProperty",
       .swift = R"(class Base: CustomStringConvertible {
    var description: String { "Base" }
    var depth: Int { 1 }
    private var secret: Int { 7 }
    func hidden() -> Int { secret }
}
class Child: Base {
    override var description: String { super.description + "+Child" }
    override var depth: Int { super.depth + 1 }
}
)",
       .kotlin = {"open val description: String", "override val description: String"},
       .probe = R"(fun probe() {
    check(Child().description == "Base+Child")
    check("${Child()}" == "Base+Child")
    val base: Base = Child()
    check(base.depth == 2 && base.hidden() == 7)
})"},
      // A view kept in a local of a body is shown where the local is named,
      // as often as it is named; other locals stay values.
      {.name = "viewInALocal",
       .swift = R"swift(import SwiftUI
struct Card: View {
    let title: String
    var body: some View { Text(title) }
}
func makeCard(_ title: String) -> Card { Card(title: title) }
struct Single: View {
    var body: some View {
        let view = makeCard("x")
        return view
    }
}
struct Twice: View {
    var body: some View {
        let card = Card(title: "y").padding()
        let count = 2
        return VStack { card; card; Text("\(count)") }
    }
}
)swift",
       .kotlin = {"val view: @Composable () -> Unit = {", "val count = 2"},
       .probe = R"(@Composable fun uses() { Single(); Twice() })"},
      // A closure of two anonymous parameters over pairs or entries takes
      // each element apart, as one with named parameters does.
      {.name = "anonymousPairParameters",
       .swift = R"swift(func pairs(_ a: [String], _ b: [Int]) -> [String] { zip(a, b).map { "\($0)=\($1)" } }
func has(_ a: [String], _ b: [Int]) -> Bool { zip(a, b).contains { $0 == "b" && $1 == 2 } }
func entries(_ d: [String: Int]) -> [String] { d.map { "\($0):\($1)" } }
)swift",
       .kotlin = {"{ (p0, p1) ->"},
       .probe = R"(fun probe() {
    check(pairs(mutableListOf("a", "b", "c"), mutableListOf(1, 2)) == listOf("a=1", "b=2"))
    check(has(mutableListOf("a", "b"), mutableListOf(1, 2)) && !has(mutableListOf("b"), mutableListOf(1)))
    check(entries(mutableMapOf("k" to 1)) == listOf("k:1"))
})"},
      // A case pattern that names no values tests the case alone, whether
      // the case carries values or not, and whatever the subject is.
      {.name = "casePatternWithoutItsValues",
       .swift = R"(enum Phase {
    case idle, loading(Int), done(String)
    var isLoading: Bool {
        if case .loading = self { return true }
        return false
    }
}
func finished(_ phase: Phase) -> Bool {
    if case .done = phase { return true }
    return false
}
func idle(_ phase: Phase) -> Bool {
    if case .idle = phase { return true }
    return false
}
)",
       .kotlin = {"is Phase.loading", "is Phase.done"},
       .probe = R"(fun probe() {
    check(Phase.loading(1).isLoading && !Phase.idle.isLoading && !Phase.done("x").isLoading)
    check(finished(Phase.done("x")) && !finished(Phase.loading(2)))
    check(idle(Phase.idle) && !idle(Phase.loading(3)))
})"},
      // A view's statics, named through Self or through the view's name,
      // inside the view or from outside it.
      {.name = "staticsOfAView",
       .swift = R"swift(import SwiftUI
struct Clock: View {
    static let formatter: DateFormatter = {
        let formatter = DateFormatter()
        formatter.dateFormat = "yyyy"
        formatter.timeZone = TimeZone(identifier: "UTC")
        return formatter
    }()
    static var ticks: Int { 3 }
    static func twice(_ n: Int) -> Int { n * 2 }
    var body: some View {
        VStack {
            Text(Self.formatter.string(from: Date()))
            Text("\(Self.ticks) \(Clock.twice(Self.ticks))")
        }
    }
}
func year(_ date: Date) -> String { Clock.formatter.string(from: date) }
func ticks() -> Int { Clock.twice(Clock.ticks) }
)swift",
       .kotlin = {"ClockView.formatter.string(", "ClockView.twice(ClockView.ticks)"},
       .probe = R"(fun probe() {
    check(year(Date(timeIntervalSince1970 = 0)) == "1970")
    check(ticks() == 6)
}
@Composable fun uses() { Clock() })"},
      // Properties of a value class or a primitive set by an initializer,
      // of a struct, a class and a view, copied with their struct.
      {.name = "valueSetByAnInitializer",
       .swift = R"swift(import SwiftUI
struct Badge {
    private var tint: Color
    var mark: Character
    init(hot: Bool) {
        tint = hot ? .red : .blue
        mark = hot ? "!" : "?"
    }
    func isHot() -> Bool { tint == .red }
}
final class Lamp {
    var glow: Color
    init() { glow = .yellow }
}
struct Swatch: View {
    private var tint: Color
    init(hot: Bool) { tint = hot ? .red : .blue }
    var body: some View { Text("a").foregroundColor(tint) }
}
func copied() -> Bool {
    let badge = Badge(hot: true)
    var other = badge
    other.mark = "?"
    return badge.mark == "!" && other.isHot()
}
)swift",
       .kotlin = {"private var tint: Color = Color.Unspecified"},
       .probe = R"(fun probe() {
    check(Badge(hot = true).isHot() && !Badge(hot = false).isHot())
    check(Badge(hot = false).mark == '?' && Lamp().glow == Color.yellow)
    check(copied())
}
@Composable fun uses() { Swatch(hot = true) })"},
      // The library's SwiftUI values as apps use them: texts joined with
      // their own styles, the padding of each edge, the styles beside
      // colours, a navigation path, the colour scheme given to a subtree.
      {.name = "libraryViewValues",
       .swift = R"swift(import SwiftUI
struct Greeting: View {
    @State private var path = NavigationPath()
    @State private var step = 0
    @State private var insets = EdgeInsets()
    var name = "Welt"
    let fade = Gradient(colors: [.red, .blue])
    let frost: Material = .thin
    let sides: Edge.Set = .horizontal
    var caption: Text { Text("Schritt ").bold() + Text(verbatim: name) }
    var mark: Image { Image(systemName: "star") }
    var body: some View {
        NavigationStack(path: $path) {
            VStack {
                caption
                mark
                Text("Hallo ").bold() + Text(name).italic().foregroundColor(.red) + Text(" \(step)")
                (Text("a").underline() + Text(verbatim: "b")).font(.title)
                Text("c").padding(EdgeInsets(top: 1, leading: 2, bottom: 3, trailing: 4))
                Text("d").padding(insets).padding(.horizontal, 4).padding(sides)
                Rectangle().fill(.ultraThinMaterial)
                Rectangle().fill(Material.thick).background(frost)
                Text("e").foregroundStyle(.tertiary).background(.regularMaterial)
                Text("\(path.count) \(fade.colors.count)")
                Button("Weiter") { path.append(step); step += 1 }
            }
            .task(id: step) { print(step) }
            .environment(\.colorScheme, .dark)
        }
    }
}
func ticking() -> Timer {
    let timer = Timer.scheduledTimer(withTimeInterval: 1, repeats: true) { _ in }
    timer.tolerance = 0.2
    return timer
}
func origin() -> CGSize {
    var size = CGSize()
    size = .init(width: 2, height: 3)
    return size
}
)swift",
       .kotlin = {"Text(TextPiece(\"Hallo \", Mod().bold()) + TextPiece(name, Mod().italic().foregroundColor(Color.red)) + "
                  "TextPiece(\" ${step}\"))",
                  "Text(TextPiece(\"a\", Mod().underline()) + TextPiece(\"b\"), mod = Mod().font(Font.title))",
                  "Mod().padding(EdgeInsets(top = 1.0, leading = 2.0, bottom = 3.0, trailing = 4.0))",
                  "Mod().fill(Color.thickMaterial)", ".environment(LocalColorScheme, ColorScheme.dark)",
                  "fun caption() {\n        Text(TextPiece(\"Schritt \", Mod().bold()) + TextPiece(name))"},
       .probe = R"(fun probe() { check(origin() == CGSize(2.0, 3.0)) }
fun timers(): () -> Timer = ::ticking
@Composable fun show() { Greeting() })"},
      // A function of the module used as a value, not called.
      {.name = "functionReferences",
       .swift = R"swift(func twice(_ x: Int) -> Int { x * 2 }
func isBefore(_ a: Int, _ b: Int) -> Bool { a > b }
func reader() -> (Int) -> Int { return twice }
func apply(_ numbers: [Int]) -> [Int] {
    let f = twice
    return numbers.map(twice).sorted(by: isBefore).map(f).map(reader())
}
)swift",
       .kotlin = {"return ::twice", "val f = ::twice", "::isBefore"},
       .probe = R"(fun probe() { check(apply(mutableListOf(1, 3, 2)) == listOf(24, 16, 8)) })"},
      // A value's formatted(…) formats as the same value interpolated with
      // that format (the probe states what Swift shows in en_US); a style
      // the runtime cannot honour is a counted place.
      {.name = "formattedValues",
       .swift = R"swift(import SwiftUI
func price(_ total: Double) -> String { total.formatted(.currency(code: "EUR")) }
func twoDigits(_ value: Double) -> String { value.formatted(.number.precision(.fractionLength(2))) }
func upToTwo(_ value: Double) -> String { value.formatted(.number.precision(.fractionLength(0...2))) }
func share(_ part: Double) -> String { part.formatted(.percent) }
func wholeShare(_ part: Int) -> String { part.formatted(.percent) }
func plain(_ value: Double) -> String { value.formatted() }
func count(_ n: Int) -> String { n.formatted() }
func shown(_ n: Int) -> String { n.formatted(.number) }
func day(_ date: Date) -> String { date.formatted(.dateTime.day().month()) }
struct Receipt: View {
    var total = 3.5
    var body: some View { Text(total, format: .currency(code: "USD")) }
}
)swift",
       .kotlin = {"NumberFormatStyle.currency(\"EUR\").format(total)", "NumberFormatStyle.percent.format(part)"},
       .probe = R"(fun probe() {
    val saved = java.util.Locale.getDefault()
    try {
        java.util.Locale.setDefault(java.util.Locale.US)
        check(price(1200.5) == "\u20AC1,200.50") { price(1200.5) }
        check(twoDigits(3.14159) == "3.14" && twoDigits(2.0) == "2.00")
        check(upToTwo(2.0) == "2" && upToTwo(1234.567) == "1,234.57")
        check(share(0.256) == "25.6%" && wholeShare(25) == "25%")
        check(plain(1200.5) == "1,200.5" && plain(3.14159) == "3.14159" && plain(2.0) == "2") { plain(3.14159) }
        check(count(1234567) == "1,234,567" && shown(-42) == "-42")
    } finally {
        java.util.Locale.setDefault(saved)
    }
}
@Composable fun uses() { Receipt() })",
       .places = 1},
      // A number field shows its value in its format and reads what is
      // typed back in it.
      {.name = "numberFieldFormats",
       .swift = R"swift(import SwiftUI
struct Order: View {
    @State var price = 2.5
    @State var share = 25
    @State var count = 1234
    var body: some View {
        Form {
            TextField("Preis", value: $price, format: .currency(code: "EUR"))
            TextField("Anteil", value: $share, format: .percent)
            TextField("Anzahl", value: $count, format: .number)
        }
    }
}
)swift",
       .kotlin = {"format = NumberFormatStyle.currency(code = \"EUR\")", "format = NumberFormatStyle.percent"},
       .probe = R"(fun probe() {
    val saved = java.util.Locale.getDefault()
    try {
        java.util.Locale.setDefault(java.util.Locale.US)
        val euro = NumberFormatStyle.currency("EUR")
        check(numberFieldText(2.5, euro) == "\u20AC2.50") { numberFieldText(2.5, euro) }
        check(numberFieldValue("\u20AC3.75", 2.5, euro) == 3.75 && numberFieldValue("4", 2.5, euro) == 4.0)
        check(numberFieldValue("drei", 2.5, euro) == null)
        check(numberFieldText(25, NumberFormatStyle.percent) == "25%" && numberFieldText(0.256, NumberFormatStyle.percent) == "25.6%")
        check(numberFieldValue("30%", 25, NumberFormatStyle.percent) == 30 && numberFieldValue("30%", 0.25, NumberFormatStyle.percent) == 0.3)
        check(numberFieldText(1234, NumberFormatStyle.number) == "1,234" && numberFieldValue("1,234", 1, NumberFormatStyle.number) == 1234)
        check(numberFieldText(7, null) == "7" && numberFieldValue("8", 7, null) == 8)
    } finally {
        java.util.Locale.setDefault(saved)
    }
}
@Composable fun uses() { Order() })"},
      // A catch clause for an error type that neither the app nor the
      // library table declares is a counted place; the errors the app
      // throws still reach the clauses after it.
      {.name = "catchOfForeignErrorTypes",
       .swift = R"swift(import Foundation
enum Oops: Error { case bad }
func fail(_ n: Int) throws -> Int { if n > 0 { throw Oops.bad }; return n }
func attempt(_ n: Int) -> String {
    do {
        let value = try fail(n)
        return "ok \(value)"
    } catch let e as URLError {
        return "url \(e.code)"
    } catch DecodingError.dataCorrupted(let context) {
        return "decoding \(context)"
    } catch Oops.bad {
        return "bad"
    } catch {
        return "other"
    }
}
)swift",
       .kotlin = {},
       .probe = R"(fun probe() { check(attempt(0) == "ok 0" && attempt(1) == "bad") })",
       .places = 2},
      // Kotlin's pairs and triples end at three elements: a tuple of four,
      // its pattern and its destructuring are counted places that compile.
      {.name = "tuplesOfFourElements",
       .swift = R"swift(func four() -> (Int, Int, String, Double) { (1, 2, "c", 4.5) }
func pick(_ t: (Int, Int, Int, Int)) -> Int {
    switch t {
    case (0, _, _, let d): return d
    default: return -1
    }
}
func spread() -> Int {
    let (a, b, c, d) = four()
    return a + b + c.count + Int(d)
}
)swift",
       .kotlin = {},
       .probe = R"(fun uses(): Int = spread())",
       .places = 4},
      // A stored property whose value is a case of a generic enumeration
      // named with its type's arguments: the property has that type.
      {.name = "genericCaseAsStoredValue",
       .swift = R"swift(import SwiftUI
struct Article { var title = "" }
enum DataFetchPhase<T> { case empty, success(T), failure(String) }
final class NewsModel: ObservableObject {
    @Published var phase = DataFetchPhase<[Article]>.empty
    func load() { phase = .success([Article(title: "a")]) }
    var count: Int {
        if case .success(let items) = phase { return items.count }
        return 0
    }
}
)swift",
       .kotlin = {"mutableStateOf<DataFetchPhase<MutableList<Article>>>"},
       .probe = R"(fun probe() {
    val model = NewsModel()
    check(model.count == 0)
    model.load()
    check(model.count == 1)
})"},
      // Members of a library type named without self inside its
      // extension, and an extension of the arrays of one element type.
      {.name = "implicitSelfInLibraryExtensions",
       .swift = R"swift(struct Item { var name = "" }
extension String {
    var scalarCount: Int { unicodeScalars.count }
    var shout: String { uppercased() }
    var blank: Bool { isEmpty }
    func words() -> Int { split(separator: " ").count }
}
extension Array where Element == Item {
    func names() -> [String] { map { $0.name } }
    var firstName: String { first?.name ?? "" }
    var total: Int { reduce(0) { $0 + $1.name.count } }
}
)swift",
       .kotlin = {"fun MutableList<Item>.names()", "val String.blank: Boolean"},
       .probe = R"(fun probe() {
    check("abc".scalarCount == 3) { "scalarCount" }
    check("ab".shout == "AB") { "shout" }
    check("".blank && !"a".blank) { "blank" }
    check("Ada Lovelace".words() == 2) { "words" }
    val items = mutableListOf(Item(name = "ab"), Item(name = "c"))
    check(items.names() == mutableListOf("ab", "c")) { "names" }
    check(items.firstName == "ab" && mutableListOf<Item>().firstName == "") { "firstName" }
    check(items.total == 3) { "total" }
})"},
      // Values whose type only the typing tells: a sum started by a literal
      // inside a closure nothing types, raw values made through Self and
      // through the type, a capitalised function, a literal of a generic
      // parameter that a closure's result binds to Character.
      {.name = "typesOnlyTheTypingTells",
       .swift = R"swift(struct Entry { var amount: Double }
func totals(_ byDay: [String: [Entry]]) -> [String: Double] {
    byDay.mapValues { $0.reduce(0) { $0 + $1.amount } }
}
enum Lvl: Int {
    case low = 1, mid, high
    func next() -> Lvl? { Self(rawValue: rawValue + 1) }
    static func top() -> Lvl { .high }
    func isTop() -> Bool { self == Self.top() }
}
func level(_ n: Int) -> Lvl? {
    let lv = Lvl(rawValue: n)
    return lv
}
struct Tally {
    var n = 0
    func bumped() -> Tally { var copy = Self(); copy.n = n + 1; return copy }
}
func Greeting(_ name: String) -> String { "Hi \(name)" }
func greet() -> String { Greeting("Ada") }
func countOf<T: Equatable>(_ x: T, in xs: [T]) -> Int { xs.filter { $0 == x }.count }
func ls(_ s: String) -> Int { countOf("l", in: s.map { $0 }) }
)swift",
       .kotlin = {"Lvl.invoke(rawValue = (rawValue + 1))", "countOf('l'"},
       .probe = R"(fun probe() {
    check(totals(mutableMapOf("a" to mutableListOf(Entry(amount = 1.5), Entry(amount = 2.0))))["a"] == 3.5) { "totals" }
    check(Lvl.low.next() == Lvl.mid && Lvl.high.next() == null) { "next" }
    check(Lvl.high.isTop() && !Lvl.low.isTop()) { "isTop" }
    check(level(5) == null && level(2) == Lvl.mid) { "level" }
    check(Tally().bumped().bumped().n == 2) { "bumped" }
    check(greet() == "Hi Ada") { "greet" }
    check(ls("hello") == 2) { "ls" }
})"},
      // Initializers that an extension adds to a struct, which set its
      // properties themselves; the memberwise one stays.
      {.name = "initializersInExtensions",
       .swift = R"swift(import SwiftUI
struct Meter {
    var value: Double
    var label: String
    var tint: Color
    var items: [Int]
    var note: String?
}
extension Meter {
    init() {
        value = 0
        label = "leer"
        tint = .gray
        items = []
    }
    init(percent: Int) {
        self.value = Double(percent) / 100
        self.label = "\(percent)%"
        self.tint = percent > 50 ? .green : .red
        self.items = [percent]
        self.note = "n"
    }
}
func meters() -> String {
    let full = Meter(value: 1, label: "voll", tint: .blue, items: [1, 2], note: nil)
    return Meter().label + " " + Meter(percent: 40).label + " " + full.label + " \(Meter(percent: 40).items.count)"
}
)swift",
       .kotlin = {"constructor() : this(value = 0.0, label = \"\", tint = Color.Unspecified, items = mutableListOf<Int>())"},
       .probe = R"(fun probe() {
    check(meters() == "leer 40% voll 1")
    check(Meter(percent = 25).value == 0.25 && Meter(percent = 60).tint == Color.green && Meter().note == null)
    check(Meter(percent = 1).note == "n")
})"},
      // A method that an extension of Sequence adds, used on arrays.
      {.name = "sequenceExtensionMethod",
       .swift = R"swift(extension Sequence {
    func count(where predicate: (Element) -> Bool) -> Int {
        var total = 0
        for element in self where predicate(element) {
            total += 1
        }
        return total
    }
}
struct Habit {
    var done: Bool
}
func doneCount(_ habits: [Habit]) -> Int { habits.count(where: { $0.done }) }
func evens(_ numbers: [Int]) -> Int { numbers.count { $0 % 2 == 0 } }
func longWords(_ words: [String]) -> Int { words.count(where: { word in word.count > 3 }) }
)swift",
       .kotlin = {},
       .probe = R"(fun probe() {
    check(doneCount(mutableListOf(Habit(done = true), Habit(done = false), Habit(done = true))) == 2)
    check(evens(mutableListOf(1, 2, 4, 5)) == 2 && longWords(mutableListOf("ab", "abcd", "abcde")) == 2)
})"},
      // A modifier of our own with a default argument, used with and without it.
      {.name = "viewExtensionDefaultArgument",
       .swift = R"swift(import SwiftUI
extension View {
    func card(padding: CGFloat = 8) -> some View {
        self.padding(padding).background(Color.white)
    }
}
struct Tile: View {
    var body: some View {
        VStack {
            Text("a").card()
            Text("b").card(padding: 16)
        }
    }
}
)swift",
       .kotlin = {},
       .probe = R"(@Composable fun uses() { Tile() })"},
      // Styles and gradients that extensions name for a whole app: colors
      // as Color's own statics; the runtime draws no gradient, so a
      // gradient's static and its use are counted places.
      {.name = "shapeStyleStatics",
       .swift = R"swift(import SwiftUI
extension ShapeStyle where Self == Color {
    static var leafShadow: Color { Color(red: 0.1, green: 0.3, blue: 0.1) }
    static var bark: Color { .brown }
}
extension LinearGradient {
    static let sunrise = LinearGradient(colors: [.orange, .yellow], startPoint: .top, endPoint: .bottom)
}
struct Leaf: View {
    var body: some View {
        VStack {
            Text("a").foregroundStyle(.leafShadow)
            Text("b").foregroundColor(.bark)
            Rectangle().fill(LinearGradient.sunrise)
            Circle().fill(Color.leafShadow)
        }
    }
}
func shadow() -> Color { .leafShadow }
)swift",
       .kotlin = {"val androidx.compose.ui.graphics.Color.Companion.leafShadow: Color",
                  "foregroundStyle(Color.leafShadow)", "foregroundColor(Color.bark)"},
       .probe = R"(fun probe() { check(shadow() == Color(red = 0.1, green = 0.3, blue = 0.1)) }
@Composable fun uses() { Leaf() })",
       .places = 2},
      // A local that shadows an outer name in one branch; its sibling branch
      // still means the outer one.
      {.name = "shadowingLocalInOneBranch",
       .swift = R"swift(func describe(_ seconds: Int, exact: Bool) -> String {
    if exact {
        let seconds = seconds % 60
        return "\(seconds)s"
    } else if seconds > 100 {
        return "\(seconds / 60)m"
    } else {
        return "\(seconds)"
    }
}
func remaining(_ input: Int?) -> String {
    let seconds = 5
    if let seconds = input, seconds > 3 {
        return "\(seconds)"
    } else if seconds > 4 {
        return "w\(seconds)"
    }
    return "\(seconds)"
}
func waited(_ seconds: Int, _ input: Int?) -> Int {
    guard let seconds = input else { return seconds }
    return seconds * 10
}
func picked(_ input: Int?, _ other: Int?) -> Int {
    let seconds = 1
    if let seconds = input {
        return seconds
    } else if let seconds = other, seconds > seconds - 1 {
        return -seconds
    } else {
        return seconds
    }
}
func label(_ input: Int?) -> String {
    let seconds = 3
    return if let seconds = input { "\(seconds)" } else { "\(seconds)s" }
}
func clock(_ seconds: Int, _ mode: Int) -> String {
    switch mode {
    case 0:
        let seconds = seconds * 2
        return "\(seconds)"
    default:
        return "\(seconds)"
    }
}
)swift",
       .kotlin = {},
       .probe = R"(fun probe() {
    check(describe(125, exact = true) == "5s" && describe(125, exact = false) == "2m" && describe(50, exact = false) == "50")
    check(clock(3, 0) == "6" && clock(3, 1) == "3")
    check(remaining(7) == "7" && remaining(2) == "w5" && remaining(null) == "w5")
    check(waited(2, 4) == 40 && waited(2, null) == 2)
    check(picked(5, 6) == 5 && picked(null, 6) == -6 && picked(null, null) == 1)
    check(label(4) == "4" && label(null) == "3s")
})"},
      // A view's initializer that sets its state's first value, a change
      // handler and a section with a header.
      {.name = "viewInitializerOfState",
       .swift = R"swift(import SwiftUI
struct Exercise {
    var name: String
    var sets: Int
}
struct ExerciseEditor: View {
    @State private var exercise: Exercise
    @State private var note: String
    @Binding var saved: Bool
    init(exercise: Exercise, saved: Binding<Bool>) {
        self._exercise = State(initialValue: exercise)
        _note = State(initialValue: exercise.name)
        self._saved = saved
    }
    var body: some View {
        Form {
            Section(header: Text("Übung")) {
                TextField("Name", text: $exercise.name)
                Stepper("Sätze", value: $exercise.sets)
            }
            Section(header: Text("Notiz"), footer: Text("frei")) {
                TextField("Notiz", text: $note)
            }
        }
        .onChange(of: exercise.sets) { newValue in
            saved = newValue > 3
        }
        .onChange(of: note) { oldValue, newValue in
            saved = oldValue != newValue
        }
    }
}
)swift",
       .kotlin = {},
       .probe = R"(@Composable fun uses(saved: Binding<Boolean>) { ExerciseEditor(exercise = Exercise(name = "a", sets = 1), saved = saved) })"},
      // UIKit reached from a SwiftUI app: no Kotlin stands for it, so each
      // place is marked and counted, never dropped and never left to fail.
      {.name = "uiKitNames",
       .swift = R"swift(import SwiftUI
import UIKit
struct Buzz: View {
    var body: some View {
        Button("Los") {
            UIImpactFeedbackGenerator(style: .medium).impactOccurred()
            UIApplication.shared.open(URL(string: "https://example.org")!)
        }
        .frame(width: UIScreen.main.bounds.width)
    }
}
func hideKeyboard() {
    UIApplication.shared.sendAction(#selector(UIResponder.resignFirstResponder), to: nil, from: nil, for: nil)
}
)swift",
       .kotlin = {"TODO(\"tovrane: UIScreen.main.bounds.width\")",
                  "TODO(\"tovrane: UIImpactFeedbackGenerator(style: .medium).impactOccurred()\")",
                  "TODO(\"tovrane: UIApplication.shared.open(URL(string: \\\"https://example.org\\\")!)\")"},
       .probe = R"(@Composable fun uses() { Buzz() }
fun calls() { hideKeyboard() })",
       .places = 5},
      // A closure parameter that changes its argument in place: the element
      // passed with «&» is what changes.
      {.name = "inoutClosureParameter",
       .swift = R"swift(struct Item {
    var name: String
    var count: Int
}
final class Shelf {
    var items = [Item(name: "a", count: 1), Item(name: "b", count: 5)]
    func update(_ f: (inout Item) -> Void) { f(&items[0]) }
    func each(_ change: (inout Item) -> Void) {
        for index in items.indices { change(&items[index]) }
    }
}
func tidy(_ shelf: Shelf) {
    shelf.update { $0.count += 1 }
    shelf.update { item in item.name = "x" }
    shelf.each { item in
        item.name += "!"
        item.count *= 2
    }
}
)swift",
       .kotlin = {},
       .probe = R"(fun probe() {
    val shelf = Shelf()
    tidy(shelf)
    check(shelf.items[0].name == "x!" && shelf.items[0].count == 4)
    check(shelf.items[1].name == "b!" && shelf.items[1].count == 10)
})"},
      // A value made through its type handed as a generic parameter: the
      // protocol requires an initializer without arguments.
      {.name = "protocolInitThroughGeneric",
       .swift = R"swift(protocol Blank {
    init()
    var title: String { get }
}
struct Note: Blank {
    var title = "Notiz"
}
final class Folder: Blank {
    let title: String
    init() { title = "Ordner" }
}
func make<T: Blank>(_ t: T.Type) -> T { T() }
func titleOf<T: Blank>(_ kind: T.Type) -> String {
    let made = kind.init()
    return made.title
}
func fresh() -> String {
    let note = make(Note.self)
    let folder = make(Folder.self)
    return note.title + folder.title + titleOf(Note.self)
}
)swift",
       .kotlin = {},
       .probe = R"(fun probe() { check(fresh() == "NotizOrdnerNotiz") })"},
      // Types handed as values: to a function of the module, and to a
      // decoder the runtime does not have, whose call is one counted place.
      {.name = "metatypeArguments",
       .swift = R"swift(import Foundation
struct Habit: Codable {
    var name: String
}
func kindName<T>(_ type: T.Type) -> String { "\(type)" }
func sameKind<T>(_ type: T.Type) -> String { kindName(T.self) }
func load(_ data: Data) -> [Habit] {
    let decoded = try? JSONDecoder().decode([Habit].self, from: data)
    return decoded ?? []
}
func loadOne(_ data: Data) throws -> Habit {
    try JSONDecoder().decode(Habit.self, from: data)
}
func names() -> [String] {
    let kinds: [Any.Type] = [Habit.self, [Habit].self]
    return [kindName(Habit.self), kindName([Habit].self), sameKind(Habit.self), "\(kinds.count)"]
}
)swift",
       .kotlin = {},
       .probe = R"(fun probe() { check(names().size == 4) })",
       .places = 2},
  };
  // A reference to the static is returned. Both tests that convert idioms read the same table, and
  // each converts every idiom again for itself.
  return table;
}

// Formats a conversion for failure messages. Every warning comes first, one per line, and then the
// whole Kotlin, so a missing fragment or a wrong count can be read against what the emitter said.
std::string described(const testsupport::ConvertedIdiom& converted) {
  std::string text;
  for (const std::string& warning : converted.warnings) text += "warning: " + warning + "\n";
  // Uses the files' text in order with no separator, as joined gives it.
  return text + converted.joined();
}

// For each idiom, this test checks that every expected fragment appears and that the number of
// untranslated places agrees three ways. The emitter's count, what placeholderPlaces finds in the
// Kotlin, and the idiom's places must all be equal. Example: subscriptAndDeinit expects 1, so the
// emitter must count exactly one place and the Kotlin must show exactly one.
TEST(IdiomTable, EveryIdiomIsTranslatedOrItsPlacesCounted) {
  // All idioms run in one test with EXPECT checks, so one failing idiom does not hide failures in
  // the ones after it.
  for (const Idiom& idiom : idioms()) {
    // Each failure message carries the idiom's name, since the loop gives no other way to tell
    // which row failed.
    SCOPED_TRACE(idiom.name);
    // convertIdiom itself also adds a failure for any Kotlin that holds empty type arguments
    // outside comments and literals.
    const testsupport::ConvertedIdiom converted = testsupport::convertIdiom(idiom);
    // Fragments are searched in all the idiom's Kotlin files together, so an idiom need not say
    // which file holds a fragment.
    const std::string kotlin = converted.joined();
    // An idiom with an empty kotlin list checks only its counts here. Its meaning is left to its
    // probe and the compile check.
    for (const char* fragment : idiom.kotlin) {
      // Reports the missing fragment first, then the warnings and the Kotlin.
      EXPECT_NE(kotlin.find(fragment), std::string::npos) << "missing: " << fragment << "\n" << described(converted);
    }
    // What the summary counts is what the Kotlin marks, and what the idiom expects.
    EXPECT_EQ(converted.counted, idiom.places) << described(converted);
    // Checks that the marks left in the text match the emitter's counter. A place that is counted
    // but not marked, or marked but not counted, fails one of the two checks, even if the other
    // happens to equal places.
    EXPECT_EQ(placeholderPlaces(kotlin), idiom.places) << described(converted);
  }
}

// Every declaration of the idiom's Swift must have Kotlin that carries it. lostDeclarations
// compares the Swift with the joined Kotlin and returns one text for each declaration it cannot
// find.
TEST(IdiomTable, NoIdiomLosesADeclaration) {
  for (const Idiom& idiom : idioms()) {
    SCOPED_TRACE(idiom.name);
    // The idiom is converted again, independently of the first test, so this test does not depend
    // on the order the tests run in.
    const testsupport::ConvertedIdiom converted = testsupport::convertIdiom(idiom);
    // The file marks are comments: the Swift reads as one source.
    for (const std::string& lost : testsupport::lostDeclarations({idiom.swift}, converted.joined())) {
      // Each lost declaration is its own failure, shown with the conversion's warnings and Kotlin.
      ADD_FAILURE() << lost << "\n" << described(converted);
    }
  }
}

// Run by the Kotlin tests, which set TOVRANE_KOTLIN_CHECK to the compile
// check; the ordinary runs leave the compiler out.
TEST(IdiomTable, EveryIdiomCompilesWithTheKotlinCompiler) {
  // The variable holds the path of the compile check script, which kotlinChecks hands to bash.
  const char* check = std::getenv("TOVRANE_KOTLIN_CHECK");
  // Without the variable, the test is skipped rather than passed, so the report shows that the
  // compiler was not run.
  if (check == nullptr) GTEST_SKIP() << "TOVRANE_KOTLIN_CHECK is not set";
  // A fresh folder for this run, named with the prefix «tovrane-idioms». Both the writer and the
  // check use its path.
  const testsupport::TempDir folder("tovrane-idioms");
  // Writes each idiom's Kotlin and probe into its own subfolder, plus IdiomMain.kt at the top,
  // which calls every probe that declares «fun probe()».
  testsupport::writeIdiomSources(idioms(), folder.path());
  // runProbes is true, so after compiling, the check runs idioms.IdiomMainKt on the JVM. A probe
  // whose check fails makes main exit with status 1, and the check's output becomes the failure
  // message.
  EXPECT_TRUE(testsupport::kotlinChecks(check, folder.path(), true));
}

}  // namespace
}  // namespace tovrane
