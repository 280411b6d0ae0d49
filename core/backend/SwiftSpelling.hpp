#pragma once
// An expression of the IR spelled as Swift again, for a placeholder that
// stands for a whole call or chain: the repair reads what the place held,
// not only the piece that could not be translated. The IR keeps names,
// labels and literals as written, so the spelling reads as the source did,
// but for layout, comments and the bodies of closures («{ … }»).
#include <cstddef>
#include <span>
#include <string>

#include "core/backend/Placeholders.hpp"
#include "core/ir/IR.hpp"

namespace tovrane {

// As much of a spelling as a placeholder can show: its characters may take
// up to four bytes each.
inline constexpr std::size_t spelledLength = 4 * placeholderSourceLength;

// The Swift of value, cut after about `most` bytes (with "…" behind): a
// placeholder shows only its beginning, and the spelling of a long chain
// never costs more than that.
std::string swiftSpelling(const IRExpr& value, std::size_t most);
// The same for a call of callee with these arguments and trailing closures.
std::string swiftCallSpelling(const IRExpr& callee, std::span<const IRArg> args, std::span<const IRArg> trailing,
                              std::size_t most);

}  // namespace tovrane
