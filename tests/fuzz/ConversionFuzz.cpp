// Fuzz target for the conversion of one Swift file as the converter runs it:
// the frontend, the merge of extensions, the module's symbols and the Kotlin,
// with the notes of source the parser skipped. Any crash or sanitizer report
// aborts, and so does Kotlin whose placeholders and notes (which the app and
// the repair count) stand for other than the untranslated places the
// conversion's summary counts. A fault found here becomes a case in
// tests/backend or tests/project.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/backend/KotlinBackend.hpp"
#include "core/backend/Placeholders.hpp"
#include "core/backend/SymbolCollector.hpp"
#include "core/frontend/SwiftFrontend.hpp"
#include "core/project/SkippedSourceNote.hpp"
#include "core/support/LargeStack.hpp"
#include "core/support/Text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace tovrane;
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  // The converter reads no other text as Swift.
  if (!text::isValidUtf8(source)) return 0;
  // As in a conversion, on a stack as deep as the input may nest.
  runWithLargeStack([&] {
    IRModule parsed;
    std::vector<SkippedSource> skipped;
    auto written = std::make_shared<WrittenTypes>();
    parsed.files.push_back(SwiftFrontend().parse(source, "Fuzz.swift", skipped, written.get()));
    const auto merged = std::make_shared<const IRModule>(SymbolCollector::mergeExtensions(std::move(parsed), "Fuzz"));
    KotlinEmitter emitter(SymbolCollector::collect(merged, "Fuzz", std::move(written)), "fuzz");
    std::string kotlin = emitter.emitFile(merged->files.front());
    int counted = emitter.unsupportedCount;
    for (const SkippedSource& stretch : skipped) {
      kotlin += skippedNote(stretch);
      counted += skippedPlaces(stretch);
    }
    const int marked = placeholderPlaces(kotlin);
    if (marked == counted) return;
    std::fprintf(stderr, "the summary counts %d untranslated places, the Kotlin marks %d\n%s\n", counted, marked,
                 kotlin.substr(0, 20000).c_str());
    std::abort();
  });
  return 0;
}
