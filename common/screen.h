// The 80x25 text screen as plain data: a grid of Shift-JIS byte cells with a
// colour each, the cursor, and the rectangles drawn on the graphics plane
// under the text. Nothing here touches a terminal; screen_render turns it
// into what a terminal shows.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/numbers.h"

namespace tavi {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr int kPlaneWidth = 640;  // pixels of the graphics plane
constexpr int kPlaneHeight = 400;
constexpr int kCellWidth = 8;  // pixels per text cell
constexpr int kCellHeight = 16;

/// One rectangle of the graphics plane, corners inclusive, in pixels.
struct Frame {
  int x1, y1, x2, y2;
  int colour;
  bool filled;
  bool operator==(const Frame&) const = default;
};

class Screen {
 public:
  Screen();

  /// Clears text and frames; cursor to row 1, column 1.
  void clear();
  /// Clears the text only; the cursor stays.
  void clearText();

  /// 1-based; values outside the screen are clamped to it.
  void moveCursor(int row, int column);
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  void setColour(int colour) { colour_ = colour; }
  int colour() const { return colour_; }

  /// Puts the bytes at the cursor and moves it behind them. A byte beyond
  /// column 80 continues on the next row (a double-byte character that would
  /// be split moves there whole), and the text scrolls up below row 25.
  void put(std::string_view bytes);
  /// Moves the cursor to column 1 of the next row, scrolling below row 25.
  void newLine();
  /// Sets one cell without moving the cursor (for line editing).
  void setCell(int row, int column, unsigned char byte);

  void addFrame(const Frame& frame) { frames_.push_back(frame); }
  const std::vector<Frame>& frames() const { return frames_; }

  unsigned char cell(int row, int column) const { return cells_[index(row, column)]; }
  int cellColour(int row, int column) const { return colours_[index(row, column)]; }

  /// The 80 bytes of a row.
  Text row(int row) const;
  /// A row as UTF-8 with trailing spaces removed (for tests and messages).
  std::string rowUtf8(int row) const;
  /// The whole screen as UTF-8, one line per row, trailing spaces removed.
  std::string textUtf8() const;

  /// From now on keeps in `*log` every non-blank row that leaves the screen,
  /// cleared or scrolled off the top, in order (nullptr stops it), so that
  /// a job's every line can be shown after it.
  void keepLeavingRows(std::vector<Text>* log) { log_ = log; }
  bool keepsLeavingRows() const { return log_ != nullptr; }

  /// Counts every change, so a display can tell when to redraw.
  unsigned long version() const { return version_; }

 private:
  static int index(int row, int column) { return (row - 1) * kScreenColumns + (column - 1); }
  void scrollUp();
  void logRows(int first, int last);

  std::array<unsigned char, kScreenRows * kScreenColumns> cells_;
  std::array<unsigned char, kScreenRows * kScreenColumns> colours_;
  std::vector<Frame> frames_;
  int row_ = 1;
  int column_ = 1;
  int colour_ = 7;
  unsigned long version_ = 0;
  std::vector<Text>* log_ = nullptr;
};

}  // namespace tavi
