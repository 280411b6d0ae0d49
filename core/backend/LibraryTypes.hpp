#pragma once
// The library types (SwiftUI, Foundation, the standard library) whose values
// Swift code names by a leading dot once their type is known («.top» for an
// Edge, «.current» for a TimeZone, «.zero» for a CGSize), with the Kotlin
// text of each such member, and the types of the library properties that
// assignments name («formatter.timeZone»). Tables written once as data; the
// lookups are built on first use (thread-safe).
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tovrane {

// One library type: its Swift spelling, the Kotlin name that qualifies its
// members, and the members a leading dot may name there, blank-separated;
// "name=text" where the Kotlin text is not qualifier + "." + name.
struct LibraryType {
  std::string_view swiftName;
  std::string_view qualifier;
  std::string_view members;
};

// One stored property of a library type and the Swift type it holds.
struct LibraryProperty {
  std::string_view owner;
  std::string_view name;
  std::string_view type;
};

std::span<const LibraryType> libraryTypes();
std::span<const LibraryProperty> libraryProperties();

// The Kotlin text of the member `member` of the library type spelled
// `swiftName`; none when the type or the member is not in the table.
std::optional<std::string> libraryMember(std::string_view swiftName, std::string_view member);
// The Kotlin name that qualifies the members of the library type spelled
// `swiftName` (its static functions, called with a leading dot); none for a
// type not in the table.
std::optional<std::string_view> libraryQualifier(std::string_view swiftName);
// The Swift type of the property `name` of the library type `owner`.
std::optional<std::string_view> libraryPropertyType(std::string_view owner, std::string_view name);

}  // namespace tovrane
