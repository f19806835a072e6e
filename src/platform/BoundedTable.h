// A table with a fixed capacity that takes memory only for the elements written so far.  The
// large stores of the loader (the loaded counts, the record positions, the per-sample series) are
// sized for the largest files but most files use a sliver of them; these tables grow on the first
// write beyond what exists, never past their capacity, and keep their memory for the next file.
// Every index is checked: a write outside the capacity writes nothing and says so, a read of an
// element never written (or outside the table) gives the value the element would hold in
// zero-filled static storage.
#pragma once

#include <algorithm>
#include <vector>

template <typename T, int Capacity>
class BoundedTable {
  static_assert(Capacity > 0);

 public:
  static constexpr int kCapacity = Capacity;

  // The value of element i.
  const T& Get(int i) const { return (i >= 0 && i < Size()) ? data_[static_cast<size_t>(i)] : Zero(); }
  // Writes element i; false, with nothing written, when i lies outside the capacity.
  bool Set(int i, const T& value) {
    T* slot = Span(i, 1);
    if (slot == nullptr) return false;
    *slot = value;
    return true;
  }
  // Elements first .. first + count - 1 for writing, created as needed; nullptr when the range
  // does not fit the capacity (or count is not positive).
  T* Span(int first, int count) {
    if (first < 0 || count <= 0 || count > Capacity - first) return nullptr;
    const size_t end = static_cast<size_t>(first) + static_cast<size_t>(count);
    if (end > data_.size()) {
      // Grow geometrically (from the memory held, so that one element more does not move the
      // whole table again), but never reserve beyond the capacity.
      if (end > data_.capacity()) {
        data_.reserve(std::max(end, std::min(static_cast<size_t>(Capacity), data_.capacity() * 2)));
      }
      data_.resize(end);
    }
    return data_.data() + first;
  }
  // The elements that exist, from element 0.
  const T* Data() const { return data_.data(); }
  int Size() const { return static_cast<int>(data_.size()); }

  // Every element that exists back to its zero value; the memory is kept.
  void Clear() { std::fill(data_.begin(), data_.end(), T{}); }
  // Gives the memory back (tests and the fuzz driver, between inputs).
  void Release() { std::vector<T>().swap(data_); }

 private:
  static const T& Zero() {
    static const T zero{};
    return zero;
  }
  std::vector<T> data_;
};
