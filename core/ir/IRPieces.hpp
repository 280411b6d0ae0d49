#pragma once
// The pieces of Swift the frontend could not translate that a stretch of IR
// holds: the sum of the pieces of every unsupported node in it, one for a
// node that names none. Where the frontend drops a construct, or the backend
// writes one placeholder for it or leaves it out, the construct, the
// placeholder or a note in its place counts them, so that no untranslated
// piece goes uncounted wherever it sits.
#include <cstdint>
#include <span>
#include <vector>

#include "core/ir/IR.hpp"

namespace tovrane {

// Each sum stops at the largest std::uint32_t; a conversion's never comes
// near, as it counts at most one piece per byte of source.
std::uint32_t untranslatedPieces(const IRExpr& value);
std::uint32_t untranslatedPieces(std::span<const IRArg> args);
std::uint32_t untranslatedPieces(const std::vector<IRStmt>& stmts);
std::uint32_t untranslatedPieces(const IRProperty& property);
std::uint32_t untranslatedPieces(const IRFunction& function);
std::uint32_t untranslatedPieces(const IRTypeDecl& decl);
std::uint32_t untranslatedPieces(const IRSwitchCase& switchCase);

}  // namespace tovrane
