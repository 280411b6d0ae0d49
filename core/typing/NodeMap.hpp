#pragma once
// A map from the address of an IR node to a value, held in one flat array
// (open addressing, linear probing). The typing keeps an entry for every
// expression of a module and the writer asks for them again and again: a
// node-based hash map cost an allocation per entry and a pointer chase per
// question, which made up a sizeable part of a whole conversion.
//
// The null address marks a free slot, so it is never a key; IR nodes are
// never at null. Entries are never removed. A reference to a value holds
// until the next use of operator[].
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tovrane::typing {

template <typename Key, typename Value>
class NodeMap {
 public:
  const Value* find(const Key* key) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t at = slotOf(key);; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[at];
      if (slot.key == key) return &slot.value;
      if (!slot.key) return nullptr;
    }
  }
  bool contains(const Key* key) const { return find(key) != nullptr; }

  // The value of key, made with Value{} where there is none.
  Value& operator[](const Key* key) {
    // At most three quarters full: probe runs stay short.
    if ((size_ + 1) * 4 > slots_.size() * 3) grow();
    std::size_t at = slotOf(key);
    while (slots_[at].key && slots_[at].key != key) at = (at + 1) & (slots_.size() - 1);
    Slot& slot = slots_[at];
    if (!slot.key) {
      slot.key = key;
      size_ += 1;
    }
    return slot.value;
  }

  std::size_t size() const { return size_; }

 private:
  struct Slot {
    const Key* key = nullptr;
    Value value{};
  };

  // Fibonacci hashing: the low bits of an address are alike (alignment)
  // and nodes of one vector lie at a fixed stride, so the top bits of the
  // product pick the slot.
  std::size_t slotOf(const Key* key) const {
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  void grow() {
    const std::size_t capacity = slots_.empty() ? 16 : slots_.size() * 2;
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(capacity));
    shift_ = 64 - std::countr_zero(slots_.size());
    for (Slot& slot : old) {
      if (!slot.key) continue;
      std::size_t at = slotOf(slot.key);
      while (slots_[at].key) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = std::move(slot);
    }
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
  int shift_ = 64;
};

}  // namespace tovrane::typing
