#pragma once
// A set of collider-pair keys filled anew every physics step. Open addressing over one flat array
// that keeps its storage when cleared: a pile of vehicles touches in hundreds of pairs, and a
// node-based set would allocate and free every one of them each step.
#include <cstdint>
#include <utility>
#include <vector>

class PairSet {
 public:
  // True when the key was not in the set yet.
  bool Insert(uint64_t key) {
    if (key == kEmpty) return !std::exchange(_hasEmptyKey, true);
    if ((_count + 1) * 2 > _slots.size()) Grow();
    size_t at = Find(key);
    if (_slots[at] == key) return false;
    _slots[at] = key;
    ++_count;
    return true;
  }
  bool Contains(uint64_t key) const {
    if (key == kEmpty) return _hasEmptyKey;
    return !_slots.empty() && _slots[Find(key)] == key;
  }
  size_t Size() const { return _count + (_hasEmptyKey ? 1 : 0); }
  void Clear() {
    if (_count > 0) std::fill(_slots.begin(), _slots.end(), kEmpty);
    _count = 0;
    _hasEmptyKey = false;
  }
  void Swap(PairSet& other) noexcept {
    _slots.swap(other._slots);
    std::swap(_count, other._count);
    std::swap(_hasEmptyKey, other._hasEmptyKey);
  }

 private:
  static constexpr uint64_t kEmpty = ~uint64_t{0};

  // The key's slot, or the empty slot where it would go (the table is never full).
  size_t Find(uint64_t key) const {
    size_t mask = _slots.size() - 1;
    // Fibonacci hashing spreads the keys' low bits, which are one collider's id.
    size_t at = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (_slots[at] != key && _slots[at] != kEmpty) at = (at + 1) & mask;
    return at;
  }
  void Grow() {
    std::vector<uint64_t> old = std::move(_slots);
    _slots.assign(old.empty() ? 64 : old.size() * 2, kEmpty);
    _count = 0;
    for (uint64_t key : old) {
      if (key == kEmpty) continue;
      _slots[Find(key)] = key;
      ++_count;
    }
  }

  std::vector<uint64_t> _slots;  // a power of two in size, at most half full
  size_t _count = 0;             // keys in _slots
  bool _hasEmptyKey = false;     // the one key that cannot be stored in a slot
};
