// Where the screen is shown. The terminal display renders it with ncursesw;
// tests and batch runs use NullDisplay.
#pragma once

#include "common/screen.h"

namespace tavi {

class Display {
 public:
  virtual ~Display() = default;
  /// Shows the current screen (only what changed need be sent).
  virtual void present(const Screen& screen) = 0;
  virtual void beep() = 0;
  /// Hands the terminal to another program, and takes it back.
  virtual void suspend() = 0;
  virtual void resume() = 0;
};

class NullDisplay : public Display {
 public:
  void present(const Screen&) override { ++presents; }
  void beep() override { ++beeps; }
  void suspend() override { ++suspends; }
  void resume() override {}
  int presents = 0;
  int beeps = 0;
  int suspends = 0;
};

}  // namespace tavi
