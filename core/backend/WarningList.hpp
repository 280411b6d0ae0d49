#pragma once
// The warnings of one conversion run, bounded as they are made: what they
// take in memory, in ".tovrane/warnings.json" and in the report stays in
// proportion to the Swift source, whatever that holds.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/backend/ConversionWarning.hpp"

namespace tovrane {

// How a run of places in a row is told: "5 Stellen in Folge"; empty for a
// single place.
std::string runLength(std::optional<std::size_t> places);
// message, followed by the run length in parentheses when there is one.
std::string withRunLength(std::string message, std::optional<std::size_t> places);
// How many places a construct and the untranslated pieces it holds come to:
// "41 Stellen"; empty for a single place.
std::string withinLength(std::optional<std::size_t> places);
// message, followed by that count in parentheses when there is one.
std::string withWithinLength(std::string message, std::optional<std::size_t> places);

// The warnings in the order they were made, under three rules:
// - Runs. A warning with the same file, message and source as the warning
//   made just before it continues that one's run, unless code was
//   translated between the two (see Stretch): the places stand one after
//   the other, and as warnings carry no place, they differ only in how many
//   there are. Another warning or translated code between two of them ends
//   the run, so the same problem at places apart is never one. A run of
//   foldedRun places or more is one warning that counts them ("… (40
//   Stellen in Folge)"); a shorter one stays listed place by place, as runs
//   in ordinary code are.
// - A budget per file. The warnings of a file take at most budgetFloor +
//   budgetPerSourceByte × its Swift bytes (setSourceBytes; budgetFloor alone
//   for a file without) as ".tovrane/warnings.json" lists them, path
//   included; its first warning is listed whatever it takes. The first
//   warning that no longer fits becomes the file's closing warning, which
//   counts it and every later warning of the file instead of listing them;
//   room for it is kept from the start. The report lists the same warnings,
//   each in a shorter line.
// - Shared paths. The warnings of a file share its path, so a warning costs
//   the same in memory whatever the path's length.
// The count of untranslated places is kept elsewhere and stays exact.
class WarningList {
 public:
  static constexpr std::size_t foldedRun = 16;
  static constexpr std::size_t budgetFloor = 4096;
  static constexpr std::size_t budgetPerSourceByte = 4;
  // How many characters of the Swift text a warning keeps.
  static constexpr std::size_t sourceLength = 300;

  // The Swift text of file has `bytes` bytes, which set its budget.
  void setSourceBytes(const SharedText& file, std::size_t bytes);
  // A warning about source, cut to its first sourceLength characters.
  void add(const SharedText& file, std::string message, std::string_view source);
  // A warning made elsewhere, its source as it is.
  void add(ConversionWarning warning);

  const std::vector<ConversionWarning>& list() const { return warnings_; }
  std::size_t size() const { return warnings_.size(); }
  bool empty() const { return warnings_.empty(); }
  const ConversionWarning& operator[](std::size_t index) const { return warnings_[index]; }
  const ConversionWarning& front() const { return warnings_.front(); }
  const ConversionWarning& back() const { return warnings_.back(); }
  auto begin() const { return warnings_.begin(); }
  auto end() const { return warnings_.end(); }

  // Translated code stands here, between the warnings before and after
  // it, which are then no run: the head of a declaration, say.
  void endRun() { run_.reset(); }
  // A stretch of translation, from its making to its end: an expression,
  // statement or declaration. One that makes no warning is translated code,
  // which ends the run of the warnings before it.
  class Stretch {
   public:
    explicit Stretch(WarningList& list) : list_(list), made_(list.made_) {}
    ~Stretch() {
      if (list_.made_ == made_) list_.endRun();
    }
    Stretch(const Stretch&) = delete;
    Stretch& operator=(const Stretch&) = delete;

   private:
    WarningList& list_;
    std::size_t made_;
  };

  // Starts again without warnings or files.
  void clear();
  // The list, handed over; this one starts again.
  std::vector<ConversionWarning> take();

 private:
  struct FileAccount {
    SharedText path;
    std::size_t budget = budgetFloor;
    // What its listed warnings take, and the room kept for its closing one.
    std::size_t used = 0;
    std::size_t closingSize = 0;
    // Where its closing warning stands, once made, and how many it counts.
    std::optional<std::size_t> closing;
    std::size_t unlisted = 0;
  };
  // The run the last warning belongs to: its places are the last entries of
  // the list, or, once folded, the last entry alone.
  struct Run {
    std::size_t account = 0;
    std::size_t places = 0;
    // What each listed place takes; once folded, what the one entry takes.
    std::size_t placeSize = 0;
    // The message without the count, once folded.
    std::string message;
  };

  std::size_t accountOf(const SharedText& file);
  bool continuesRun(std::size_t account, const ConversionWarning& warning) const;
  void extendRun(ConversionWarning warning);
  // Lists warning, which takes `size`, if it fits the file's budget;
  // otherwise counts it in the file's closing warning. Whether it is listed.
  bool list(FileAccount& file, ConversionWarning warning, std::size_t size);

  std::vector<ConversionWarning> warnings_;
  // Indices, not pointers, so that a copy of the list is whole.
  std::vector<FileAccount> accounts_;
  std::unordered_map<std::string_view, std::size_t> accountIndex_;
  // The file asked about last and its account: one lookup by path per file,
  // not per warning.
  SharedText lastFile_;
  std::optional<std::size_t> lastAccount_;
  std::optional<Run> run_;
  // How many warnings were made, listed or not.
  std::size_t made_ = 0;
};

}  // namespace tovrane
