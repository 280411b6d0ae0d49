/*
 * Holds the two dump and parse templates that the Json and OrderedJson overloads share, and the
 * Reader that walks a parsed Json. A Reader keeps only a pointer to its value plus a path string;
 * each at() or optional() step returns a new Reader whose path grows, for example "$" to "$.files"
 * to "$.files[2]". Every typed accessor checks the JSON type first and throws ReadError through
 * fail() or typeError(), so the German message always names the path of the value that failed. The
 * parsed document must outlive every Reader taken from it.
 */
#include "core/support/Json.hpp"

namespace tovrane::json {
namespace {

template <typename J>
std::string dump(const J& value, int indent) {
  // An indent of -1 gives the compact form. With ensure_ascii false, non-ASCII text is written as
  // raw UTF-8. The replace handler writes U+FFFD for invalid UTF-8 instead of throwing.
  return value.dump(indent, ' ', false, nlohmann::detail::error_handler_t::replace);
}

template <typename J>
std::optional<J> parse(std::string_view text) {
  // With exceptions off, a parse error gives a discarded value instead of throwing. That discarded
  // value is turned into nullopt.
  J value = J::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

// Gives the German type names used after "gefunden" in typeError messages. Signed and unsigned
// integers both read as "ganze Zahl", and only floats read as "Zahl".
const char* typeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "Objekt";
    case Json::value_t::array: return "Liste";
    case Json::value_t::string: return "Text";
    case Json::value_t::boolean: return "Wahrheitswert";
    case Json::value_t::number_float: return "Zahl";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "ganze Zahl";
    default: return "unbekannter Wert";
  }
}

}  // namespace

std::string dumpCompact(const OrderedJson& value) { return dump(value, -1); }
std::string dumpPretty(const OrderedJson& value) { return dump(value, 2); }
std::string dumpCompact(const Json& value) { return dump(value, -1); }
std::string dumpPretty(const Json& value) { return dump(value, 2); }
// Dumping a one-string document gives the quotes and escapes, with the same UTF-8 replacement as
// the full dumps.
std::string quoted(std::string_view text) { return dump(Json(std::string(text)), -1); }

std::optional<Json> tryParse(std::string_view text) { return parse<Json>(text); }
std::optional<OrderedJson> tryParseOrdered(std::string_view text) { return parse<OrderedJson>(text); }

// The message is the path, a colon, then the text, for example "$.files[2]: Wert fehlt".
ReadError::ReadError(std::string path, std::string message)
    : std::runtime_error(path + ": " + message), path_(std::move(path)) {}

void Reader::fail(const std::string& message) const { throw ReadError(path_, message); }

void Reader::typeError(const char* expected) const {
  // Produces messages such as "$.name: erwartet Text, gefunden Liste".
  fail(std::string("erwartet ") + expected + ", gefunden " + typeName(*value_));
}

bool Reader::has(std::string_view key) const {
  // Unlike at(), a value that is not an object simply has no keys here, so this gives false
  // instead of throwing.
  return value_->is_object() && value_->find(key) != value_->end();
}

Reader Reader::at(std::string_view key) const {
  if (!value_->is_object()) typeError("Objekt");
  auto it = value_->find(key);
  // The path is built before the lookup, so a missing key is reported under its own name, for
  // example "$.files.decls: Wert fehlt".
  const std::string path = path_ + "." + std::string(key);
  if (it == value_->end()) throw ReadError(path, "Wert fehlt");
  return Reader(*it, path);
}

std::optional<Reader> Reader::optional(std::string_view key) const {
  if (!value_->is_object()) typeError("Objekt");
  auto it = value_->find(key);
  // A member whose value is null counts as absent.
  if (it == value_->end() || it->is_null()) return std::nullopt;
  return Reader(*it, path_ + "." + std::string(key));
}

Reader Reader::at(std::size_t index) const {
  if (!value_->is_array()) typeError("Liste");
  const std::string path = path_ + "[" + std::to_string(index) + "]";
  // An index past the end names the element that is missing, for example "$.list[3]" when the size
  // is 3.
  if (index >= value_->size()) throw ReadError(path, "Wert fehlt");
  return Reader((*value_)[index], path);
}

std::size_t Reader::size() const {
  if (!value_->is_array() && !value_->is_object()) typeError("Liste");
  return value_->size();
}

std::string Reader::string() const {
  if (!value_->is_string()) typeError("Text");
  return value_->get<std::string>();
}

bool Reader::boolean() const {
  if (!value_->is_boolean()) typeError("Wahrheitswert");
  return value_->get<bool>();
}

long long Reader::integer() const {
  if (value_->is_number_integer()) {
    // is_number_integer is also true for unsigned values. An unsigned value above the largest long
    // long is refused instead of wrapping to a negative number.
    if (value_->is_number_unsigned() && value_->get<unsigned long long>() > 9223372036854775807ULL)
      fail("Zahl zu groß");
    return value_->get<long long>();
  }
  // typeError is [[noreturn]], so no return is needed after it.
  typeError("ganze Zahl");
}

double Reader::number() const {
  // Integers pass too and are converted to double.
  if (!value_->is_number()) typeError("Zahl");
  return value_->get<double>();
}

const Json& Reader::object() const {
  if (!value_->is_object()) typeError("Objekt");
  return *value_;
}

const Json& Reader::array() const {
  if (!value_->is_array()) typeError("Liste");
  return *value_;
}

}  // namespace tovrane::json
