/*
 * Turns an IR expression back into Swift text of bounded length. Speller appends into a string the
 * caller owns and, once that string reaches the limit, marks itself cut and stops descending,
 * though brackets it has already opened are still closed. cut then trims the text at a character
 * start and adds an ellipsis. The two public functions differ only in whether they start from a
 * whole expression or from a call's parts.
 */
#include "core/backend/SwiftSpelling.hpp"

#include <algorithm>

namespace tovrane {
namespace {

// Appends the spelling to out and stops descending once out holds `most`
// bytes: what follows would be cut anyway.
class Speller {
 public:
  // out is held by reference and must outlive the Speller; most is checked against out's whole
  // size in bytes.
  Speller(std::string& out, std::size_t most) : out_(out), most_(most) {}

  void expr(const IRExpr& value) {
    if (stopped()) return;
    if (const auto* e = value.as<IRExpr::ident>()) {
      out_ += e->name;
    } else if (const auto* e = value.as<IRExpr::intLit>()) {
      out_ += e->text;
    } else if (const auto* e = value.as<IRExpr::floatLit>()) {
      out_ += e->text;
    } else if (const auto* e = value.as<IRExpr::stringLit>()) {
      stringLit(*e);
    } else if (const auto* e = value.as<IRExpr::boolLit>()) {
      out_ += e->value ? "true" : "false";
    } else if (value.is<IRExpr::nilLit>()) {
      out_ += "nil";
    } else if (value.is<IRExpr::selfRef>()) {
      out_ += "self";
    } else if (const auto* e = value.as<IRExpr::member>()) {
      // With no base this gives Swift's implicit member form, ".name".
      if (e->base) expr(**e->base);
      if (stopped()) return;
      out_ += ".";
      out_ += e->name;
    } else if (const auto* e = value.as<IRExpr::call>()) {
      call(*e->callee, e->args, e->trailing);
    } else if (const auto* e = value.as<IRExpr::subscriptExpr>()) {
      expr(*e->base);
      args("[", e->args, "]");
    } else if (const auto* e = value.as<IRExpr::binary>()) {
      expr(*e->lhs);
      out_ += " " + e->op + " ";
      expr(*e->rhs);
    } else if (const auto* e = value.as<IRExpr::prefix>()) {
      out_ += e->op;
      expr(*e->operand);
    } else if (const auto* e = value.as<IRExpr::postfix>()) {
      expr(*e->operand);
      out_ += e->op;
    } else if (const auto* e = value.as<IRExpr::ternary>()) {
      expr(*e->cond);
      out_ += " ? ";
      expr(*e->thenValue);
      out_ += " : ";
      expr(*e->elseValue);
    } else if (value.is<IRExpr::closure>()) {
      // Closure bodies are never spelled, only braces around an ellipsis.
      out_ += "{ \xE2\x80\xA6 }";
    } else if (const auto* e = value.as<IRExpr::arrayLit>()) {
      out_ += "[";
      for (std::size_t i = 0; i < e->elements.size(); ++i) {
        if (i > 0) out_ += ", ";
        expr(e->elements[i]);
      }
      out_ += "]";
    } else if (const auto* e = value.as<IRExpr::dictLit>()) {
      out_ += "[";
      for (std::size_t i = 0; i < e->entries.size(); ++i) {
        if (i > 0) out_ += ", ";
        expr(e->entries[i].key);
        out_ += ": ";
        expr(e->entries[i].value);
      }
      // An empty dictionary literal comes out as "[:]", a filled one as "[a: 1, b: 2]".
      out_ += e->entries.empty() ? ":]" : "]";
    } else if (const auto* e = value.as<IRExpr::tuple>()) {
      args("(", e->elements, ")");
    } else if (const auto* e = value.as<IRExpr::cast>()) {
      expr(*e->value);
      out_ += " " + e->keyword + " ";
      type(*e->type);
    } else if (const auto* e = value.as<IRExpr::tryExpr>()) {
      out_ += e->keyword + " ";
      expr(*e->value);
    } else if (const auto* e = value.as<IRExpr::awaitExpr>()) {
      out_ += "await ";
      expr(*e->value);
    } else if (const auto* e = value.as<IRExpr::range>()) {
      if (e->lower) expr(**e->lower);
      out_ += e->op;
      if (e->upper) expr(**e->upper);
    } else if (value.is<IRExpr::ifExpr>()) {
      // If expressions are not spelled out; only the ellipsis stands for them.
      out_ += "\xE2\x80\xA6";
    } else if (const auto* e = value.as<IRExpr::unsupported>()) {
      out_ += e->source;
    }
  }

  void call(const IRExpr& callee, std::span<const IRArg> list, std::span<const IRArg> trailing) {
    expr(callee);
    if (stopped()) return;
    // Parentheses are dropped only when there are trailing closures and no other arguments: "f()"
    // with nothing, "f { … }" with only a trailing closure, "f(x) { … }" with both.
    if (!list.empty() || trailing.empty()) args("(", list, ")");
    for (const IRArg& closure : trailing) {
      out_ += " ";
      if (closure.label) out_ += *closure.label + ": ";
      expr(closure.value);
    }
  }

  // Whether something was left out for the length.
  bool cut() const { return cut_; }

 private:
  // Sticky: once out reaches most, every later check returns true, even though closing brackets
  // may still grow out beyond most.
  bool stopped() {
    cut_ = cut_ || out_.size() >= most_;
    return cut_;
  }

  void args(const char* open, std::span<const IRArg> list, const char* close) {
    out_ += open;
    // The check runs before each argument, so a long list stops at the first argument after the
    // limit is reached; the closing bracket is written regardless.
    for (std::size_t i = 0; i < list.size() && !stopped(); ++i) {
      if (i > 0) out_ += ", ";
      if (list[i].label) out_ += *list[i].label + ": ";
      expr(list[i].value);
    }
    out_ += close;
  }

  void stringLit(const IRExpr::stringLit& literal) {
    out_ += "\"";
    for (const IRStringPart& part : literal.parts) {
      if (const auto* text = part.as<IRStringPart::text>()) {
        // Text parts are appended as stored, without escaping; each interpolation is wrapped in
        // "\(" and ")".
        out_ += text->value;
      } else if (const auto* interp = part.as<IRStringPart::interp>()) {
        out_ += "\\(";
        expr(*interp->value);
        out_ += ")";
      }
    }
    out_ += "\"";
  }

  void type(const IRType& written) {
    if (stopped()) return;
    if (const auto* t = written.as<IRType::named>()) {
      out_ += t->name;
      types("<", t->args, ">");
    } else if (const auto* t = written.as<IRType::optional>()) {
      type(*t->wrapped);
      out_ += "?";
    } else if (const auto* t = written.as<IRType::array>()) {
      out_ += "[";
      type(*t->element);
      out_ += "]";
    } else if (const auto* t = written.as<IRType::dictionary>()) {
      out_ += "[";
      type(*t->key);
      out_ += ": ";
      type(*t->value);
      out_ += "]";
    } else if (const auto* t = written.as<IRType::tuple>()) {
      types("(", t->elements, ")");
    } else if (const auto* t = written.as<IRType::function>()) {
      out_ += "(";
      for (std::size_t i = 0; i < t->params.size(); ++i) {
        if (i > 0) out_ += ", ";
        type(t->params[i]);
      }
      out_ += ") -> ";
      type(*t->result);
    } else {
      out_ += "_";
    }
  }

  void types(const char* open, const std::vector<IRType>& list, const char* close) {
    // An empty generic argument list is omitted, but an empty tuple type still spells as "()".
    if (list.empty() && std::string_view(open) == "<") return;
    out_ += open;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) out_ += ", ";
      type(list[i]);
    }
    out_ += close;
  }

  std::string& out_;
  std::size_t most_;
  bool cut_ = false;
};

// Returns out unchanged when nothing was skipped and it fits; otherwise keeps at most most bytes
// and appends the three-byte ellipsis, so the result can exceed most by three bytes.
std::string cut(std::string out, const Speller& speller, std::size_t most) {
  if (!speller.cut() && out.size() <= most) return out;
  // At a character's start, never inside one.
  std::size_t end = std::min(most, out.size());
  while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;
  out.resize(end);
  return out + "\xE2\x80\xA6";
}

}  // namespace

std::string swiftSpelling(const IRExpr& value, std::size_t most) {
  std::string out;
  Speller speller(out, most);
  speller.expr(value);
  return cut(std::move(out), speller, most);
}

std::string swiftCallSpelling(const IRExpr& callee, std::span<const IRArg> args, std::span<const IRArg> trailing,
                              std::size_t most) {
  std::string out;
  Speller speller(out, most);
  speller.call(callee, args, trailing);
  return cut(std::move(out), speller, most);
}

}  // namespace tovrane
