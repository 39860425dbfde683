// The small pieces of text the evaluation's outputs are made of: numbers by
// printf pattern, percentages, right-aligned cells and JSON values. Shared
// by the table, CSV and JSON of the figures and of the returns.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tavi::output {

/// `value` printed by `pattern` (at most 255 bytes).
std::string format(const char* pattern, double value);

/// "12.3%" of a rate from 0 to 1.
inline std::string percent(double rate) { return format("%.1f%%", 100 * rate); }

/// `text` right-aligned to `width` columns; a longer text stays whole.
inline std::string right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

/// A JSON string of UTF-8 text: quotes and backslashes escaped, control
/// characters as \u00XX.
std::string jsonString(std::string_view utf8);

/// A JSON number of six significant digits.
inline std::string jsonNumber(double value) { return format("%.6g", value); }

}  // namespace tavi::output
