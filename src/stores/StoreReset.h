// The reset table of a store owner: each entry knows one store and its start value, so that a
// single walk puts every store of the owner back as the program found it (tests start from there).
//
// An entry takes the start value from the store itself when the entry is made, which is why each
// owner's table is defined after the owner's stores in the same source file: the stores are
// initialised first, so the table can never disagree with their definitions.  Small stores keep a
// copy of that value; large tables (over kSnapshotBytes) start empty and are value-initialised in
// place instead, so no second copy of a large table is kept.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

namespace stores {

inline constexpr std::size_t kSnapshotBytes = 1024;

class ResetEntry {
 public:
  template <class T>
  explicit ResetEntry(T& store) {
    static_assert(!std::is_const_v<T>, "a constant has no start value to go back to");
    using Element = std::remove_all_extents_t<T>;
    constexpr std::size_t count = sizeof(T) / sizeof(Element);
    Element* first = reinterpret_cast<Element*>(&store);
    if constexpr (sizeof(T) <= kSnapshotBytes && std::is_copy_assignable_v<Element>) {
      auto start = std::make_shared<std::vector<Element>>(first, first + count);
      apply_ = [first, start] {
        for (std::size_t i = 0; i < count; ++i) first[i] = (*start)[i];
      };
    } else {
      apply_ = [first] {
        for (std::size_t i = 0; i < count; ++i) {
          std::destroy_at(first + i);
          std::construct_at(first + i);
        }
      };
    }
  }
  void Apply() const { apply_(); }

 private:
  std::function<void()> apply_;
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
