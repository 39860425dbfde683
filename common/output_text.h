// The small pieces of text that outputs for scripts and people are made of:
// numbers by printf pattern, percentages and right-aligned cells. Shared by
// every job that writes a report, a CSV or a JSON (the CSV and JSON
// themselves are written by common/csv.h and common/json_writer.h).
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

}  // namespace tavi::output
