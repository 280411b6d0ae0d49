// Interpolations that write more than their value. A text formats
// «\(total, specifier: "%.2f")» with the printf format in the device's
// locale, «\(x, format: .currency(code: "EUR"))» with the number style and
// «\(date, style: .date)» with the date style, and so does a text made of a
// value and its format («Text(total, format: .currency(code: "EUR"))»), and
// so does a value's «formatted(…)»; the runtime does each as Swift does.
// The forms it cannot honour (other format styles, a date's relative
// styles, a date style's fields, `privacy:`, an interpolation of the app's
// own) are counted places.
#include "core/backend/KotlinBackend.hpp"
#include "core/support/Text.hpp"

namespace tovrane {
namespace {

constexpr std::string_view unsupportedInterpolation = "Nicht unterst\xC3\xBCtzte Interpolation";
constexpr std::string_view unsupportedTextFormat = "Nicht unterst\xC3\xBCtztes Format eines Texts";
constexpr std::string_view unsupportedFormatted = "Nicht unterst\xC3\xBCtztes Format";

// `.name` written without a base.
bool isImplicit(const IRExpr& value, std::string_view name) {
  const auto* member = value.as<IRExpr::member>();
  return member && !member->base && member->name == name;
}

// The call of `.name(…)` written without a base, with its arguments.
const IRExpr::call* implicitCall(const IRExpr& value, std::string_view name) {
  const auto* call = value.as<IRExpr::call>();
  return call && call->trailing.empty() && isImplicit(*call->callee, name) ? call : nullptr;
}

// «.dateTime.day()», «.number.grouping(.never)»: a chain that starts at a
// leading dot.
bool writtenFromLeadingDot(const IRExpr& value) {
  const IRExpr* link = &value;
  while (true) {
    if (const auto* call = link->as<IRExpr::call>()) {
      link = &*call->callee;
    } else if (const auto* member = link->as<IRExpr::member>()) {
      if (!member->base) return true;
      link = &**member->base;
    } else {
      return false;
    }
  }
}

}  // namespace

bool builtFromDateTime(const IRExpr& value) {
  const IRExpr* link = &value;
  while (true) {
    if (const auto* call = link->as<IRExpr::call>()) {
      link = &*call->callee;
    } else if (const auto* member = link->as<IRExpr::member>()) {
      if (!member->base) return member->name == "dateTime";
      if (member->name == "dateTime") {
        const auto* owner = (*member->base)->as<IRExpr::member>();
        const auto* date = owner && owner->base ? (*owner->base)->as<IRExpr::ident>() : nullptr;
        return date && date->name == "Date" && owner->name == "FormatStyle";
      }
      link = &**member->base;
    } else {
      return false;
    }
  }
}

std::optional<std::string> KotlinEmitter::numberStyle(const IRExpr& style) {
  if (isImplicit(style, "number")) return "NumberFormatStyle.number";
  if (isImplicit(style, "percent")) return "NumberFormatStyle.percent";
  if (const IRExpr::call* currency = implicitCall(style, "currency")) {
    if (currency->args.size() != 1 || currency->args.front().label != "code") return std::nullopt;
    return "NumberFormatStyle.currency(" + expr(currency->args.front().value) + ")";
  }
  // «base.precision(.fractionLength(2))», also with a range of lengths.
  const auto* call = style.as<IRExpr::call>();
  const auto* callee = call ? call->callee->as<IRExpr::member>() : nullptr;
  if (!callee || !callee->base || callee->name != "precision" || call->args.size() != 1 || call->args.front().label ||
      !call->trailing.empty()) {
    return std::nullopt;
  }
  const IRExpr::call* length = implicitCall(call->args.front().value, "fractionLength");
  if (!length || length->args.size() != 1 || length->args.front().label) return std::nullopt;
  std::optional<std::string> base = numberStyle(**callee->base);
  if (!base) return std::nullopt;
  const IRExpr& digits = length->args.front().value;
  if (const auto* range = digits.as<IRExpr::range>()) {
    if (!range->lower || !range->upper || range->op != "...") return std::nullopt;
    return *base + ".precision(" + expr(**range->lower) + ".." + expr(**range->upper) + ")";
  }
  return *base + ".precision(" + expr(digits) + ")";
}

std::optional<std::string> KotlinEmitter::formattedText(const IRExpr& value, const IRArg& format) {
  const std::string label = format.label.value_or("");
  if (label == "specifier") return "swiftSpecified(" + expr(value, Hint{}) + ", " + expr(format.value) + ")";
  if (label == "format") {
    if (std::optional<std::string> style = numberStyle(format.value)) return *style + ".format(" + expr(value, Hint{}) + ")";
  }
  if (label == "style" && (isImplicit(format.value, "date") || isImplicit(format.value, "time"))) {
    return "swiftDateText(" + expr(value, Hint{}) + ", " + (isImplicit(format.value, "time") ? "true" : "false") + ")";
  }
  return std::nullopt;
}

std::string KotlinEmitter::interpolated(const IRExpr& value) {
  const WrittenTypes::Interpolation* written = symbols.written ? symbols.written->interpolation(value) : nullptr;
  if (!written) return expr(value, Hint{});
  if (!written->label && written->more.size() == 1) {
    if (std::optional<std::string> text = formattedText(value, written->more.front())) return *text;
  }
  // What the interpolation writes, by its labels: «\(…, privacy: …)».
  std::vector<std::string> shown{written->label ? *written->label + ": \xE2\x80\xA6" : "\xE2\x80\xA6"};
  for (const IRArg& argument : written->more) {
    shown.push_back(argument.label ? *argument.label + ": \xE2\x80\xA6" : "\xE2\x80\xA6");
  }
  return todo("\\(" + text::join(shown, ", ") + ")", unsupportedInterpolation);
}

std::string KotlinEmitter::textOfFormat(const IRExpr& value, const IRArg& format) {
  if (std::optional<std::string> text = formattedText(value, format)) return *text;
  return todo("Text(\xE2\x80\xA6, " + format.label.value_or("_") + ": " + describe(format.value) + ")", unsupportedTextFormat);
}

std::optional<std::string> KotlinEmitter::formattedCall(const IRExpr& value, const std::vector<IRArg>& args) {
  if (args.size() != 1 || args.front().label) return std::nullopt;
  // A style held in a value is the runtime's to format with where it is one
  // of the runtime's styles: a date style's fields were counted where they
  // were added (see builtFromDateTime).
  if (!writtenFromLeadingDot(args.front().value)) {
    if (isTyped(args.front().value, "FormatStyle") || isTyped(args.front().value, "Date.FormatStyle")) return std::nullopt;
    return todo(".formatted(" + describe(args.front().value) + ")", unsupportedFormatted);
  }
  if (std::optional<std::string> style = numberStyle(args.front().value)) {
    return *style + ".format(" + expr(value, Hint{}) + ")";
  }
  // A date's `.dateTime` fields, grouping, a list or a byte count: each
  // shows its value in a way of its own that no runtime style has.
  return todo(".formatted(" + describe(args.front().value) + ")", unsupportedFormatted);
}

}  // namespace tovrane
