/*
 * Tests for WarningsSection: its static classifier and category counting, and a section built from
 * a list of ConversionWarning. The helpers read the section through its "warningList" list view
 * and its chip buttons. In that list's model, the display role holds the message and Qt::UserRole
 * holds the detail line. Each test builds its own section, and some show it at a fixed width and
 * capture a picture of it. The chip tests look at which chip is checked, at the section's filter()
 * and at the model's row count after each key press or click.
 */
#include "app/window/WarningsSection.hpp"
#include "tests/app/AppTest.hpp"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

using namespace tovrane::app;

namespace {
// The parameters take the message first, but the braces fill file, message, source in that order.
// The defaults give most warnings the same file and source, so they differ only by message.
ConversionWarning warning(std::string message, std::string file = "ContentView.swift",
                          std::string source = "Text(\"Hallo\")") {
  return {std::move(file), std::move(message), std::move(source)};
}

// The index is appended so that every message is distinct. With the shared default file and
// source, equal messages would be listed and counted once. For example, repeated("Modifier .a", 3)
// gives "Modifier .a 0", "Modifier .a 1" and "Modifier .a 2".
std::vector<ConversionWarning> repeated(const std::string& message, int count) {
  std::vector<ConversionWarning> result;
  for (int i = 0; i < count; ++i) {
    result.push_back(warning(message + " " + std::to_string(i)));
  }
  return result;
}

// Finds the list by object name. Tests dereference the result directly, so the section must name
// its list "warningList".
QListView* listOf(WarningsSection& section) { return section.findChild<QListView*>(QStringLiteral("warningList")); }

// Reads the display text of column 0 for each row, in model order. Once a chip is chosen, that is
// the filtered list.
QStringList messages(const QAbstractItemModel& model) {
  QStringList result;
  for (int row = 0; row < model.rowCount(); ++row) {
    result.append(model.index(row, 0).data().toString());
  }
  return result;
}

// Every QAbstractButton under the section counts as a chip, in findChildren order. onlyChecked
// keeps only the chosen ones.
QStringList chipTexts(WarningsSection& section, bool onlyChecked = false) {
  QStringList result;
  for (QAbstractButton* chip : section.findChildren<QAbstractButton*>()) {
    if (!onlyChecked || chip->isChecked()) {
      result.append(chip->text());
    }
  }
  return result;
}

// What a converted project typically reports, with one long message and one long source.
std::vector<ConversionWarning> typicalWarnings() {
  return {
      warning("Modifier .symbolEffect wird nicht übersetzt", "Views/StartView.swift",
              ".symbolEffect(.bounce, value: tapped)"),
      warning("Unbekannter View 'ShareLink' (Platzhalter eingefügt)", "Views/DetailView.swift",
              "ShareLink(item: url)"),
      warning("Unbekannte Funktion 'withAnimation'", "Model/Store.swift",
              "withAnimation(.spring) { items.append(item) }"),
      warning("@Environment(\\.modelContext) wird noch nicht unterstützt", "Views/ListView.swift",
              "@Environment(\\.modelContext) private var context"),
      warning("Unbekannter impliziter Member .insetGrouped", "Views/ListView.swift", ".listStyle(.insetGrouped)"),
      warning("Nicht unterstützter Ausdruck", "Model/Parser.swift",
              "let pattern = /(?<year>\\d{4})-(?<month>\\d{2})-(?<day>\\d{2})T(?<hour>\\d{2}):(?<minute>\\d{2})/\n"
              "    .ignoresCase()\n    .anchorsMatchLineEndings()"),
      warning("Unbekannter View-Ausdruck: Ein sehr langer Hinweis, der über mehrere Zeilen umbricht, weil er die "
              "ganze Breite der Karte braucht und noch mehr, damit man sieht, wie der Text weiterläuft",
              "Views/Charts/ChartView.swift", "Chart(data) { BarMark(x: .value(\"Tag\", $0.day)) }"),
      warning("Unbekannter Bezeichner 'UIApplication'", "App/AppDelegate.swift", "UIApplication.shared.open(url)"),
      warning("Modifier .toolbarBackground wird nicht übersetzt", "Views/StartView.swift",
              ".toolbarBackground(.visible)"),
  };
}
}  // namespace

class WarningsSectionTest : public QObject {
  Q_OBJECT

 private slots:
  // The message is also the row's tag, so the last row has an empty tag. The rows pin these
  // expectations: a leading capitalised "Modifier" wins over a later "View" or "Funktion".
  // Lowercase "modifier" or "Modifier" later in the message falls to Sonstiges unless "Funktion"
  // appears, which gives Unbekannte APIs. "View" or "@Environment" elsewhere in the message gives
  // Views.
  void classifier_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("category");
    const auto row = [](const char* message, const char* category) {
      QTest::newRow(message) << QString::fromUtf8(message) << QString::fromUtf8(category);
    };
    row("Modifier .onHover mit View und Funktion", "Modifier");
    row("Unbekannter View 'Gauge'", "Views");
    row("Unbekannter View-Ausdruck", "Views");
    row("TabView wird noch nicht unterstützt (Platzhalter eingefügt)", "Views");
    row("Canvas wird noch nicht unterstützt (Platzhalter eingefügt)", "Views");
    row("Unbekannte Funktion 'withAnimation'", "Unbekannte APIs");
    row("Unbekannter Bezeichner 'UIApplication'", "Unbekannte APIs");
    row("SwiftData-Modell wird nicht übersetzt", "Apple-Frameworks");
    row("@Environment(\\.dismiss) wird nicht übersetzt", "Apple-Frameworks");
    row("@Query ohne Gegenstück", "Apple-Frameworks");
    row("Unbekannter impliziter Member .insetGrouped", "Implizite Werte");
    row("Unbekannter impliziter Aufruf .init(x:)", "Implizite Werte");
    row("Nicht unterstützter Ausdruck", "Sonstiges");
    row("view und modifier nur klein geschrieben", "Sonstiges");
    row("modifier .padding", "Sonstiges");
    row("Ein Modifier nicht am Anfang", "Sonstiges");
    row("Ein Modifier ruft eine Funktion", "Unbekannte APIs");
    row("Member einer View", "Views");
    row("@Environment in einer View", "Views");
    row("", "Sonstiges");
  }
  void classifier() {
    QFETCH(QString, message);
    QFETCH(QString, category);
    QCOMPARE(WarningsSection::category(message.toStdString()), category);
  }

  // Largest first; equal counts in the classifier's order, whatever order the warnings came in.
  void categoriesAreCountedAndOrdered() {
    // The warnings arrive as Sonstiges 3, Modifier 3, Views 5. Views comes first because it is the
    // largest. Modifier comes before Sonstiges only through the classifier's order, and "Alle 11"
    // is 3 + 3 + 5.
    std::vector<ConversionWarning> warnings = repeated("Nicht unterstützter Ausdruck", 3);
    for (const auto& batch : {repeated("Modifier .a", 3), repeated("Unbekannter View", 5)}) {
      warnings.insert(warnings.end(), batch.begin(), batch.end());
    }
    using Count = WarningsSection::CategoryCount;
    const std::vector<Count> expected{{"Views", 5}, {"Modifier", 3}, {"Sonstiges", 3}};
    QVERIFY(WarningsSection::categories(warnings) == expected);
    // An empty input yields no categories at all, not a zero count.
    QVERIFY(WarningsSection::categories({}).empty());

    WarningsSection section(warnings);
    QCOMPARE(chipTexts(section), (QStringList{"Alle 11", "Views 5", "Modifier 3", "Sonstiges 3"}));
  }

  // A warning given again, in the same file with the same message and
  // source, is listed and counted once, where it first stands, as the report
  // lists it; in another file, or with another source, it is another one.
  void aWarningGivenAgainIsListedOnce() {
    const ConversionWarning first = warning("Modifier .symbolEffect wird nicht übersetzt", "A.swift", ".symbolEffect");
    const ConversionWarning second = warning("Unbekannter View 'ShareLink'", "A.swift", "ShareLink(item: url)");
    const ConversionWarning elsewhere = warning(first.message, "B.swift", first.source);
    const ConversionWarning otherSource = warning(first.message, "A.swift", ".symbolEffect(.pulse)");
    // Of the seven warnings, the repeats of first and second collapse, leaving first, second,
    // elsewhere and otherSource as four rows. Modifier counts first, elsewhere and otherSource,
    // which makes 3, and Views counts second, which makes 1.
    WarningsSection section({first, second, first, elsewhere, second, otherSource, first});
    const QString symbolEffect = QString::fromStdString(first.message);
    QCOMPARE(messages(*listOf(section)->model()),
             (QStringList{symbolEffect, "Unbekannter View 'ShareLink'", symbolEffect, symbolEffect}));
    // Row 2 is elsewhere. Its detail line joins its file and source with " · ".
    QCOMPARE(listOf(section)->model()->index(2, 0).data(Qt::UserRole).toString(), "B.swift · .symbolEffect");
    QCOMPARE(chipTexts(section), (QStringList{"Alle 4", "Modifier 3", "Views 1"}));
    test::showAtWidth(section, 640);
    test::capture(&section, QStringLiteral("warnings-each-once"));
  }

  // 350 warnings: all counted, 300 listed; a category lists all of its own in
  // stored order; the chips are reached with Tab and chosen with Space.
  void chipsFilterTheList() {
    std::vector<ConversionWarning> warnings;
    // Messages with i % 10 == 3 and i < 200 are function warnings: i = 3, 13, …, 193, which is 20
    // of them. The other 330 go to Sonstiges.
    for (int i = 0; i < 350; ++i) {
      warnings.push_back(warning(i % 10 == 3 && i < 200 ? "Unbekannte Funktion 'f" + std::to_string(i) + "'"
                                                        : "Nicht unterstützter Ausdruck " + std::to_string(i)));
    }
    WarningsSection section(warnings);
    section.resize(640, 400);
    section.show();
    QVERIFY(QTest::qWaitForWindowExposed(&section, test::patienceMs));
    QAbstractItemModel& model = *listOf(section)->model();
    // The tester reports any inconsistent signal or index from the model through the filter
    // changes below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(chipTexts(section), (QStringList{"Alle 350", "Sonstiges 330", "Unbekannte APIs 20"}));
    QCOMPARE(chipTexts(section, true), QStringList{"Alle 350"});
    // The list stops at 300 rows while the chips count all 350. Row 299 is the warning with i =
    // 299, so the rows keep their stored order.
    QCOMPARE(model.rowCount(), 300);
    QCOMPARE(model.index(299, 0).data().toString(), "Nicht unterstützter Ausdruck 299");
    QCOMPARE(test::focusChain(&section),
             (QStringList{"chip Alle", "chip Sonstiges", "chip Unbekannte APIs"}));
    QVERIFY(test::unnamedInteractiveWidgets(&section).isEmpty());

    QAbstractButton* all = section.findChild<QAbstractButton*>(QStringLiteral("chip Alle"));
    // The keys go to the chip that holds the window's focus, whether or not the window is active.
    all->setFocus();
    // Two Tabs from "chip Alle" pass "chip Sonstiges" and reach "chip Unbekannte APIs", following
    // the chip order of the focus chain.
    QTest::keyClick(section.focusWidget(), Qt::Key_Tab);
    QTest::keyClick(section.focusWidget(), Qt::Key_Tab);
    QCOMPARE(section.focusWidget()->objectName(), "chip Unbekannte APIs");
    // Space is pressed twice on the same chip. The second press must leave it checked with the
    // same filter, not uncheck it.
    for (int press = 0; press < 2; ++press) {
      // Choosing the chosen chip again changes nothing.
      QTest::keyClick(section.focusWidget(), Qt::Key_Space);
      QCOMPARE(section.filter(), std::optional<QString>("Unbekannte APIs"));
      QCOMPARE(chipTexts(section, true), QStringList{"Unbekannte APIs 20"});
      // All 20 warnings of the category are listed, since the filtered list stays under the
      // 300-row cap.
      QCOMPARE(model.rowCount(), 20);
    }
    const QStringList chosen = messages(model);
    // f3 and f193 are the first and last function warnings in stored order, i = 3 and i = 193.
    QCOMPARE(chosen.first(), "Unbekannte Funktion 'f3'");
    QCOMPARE(chosen.last(), "Unbekannte Funktion 'f193'");

    // Choosing "Alle" clears the filter back to nullopt and brings back the 300-row cap.
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(section.filter(), std::nullopt);
    QCOMPARE(model.rowCount(), 300);
    QCOMPARE(chipTexts(section, true), QStringList{"Alle 350"});
  }

  // On a scrolling page the list is as tall as its rows and never scrolls
  // itself; long messages wrap, long sources stay on one line.
  void rowsWrapTheMessageAndCutTheSource() {
    // Rebuilds a scrolling page: a resizable scroll area around a column with 28-pixel margins,
    // the section and a trailing stretch.
    QScrollArea page;
    page.setWidgetResizable(true);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(28, 28, 28, 28);
    auto* section = new WarningsSection(typicalWarnings());
    layout->addWidget(section);
    layout->addStretch();
    page.setWidget(column);
    page.resize(680, 420);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page, test::patienceMs));
    QListView* list = listOf(*section);
    QAbstractItemModel& model = *list->model();
    // QTRY is used because the list's height settles only after layout. The last row fitting
    // inside the list means the list is as tall as its rows.
    QTRY_VERIFY(list->visualRect(model.index(model.rowCount() - 1, 0)).bottom() < list->height());
    QCOMPARE(list->verticalScrollBar()->maximum(), 0);
    // Row 0 has a short one-line message. Row 5's source spans three lines but is joined onto one,
    // so the row keeps the plain height. Row 6's long message wraps, so it must be taller.
    const int plain = list->visualRect(model.index(0, 0)).height();
    QCOMPARE(list->visualRect(model.index(5, 0)).height(), plain);
    QVERIFY(list->visualRect(model.index(6, 0)).height() > plain);
    // The newlines and the indentation after them each become a single space, for example "/\n
    // .ignoresCase()" becomes "/ .ignoresCase()".
    QCOMPARE(model.index(5, 0).data(Qt::UserRole).toString(),
             "Model/Parser.swift · let pattern = /(?<year>\\d{4})-(?<month>\\d{2})-(?<day>\\d{2})T(?<hour>\\d{2}):"
             "(?<minute>\\d{2})/ .ignoresCase() .anchorsMatchLineEndings()");
    // The page scrolls instead of the list, because the nine rows do not fit in 420 pixels.
    QVERIFY(page.verticalScrollBar()->maximum() > 0);
    test::capture(section, QStringLiteral("warnings-section"));

    const int unfiltered = section->height();
    // Only two of the typical warnings are Views: the ShareLink one and the long View-Ausdruck
    // one.
    section->findChild<QAbstractButton*>(QStringLiteral("chip Views"))->click();
    QCOMPARE(messages(model).size(), 2);
    // The section shrinks to its two rows.
    QTRY_VERIFY(section->height() < unfiltered - 100);
    QVERIFY(list->visualRect(model.index(1, 0)).bottom() < list->height());
    test::capture(section, QStringLiteral("warnings-section-filtered"));
  }

  // The line below a message names the file and the source, one line, with
  // a separator only between two parts that are there.
  void detailLineJoinsWhatIsThere_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("detail");
    // A separator appears only between a file and a source that are both present. A source with
    // only whitespace counts as absent.
    QTest::newRow("both") << "Views/List.swift" << "List(items) { Row($0) }" << "Views/List.swift · List(items) { Row($0) }";
    QTest::newRow("source over lines") << "A.swift" << "if a {\n    b()\n}" << "A.swift · if a { b() }";
    QTest::newRow("no source") << "A.swift" << "" << "A.swift";
    QTest::newRow("blank source") << "A.swift" << " \n\t" << "A.swift";
    QTest::newRow("no file") << "" << "b()" << "b()";
    QTest::newRow("neither") << "" << "" << "";
  }
  void detailLineJoinsWhatIsThere() {
    QFETCH(QString, file);
    QFETCH(QString, source);
    QFETCH(QString, detail);
    WarningsSection section({warning("Nicht unterstützter Ausdruck", file.toStdString(), source.toStdString())});
    QCOMPARE(listOf(section)->model()->index(0, 0).data(Qt::UserRole).toString(), detail);
    // Only the "no source" row is shown and captured. The other rows check just the model's detail
    // text.
    if (QTest::currentDataTag() == QByteArray("no source")) {
      test::showAtWidth(section, 520);
      test::capture(&section, QStringLiteral("warnings-section-without-source"));
    }
  }

  // On a narrow page the chips of many categories go on in further lines,
  // each whole within the card, in their order; none hides beyond its edge.
  void chipsWrapWhereTheCardEnds() {
    WarningsSection section(typicalWarnings());
    test::showAtWidth(section, 520);
    QVERIFY(QTest::qWaitForWindowExposed(&section, test::patienceMs));
    const QList<QAbstractButton*> chips = section.findChildren<QAbstractButton*>();
    // The typical warnings fall into six categories: Modifier, Views, Unbekannte APIs,
    // Apple-Frameworks, Implizite Werte and Sonstiges. Together with "Alle" that makes 7 chips.
    QCOMPARE(chips.size(), 7);
    int lines = 1;
    QPoint previous;
    for (const QAbstractButton* chip : chips) {
      QVERIFY2(chip->isVisibleTo(&section), qPrintable(chip->text()));
      const QRect placed(chip->mapTo(&section, QPoint()), chip->size());
      QVERIFY2(placed.left() >= 0 && placed.right() < section.width(), qPrintable(chip->text()));
      // The chip is drawn whole: no ancestor cuts it off.
      QCOMPARE(chip->visibleRegion().boundingRect(), chip->rect());
      if (chip != chips.first()) {
        // Each chip must come later in reading order: on a lower line, or on the same line further
        // right. A lower top starts a new line in the count.
        QVERIFY(placed.top() > previous.y() || (placed.top() == previous.y() && placed.left() > previous.x()));
        lines += placed.top() > previous.y() ? 1 : 0;
      }
      previous = placed.topLeft();
    }
    QVERIFY(lines >= 2);
    // The list starts below the last line of chips.
    const QWidget* list = listOf(section);
    // The list's top must lie below the bottom of the last chip line, so the wrapped chips never
    // overlap the list.
    QVERIFY(list->mapTo(&section, QPoint()).y() > previous.y() + chips.last()->height());
    test::capture(&section, QStringLiteral("warnings-section-narrow"));
  }
};

TOVRANE_APP_TEST(WarningsSectionTest)
#include "WarningsSectionTest.moc"
