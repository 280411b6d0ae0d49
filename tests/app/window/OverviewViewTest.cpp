/*
 * Drives OverviewView over a fake store, navigation and clock and reads what the page shows: the
 * greeting, the stat tiles, the AI totals, the coverage chart and the recent-project rows. Helpers
 * look up blocks by object name and keep only those visible within the page. chartOf turns the
 * stacked bar chart into plain lists, so cases compare categories and bar heights directly. Each
 * test builds its own PageServices, so no store or navigation state carries over from one test to
 * the next.
 */
#include "app/window/CoverageChart.hpp"
#include "app/window/OverviewView.hpp"
#include "app/window/PageComponents.hpp"
#include "tests/app/AppTest.hpp"
#include "tests/app/fakes/PageServices.hpp"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QLabel>
#include <QLegend>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QtTest>

#include <limits>

using namespace tovrane::app;
using namespace tovrane::app::test;

namespace {

using AI = ProjectRecord::AIRecord;

// Builds an AI repair record. remaining is the number of places the repair left open; compiled
// says whether the result compiled, and is empty when that was not checked.
AI repair(int remaining, std::optional<bool> compiled) {
  AI ai;
  ai.remaining = remaining;
  ai.compiled = compiled;
  return ai;
}

// A record with places left, so that a repair can raise its coverage.
ProjectRecord withPlaces(const QString& name, double coverage, std::optional<AI> ai = std::nullopt) {
  ProjectRecord made = record(name, coverage, 100, ai);
  // Four places, against which a repair's remaining count is measured.
  made.unsupported = 4;
  return made;
}

// The page builds its blocks anew on every change; the old ones are hidden until they go.
template <typename Widget>
const Widget* shown(const QWidget& page, const QString& name) {
  for (const Widget* widget : page.findChildren<Widget*>(name)) {
    // The first match visible within the page wins. Stale hidden copies are skipped, and if
    // nothing visible matches, the result is null.
    if (widget->isVisibleTo(&page)) {
      return widget;
    }
  }
  return nullptr;
}

QString tileValue(const QWidget& page, const QString& name) {
  const auto* tile = shown<StatTile>(page, name);
  // A missing tile yields (none), so a comparison fails with a readable value instead of
  // dereferencing null.
  return tile ? tile->value() : QStringLiteral("(none)");
}

// The words under a tile's figure.
QString tileLabel(const QWidget& page, const QString& name) {
  const auto* tile = shown<StatTile>(page, name);
  // Takes the last label among the tile's descendants, so this relies on the caption being created
  // after the figure.
  return tile ? tile->findChildren<QLabel*>().last()->text() : QStringLiteral("(none)");
}

QString shownLabelText(const QWidget& page, const QString& name) {
  const auto* label = shown<QLabel>(page, name);
  return label ? label->text() : QStringLiteral("(none)");
}

// "Stellen von KI gelöst", "Projekte, die kompilieren", "Kotlin-Dateien erzeugt".
QStringList aiTotals(const QWidget& page) {
  return {shownLabelText(page, "aiFixed"), shownLabelText(page, "compiledCount"), shownLabelText(page, "kotlinFiles")};
}

QStringList visibleTexts(const QWidget& page) {
  QStringList texts;
  for (const QLabel* label : page.findChildren<QLabel*>()) {
    if (label->isVisibleTo(&page) && !label->text().isEmpty()) {
      texts.append(label->text());
    }
  }
  return texts;
}

int rowCount(const QWidget& page) { return int(rowNames(page).size()); }

// What the chart shows, left to right: the category names and, for each category, the rule-based
// bar and the AI bar stacked on it.
struct ChartSeen {
  QStringList categories;
  QList<qreal> rule;
  QList<qreal> ai;
};

ChartSeen chartOf(const QWidget& page) {
  ChartSeen seen;
  const auto* view = page.findChild<CoverageChart*>();
  if (!view) {
    return seen;
  }
  const QChart* chart = view->chart();
  const auto* series = qobject_cast<QStackedBarSeries*>(chart->series().value(0));
  auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
  // If there is no chart, no stacked series, no category axis, or not exactly two bar sets, the
  // result stays empty, so the tests fail on a comparison instead of crashing.
  if (!series || !axis || series->count() != 2) {
    return seen;
  }
  seen.categories = axis->categories();
  // Bar set 0 holds the rule share and set 1 the AI share, with one value per category in each.
  for (int i = 0; i < series->barSets()[0]->count(); ++i) {
    seen.rule.append(series->barSets()[0]->at(i));
    seen.ai.append(series->barSets()[1]->at(i));
  }
  return seen;
}

}  // namespace

class OverviewViewTest : public QObject {
  Q_OBJECT

 private slots:
  void greetsByTheLocalHour() {
    struct Case {
      QTime time;
      const char* greeting;
    };
    // The cases sit at the boundaries: morning up to 10:59 and again just after midnight, Hallo
    // from 11:00 to 17:59, and evening from 18:00.
    for (const Case& c : {Case{QTime(10, 59), "Guten Morgen"}, Case{QTime(11, 0), "Hallo"},
                          Case{QTime(17, 59), "Hallo"}, Case{QTime(18, 0), "Guten Abend"},
                          Case{QTime(0, 30), "Guten Morgen"}}) {
      PageServices services;
      // The clock answers in UTC, like the system clock; the greeting follows the local hour.
      services.clock.set(QDateTime(QDate(2026, 3, 14), c.time, Qt::LocalTime).toUTC());
      OverviewView page(*services.store, services.navigation, services.clock);
      QVERIFY2(visibleTexts(page).contains(QString::fromUtf8(c.greeting)), c.greeting);
    }
  }

  void emptyHistoryInvitesTheFirstConversion() {
    PageServices services;
    // Starting on the overview page makes the later switch to the convert page observable.
    services.navigation.setPage(Page::overview());
    OverviewView page(*services.store, services.navigation, services.clock);
    page.resize(760, 900);
    page.show();
    QVERIFY(visibleTexts(page).contains(QStringLiteral("Starte mit deiner ersten Umwandlung.")));
    QCOMPARE((QStringList{tileValue(page, "projectsTile"), tileValue(page, "linesTile"),
                          tileValue(page, "coverageTile"), tileValue(page, "hoursTile")}),
             (QStringList{"0", "0", "0 %", "≈ 0 h"}));
    QCOMPARE(shownLabelText(page, "chartEmpty"), QStringLiteral("Noch keine Daten."));
    // An empty history creates no chart widget at all, only the placeholder label.
    QVERIFY(!page.findChild<CoverageChart*>());
    QCOMPARE(aiTotals(page), (QStringList{"0", "0", "0"}));
    QVERIFY(visibleTexts(page).contains(QStringLiteral("Hier erscheinen deine Projekte.")));
    QCOMPARE(rowCount(page), 0);
    capturePage(&page, QStringLiteral("overview-empty"));
    // The invitation button is the only widget Tab reaches.
    QCOMPARE(focusChain(&page), QStringList{QStringLiteral("firstConversion")});
    QCOMPARE(unnamedInteractiveWidgets(&page), QStringList());

    auto* first = page.findChild<QPushButton*>(QStringLiteral("firstConversion"));
    QCOMPARE(first->text(), QStringLiteral("Erstes Projekt umwandeln"));
    first->click();
    QCOMPARE(services.navigation.page(), Page::convert());
  }

  void tilesAndTotals() {
    PageServices services;
    // 12 345 lines; coverage averaging 0.999; one compiled repair that solved 3 of 4 places.
    std::vector<ProjectRecord> history{record(QStringLiteral("A"), 0.999, 12000),
                                       record(QStringLiteral("B"), 0.999, 300),
                                       withPlaces(QStringLiteral("C"), 0.999, repair(1, true))};
    // C's line count becomes 45, so the lines tile sums 12 000 + 300 + 45 = 12 345, shown with a
    // dot as the German thousands separator.
    history[2].swiftLines = 45;
    // The effective coverage of a compiled repair with places left stays the conversion's raised share.
    services.store->setProjects(history);
    OverviewView page(*services.store, services.navigation, services.clock);
    QCOMPARE(tileValue(page, "projectsTile"), QStringLiteral("3"));
    QCOMPARE(tileLabel(page, "projectsTile"), QStringLiteral("Projekte umgewandelt"));
    QCOMPARE(tileValue(page, "linesTile"), QStringLiteral("12.345"));
    QCOMPARE(tileLabel(page, "linesTile"), QStringLiteral("Zeilen Swift übersetzt"));
    QCOMPARE(tileValue(page, "hoursTile"), QStringLiteral("≈ 308 h"));
    // An average just under 1 still reads as 99 %, because the figure is cut rather than rounded
    // up.
    QCOMPARE(tileValue(page, "coverageTile"), QStringLiteral("99 %"));
    // The 3 places solved are C's 4 places minus the 1 its repair left; the 1 is the single
    // compiled repair.
    QCOMPARE(aiTotals(page), (QStringList{"3", "1", "12"}));
    QVERIFY(visibleTexts(page).contains(QStringLiteral("Das hast du bisher nach Android gebracht.")));

    // The page follows the store: a record added elsewhere shows at once.
    services.store->setProjects({record(QStringLiteral("Solo"), 1.0, 39)});
    QCOMPARE(tileValue(page, "projectsTile"), QStringLiteral("1"));
    // One project, and below that one line, switch the captions to the singular.
    QCOMPARE(tileLabel(page, "projectsTile"), QStringLiteral("Projekt umgewandelt"));
    QCOMPARE(tileValue(page, "hoursTile"), QStringLiteral("≈ 0 h"));
    QCOMPARE(tileValue(page, "coverageTile"), QStringLiteral("100 %"));
    services.store->setProjects({record(QStringLiteral("Solo"), 1.0, 1)});
    QCOMPARE(tileLabel(page, "linesTile"), QStringLiteral("Zeile Swift übersetzt"));
  }

  // "Stellen von KI gelöst" and the "KI" bar count placeholders in the files:
  // a repair that left the conversion's two adds nothing, whatever number of
  // places the conversion counted. Older records keep their figures.
  void aiFiguresCountPlaceholders() {
    PageServices services;
    // trips marks 2 of the record's 4 places as placeholders left in the files.
    const auto trips = [](const char* name, AI ai) {
      ProjectRecord made = withPlaces(QString::fromUtf8(name), 0.96, ai);
      made.placeholders = 2;
      return made;
    };
    services.store->setProjects({trips("Unverändert", repair(2, false)), trips("Gefüllt", repair(0, false)),
                                 withPlaces("Alt", 0.6, repair(2, false))});
    OverviewView page(*services.store, services.navigation, services.clock);
    // 0 + 2 + (4 − 2).
    QCOMPARE(aiTotals(page), (QStringList{"4", "0", "12"}));
    const ChartSeen seen = chartOf(page);
    // Categories run from oldest to newest: the store lists the newest first, and the chart
    // reverses that order.
    QCOMPARE(seen.categories, (QStringList{"Alt", "Gefüllt", "Unverändert"}));
    // The expected AI bars fit the uncovered share times the places solved out of 4: Alt gives 40
    // × 2/4 = 20, Gefüllt gives 4 × 2/4 = 2, and Unverändert gives 0.
    const QList<qreal> ai{20, 2, 0};
    for (int i = 0; i < ai.size(); ++i) {
      QVERIFY2(qFuzzyCompare(1 + seen.ai[i], 1 + ai[i]), qPrintable(seen.categories[i]));
    }
  }

  void chartShowsTheNewestOfEachName() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
      const char* name;
      std::vector<ProjectRecord> history;  // newest first
      QStringList categories;              // left to right
      QList<qreal> rule;
      QList<qreal> ai;
    };
    std::vector<ProjectRecord> eleven;
    QStringList newestEight;
    for (int i = 1; i <= 11; ++i) {
      eleven.push_back(record(QStringLiteral("P%1").arg(i), 0.5));
    }
    for (int i = 8; i >= 1; --i) {
      newestEight.append(QStringLiteral("P%1").arg(i));
    }
    // In each case only the newest record of each name gets a bar, so Wetter keeps 0.9 and drops
    // its older 0.3 and 0.2. Of the café names, the two equal in canonical form collapse to the
    // newer one at 70 under its own spelling, while the lower-case one stays separate. Of eleven
    // names, P1 to P8 are kept and shown as P8 to P1. Coverage outside 0 to 1 is clamped, and NaN
    // counts as 0.
    const Case cases[] = {
        {"one project converted three times, another once",
         {record("Wetter", 0.9), record("Notizen", 0.4), record("Wetter", 0.3), record("Wetter", 0.2)},
         {"Notizen", "Wetter"},
         {40, 90},
         {0, 0}},
        {"names equal in canonical form, case counts",
         {record(QString::fromUtf8("Cafe\xcc\x81"), 0.7), record(QString::fromUtf8("Caf\xc3\xa9"), 0.1),
          record("café", 0.2)},
         {"café", QString::fromUtf8("Cafe\xcc\x81")},
         {20, 70},
         {0, 0}},
        {"eleven names: the eight newest, newest at the right", eleven, newestEight, QList<qreal>(8, 50),
         QList<qreal>(8, 0)},
        {"values clamped, not a number as 0",
         {record("Negativ", -0.2), record("Zuviel", 1.7), record("NaN", nan)},
         {"NaN", "Zuviel", "Negativ"},
         {0, 100, 0},
         {0, 0, 0}},
        {"AI share on top of the rule share",
         {withPlaces("Alles", 0.6, repair(0, true)), withPlaces("Halb", 0.6, repair(2, false)),
          withPlaces("Nichts", 0.6, repair(4, false)), withPlaces("Ohne", 0.6)},
         {"Ohne", "Nichts", "Halb", "Alles"},
         {60, 60, 60, 60},
         {0, 0, 20, 40}},
    };
    for (const Case& c : cases) {
      PageServices services;
      services.store->setProjects(c.history);
      OverviewView page(*services.store, services.navigation, services.clock);
      const ChartSeen seen = chartOf(page);
      QVERIFY2(seen.categories == c.categories, c.name);
      QCOMPARE(seen.rule.size(), c.rule.size());
      for (int i = 0; i < c.rule.size(); ++i) {
        // qFuzzyCompare misjudges values near 0, so both sides are shifted by 1 before comparing.
        QVERIFY2(qFuzzyCompare(1 + seen.rule[i], 1 + c.rule[i]), c.name);
        QVERIFY2(qFuzzyCompare(1 + seen.ai[i], 1 + c.ai[i]), c.name);
      }
    }
  }

  void chartScaleAndLegend() {
    PageServices services;
    services.store->setProjects({record("Klein", 0.1), withPlaces("Gross", 0.5, repair(0, true))});
    OverviewView page(*services.store, services.navigation, services.clock);
    const QChart* chart = page.findChild<CoverageChart*>()->chart();
    const auto* series = qobject_cast<QStackedBarSeries*>(chart->series().value(0));
    QVERIFY(series);
    QCOMPARE(series->barSets()[0]->label(), QStringLiteral("Regel"));
    QCOMPARE(series->barSets()[1]->label(), QStringLiteral("KI"));
    // The chart's built-in legend is hidden; the page shows its own chartLegend widget instead,
    // which is checked at the end.
    QVERIFY(!chart->legend()->isVisible());
    auto* percent = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Vertical).value(0));
    QVERIFY(percent);
    // Fixed, whatever the data.
    QCOMPARE(percent->min(), 0.0);
    QCOMPARE(percent->max(), 100.0);
    QCOMPARE(percent->categoriesLabels(), (QStringList{"0 %", "50 %", "100 %"}));
    QCOMPARE(percent->labelsPosition(), QCategoryAxis::AxisLabelsPositionOnValue);
    for (const char* mark : {"0 %", "50 %", "100 %"}) {
      // Each mark sits on its own number: the text before the space, such as 50 from 50 %, is the
      // mark's end value.
      QCOMPARE(percent->endValue(QString::fromUtf8(mark)), QString::fromUtf8(mark).split(' ').first().toDouble());
    }
    const QWidget* legend = page.findChild<QWidget*>(QStringLiteral("chartLegend"));
    QVERIFY(legend);
    QCOMPARE(visibleTexts(*legend), (QStringList{"Regelbasiert", "Durch KI"}));
  }

  void recentProjects() {
    PageServices services;
    std::vector<ProjectRecord> history;
    for (int i = 1; i <= 7; ++i) {
      // Odd-numbered projects get a compiled repair with nothing left, and coverage rises by 0.1
      // per project.
      const std::optional<AI> ai = i % 2 ? std::optional(repair(0, true)) : std::nullopt;
      history.push_back(withPlaces(QStringLiteral("Projekt %1").arg(i), 0.1 * i, ai));
    }
    history[0].name = history[1].name;  // not de-duplicated here
    services.store->setProjects(history);
    OverviewView page(*services.store, services.navigation, services.clock);
    page.resize(760, 1000);
    page.show();
    // Seven records give five rows and four dividers, one between each pair of rows.
    QCOMPARE(rowCount(page), 5);
    QCOMPARE(visibleCount(page, QStringLiteral("divider")), 4);
    capturePage(&page, QStringLiteral("overview-full"));
    QCOMPARE(focusChain(&page), QStringList(5, QStringLiteral("projectRow")));
    QCOMPARE(unnamedInteractiveWidgets(&page), QStringList());
    // Rows follow the store's order, so clicking the fourth row opens the fourth record.
    qobject_cast<QAbstractButton*>(page.findChildren<QWidget*>(QStringLiteral("projectRow")).at(3))->click();
    QCOMPARE(services.navigation.page(), Page::project(history[3].id));

    services.store->setProjects({history[6]});
    // A single row needs no divider.
    QCOMPARE(rowCount(page), 1);
    QCOMPARE(visibleCount(page, QStringLiteral("divider")), 0);
  }
};

TOVRANE_APP_TEST(OverviewViewTest)
#include "OverviewViewTest.moc"
