/*
 * Holds two constant tables, one of library types with the members a leading dot may name and one
 * of library properties with their Swift types, and answers lookups on them. Member lookups go
 * through a map of maps that is parsed from the blank-separated member strings on the first call
 * and kept for the rest of the run. Qualifier and property lookups scan the arrays directly, and
 * the first matching row answers.
 */
#include "core/backend/LibraryTypes.hpp"

#include <map>
#include <utility>

namespace tovrane {
namespace {

using std::string_view_literals::operator""sv;

// Each member named here is declared by the runtime (or Kotlin) under the
// written text; a type without members qualifies only the static functions
// called with a leading dot («.system(size: 20)» for a Font).
constexpr LibraryType libraryTypeList[] = {
    {"Edge"sv, "Edge"sv, "top bottom leading trailing"sv},
    {"Alignment"sv, "Alignment"sv,
     "center leading trailing top bottom topLeading topTrailing bottomLeading bottomTrailing"sv},
    {"HorizontalAlignment"sv, "HorizontalAlignment"sv, "leading center trailing"sv},
    {"VerticalAlignment"sv, "VerticalAlignment"sv, "top center bottom firstTextBaseline lastTextBaseline"sv},
    {"TextAlignment"sv, "TextAlignment"sv, "leading center trailing"sv},
    {"Axis"sv, "Axis"sv, "horizontal vertical"sv},
    {"ButtonRole"sv, "ButtonRole"sv, "destructive cancel"sv},
    {"ColorScheme"sv, "ColorScheme"sv, "light dark"sv},
    {"Font.Weight"sv, "FontWeight"sv, "ultraLight thin light regular medium semibold bold heavy black"sv},
    {"Font.Design"sv, "FontDesign"sv, "default rounded serif monospaced"sv},
    {"Font"sv, "Font"sv, ""sv},
    {"Color"sv, "Color"sv, ""sv},
    {"FloatingPointRoundingRule"sv, "RoundingRule"sv,
     "up down toNearestOrEven toNearestOrAwayFromZero towardZero awayFromZero"sv},
    {"TimeZone"sv, "TimeZone"sv, "current autoupdatingCurrent gmt"sv},
    {"Date"sv, "Date"sv, "now=java.util.Date() distantFuture distantPast"sv},
    {"DateFormatter.Style"sv, "DateFormatter.Style"sv, "none short medium long full"sv},
    {"NumberFormatter.Style"sv, "NumberFormatter.Style"sv, "none decimal percent currency scientific"sv},
    {"DispatchTime"sv, "DispatchTime"sv, ""sv},
    {"Angle"sv, "Angle"sv, "zero"sv},
    {"CGSize"sv, "CGSize"sv, "zero"sv},
    {"CGPoint"sv, "CGPoint"sv, "zero"sv},
    {"CGRect"sv, "CGRect"sv, "zero"sv},
    {"Double"sv, "Double"sv,
     "zero=0.0 pi=Math.PI infinity=Double.POSITIVE_INFINITY greatestFiniteMagnitude=Double.MAX_VALUE nan=Double.NaN"sv},
    {"CGFloat"sv, "Double"sv,
     "zero=0.0 pi=Math.PI infinity=Double.POSITIVE_INFINITY greatestFiniteMagnitude=Double.MAX_VALUE nan=Double.NaN"sv},
    {"TimeInterval"sv, "Double"sv, "zero=0.0 infinity=Double.POSITIVE_INFINITY"sv},
    {"Float"sv, "Float"sv, "zero=0f pi=Math.PI.toFloat() infinity=Float.POSITIVE_INFINITY"sv},
    {"Int"sv, "Int"sv, "zero=0 max=Int.MAX_VALUE min=Int.MIN_VALUE"sv},
    {"Int64"sv, "Long"sv, "zero=0L max=Long.MAX_VALUE min=Long.MIN_VALUE"sv},
    {"DispatchTimeInterval"sv, "DispatchTimeInterval"sv, ""sv},
    {"Calendar.Component"sv, "SwiftCalendar.Component"sv,
     "era year month day hour minute second weekday weekOfYear nanosecond"sv},
    {"Date.FormatStyle"sv, "DateFormatStyle"sv, "dateTime"sv},
    {"Date.FormatStyle.DateStyle"sv, "FormatStyleLevel"sv, "omitted numeric abbreviated long complete"sv},
    {"Date.FormatStyle.TimeStyle"sv, "FormatStyleLevel"sv, "omitted shortened standard complete"sv},
    {"Date.FormatStyle.Symbol"sv, ""sv,
     "wide=\"wide\" narrow=\"narrow\" abbreviated=\"abbreviated\" twoDigits=\"twoDigits\" defaultDigits=\"defaultDigits\""sv},
    // What the runtime takes and does not tell apart: Kotlin's null.
    {"Calendar.Identifier"sv, ""sv, "gregorian=null"sv},
    {"ToolbarItemPlacement"sv, ""sv,
     "automatic=null primaryAction=null confirmationAction=null cancellationAction=null navigationBarLeading=null "
     "navigationBarTrailing=null topBarLeading=null topBarTrailing=null bottomBar=null"sv},
    {"CharacterSet"sv, ""sv, "whitespaces=null whitespacesAndNewlines=null newlines=null punctuationCharacters=null"sv},
    {"FormatStyle"sv, "NumberFormatStyle"sv, "number percent"sv},
    {"String.Encoding"sv, ""sv, "utf8=null"sv},
    {"Locale"sv, ""sv, "current=java.util.Locale.getDefault()"sv},
    {"TaskPriority"sv, "TaskPriority"sv, "high medium low background userInitiated utility"sv},
    {"UserDefaults"sv, "UserDefaults"sv, "standard"sv},
    {"Edge.Set"sv, "Edge"sv, "top bottom leading trailing horizontal vertical all"sv},
    // Shape styles beside colours, drawn as the colours that stand for them.
    {"Material"sv, ""sv,
     "ultraThin=Color.ultraThinMaterial thin=Color.thinMaterial regular=Color.regularMaterial "
     "thick=Color.thickMaterial ultraThick=Color.ultraThickMaterial bar=Color.bar ultraThinMaterial=Color.ultraThinMaterial "
     "thinMaterial=Color.thinMaterial regularMaterial=Color.regularMaterial thickMaterial=Color.thickMaterial "
     "ultraThickMaterial=Color.ultraThickMaterial"sv},
    {"HierarchicalShapeStyle"sv, ""sv,
     "primary=Color.primary secondary=Color.secondary tertiary=Color.tertiary quaternary=Color.quaternary"sv},
};

// Rows are matched on owner and name together, so one property name such as width can appear under
// several owners, each row with its own type.
constexpr LibraryProperty libraryPropertyList[] = {
    {"DateFormatter"sv, "timeZone"sv, "TimeZone"sv},
    {"DateFormatter"sv, "dateStyle"sv, "DateFormatter.Style"sv},
    {"DateFormatter"sv, "timeStyle"sv, "DateFormatter.Style"sv},
    {"DateFormatter"sv, "dateFormat"sv, "String"sv},
    {"NumberFormatter"sv, "numberStyle"sv, "NumberFormatter.Style"sv},
    {"NumberFormatter"sv, "minimumFractionDigits"sv, "Int"sv},
    {"NumberFormatter"sv, "maximumFractionDigits"sv, "Int"sv},
    {"CGSize"sv, "width"sv, "CGFloat"sv},
    {"CGSize"sv, "height"sv, "CGFloat"sv},
    {"CGPoint"sv, "x"sv, "CGFloat"sv},
    {"CGPoint"sv, "y"sv, "CGFloat"sv},
    {"CGRect"sv, "origin"sv, "CGPoint"sv},
    {"CGRect"sv, "size"sv, "CGSize"sv},
    {"CGRect"sv, "width"sv, "CGFloat"sv},
    {"CGRect"sv, "height"sv, "CGFloat"sv},
    {"Angle"sv, "degrees"sv, "Double"sv},
    {"Angle"sv, "radians"sv, "Double"sv},
    // What @Environment(\.key) reads.
    {"EnvironmentValues"sv, "colorScheme"sv, "ColorScheme"sv},
};

// Swift type name → (member name → Kotlin text).
using MemberTable = std::map<std::string_view, std::map<std::string_view, std::string, std::less<>>, std::less<>>;

// Splits each type's member string on single blanks into entries, each keyed by the text before
// any '='. A bare entry gets qualifier + "." + name, so top under Edge becomes Edge.top, while
// now=java.util.Date() under Date maps now to java.util.Date().
MemberTable buildMembers() {
  MemberTable table;
  for (const LibraryType& type : libraryTypeList) {
    // Operator[] creates the type's map even when its member string is empty, as for Font or
    // Color, so such a type is found but has no members; a Swift name listed twice would merge
    // into one map.
    auto& members = table[type.swiftName];
    std::string_view rest = type.members;
    while (!rest.empty()) {
      const std::size_t blank = rest.find(' ');
      const std::string_view entry = rest.substr(0, blank);
      // With no blank left, the entry is the last one and rest becomes empty, which ends the loop;
      // otherwise rest starts just past the blank.
      rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
      // Two blanks in a row, or a leading or trailing blank, leave an empty entry, which is
      // skipped rather than stored under an empty name.
      if (entry.empty()) continue;
      const std::size_t equals = entry.find('=');
      // emplace leaves an existing entry alone, so when a member name repeats within one type, the
      // first text given wins.
      if (equals == std::string_view::npos) {
        members.emplace(entry, std::string(type.qualifier).append(".").append(entry));
      } else {
        // Only the first '=' splits the entry, so the Kotlin text may itself hold '='; that text
        // is copied into a std::string owned by the map.
        members.emplace(entry.substr(0, equals), std::string(entry.substr(equals + 1)));
      }
    }
  }
  return table;
}

const MemberTable& memberTable() {
  // A function-local static is built once, on the first call, and C++ makes concurrent first calls
  // wait for that one initialization; later calls reuse the same map.
  static const MemberTable table = buildMembers();
  return table;
}

}  // namespace

// Both spans view the static arrays themselves, so they stay valid for the whole run.
std::span<const LibraryType> libraryTypes() { return libraryTypeList; }
std::span<const LibraryProperty> libraryProperties() { return libraryPropertyList; }

// Two map lookups, first the Swift type and then the member, each using the transparent comparator
// on the string_view without building a key; the text found is returned as a new string.
std::optional<std::string> libraryMember(std::string_view swiftName, std::string_view member) {
  const auto type = memberTable().find(swiftName);
  if (type == memberTable().end()) return std::nullopt;
  const auto found = type->second.find(member);
  if (found == type->second.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string_view> libraryQualifier(std::string_view swiftName) {
  for (const LibraryType& type : libraryTypeList) {
    // An empty qualifier also gives none, as for the types whose members are all spelled out with
    // '=', since such a type has nothing to qualify static calls with.
    if (type.swiftName == swiftName) return type.qualifier.empty() ? std::nullopt : std::optional(type.qualifier);
  }
  return std::nullopt;
}

std::optional<std::string_view> libraryPropertyType(std::string_view owner, std::string_view name) {
  for (const LibraryProperty& property : libraryPropertyList) {
    // The first row with both owner and name equal decides.
    if (property.owner == owner && property.name == name) return property.type;
  }
  return std::nullopt;
}

}  // namespace tovrane
