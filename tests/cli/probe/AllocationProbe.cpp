// `tovrane convert` with one allocation that fails on purpose, for the tests
// of running out of memory: a limit on the address space meets only the
// largest requests (a thread's stack), while this can fail any allocation of
// any stage.
//
//   tovrane_allocation_probe <stage> <n> <the arguments after "convert">
//
// Runs the command as `tovrane convert` does and fails the n-th allocation
// through operator new made after the run has reached <stage> ("scanning",
// "parsing", "generating", "writing", "done"), once; n = 0, or another
// stage, fails none. The stages are
// told by the progress the command shows on a terminal, which the probe
// reads instead of showing. What the command writes on its error output
// after the run is passed on. Then the probe adds lines of its own to its
// standard output: "probe: allocations" with the count of each stage, and
// "probe: failed in <stage>" when an allocation was made to fail.
//
// The replacements of operator new and delete allocate with malloc and free
// whatever the form (arrays, sizes, alignments), so that each pair matches
// also where a sanitizer watches the pairs.
#include "cli/ConvertCommand.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <new>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::array<std::string_view, 6> stages = {"start", "scanning", "parsing", "generating", "writing", "done"};
// How each stage's progress begins, as the command shows it (after "[N %] ").
constexpr std::array<std::string_view, 6> stageTexts = {
    "", "Projekt wird gelesen", "\xC3\x9C" "bersetze ", "Kotlin-Code wird erzeugt", "Android-Studio-Projekt",
    "Fertig"};

std::atomic<std::size_t> stage{0};
std::array<std::atomic<long long>, stages.size()> counts{};
// The stage and count of the allocation that fails; none while failStage is
// past the stages.
std::size_t failStage = stages.size();
long long failAt = 0;
// The stage in which it failed; past the stages while none has.
std::atomic<std::size_t> failedIn{stages.size()};

// The forms that return null are left alone: their callers cope without
// memory (a sort falls back on a slower way), which is no failure to test.
void* allocateOrNull(std::size_t size, std::size_t alignment = 0) noexcept {
  if (size == 0) size = 1;
  if (alignment > alignof(std::max_align_t))
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  return std::malloc(size);
}

void* allocate(std::size_t size, std::size_t alignment = 0) {
  const std::size_t now = stage.load(std::memory_order_relaxed);
  const long long count = counts[now].fetch_add(1, std::memory_order_relaxed) + 1;
  if (now == failStage && count == failAt) {
    failedIn = now;
    throw std::bad_alloc();
  }
  void* memory = allocateOrNull(size, alignment);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

// The command's error output: progress lines (each begins by clearing the
// line and is flushed at once) move the stage on; what follows the last of
// them is kept to be passed on. Fixed room, so that reading allocates
// nothing.
class ProgressReader : public std::streambuf {
 public:
  std::string_view kept() const { return {text_.data(), size_}; }

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    if (size_ < text_.size()) text_[size_++] = traits_type::to_char_type(c);
    constexpr std::string_view clear = "\r\033[K";
    if (kept().ends_with(clear)) size_ = 0;
    return c;
  }
  int sync() override {
    const std::string_view line = kept();
    const std::size_t text = line.find("] ");
    if (text != std::string_view::npos) {
      for (std::size_t i = 1; i < stages.size(); ++i)
        if (line.substr(text + 2).starts_with(stageTexts[i])) stage = i;
    }
    return 0;
  }

 private:
  std::array<char, 4096> text_{};
  std::size_t size_ = 0;
};

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "Aufruf: tovrane_allocation_probe <Stufe> <n> <Argumente nach convert>\n";
    return 2;
  }
  const std::vector<std::string> args(argv + 3, argv + argc);
  for (std::size_t i = 0; i < stages.size(); ++i)
    if (stages[i] == argv[1]) failStage = i;
  failAt = std::atoll(argv[2]);

  ProgressReader reader;
  std::ostream err(&reader);
  const int code = tovrane::cli::runConvert(args, std::cout, err, true);
  // From here on nothing fails: the probe's own lines are no part of the run.
  failStage = stages.size();
  std::cerr << reader.kept();
  std::cout << "probe: allocations";
  for (std::size_t i = 0; i < stages.size(); ++i) std::cout << " " << stages[i] << "=" << counts[i];
  std::cout << "\n";
  if (failedIn < stages.size()) std::cout << "probe: failed in " << stages[failedIn] << "\n";
  return code;
}
