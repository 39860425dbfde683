// Where the screen is shown. The terminal display renders it with ncursesw;
// tests and batch runs use NullDisplay.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "common/screen.h"

namespace tavi {

/// When a screen that changes while a stage works is shown: a changed screen
/// at most every kInterval, so that progress is seen without the terminal
/// output costing a fast day anything.
class PresentPacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kInterval{50};

  /// True when the screen of `version` differs from the one shown last and
  /// that showing is kInterval or more before `now`.
  bool due(unsigned long version, Clock::time_point now) const {
    return version != shownVersion_ && (!anyShown_ || now - shownAt_ >= kInterval);
  }
  void shown(unsigned long version, Clock::time_point now) {
    shownVersion_ = version;
    shownAt_ = now;
    anyShown_ = true;
  }

 private:
  unsigned long shownVersion_ = 0;
  Clock::time_point shownAt_{};
  bool anyShown_ = false;
};

/// The cells a display can show: the 80x25 screen, or more on a larger
/// terminal.
struct TextArea {
  int height = kScreenRows;
  int width = kScreenColumns;
  bool operator==(const TextArea&) const = default;
};

class Display {
 public:
  virtual ~Display() = default;
  /// Shows the current screen (only what changed need be sent).
  virtual void present(const Screen& screen) = 0;
  /// The text area of the display, never smaller than the screen. Views that
  /// can use more than 80x25 (the file viewer) ask it; the menu and the
  /// stages stay on the screen.
  virtual TextArea textArea() const { return {}; }
  /// Shows `rows` of Shift-JIS text (at most textArea() of them, each cut
  /// at its width) in place of the screen, the cursor at `cursorRow`,
  /// `cursorColumn` (1-based). Only called when textArea() is larger than
  /// the screen; the next present() shows the screen again.
  virtual void presentRows(const std::vector<std::string>& /*rows*/, int /*cursorRow*/,
                           int /*cursorColumn*/) {}
  /// Called as the screen changes while a stage works: a display on a
  /// terminal shows it as PresentPacer allows. The waits call present().
  virtual void update(const Screen&) {}
  /// False for a display on which update() shows nothing, so that what a
  /// stage draws while it works is seen only as it stands at the next wait.
  virtual bool showsUpdates() const { return true; }
  virtual void beep() = 0;
  /// Hands the terminal to another program, and takes it back.
  virtual void suspend() = 0;
  virtual void resume() = 0;
};

class NullDisplay : public Display {
 public:
  void present(const Screen&) override { ++presents; }
  bool showsUpdates() const override { return false; }
  void beep() override { ++beeps; }
  void suspend() override { ++suspends; }
  void resume() override {}
  int presents = 0;
  int beeps = 0;
  int suspends = 0;
};

}  // namespace tavi
