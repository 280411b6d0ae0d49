#include "core/backend/WarningList.hpp"

#include <limits>
#include <utility>

#include "core/support/Text.hpp"

namespace tovrane {
namespace {

// The closing warning of a file whose budget is spent.
std::string unlistedMessage(long long unlisted) {
  return text::counted(unlisted, "weiterer Hinweis", "weitere Hinweise") +
         " zu dieser Datei nicht aufgef\xC3\xBChrt (zu viele) \xE2\x80\x93 die nicht \xC3\xBC" "bersetzten Stellen "
         "sind im Kotlin-Code markiert";
}

// The most places a count in a message can give, for the room kept for it.
constexpr long long largestCount = std::numeric_limits<long long>::max();

// places followed by words ("5 Stellen in Folge"); empty for a single place.
std::string countedPlaces(std::optional<std::size_t> places, std::string_view words) {
  if (places.value_or(1) <= 1) return {};
  std::string text = std::to_string(*places);
  text += words;
  return text;
}

// message, followed by counted in parentheses when there is one.
std::string withCount(std::string message, const std::string& counted) {
  return counted.empty() ? message : message + " (" + counted + ")";
}

}  // namespace

std::string runLength(std::optional<std::size_t> places) { return countedPlaces(places, " Stellen in Folge"); }

std::string withRunLength(std::string message, std::optional<std::size_t> places) {
  return withCount(std::move(message), runLength(places));
}

std::string withinLength(std::optional<std::size_t> places) { return countedPlaces(places, " Stellen"); }

std::string withWithinLength(std::string message, std::optional<std::size_t> places) {
  return withCount(std::move(message), withinLength(places));
}

void WarningList::setSourceBytes(const SharedText& file, std::size_t bytes) {
  accounts_[accountOf(file)].budget = budgetFloor + budgetPerSourceByte * bytes;
}

void WarningList::add(const SharedText& file, std::string message, std::string_view source) {
  add(ConversionWarning{.file = file,
                        .message = std::move(message),
                        .source = std::string(text::prefixGraphemes(source, sourceLength))});
}

void WarningList::add(ConversionWarning warning) {
  made_ += 1;
  const std::size_t account = accountOf(warning.file);
  FileAccount& file = accounts_[account];
  warning.file = file.path;
  if (continuesRun(account, warning)) {
    extendRun(std::move(warning));
    return;
  }
  run_.reset();
  const std::size_t size = file.closing ? 0 : listedSize(warning);
  if (list(file, std::move(warning), size))
    run_ = Run{.account = account, .places = 1, .placeSize = size, .message = {}};
}

bool WarningList::list(FileAccount& file, ConversionWarning warning, std::size_t size) {
  // The first is listed whatever it takes: a path may fill any budget.
  const bool first = file.used == 0;
  if (!file.closing && (first || file.used + size + file.closingSize <= file.budget)) {
    file.used += size;
    warnings_.push_back(std::move(warning));
    return true;
  }
  file.unlisted += 1;
  std::string message = unlistedMessage(static_cast<long long>(file.unlisted));
  if (file.closing) {
    warnings_[*file.closing].message = std::move(message);
  } else {
    file.closing = warnings_.size();
    warnings_.push_back(ConversionWarning{.file = file.path, .message = std::move(message), .source = {}});
  }
  return false;
}

bool WarningList::continuesRun(std::size_t account, const ConversionWarning& warning) const {
  if (!run_ || run_->account != account) return false;
  const ConversionWarning& last = warnings_.back();
  const std::string& message = run_->places >= foldedRun ? run_->message : last.message;
  return warning.source == last.source && warning.message == message;
}

void WarningList::extendRun(ConversionWarning warning) {
  Run& run = *run_;
  FileAccount& file = accounts_[run.account];
  if (run.places + 1 < foldedRun) {
    // Still listed place by place, each within the budget.
    if (list(file, std::move(warning), run.placeSize))
      run.places += 1;
    else
      run_.reset();
    return;
  }
  run.places += 1;
  if (run.places == foldedRun) {
    // The first place listed becomes one warning that counts them all, with
    // room for any count, in place of the others: it takes less than they did.
    warnings_.resize(warnings_.size() - (foldedRun - 2));
    file.used -= (foldedRun - 2) * run.placeSize;
    run.message = std::move(warning.message);
    const std::size_t room =
        withRunLength(run.message, static_cast<std::size_t>(largestCount)).size() - run.message.size();
    run.placeSize += room;
    file.used += room;
  }
  warnings_.back().message = withRunLength(run.message, run.places);
}

std::size_t WarningList::accountOf(const SharedText& file) {
  if (lastAccount_ && file.sharesWith(lastFile_)) return *lastAccount_;
  auto found = accountIndex_.find(file.str());
  if (found == accountIndex_.end()) {
    const std::size_t closingSize =
        listedSize(ConversionWarning{.file = file, .message = unlistedMessage(largestCount), .source = {}});
    accounts_.push_back(FileAccount{.path = file,
                                    .budget = budgetFloor,
                                    .used = 0,
                                    .closingSize = closingSize,
                                    .closing = std::nullopt,
                                    .unlisted = 0});
    // The key is a view of the shared path, which the account keeps.
    found = accountIndex_.emplace(accounts_.back().path.str(), accounts_.size() - 1).first;
  }
  lastFile_ = file;
  lastAccount_ = found->second;
  return found->second;
}

void WarningList::clear() { *this = WarningList(); }

std::vector<ConversionWarning> WarningList::take() {
  std::vector<ConversionWarning> taken = std::move(warnings_);
  clear();
  return taken;
}

}  // namespace tovrane
