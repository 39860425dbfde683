#include "common/text.h"

namespace tavi {

Text slice(std::string_view text, std::size_t start, std::size_t length) {
  if (start == 0) start = 1;
  if (start > text.size()) return {};
  return Text(text.substr(start - 1, length));
}

bool isSjisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

Text cutToWidth(std::string_view text, std::size_t width) {
  Text result = padRight(text.substr(0, std::min(width, text.size())), width);
  // Only the last byte can be half a character. A byte outside the lead
  // range ends a character (a single byte or a trail byte), so a character
  // starts just after the nearest such byte before the last; from there the
  // bytes pair up, and the last byte starts a character when an even number
  // of lead-range bytes lies between. This looks at the end of the line
  // only, not at every byte of it.
  if (result.empty()) return result;
  const std::size_t last = result.size() - 1;
  std::size_t leadRun = 0;
  while (leadRun < last && isSjisLeadByte(static_cast<unsigned char>(result[last - 1 - leadRun])))
    ++leadRun;
  if (leadRun % 2 == 0 && isSjisLeadByte(static_cast<unsigned char>(result[last])))
    result[last] = ' ';
  return result;
}

Text lineSafe(std::string_view text) {
  Text result(text);
  makeLineSafe(result);
  return result;
}

void makeLineSafe(Text& text) {
  for (char breaker : {'\r', '\n', '\x1A'})
    for (std::size_t at = text.find(breaker); at != Text::npos; at = text.find(breaker, at + 1))
      text[at] = ' ';
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool isDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

Text padRight(std::string_view text, std::size_t width) {
  Text result(text);
  if (result.size() < width) result.append(width - result.size(), ' ');
  return result;
}

}  // namespace tavi
