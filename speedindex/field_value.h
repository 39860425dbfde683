// The value of a number field of a fixed-width record, as textValue gives it,
// without textValue's general parsing for the common case: blanks, an
// optional minus sign and at most seven digits. Fields of any other form
// take textValue itself.
#pragma once

#include <string_view>

#include "common/numbers.h"

namespace tavi {

inline real fieldValue(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = i < field.size() && field[i] == '-';
  if (negative) ++i;
  if (i == field.size() || field.size() - i > 7) return textValue(field);
  long digits = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return textValue(field);
    digits = digits * 10 + (field[i] - '0');
  }
  real value = static_cast<real>(digits);  // below 2^24: exact
  return negative ? -value : value;
}

}  // namespace tavi
