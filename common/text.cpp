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
  std::size_t i = 0;
  while (i < result.size()) {
    if (isSjisLeadByte(static_cast<unsigned char>(result[i]))) {
      if (i + 1 >= result.size()) {
        result[i] = ' ';
        break;
      }
      i += 2;
    } else {
      ++i;
    }
  }
  return result;
}

Text lineSafe(std::string_view text) {
  Text result(text);
  for (char breaker : {'\r', '\n', '\x1A'})
    for (std::size_t at = result.find(breaker); at != Text::npos; at = result.find(breaker, at + 1))
      result[at] = ' ';
  return result;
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
