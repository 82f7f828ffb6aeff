// Rows of a table found by their text with letter case ignored, equal in the
// sense of textEqualsIgnoreCase. Built once, it answers each lookup with a
// binary search, so a line of a thousand tokens against a thousand rows
// costs thousands of comparisons rather than a million.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TextIndex {
 public:
  // Row `row` holds `text` (terminated within `capacity` units).
  void add(const char16_t* text, size_t capacity, int32_t row);

  // Orders the rows once all are added; lookups need it.
  void sort();

  // Calls `visit(row)` for every row whose text equals `token` when letter
  // case is ignored.
  template <typename Visit>
  void forEachRow(std::u16string_view token, Visit visit) const {
    const std::u16string_view folded = fold(token);
    const auto range =
        std::equal_range(keys_.begin(), keys_.end(), folded, Less{folded_});
    for (auto it = range.first; it != range.second; ++it) visit(it->row);
  }

 private:
  struct Key {
    uint32_t offset;  // into folded_
    uint32_t length;
    int32_t row;
  };
  // Keys by their folded text; a folded token compares against either side.
  struct Less {
    const std::vector<char16_t>& folded;
    std::u16string_view text(const Key& k) const {
      return {folded.data() + k.offset, k.length};
    }
    bool operator()(const Key& a, const Key& b) const {
      return text(a) < text(b);
    }
    bool operator()(const Key& a, std::u16string_view b) const {
      return text(a) < b;
    }
    bool operator()(std::u16string_view a, const Key& b) const {
      return a < text(b);
    }
  };

  // The token folded into scratch_, valid until the next lookup.
  std::u16string_view fold(std::u16string_view token) const;

  std::vector<char16_t> folded_;  // every row's text folded, back to back
  std::vector<Key> keys_;
  mutable std::u16string scratch_;
};
