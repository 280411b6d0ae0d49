#pragma once
// What the backend tests need around the IR builders: a module as the
// symbol collector sees it, and the emitter's output and warnings as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/backend/KotlinBackend.hpp"
#include "core/support/Text.hpp"
#include "tests/backend/IdiomHarness.hpp"
#include "tests/support/IRBuilders.hpp"

namespace tovrane::testsupport {

// A module that knows the given declarations, as the collector would build it.
inline ModuleSymbols symbolsFor(const std::vector<IRTypeDecl>& decls) {
  IRFile file{.path = "Module.swift", .decls = {}};
  for (const IRTypeDecl& decl : decls) file.decls.push_back(declOf(decl));
  return SymbolCollector::collect(IRModule{.files = {file}});
}

inline std::string written(const Writer& writer) { return writer.joined(); }

// The Kotlin of Swift source converted as the converter converts it (files
// separated by lines "// file: Name.swift"), every file's text in a row.
inline std::string kotlinOf(const char* swift) {
  return convertIdiom(Idiom{.name = "sample", .swift = swift, .kotlin = {}}).joined();
}

// Whether every fragment stands in the text; names those that do not.
inline ::testing::AssertionResult holdsAll(const std::string& text, const std::vector<std::string>& fragments) {
  std::string missing;
  for (const std::string& fragment : fragments) {
    if (text.find(fragment) == std::string::npos) missing += "\n  missing: " + fragment;
  }
  if (missing.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << missing << "\n in:\n" << text;
}

inline std::vector<std::string> messages(const KotlinEmitter& emitter) {
  std::vector<std::string> texts;
  for (const ConversionWarning& warning : emitter.warnings) texts.push_back(warning.message);
  return texts;
}

}  // namespace tovrane::testsupport
