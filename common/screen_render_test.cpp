/*
 * Checks the glyphs and cell widths of rendered screens: an outline with text over it, and a fill
 * that covers single quarters of two cells.
 */
#include "common/screen_render.h"

#include <gtest/gtest.h>

#include "common/sjis.h"

namespace tavi {
namespace {

// The empty second cell of a double-width character adds nothing, so a row reads as it looks.
std::string trimmed(const RenderedRow& row) {
  std::string text;
  for (const Glyph& g : row) text += g.utf8;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(ScreenRender, DoubleByteCharactersTakeTwoCellsAndTextWinsOverFrames) {
  Screen s;
  s.addFrame(Frame{0, 0, 79, 47, 7, false});  // cells 1-10 of rows 1-3
  s.moveCursor(1, 3);
  s.put(sj("競馬") + "A" + "\xB1");  // kanji, ASCII, half-width katakana
  RenderedScreen r = renderScreen(s);
  // The text in columns 3 to 8 replaces the top line there; the line goes on in column 9.
  EXPECT_EQ(trimmed(r[0]), "┌─競馬Aｱ─┐");
  EXPECT_EQ(r[0][2].width, 2);
  EXPECT_EQ(r[0][3].width, 0);
  EXPECT_EQ(trimmed(r[1]), "│        │");
  EXPECT_EQ(trimmed(r[2]), "└────────┘");
}

TEST(ScreenRender, FillsBecomeQuadrantBlocks) {
  Screen s;
  s.addFrame(Frame{4, 8, 11, 15, 7, true});  // lower right of cell 1, lower left of cell 2
  RenderedScreen r = renderScreen(s);
  EXPECT_EQ(r[0][0].utf8, "▗");
  EXPECT_EQ(r[0][1].utf8, "▖");
  EXPECT_EQ(r[0][2].utf8, " ");
}

}  // namespace
}  // namespace tavi
