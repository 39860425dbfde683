// Fields shared by the model's CSV files (the P, Q and C files): the
// probabilities as millionths written with six decimals, and the counts.
#pragma once

#include <string>
#include <string_view>

namespace tavi {

inline constexpr long kMicros = 1000000;

/// Millionths as a decimal with six places: 1234567 is 1.234567.
/// REQUIRES: units >= 0.
std::string micros(long units);

/// A count of one to six digits and nothing else (no sign, no spaces).
bool readCount(std::string_view text, int* value);

}  // namespace tavi
