#pragma once
// Whether anything declared in Swift disappeared from the Kotlin made of it:
// every type, member and enumeration case read from the Swift parser's tree
// (not from the IR, which only holds what the frontend kept) must be
// declared in the Kotlin under a Kotlin name it may have, or be named in a
// counted place: a note of what is not translated, with the Swift or Kotlin
// it quotes below it, or a placeholder with its source. Previews are left
// out on purpose, and type aliases are written as what they name.
#include <string>
#include <vector>

namespace tovrane::testsupport {

// One message per Swift declaration name the Kotlin lacks, saying how often
// each was declared and found; empty when nothing was lost.
std::vector<std::string> lostDeclarations(const std::vector<std::string>& swiftSources, const std::string& kotlin);

}  // namespace tovrane::testsupport
