// The everyday idioms of SwiftUI apps: each one's Kotlin must compile against
// the runtime and mean what the Swift means, or mark and count the place; no
// idiom may lose a declaration without a count.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/backend/Placeholders.hpp"
#include "core/support/Host.hpp"
#include "core/support/Process.hpp"
#include "tests/backend/IdiomHarness.hpp"
#include "tests/support/TempDir.hpp"

namespace tovrane {
namespace {

using testsupport::Idiom;

const std::vector<Idiom>& idioms() {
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

      // Views: generic content, closures of views, init, environment.
      {.name = "genericStruct",
       .swift = R"s(struct Box<T> {
    var value: T
    func map<U>(_ f: (T) -> U) -> Box<U> { Box<U>(value: f(value)) }
}
func wrapped() -> Box<[Int]> { Box(value: [1, 2]) }
)s",
       .kotlin = {"data class Box<T>(", "fun <U> map(f: (T) -> U): Box<U>", "Box(value = mutableListOf(1, 2))"},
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

      // Expressions and statements: implicit members, switch, optionals, locals.

      // The runtime: value types and library members that views use.
  };
  return table;
}

std::string described(const testsupport::ConvertedIdiom& converted) {
  std::string text;
  for (const std::string& warning : converted.warnings) text += "warning: " + warning + "\n";
  return text + converted.joined();
}

TEST(IdiomTable, EveryIdiomIsTranslatedOrItsPlacesCounted) {
  for (const Idiom& idiom : idioms()) {
    SCOPED_TRACE(idiom.name);
    const testsupport::ConvertedIdiom converted = testsupport::convertIdiom(idiom);
    const std::string kotlin = converted.joined();
    for (const char* fragment : idiom.kotlin) {
      EXPECT_NE(kotlin.find(fragment), std::string::npos) << "missing: " << fragment << "\n" << described(converted);
    }
    // What the summary counts is what the Kotlin marks, and what the idiom expects.
    EXPECT_EQ(converted.counted, idiom.places) << described(converted);
    EXPECT_EQ(placeholderPlaces(kotlin), idiom.places) << described(converted);
  }
}

// Run by the Kotlin tests, which set TOVRANE_KOTLIN_CHECK to the compile
// check; the ordinary runs leave the compiler out.
TEST(IdiomTable, EveryIdiomCompilesWithTheKotlinCompiler) {
  const char* check = std::getenv("TOVRANE_KOTLIN_CHECK");
  if (check == nullptr) GTEST_SKIP() << "TOVRANE_KOTLIN_CHECK is not set";
  const testsupport::TempDir folder("tovrane-idioms");
  testsupport::writeIdiomSources(idioms(), folder.path());
  process::Spec spec{.program = "/bin/bash",
                     .arguments = {check, "--run", "idioms.IdiomMainKt", folder.path().string()},
                     .environment = Host::system().environment()};
  spec.input = process::Input::null;
  spec.timeout = std::chrono::minutes(30);
  const process::Result result = process::run(spec);
  EXPECT_TRUE(result.status == 0 && !result.signaled && !result.timedOut) << result.output;
}

}  // namespace
}  // namespace tovrane
