#pragma once
// The app's formats of dates and numbers, in one place and German whatever
// the machine's locale: relative dates, the abbreviated date with time,
// decimals with a decimal comma, costs, counts with German digit grouping,
// and counted words.
#include <QDateTime>
#include <QString>

namespace tovrane::app {

// How far date lies from now, by the largest calendar unit that is not zero,
// with the named form where German has one: "jetzt", "gestern", "vorgestern",
// "morgen", "übermorgen", "letzte Woche", "nächsten Monat", "letztes Jahr", …;
// otherwise "vor N" or "in N" and the full unit name ("vor 2 Stunden",
// "in 1 Woche"). The calendar is that of now's time zone.
QString relativeDate(const QDateTime& date, const QDateTime& now);

// The date abbreviated and the time short, in local time: "3. Okt. 2025, 14:05".
QString abbreviatedDateTime(const QDateTime& date);

// value with the given number of decimals and the decimal comma German
// readers expect, without digit grouping, whatever the machine's locale
// ("4,7" GB); the repair report writes its cost alike.
QString germanDecimals(double value, int decimals);
// An estimated cost in US dollars, to the cent: "≈ 0,04 $".
QString costEstimate(double usd);

// count with German digit grouping ("12.345").
QString groupedCount(qint64 count);

// The word count takes, the singular for exactly one, and the count with
// it ("1 Stelle", "0 Stellen"): the core's rule, shared with its reports.
QString countedWord(qint64 count, const char* one, const char* many);
QString counted(qint64 count, const char* one, const char* many);

// fraction × 100 truncated toward zero, then " %" ("87 %"; 0.999 gives
// "99 %"); "– %" when no whole number holds it (only a hand-edited history
// has such a value).
QString wholePercent(double fraction);

}  // namespace tovrane::app
