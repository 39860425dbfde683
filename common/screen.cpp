/*
 * Keeps the text screen's cells, colours and cursor, and wraps and scrolls text as it is written.
 * Text enters through put, which goes cell by cell when it does not fit the cursor's row; below
 * the last row newLine hands over to scrollUp. Rows about to be erased go through logRows first,
 * so that call must stay ahead of the change to the cells.
 */
#include "common/screen.h"

#include <algorithm>

#include "common/sjis.h"
#include "common/text.h"

namespace tavi {

// log_ is still null here, so clear logs nothing and the uninitialised cells are not read.
Screen::Screen() { clear(); }

void Screen::logRows(int first, int last) {
  if (log_ == nullptr) return;
  for (int r = first; r <= last; ++r) {
    Text bytes = row(r);
    while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
    if (!bytes.empty()) log_->push_back(std::move(bytes));
  }
}

void Screen::clear() {
  logRows(1, kScreenRows);
  cells_.fill(' ');
  colours_.fill(static_cast<unsigned char>(colour_));
  frames_.clear();
  row_ = column_ = 1;
  ++version_;
}

void Screen::clearText() {
  logRows(1, kScreenRows);
  cells_.fill(' ');
  ++version_;
}

void Screen::moveCursor(int row, int column) {
  row_ = std::clamp(row, 1, kScreenRows);
  column_ = std::clamp(column, 1, kScreenColumns);
}

void Screen::scrollUp() {
  logRows(1, 1);
  std::copy(cells_.begin() + kScreenColumns, cells_.end(), cells_.begin());
  std::copy(colours_.begin() + kScreenColumns, colours_.end(), colours_.begin());
  std::fill(cells_.end() - kScreenColumns, cells_.end(), ' ');
  ++version_;
}

void Screen::newLine() {
  column_ = 1;
  if (row_ == kScreenRows)
    scrollUp();
  else
    ++row_;
}

void Screen::put(std::string_view bytes) {
  // Text that ends on the cursor's row needs no wrapping: its bytes go to
  // their cells in one copy, with what setCell would do to each.
  if (column_ <= kScreenColumns &&
      bytes.size() <= static_cast<std::size_t>(kScreenColumns - column_ + 1)) {
    const int start = index(row_, column_);
    std::copy(bytes.begin(), bytes.end(), cells_.begin() + start);
    std::fill_n(colours_.begin() + start, bytes.size(), static_cast<unsigned char>(colour_));
    // Text that fills the row leaves column_ at 81: the wrap waits for the next byte, so writing
    // the last cell of row 25 does not scroll by itself.
    column_ += static_cast<int>(bytes.size());
    // The same count as in the loop below: one per setCell and one at the end.
    version_ += bytes.size() + 1;
    return;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    bool pair = isSjisLeadByte(byte) && i + 1 < bytes.size();
    // With the cursor at column 80, a double-byte character leaves a space there and lands in
    // columns 1 and 2 of the next row.
    if (column_ > kScreenColumns || (pair && column_ == kScreenColumns)) {
      if (column_ == kScreenColumns) setCell(row_, column_, ' ');
      newLine();
    }
    setCell(row_, column_++, byte);
    if (pair) setCell(row_, column_++, static_cast<unsigned char>(bytes[++i]));
  }
  ++version_;
}

void Screen::setCell(int row, int column, unsigned char byte) {
  int i = index(row, column);
  cells_[i] = byte;
  colours_[i] = static_cast<unsigned char>(colour_);
  ++version_;
}

Text Screen::row(int row) const {
  int start = index(row, 1);
  return Text(cells_.begin() + start, cells_.begin() + start + kScreenColumns);
}

std::string Screen::rowUtf8(int r) const {
  Text bytes = row(r);
  while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
  return toUtf8(bytes);
}

std::string Screen::textUtf8() const {
  std::string text;
  for (int r = 1; r <= kScreenRows; ++r) text += rowUtf8(r) + "\n";
  return text;
}

}  // namespace tavi
