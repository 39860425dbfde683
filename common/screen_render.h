// Turns the in-memory screen into what a terminal shows: per cell a UTF-8
// glyph. Text cells are converted from Shift-JIS (a double-byte character
// covers two cells); blank cells under a frame get box-drawing or block
// characters, mapped from the 640x400 plane at 8x16 pixels a cell. Text always
// wins over frames.
#pragma once

#include <array>
#include <string>

#include "common/screen.h"

namespace tavi {

struct Glyph {
  std::string utf8;  // empty for the second cell of a double-width character
  int width = 1;     // 2 for a double-width character, 0 for its second cell
};

using RenderedRow = std::array<Glyph, kScreenColumns>;
using RenderedScreen = std::array<RenderedRow, kScreenRows>;

RenderedScreen renderScreen(const Screen& screen);

}  // namespace tavi
