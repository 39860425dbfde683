// Keyboard input as key events. A character key carries its Shift-JIS bytes
// (one or two), whatever encoding the terminal uses.
#pragma once

#include <deque>
#include <string_view>

#include "common/numbers.h"

namespace tavi {

struct Key {
  // kEndOfEntry is Ctrl-D: an empty entry at a line prompt, a key at a key
  // wait. It never ends the program.
  // The moving keys (arrows, Page Up/Down, Home, End) serve the file viewer;
  // line entry ignores them.
  enum class Kind {
    kChar,
    kEnter,
    kBackspace,
    kEndOfEntry,
    kUp,
    kDown,
    kLeft,
    kRight,
    kPageUp,
    kPageDown,
    kHome,
    kEnd,
    kOther
  };
  Kind kind = Kind::kOther;
  Text bytes;  // the character's Shift-JIS bytes for kChar; else one control byte or empty

  static Key character(Text bytes) { return {Kind::kChar, std::move(bytes)}; }
  static Key enter() { return {Kind::kEnter, "\r"}; }
  static Key backspace() { return {Kind::kBackspace, "\b"}; }
  static Key endOfEntry() { return {Kind::kEndOfEntry, "\x04"}; }
  static Key moving(Kind kind) { return {kind, ""}; }
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  /// Waits for the next key. Throws KeyboardClosed when input has ended.
  virtual Key readKey() = 0;
};

/// Keys from a script, for tests and batch runs. Throws KeyboardClosed when
/// the script is used up.
class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  /// `utf8`: "\r" or "\n" is Return, "\b" is backspace, "\x04" is Ctrl-D,
  /// every other character is typed as its Shift-JIS bytes.
  explicit ScriptedKeyboard(std::string_view utf8) { type(utf8); }

  void type(std::string_view utf8);
  /// Types raw Shift-JIS bytes as character keys (a lead byte and its trail
  /// byte together), without conversion.
  void typeSjis(std::string_view sjis);
  void push(Key key) { keys_.push_back(std::move(key)); }

  Key readKey() override;
  bool empty() const { return keys_.empty(); }
  std::size_t remaining() const { return keys_.size(); }

 private:
  std::deque<Key> keys_;
};

}  // namespace tavi
