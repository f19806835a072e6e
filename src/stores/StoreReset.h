// The reset table of a store owner: each entry knows one store and its start value, so that a
// single walk puts every store of the owner back as the program found it (tests start from there).
//
// An entry takes the start value from the store itself when the entry is made, which is why each
// owner's table is defined after the owner's stores in the same source file: the stores are
// initialised first, so the table can never disagree with their definitions.  Small stores keep a
// copy of that value; large tables (over kSnapshotBytes) start empty and are value-initialised in
// place instead, so no second copy of a large table is kept.  A small store that starts as its
// value-initialised self (most do: zero numbers, empty texts) is reset the same way, so building
// the tables at start copies and allocates only for the stores that start elsewhere.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace stores {

inline constexpr std::size_t kSnapshotBytes = 1024;

// True when every one of the `count` elements at `first` holds what value-initialisation would
// put there.  Only a sure answer counts: a type it cannot compare cheaply gives false.
template <class Element>
bool StartsValueInitialised(const Element* first, std::size_t count) {
  if constexpr (std::is_same_v<Element, std::string>) {
    for (std::size_t i = 0; i < count; ++i)
      if (!first[i].empty()) return false;
    return true;
  } else if constexpr (std::is_trivially_copyable_v<Element> &&
                       (std::is_scalar_v<Element> || std::is_aggregate_v<Element>)) {
    // No constructor of its own, so value-initialisation zeroes what nothing else sets.  Static,
    // so its padding is zero as well; equal bytes mean an equal value.
    static const Element kValueInitialised{};
    for (std::size_t i = 0; i < count; ++i)
      if (std::memcmp(first + i, &kValueInitialised, sizeof(Element)) != 0) return false;
    return true;
  } else {
    return false;
  }
}

// Each entry keeps the store's address and a function of the element type alone, so every store
// of one element type shares the same two small functions (hundreds of entries build quickly).
class ResetEntry {
 public:
  template <class T>
  explicit ResetEntry(T& store) {
    static_assert(!std::is_const_v<T>, "a constant has no start value to go back to");
    using Element = std::remove_all_extents_t<T>;
    constexpr std::size_t count = sizeof(T) / sizeof(Element);
    Element* first = reinterpret_cast<Element*>(&store);
    first_ = first;
    count_ = count;
    if constexpr (sizeof(T) <= kSnapshotBytes && std::is_copy_assignable_v<Element>) {
      if (!StartsValueInitialised(first, count)) {
        start_ = std::make_shared<std::vector<Element>>(first, first + count);
        apply_ = &CopyBack<Element>;
        return;
      }
    }
    apply_ = &ValueInitialise<Element>;
  }
  void Apply() const { apply_(first_, start_.get(), count_); }

 private:
  template <class Element>
  static void CopyBack(void* first, const void* start, std::size_t count) {
    Element* to = static_cast<Element*>(first);
    const std::vector<Element>& values = *static_cast<const std::vector<Element>*>(start);
    for (std::size_t i = 0; i < count; ++i) to[i] = values[i];
  }
  template <class Element>
  static void ValueInitialise(void* first, const void*, std::size_t count) {
    Element* to = static_cast<Element*>(first);
    for (std::size_t i = 0; i < count; ++i) {
      std::destroy_at(to + i);
      std::construct_at(to + i);
    }
  }

  void* first_ = nullptr;
  std::size_t count_ = 0;
  std::shared_ptr<const void> start_;
  void (*apply_)(void*, const void*, std::size_t) = nullptr;
};

class ResetTable {
 public:
  ResetTable(std::initializer_list<ResetEntry> entries) : entries_(entries) {}
  void Apply() const {
    for (const ResetEntry& entry : entries_) entry.Apply();
  }

 private:
  std::vector<ResetEntry> entries_;
};

}  // namespace stores
