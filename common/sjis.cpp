/*
 * Converts between CP932 and UTF-8 through one iconv descriptor per direction, and picks the
 * conversion a text needs before it goes to a terminal. convert() holds the shared loop; toSjis()
 * and toUtf8() each supply what to skip and emit where iconv stops. terminalText() tests for UTF-8
 * by itself and falls back on toUtf8().
 */
#include "common/sjis.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <stdexcept>

#include "common/text.h"

namespace tavi {

namespace {

// One iconv descriptor per direction, opened on first use and kept.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }

  // Converts one character (or run) at a time; `replace` handles a sequence
  // that cannot be converted, returning the bytes to skip and text to emit.
  template <typename OnInvalid>
  std::string convert(std::string_view input, OnInvalid onInvalid) {
    // The descriptor carries conversion state, so one thread at a time may use it. `onInvalid`
    // runs under this lock and must not call the same converter.
    std::lock_guard<std::mutex> lock(mutex_);
    std::string output;
    output.reserve(input.size() * 3 / 2 + 8);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
      char* out = buffer;
      std::size_t outLeft = sizeof buffer;
      std::size_t rc = iconv(cd_, &in, &inLeft, &out, &outLeft);
      output.append(buffer, out - buffer);
      if (rc == static_cast<std::size_t>(-1)) {
        // The buffer is full, not the input wrong: `in` and `inLeft` have already moved on, and
        // the next round continues there. For other errors `onInvalid` must skip at least one byte
        // and at most `inLeft`, or the loop would not end properly.
        if (errno == E2BIG) continue;
        auto [skip, replacement] = onInvalid(std::string_view(in, inLeft));
        output += replacement;
        in += skip;
        inLeft -= skip;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return output;
  }

 private:
  iconv_t cd_;
  std::mutex mutex_;
};

std::size_t utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

Text toSjis(std::string_view utf8) {
  static Converter converter("CP932", "UTF-8");
  return converter.convert(utf8, [](std::string_view rest) {
    // Skips the whole character, so that it gives one "?" and not one per byte; the minimum keeps
    // a sequence cut off at the end within the input.
    std::size_t n = std::min(rest.size(), utf8SequenceLength(static_cast<unsigned char>(rest[0])));
    return std::pair<std::size_t, std::string>(n == 0 ? 1 : n, "?");
  });
}

std::string toUtf8(std::string_view sjis) {
  static Converter converter("UTF-8", "CP932");
  return converter.convert(sjis, [](std::string_view rest) {
    std::size_t n =
        (isSjisLeadByte(static_cast<unsigned char>(rest[0])) && rest.size() >= 2) ? 2 : 1;
    return std::pair<std::size_t, std::string>(n, "\xEF\xBF\xBD");
  });
}

namespace {

// The bytes of the UTF-8 sequence that `lead` begins; 0 for no lead byte.
std::size_t sequenceLength(unsigned char lead) {
  // 0xC0 and 0xC1 could only begin overlong forms, and bytes above 0xF4 only code points beyond
  // U+10FFFF.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool isContinuation(char byte) { return (static_cast<unsigned char>(byte) >> 6) == 0x2; }

// The length of the UTF-8 text at the start of `bytes`.
std::size_t utf8Prefix(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t n = sequenceLength(static_cast<unsigned char>(bytes[i]));
    if (n == 0 || i + n > bytes.size()) return i;
    for (std::size_t k = 1; k < n; ++k)
      if (!isContinuation(bytes[i + k])) return i;
    i += n;
  }
  return i;
}

}  // namespace

std::string terminalText(std::string_view bytes, bool mayBeCut) {
  const std::size_t valid = utf8Prefix(bytes);
  if (valid == bytes.size()) return std::string(bytes);
  const std::string_view rest = bytes.substr(valid);
  // `rest` is not empty here. The first two bytes of a three-byte character, E3 81, count as cut
  // short; a byte that begins no sequence has length 0 and never does.
  const bool cutShort = rest.size() < sequenceLength(static_cast<unsigned char>(rest[0])) &&
                        std::all_of(rest.begin() + 1, rest.end(), isContinuation);
  if (mayBeCut && cutShort) return std::string(bytes.substr(0, valid));
  // Converts all the bytes, not just `rest`: one bad sequence means the whole text is taken as
  // Shift-JIS.
  return toUtf8(bytes);
}

}  // namespace tavi
