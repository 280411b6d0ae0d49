#pragma once
// The text of the history file "projekte.json": a pretty-printed JSON array
// of records, newest first. Keys are written in a fixed order and read in
// any; unknown keys are ignored. Optional, and read with a default when
// missing or null: "placeholders" (left out by older versions; absent),
// "warnings" (none), "warningsLeftOut" (written only when warnings were left
// out; 0), "ai" and "compiled" (absent), and a warning's "source" (empty).
// Every other key is required with its type.
// Identifiers are written as upper-case 36-character UUIDs and read in
// either case. Dates are seconds, with fraction, since 2001-01-01 00:00:00
// UTC; kept to the millisecond.
#include "app/state/ProjectRecord.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrane::app {

// What a history file held: the records that could be read, in the file's
// order, and how many entries could not be.
struct ProjectHistory {
  std::vector<ProjectRecord> records;
  std::size_t unreadable = 0;
  // Why the first unreadable entry could not be read (German, naming the
  // entry by its position from 1, and the key).
  std::string firstProblem;
};

// nullopt when a number cannot be written as JSON (not finite).
std::optional<std::string> encodeProjectHistory(const std::vector<ProjectRecord>& records);
// nullopt when the text is no JSON array; a faulty entry hides no other.
std::optional<ProjectHistory> decodeProjectHistory(std::string_view text);

}  // namespace tovrane::app
