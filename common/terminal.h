// The real terminal: ncursesw shows the rendered screen in the terminal's
// UTF-8 and reads keys, turning what is typed into Shift-JIS characters.
// The terminal is restored on every way out: normal end, destruction,
// Ctrl-C, hang-up and termination signals.
#pragma once

#include "common/display.h"
#include "common/keyboard.h"
#include "common/screen.h"

namespace tavi {

class TerminalDisplay : public Display {
 public:
  /// Starts curses on the controlling terminal. REQUIRES: standard input
  /// and output are a terminal. Only one may exist at a time.
  TerminalDisplay();
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void present(const Screen& screen) override;
  /// The whole terminal when it is larger than the screen.
  TextArea textArea() const override;
  void presentRows(const std::vector<std::string>& rows, int cursorRow, int cursorColumn) override;
  /// Presents a changed screen at most every PresentPacer::kInterval.
  void update(const Screen& screen) override;
  void beep() override;
  void suspend() override;
  void resume() override;

  /// Shows the last screen again (after a resize).
  void redraw();
  /// True while the terminal is smaller than the 80x25 screen; the display
  /// then shows only a request to enlarge it.
  bool tooSmall() const;
  /// True while the rows of presentRows are shown. A resize then reads as a
  /// key of kind kOther without bytes, so the view can lay itself out anew.
  bool showingRows() const { return showingRows_; }

 private:
  void drawRows();

  const Screen* last_ = nullptr;
  std::vector<std::string> rows_;  // shown by presentRows, until the next present()
  bool showingRows_ = false;
  int rowsCursorRow_ = 1, rowsCursorColumn_ = 1;
  bool suspended_ = false;
  PresentPacer pacer_;
};

class TerminalKeyboard : public Keyboard {
 public:
  /// REQUIRES: `display` outlives the keyboard.
  explicit TerminalKeyboard(TerminalDisplay& display) : display_(display) {}
  /// Keys typed while the display is too small are discarded. Throws
  /// KeyboardClosed when the terminal is gone.
  Key readKey() override;

 private:
  TerminalDisplay& display_;
};

/// Makes sure curses will find a description of the terminal that can
/// place the cursor: with TERM unset, unknown or without cursor addressing
/// (dumb), TERM is set to a plain ANSI entry that exists (xterm, vt100, ansi)
/// and standard error says so once, as `program`. False, with a message,
/// when no such entry can be loaded.
bool chooseTerminalDescription(const char* program);

/// Makes the C library's character type UTF-8 when the locale names another
/// encoding (C, POSIX), so that the terminal gets UTF-8 in every case.
void useUtf8Locale();

}  // namespace tavi
