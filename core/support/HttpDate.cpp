// Reading an HTTP-date: the three forms of the standard, nothing looser.
#include "core/support/Http.hpp"

#include "core/support/Text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace tovrane::http {

namespace {

// Kept in calendar order, so month() can return a position plus one as the month number.
constexpr std::array<std::string_view, 12> monthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 7> shortDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 7> longDays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                      "Friday", "Saturday", "Sunday"};

template <std::size_t size>
bool isOneOf(std::string_view word, const std::array<std::string_view, size>& words) {
  for (std::string_view each : words)
    if (each == word) return true;
  return false;
}

// A number written with exactly `digits` digits (`atMost` allows fewer, not none).
std::optional<int> number(std::string_view text, std::size_t digits, bool atMost = false) {
  // The size checks come first. With digits 2 and atMost set, "6" gives 6 and "06" gives 6, but ""
  // and "123" give none. from_chars accepts a leading '-', so signs are refused explicitly.
  if (text.empty() || text.size() > digits || (!atMost && text.size() != digits)) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.front() == '-' || text.front() == '+')
    return std::nullopt;
  return value;
}

std::optional<unsigned> month(std::string_view name) {
  for (std::size_t at = 0; at < monthNames.size(); ++at)
    if (monthNames[at] == name) return static_cast<unsigned>(at + 1);
  return std::nullopt;
}

// "hh:mm:ss" as the time of day; a leap second counts as the next one.
std::optional<std::chrono::seconds> timeOfDay(std::string_view text) {
  // Only the fixed layout "hh:mm:ss" is taken, so "8:49:37" has 7 bytes and gives none.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  const auto hours = number(text.substr(0, 2), 2);
  const auto minutes = number(text.substr(3, 2), 2);
  const auto seconds = number(text.substr(6, 2), 2);
  // Allowing 60 seconds lets "23:59:60" give 86400 s, which is the next day's 00:00:00 once added
  // to the date.
  if (!hours || !minutes || !seconds || *hours > 23 || *minutes > 59 || *seconds > 60) return std::nullopt;
  return std::chrono::hours(*hours) + std::chrono::minutes(*minutes) + std::chrono::seconds(*seconds);
}

std::optional<std::chrono::sys_seconds> at(int year, std::optional<unsigned> monthNumber, std::optional<int> day,
                                           std::string_view time) {
  const std::optional<std::chrono::seconds> clock = timeOfDay(time);
  if (!monthNumber || !day || !clock) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(*monthNumber),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  // ok() rejects days that do not exist, such as 31 April, or 29 February in a year that is not a
  // leap year.
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date) + *clock;
}

}  // namespace

std::optional<std::chrono::sys_seconds> parseDate(std::string_view value) {
  // The words between blanks; the C library pads a day below 10 with a second blank.
  std::vector<std::string_view> words;
  // A single blank ends each word. An empty piece between two blanks is skipped, so "Nov  6" gives
  // "Nov" and "6".
  for (std::string_view rest = text::trimWhitespaceAndNewlines(value); !rest.empty();) {
    const std::size_t blank = std::min(rest.find(' '), rest.size());
    if (blank > 0) words.push_back(rest.substr(0, blank));
    // The min keeps the cut inside the string when the last word has no blank after it.
    rest.remove_prefix(std::min(blank + 1, rest.size()));
  }

  // "Sun, 06 Nov 1994 08:49:37 GMT"
  if (words.size() == 6 && words[0].ends_with(',') && isOneOf(words[0].substr(0, words[0].size() - 1), shortDays) &&
      words[5] == "GMT") {
    // An out-of-range month, day or time is left to at(), which returns none for any of them.
    const auto year = number(words[3], 4);
    if (!year) return std::nullopt;
    return at(*year, month(words[2]), number(words[1], 2), words[4]);
  }
  // "Sunday, 06-Nov-94 08:49:37 GMT"
  if (words.size() == 4 && words[0].ends_with(',') && isOneOf(words[0].substr(0, words[0].size() - 1), longDays) &&
      words[3] == "GMT") {
    const std::string_view date = words[1];
    // "06-Nov-94" has exactly 9 bytes, with dashes at positions 2 and 6.
    if (date.size() != 9 || date[2] != '-' || date[6] != '-') return std::nullopt;
    const auto year = number(date.substr(7, 2), 2);
    if (!year) return std::nullopt;
    // A two-digit year below 70 lies in this century: 94 gives 1994, and 05 gives 2005.
    return at(*year < 70 ? 2000 + *year : 1900 + *year, month(date.substr(3, 3)), number(date.substr(0, 2), 2),
              words[2]);
  }
  // "Sun Nov  6 08:49:37 1994"
  if (words.size() == 5 && isOneOf(words[0], shortDays)) {
    const auto year = number(words[4], 4);
    if (!year) return std::nullopt;
    // The C library form writes the day with one or two digits, so atMost takes "6" as well as
    // "16".
    return at(*year, month(words[1]), number(words[2], 2, true), words[3]);
  }
  // Any other number of words, or an unmatched day name or zone, gives none.
  return std::nullopt;
}

}  // namespace tovrane::http
