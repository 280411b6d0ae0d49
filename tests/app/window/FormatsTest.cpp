/*
 * Checks Formats' German relative dates, month-end arithmetic and locale-independent date and
 * number formatting. The relative-date rows are built once against test::fixedNow() and fed to one
 * comparison each through Qt's data-driven tests. numbersAndDates runs under four default locales,
 * restoring the previous default with a scope guard, and must give the same German text under
 * each.
 */
#include "app/window/Formats.hpp"
#include "tests/app/AppTest.hpp"

#include <QLocale>
#include <QScopeGuard>
#include <QTimeZone>
#include <QtTest>

using namespace tovrane::app;

class FormatsTest : public QObject {
  Q_OBJECT

 private slots:
  // Seen from 14 March 2026, 09:26:53 UTC.
  void relativeDates_data() {
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("expected");
    const QDateTime now = test::fixedNow();
    const auto row = [](const char* name, const QDateTime& date, const char* expected) {
      QTest::newRow(name) << date << QString::fromUtf8(expected);
    };
    row("same moment", now, "jetzt");
    // Anything under a full second counts as now, and seconds are dropped when counting minutes,
    // so 59 minutes 59 seconds reads as 59 minutes.
    row("under a second", now.addMSecs(-900), "jetzt");
    row("one second", now.addSecs(-1), "vor 1 Sekunde");
    row("seconds", now.addSecs(-45), "vor 45 Sekunden");
    row("one minute", now.addSecs(-60), "vor 1 Minute");
    row("minutes, seconds dropped", now.addSecs(-(59 * 60 + 59)), "vor 59 Minuten");
    row("one hour", now.addSecs(-3600), "vor 1 Stunde");
    row("hours", now.addSecs(-2 * 3600 - 5 * 60), "vor 2 Stunden");
    row("almost a day", now.addSecs(-(23 * 3600 + 59 * 60)), "vor 23 Stunden");
    row("one day", now.addDays(-1), "gestern");
    row("two days", now.addDays(-2), "vorgestern");
    row("days", now.addDays(-3), "vor 3 Tagen");
    row("six days", now.addDays(-6).addSecs(-3600), "vor 6 Tagen");
    // Seven to thirteen days read as last week; fourteen begins counting whole weeks.
    row("one week", now.addDays(-7), "letzte Woche");
    row("a week and six days", now.addDays(-13), "letzte Woche");
    row("weeks", now.addDays(-14), "vor 2 Wochen");
    // 15 February to 14 March is 27 days, one short of a calendar month, so it falls back to 27 /
    // 7 = 3 weeks.
    row("a month short by a day", QDateTime(QDate(2026, 2, 15), QTime(9, 26, 53), Qt::UTC), "vor 3 Wochen");
    row("one month", QDateTime(QDate(2026, 2, 14), QTime(9, 26, 53), Qt::UTC), "letzten Monat");
    row("months", QDateTime(QDate(2025, 10, 14), QTime(8, 0), Qt::UTC), "vor 5 Monaten");
    row("one year", QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53), Qt::UTC), "letztes Jahr");
    // One day short of two years still reads as last year; 14 March 2024 at 09:00, before the
    // reference time of day, already counts two.
    row("a year and eleven months", QDateTime(QDate(2024, 3, 15), QTime(0, 0), Qt::UTC), "letztes Jahr");
    row("years", QDateTime(QDate(2024, 3, 14), QTime(9, 0), Qt::UTC), "vor 2 Jahren");
    // Only the instant counts: a +1 hour offset shifted back two hours still reads as two hours
    // ago.
    row("another time zone, same instant", now.toOffsetFromUtc(3600).addSecs(-2 * 3600), "vor 2 Stunden");
    row("future second", now.addSecs(1), "in 1 Sekunde");
    row("future hours", now.addSecs(3 * 3600), "in 3 Stunden");
    row("tomorrow", now.addDays(1), "morgen");
    row("day after tomorrow", now.addDays(2), "übermorgen");
    row("future days", now.addDays(3), "in 3 Tagen");
    row("next week", now.addDays(8), "nächste Woche");
    row("future weeks", now.addDays(21), "in 3 Wochen");
    row("next month", now.addMonths(1), "nächsten Monat");
    row("future months", now.addMonths(5), "in 5 Monaten");
    row("next year", now.addYears(1), "nächstes Jahr");
    row("future years", now.addYears(3), "in 3 Jahren");
  }
  void relativeDates() {
    QFETCH(QDateTime, date);
    QFETCH(QString, expected);
    QCOMPARE(relativeDate(date, test::fixedNow()), expected);
  }

  // Month ends: a month back from 31 March is 28 February, and no further.
  void relativeDatesAtTheEndOfAMonth() {
    const QDateTime endOfMarch(QDate(2026, 3, 31), QTime(12, 0), Qt::UTC);
    // A month back from 31 March clamps to 28 February, so that date is last month; 1 March is 30
    // days back and reads as 4 weeks.
    QCOMPARE(relativeDate(QDateTime(QDate(2026, 2, 28), QTime(12, 0), Qt::UTC), endOfMarch), "letzten Monat");
    QCOMPARE(relativeDate(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC), endOfMarch), "vor 4 Wochen");
    // A year after 29 February 2024 clamps to 28 February 2025, so that span counts as one full
    // year.
    QCOMPARE(relativeDate(QDateTime(QDate(2024, 2, 29), QTime(12, 0), Qt::UTC),
                          QDateTime(QDate(2025, 2, 28), QTime(12, 0), Qt::UTC)),
             "letztes Jahr");
  }

  // German formats whatever the machine's locale; the fixed formats keep their point.
  void numbersAndDates_data() {
    QTest::addColumn<QLocale>("system");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
  }
  void numbersAndDates() {
    QFETCH(QLocale, system);
    // Captures the current default before it is replaced, so the guard can restore it for the
    // later tests.
    const QLocale before;
    QLocale::setDefault(system);
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    const QDateTime local(QDate(2025, 10, 3), QTime(14, 5), Qt::LocalTime);
    QCOMPARE(abbreviatedDateTime(local), "3. Okt. 2025, 14:05");
    QCOMPARE(abbreviatedDateTime(QDateTime(QDate(2026, 3, 14), QTime(9, 0), Qt::LocalTime)), "14. März 2026, 09:00");
    // The same instant expressed in UTC must still format in local time, giving identical text.
    QCOMPARE(abbreviatedDateTime(local.toUTC()), "3. Okt. 2025, 14:05");
    QCOMPARE(germanDecimals(3.14159, 2), "3,14");
    QCOMPARE(germanDecimals(4.68, 1), "4,7");
    // germanDecimals rounds to the given places and does not group thousands, unlike groupedCount
    // below.
    QCOMPARE(germanDecimals(1234.56, 1), "1234,6");
    QCOMPARE(costEstimate(0), "≈ 0,00 $");
    // 0.004 rounds to two places and shows as 0,00.
    QCOMPARE(costEstimate(0.004), "≈ 0,00 $");
    QCOMPARE(costEstimate(1.5), "≈ 1,50 $");
    QCOMPARE(groupedCount(999), "999");
    QCOMPARE(groupedCount(1306), "1.306");
    QCOMPARE(groupedCount(12345), "12.345");
    QCOMPARE(groupedCount(1234567), "1.234.567");
    QCOMPARE(wholePercent(0.871), "87 %");
  }
};

TOVRANE_APP_TEST(FormatsTest)
#include "FormatsTest.moc"
