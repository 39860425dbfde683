// The screen and keyboard operations of the stages: text at the cursor,
// frames, the beep, single keys and edited line entries. It draws into a
// Screen and shows it on a Display before every wait for a key.
#pragma once

#include <string>
#include <string_view>

#include "common/display.h"
#include "common/keyboard.h"
#include "common/screen.h"

namespace tavi {

/// The width of a line entry's field that starts at `row`, `column`: up to
/// the first frame line to the right of it on that row, else to column 80.
int entryFieldWidth(const Screen& screen, int row, int column);

class Console {
 public:
  /// REQUIRES: all three outlive the console.
  Console(Screen& screen, Keyboard& keyboard, Display& display);

  Screen& screen() { return screen_; }
  Display& display() { return display_; }

  void clearScreen() { screen_.clear(); }
  void clearText() { screen_.clearText(); }
  void moveCursor(int row, int column) { screen_.moveCursor(row, column); }
  void setColour(int colour) { screen_.setColour(colour); }
  /// Shows the text at the cursor, then moves to column 1 of the next row.
  void show(std::string_view text);
  /// Shows the text and leaves the cursor behind it.
  void showInline(std::string_view text);
  /// Shows a number in display form, then moves to the next row.
  void showNumber(real value);
  /// Output of a command: CR LF or LF start a new row.
  void print(std::string_view text);
  void drawFrame(int x1, int y1, int x2, int y2, int colour);
  void fillFrame(int x1, int y1, int x2, int y2, int colour);
  void beep() { display_.beep(); }
  /// Shows the screen on the display now (the waits below do it themselves).
  void present() { display_.present(screen_); }
  /// Lets the display show what changed while a stage works (at most every
  /// 50 ms on a terminal). The texts shown call it themselves; the file
  /// table calls it as a stage reads and writes (FileTable::setActivityHook).
  void update() { display_.update(screen_); }
  /// True when every screen drawn while a stage works may be seen: the
  /// display shows updates, or the screen keeps the rows that leave it.
  /// Otherwise only the screen a stage leaves behind is.
  bool updatesSeen() const { return display_.showsUpdates() || screen_.keepsLeavingRows(); }

  /// A stage's account of what it wrote ("\TAVI\DATA\H9505075.DAT を作りました"),
  /// which the menu shows in its status row on its next screen. What callers
  /// act on is the stage's outcome in the runtime (StageOutcome).
  void setStatus(std::string_view text) { status_ = text; }
  const Text& status() const { return status_; }
  void clearStatus() { setStatus({}); }

  /// Waits for a key and returns its first byte; not echoed.
  unsigned char readKey();
  /// Waits for a key and returns it whole (the moving keys too); not echoed.
  Key readKeyEvent();
  /// Waits for a key without showing the screen first, for a view that
  /// showed itself with Display::presentRows.
  Key readKeyEventAsShown() { return keyboard_.readKey(); }
  /// Waits for any key and discards it.
  void waitKey() { readKey(); }

  /// Shows the prompt and, unless `standalone`, "? "; reads an edited line
  /// (echoed within its field, see entryFieldWidth; backspace removes a whole
  /// character; Return ends it, Ctrl-D ends it as an empty entry), moves to
  /// the next row and returns the bytes typed (at most 32767).
  Text askText(std::string_view prompt, bool standalone = false);
  /// As askText with "? ", returning the entry's value. An entry that is not
  /// a number shows "再入力してください" at the start of the next row and asks
  /// again with "? " at the start of the row after it. The empty entry is 0.
  real askNumber(std::string_view prompt);

 private:
  Text readLine();

  Screen& screen_;
  Keyboard& keyboard_;
  Display& display_;
  Text status_;
};

}  // namespace tavi
