#pragma once
// Swift idioms of real apps, each converted as the converter does it (parse,
// merge extensions, collect symbols, emit) and then judged twice: by what the
// Kotlin holds and counts, and by the Kotlin compiler, with a probe per idiom
// that uses what the Swift declared and, where it can run on the JVM, checks
// that it means what the Swift means.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tovrane::testsupport {

struct Idiom {
  // An identifier: the idiom's Kotlin lives in the package "idioms.<name>".
  const char* name;
  // One Swift file, or several: a line "// file: Name.swift" starts another.
  const char* swift;
  // Fragments the Kotlin must hold, each as written.
  std::vector<const char*> kotlin;
  // Kotlin declarations put beside the idiom's files, in its package. A
  // `fun probe()` among them is run on the JVM and throws where the meaning
  // is wrong (`check(…)`); composable uses only compile.
  const char* probe = "";
  // The untranslated places the idiom's Kotlin marks, and the conversion
  // counts: zero but for an idiom whose sound translation is a placeholder.
  int places = 0;
};

struct ConvertedIdiom {
  // Kotlin file name → text, in the order of the Swift files.
  std::vector<std::pair<std::string, std::string>> files;
  int counted = 0;                    // the emitter's count of untranslated places
  std::vector<std::string> warnings;  // their messages
  std::string joined() const;         // every file's text, one after the other
};

ConvertedIdiom convertIdiom(const Idiom& idiom);

// Writes every idiom's Kotlin and probe below folder, in its own package,
// beside a main (class "idioms.IdiomMainKt") that runs every probe and names
// each that fails.
void writeIdiomSources(const std::vector<Idiom>& idioms, const std::filesystem::path& folder);

// Compiles the sources written below folder with the compile check `check`
// (kotlin-check.sh) and, with `runProbes`, runs their main on the JVM;
// fails with the check's output.
testing::AssertionResult kotlinChecks(const char* check, const std::filesystem::path& folder, bool runProbes);

}  // namespace tovrane::testsupport
