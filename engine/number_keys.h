// How this phone tells callers' numbers apart. By default a number is its
// own text, compared ignoring letter case. A phone whose network shows
// numbers in another form than its contacts hold them installs a comparison
// that reduces each number to a key: equal keys are the same number.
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

// Null puts back the comparison of the text itself. The number table's keys
// are not remade here: the caller does that with makeNumberKeys, once.
void setNumberComparison(const NumberComparison* comparison);
const NumberComparison* numberComparison();

// Whether a caller counts as foreign for the second reply: placed abroad by
// the comparison; a number it cannot place (and every number without one)
// is foreign when it holds a "+".
bool isForeignCaller(const char16_t* number);
