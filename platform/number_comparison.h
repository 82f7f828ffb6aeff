// How a phone tells callers' numbers apart, when its network shows them in
// another form than its contacts hold them: each number is reduced to a key,
// and equal keys (letter case ignored) are the same number. A phone without
// one compares the numbers' text itself.
#pragma once

#include <cstddef>

constexpr size_t kNumberKeyCapacity = 66;  // a row's number fits whole

// Where a number belongs, as far as the comparison can tell.
enum class Placement { home, abroad, unknown };

class NumberComparison {
 public:
  // Writes the key of `number`, terminated and cut to the capacity.
  virtual void keyOf(const char16_t* number,
                     char16_t (&key)[kNumberKeyCapacity]) const = 0;
  virtual Placement placeOf(const char16_t* number) const = 0;

 protected:
  ~NumberComparison() = default;
};
