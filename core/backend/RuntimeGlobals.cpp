/*
 * Finds the top-level names and the static receivers that the embedded Kotlin runtime sources
 * declare, by matching their text line by line rather than parsing it. runtimeSources gathers
 * whichever of the two resource files exist. runtimeGlobals and runtimeStaticReceivers each scan
 * once into a function-local static, so later changes to the resource store never reach them.
 */
#include "core/backend/RuntimeGlobals.hpp"

#include <cctype>
#include <optional>

#include "core/support/Regex.hpp"
#include "core/support/Resources.hpp"

namespace tovrane {

std::set<std::string> runtimeGlobalsIn(const std::vector<std::string_view>& sources) {
  // Anchored at each line start by multiLine; the "\s+" after the annotation may cross a line end.
  // For "fun Type.name" the captured identifier is Type. A name declared in several sources
  // appears once in the set.
  static const Regex declaration(
      R"(^(?:@Composable\s+)?(?:inline\s+)?(?:fun|class|object|val|var|typealias|enum class|data class|interface)\s+(?:<[^>]+>\s+)?([A-Za-z_][A-Za-z0-9_]*))",
      RegexOptions{.multiLine = true});
  std::set<std::string> names;
  for (std::string_view source : sources) {
    for (const RegexMatch& match : declaration.allMatches(source)) names.emplace(match.group(1));
  }
  return names;
}

namespace {

std::vector<std::string_view> runtimeSources() {
  std::vector<std::string_view> sources;
  for (std::string_view name : {"SwiftStdlib.kt", "SwiftUI.kt"}) {
    // Resources are stored by their path below core/resources/, so the
    // runtime sources are found under "runtime/".
    if (std::optional<std::string_view> bytes = resources::find("runtime/" + std::string(name))) {
      sources.push_back(*bytes);
    }
  }
  return sources;
}

}  // namespace

std::set<std::string> readRuntimeGlobals() { return runtimeGlobalsIn(runtimeSources()); }

std::map<std::string, std::string, std::less<>> runtimeStaticReceiversIn(const std::vector<std::string_view>& sources) {
  static const Regex type(R"(^(?:(?:data|enum|sealed|open|abstract) )?(class|object|interface) ([A-Za-z_][A-Za-z0-9_]*))");
  std::map<std::string, std::string, std::less<>> receivers;
  for (std::string_view source : sources) {
    std::string current;
    while (!source.empty()) {
      const std::size_t end = source.find('\n');
      const std::string_view line = source.substr(0, end);
      source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
      // A declaration starts with a letter at the line's start; its head may
      // go on over several lines.
      if (!line.empty() && std::isalpha(static_cast<unsigned char>(line.front()))) {
        // Any unindented line ends the type whose body is being read, even one that declares no
        // type, such as a top-level fun; a companion line after it then attaches to nothing.
        current.clear();
        if (const std::optional<RegexMatch> match = type.search(line)) {
          current = std::string(match->group(2));
          if (match->group(1) == "object") receivers.insert_or_assign(current, current);
        }
      } else if (!current.empty() && line.starts_with("    companion object")) {
        receivers.insert_or_assign(current, current + ".Companion");
      }
    }
  }
  return receivers;
}

const std::map<std::string, std::string, std::less<>>& runtimeStaticReceivers() {
  static const std::map<std::string, std::string, std::less<>> receivers = runtimeStaticReceiversIn(runtimeSources());
  return receivers;
}

const std::set<std::string>& runtimeGlobals() {
  static const std::set<std::string> names = readRuntimeGlobals();
  return names;
}

}  // namespace tovrane
