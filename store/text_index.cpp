#include "store/text_index.h"

#include "engine/text.h"

// Two texts are equal ignoring case exactly when, unit by unit, their folded
// forms are: foldCase maps only the terminator to 0, so lengths agree too.
void TextIndex::add(const char16_t* text, size_t capacity, int32_t row) {
  const size_t length = textLength(text, capacity);
  const Key key{static_cast<uint32_t>(folded_.size()),
                static_cast<uint32_t>(length), row};
  for (size_t i = 0; i < length; ++i) folded_.push_back(foldCase(text[i]));
  keys_.push_back(key);
}

void TextIndex::sort() {
  std::stable_sort(keys_.begin(), keys_.end(), Less{folded_});
}

std::u16string_view TextIndex::fold(std::u16string_view token) const {
  scratch_.assign(token);
  for (char16_t& unit : scratch_) unit = foldCase(unit);
  return scratch_;
}
