#pragma once
// Source the parser could not place, as a conversion marks and counts it:
// no placeholder stands for it, so the Kotlin of its file ends with a note
// that the app and the repair count like every other.
#include "core/frontend/SwiftFrontend.hpp"

#include <string>

namespace tovrane {

// The untranslated places skipped source counts for: one per started three
// lines, as the coverage estimate reckons three lines per place.
int skippedPlaces(const SkippedSource& skipped);
// The note that marks it, ending in a line feed: the line it starts on and
// the places it counts for, then its first line, quoted.
std::string skippedNote(const SkippedSource& skipped);

}  // namespace tovrane
