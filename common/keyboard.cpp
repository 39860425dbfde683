/*
 * Turns scripted text into a queue of key events that readKey hands out in the order typed; type
 * converts from UTF-8 and knows control keys, typeSjis takes bytes as they are.
 */
#include "common/keyboard.h"

#include "common/run_error.h"
#include "common/sjis.h"
#include "common/text.h"

namespace tavi {

void ScriptedKeyboard::type(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '\r' || c == '\n') {
      push(Key::enter());
      ++i;
    } else if (c == '\b' || c == 0x7F) {
      push(Key::backspace());
      ++i;
    } else if (c == 0x04) {
      push(Key::endOfEntry());
      ++i;
    } else if (c < 0x20) {
      push(Key{Key::Kind::kOther, std::string(1, static_cast<char>(c))});
      ++i;
    } else {
      // The lead byte gives the length: 0xE3 & 0xF0 is 0xE0, so three bytes become one key.
      std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
      push(Key::character(toSjis(utf8.substr(i, n))));
      i += n;
    }
  }
}

void ScriptedKeyboard::typeSjis(std::string_view sjis) {
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    // A lead byte at the very end has no trail byte and becomes a one-byte key.
    if (isSjisLeadByte(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size()) {
      push(Key::character(Text(sjis.substr(i, 2))));
      ++i;
    } else if (sjis[i] == '\r') {
      push(Key::enter());
    } else {
      push(Key::character(Text(1, sjis[i])));
    }
  }
}

Key ScriptedKeyboard::readKey() {
  if (keys_.empty()) throw KeyboardClosed();
  Key key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

}  // namespace tavi
