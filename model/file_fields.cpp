/*
 * Formats millionths and parses digit-only counts by integer arithmetic, without floating-point
 * rounding.
 */
#include "model/file_fields.h"

#include <charconv>

namespace tavi {

std::string micros(long units) {
  char text[32];
  char* end = std::to_chars(text, text + 24, units / kMicros).ptr;
  *end++ = '.';
  // Fills from the last decimal backwards, which keeps leading zeros: 42 units give 0.000042.
  for (long rest = units % kMicros, k = 5; k >= 0; --k, rest /= 10)
    end[k] = static_cast<char>('0' + rest % 10);
  return std::string(text, end + 6);
}

bool readCount(std::string_view text, int* value) {
  if (text.empty() || text.size() > 6) return false;
  *value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    *value = *value * 10 + (c - '0');
  }
  return true;
}

}  // namespace tavi
