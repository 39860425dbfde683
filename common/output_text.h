// The small pieces of text that outputs for scripts and people are made of:
// numbers by printf pattern, percentages, right-aligned cells and JSON
// values. Shared by every job that writes a report, a CSV or a JSON (CSV
// fields are common/csv.h's).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tavi::output {

/// `values` printed by the printf `pattern`, whole however long.
template <typename... Values>
std::string format(const char* pattern, Values... values) {
  const int length = std::snprintf(nullptr, 0, pattern, values...);
  if (length <= 0) return "";
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), pattern, values...);
  text.pop_back();
  return text;
}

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
