#pragma once
// The variables of one statement's typing and what binds them. Swift types
// a statement as a whole: a literal takes the type its context gives it
// («200 / 255» where a Double is expected divides Doubles), a generic
// parameter the type its arguments or its result give it. Each such
// unknown is a variable here; unify and convert bind variables as the
// statement is walked, and what stays unbound at its end takes its
// literal's default (Int, Double, String, Bool) or stays unknown.
//
// Bindings are recorded on a trail, so that trying an overload can be
// undone (mark, rollback).
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/typing/TypeDecls.hpp"
#include "core/typing/Types.hpp"

namespace tovrane::typing {

// What kind of literal a variable stands for, which decides the types it
// may take and its default.
enum class LiteralKind : std::uint8_t { none, integer, floating, string, boolean };

class Solver {
 public:
  explicit Solver(TypeDecls& decls);

  TypeId fresh(LiteralKind literal = LiteralKind::none);
  // The type with its bound variables followed at the top.
  TypeId shallow(TypeId type) const;
  // The type with every bound variable replaced, deeply.
  TypeId resolved(TypeId type);
  // The same, with unbound literal variables taking their default and every
  // other unbound variable unknown: a statement's final types.
  TypeId finished(TypeId type);
  // Binds unbound literal variables to their defaults.
  void applyDefaults();
  // The type, or its literal's default where it is an unbound literal
  // variable: a literal whose member is named has its default type.
  TypeId defaulted(TypeId type);

  // The two types are one: variables on either side are bound.
  bool unify(TypeId a, TypeId b);
  // A value of type `from` may stand where `to` is expected: equal, or
  // made optional, a subclass, a conforming type, an element of a
  // collection that converts.
  bool convert(TypeId from, TypeId to);

  bool isUnbound(TypeId type) const;

  std::size_t mark() const { return trail_.size(); }
  void rollback(std::size_t mark);
  // Forgets the variables of the statement just finished.
  void reset();

 private:
  struct Variable {
    std::optional<TypeId> binding;
    LiteralKind literal = LiteralKind::none;
  };
  Variable* variable(TypeId type);
  const Variable* variable(TypeId type) const;
  bool bind(TypeId var, TypeId type);
  // Whether a literal of that kind may be a value of the type.
  bool accepts(LiteralKind literal, TypeId type);
  bool occurs(TypeId var, TypeId type) const;
  // The type with its bound variables followed, an associated type settled
  // where its base has become known.
  TypeId known(TypeId type);
  // An associated type named through a variable still unbound: like an
  // unknown type it agrees with every type and binds none.
  bool undecided(TypeId type) const;
  TypeId defaultOf(LiteralKind literal);

  TypeDecls& decls_;
  TypeArena& arena_;
  std::unordered_map<std::uint32_t, Variable> variables_;
  // Variables bound, and the literal kind each had before, in binding order.
  // bound: the variable was bound (else only its literal kind changed).
  struct Change {
    std::uint32_t variable;
    LiteralKind literal;
    bool bound;
  };
  std::vector<Change> trail_;
  std::optional<TypeId> defaults_[5];
};

}  // namespace tovrane::typing
