/*
 * Turns the screen's frames into two bit masks per cell, then walks the cells once to pick their
 * glyphs. addOutline records line directions and addFill covered quarters in a FrameLayer; both
 * only OR bits in, so the order of the frames does not matter. renderScreen looks at the masks
 * only for cells that hold a space. The mask indices are 0-based, while the Screen's rows and
 * columns start at 1.
 */
#include "common/screen_render.h"

#include <algorithm>

#include "common/sjis.h"
#include "common/text.h"

namespace tavi {

namespace {

constexpr unsigned kUp = 1, kDown = 2, kLeft = 4, kRight = 8;

// Box-drawing character for the directions a line leaves a cell in.
const char* boxGlyph(unsigned d) {
  switch (d) {
    case kRight | kDown:
      return "┌";
    case kLeft | kDown:
      return "┐";
    case kRight | kUp:
      return "└";
    case kLeft | kUp:
      return "┘";
    case kLeft | kRight | kDown:
      return "┬";
    case kLeft | kRight | kUp:
      return "┴";
    case kUp | kDown | kRight:
      return "├";
    case kUp | kDown | kLeft:
      return "┤";
    case kUp | kDown | kLeft | kRight:
      return "┼";
    case kUp:
    case kDown:
    case kUp | kDown:
      return "│";
    default:
      return "─";
  }
}

// Quadrant blocks indexed by upper-left 1, upper-right 2, lower-left 4, lower-right 8.
constexpr const char* kQuadrants[16] = {"",  "▘", "▝", "▀", "▖", "▌", "▞", "▛",
                                        "▗", "▚", "▐", "▜", "▄", "▙", "▟", "█"};

struct FrameLayer {
  std::array<unsigned, kScreenRows * kScreenColumns> lines{};
  std::array<unsigned, kScreenRows * kScreenColumns> quadrants{};
};

// With 8-pixel cells, pixel 79 falls in column 9 (0-based); a pixel off the plane goes to the
// nearest edge cell.
int cellOf(int pixel, int size, int cells) { return std::clamp(pixel / size, 0, cells - 1); }

void addOutline(FrameLayer& layer, const Frame& f) {
  int c1 = cellOf(std::min(f.x1, f.x2), kCellWidth, kScreenColumns);
  int c2 = cellOf(std::max(f.x1, f.x2), kCellWidth, kScreenColumns);
  int r1 = cellOf(std::min(f.y1, f.y2), kCellHeight, kScreenRows);
  int r2 = cellOf(std::max(f.y1, f.y2), kCellHeight, kScreenRows);
  auto at = [&](int r, int c) -> unsigned& { return layer.lines[r * kScreenColumns + c]; };
  for (int c = c1; c <= c2; ++c) {
    // The end cells get only the inward direction, so a corner ends up with one horizontal and one
    // vertical bit. Where two frames meet, the bits add up: ┐ and ┌ in one cell give ┬. An outline
    // within a single cell sets no bit and does not show.
    unsigned horizontal = (c > c1 ? kLeft : 0) | (c < c2 ? kRight : 0);
    at(r1, c) |= horizontal;
    at(r2, c) |= horizontal;
  }
  for (int r = r1; r <= r2; ++r) {
    unsigned vertical = (r > r1 ? kUp : 0) | (r < r2 ? kDown : 0);
    at(r, c1) |= vertical;
    at(r, c2) |= vertical;
  }
}

void addFill(FrameLayer& layer, const Frame& f) {
  int x1 = std::min(f.x1, f.x2), x2 = std::max(f.x1, f.x2);
  int y1 = std::min(f.y1, f.y2), y2 = std::max(f.y1, f.y2);
  int r1 = cellOf(y1, kCellHeight, kScreenRows), r2 = cellOf(y2, kCellHeight, kScreenRows);
  int c1 = cellOf(x1, kCellWidth, kScreenColumns), c2 = cellOf(x2, kCellWidth, kScreenColumns);
  constexpr int kQw = kCellWidth / 2, kQh = kCellHeight / 2;
  for (int r = r1; r <= r2; ++r) {
    for (int c = c1; c <= c2; ++c) {
      for (int q = 0; q < 4; ++q) {
        // q counts the quarters in the bit order of kQuadrants: q % 2 picks the right half, q / 2
        // the lower one.
        int qx = c * kCellWidth + (q % 2) * kQw, qy = r * kCellHeight + (q / 2) * kQh;
        // Corners are inclusive, hence the + 1. A quarter has 4x8 = 32 pixels: a strip 2 wide and
        // 8 high covers 16 and shows, one 1 wide covers 8 and does not.
        int w = std::min(x2, qx + kQw - 1) - std::max(x1, qx) + 1;
        int h = std::min(y2, qy + kQh - 1) - std::max(y1, qy) + 1;
        // A quadrant shows when the fill covers at least half of it.
        if (w > 0 && h > 0 && 2 * w * h >= kQw * kQh)
          layer.quadrants[r * kScreenColumns + c] |= 1u << q;
      }
    }
  }
}

}  // namespace

RenderedScreen renderScreen(const Screen& screen) {
  FrameLayer layer;
  for (const Frame& f : screen.frames()) {
    if (f.filled)
      addFill(layer, f);
    else
      addOutline(layer, f);
  }
  RenderedScreen out;
  for (int r = 1; r <= kScreenRows; ++r) {
    RenderedRow& row = out[r - 1];
    for (int c = 1; c <= kScreenColumns; ++c) {
      unsigned char b = screen.cell(r, c);
      Glyph& g = row[c - 1];
      if (isSjisLeadByte(b) && c < kScreenColumns) {
        char pair[2] = {static_cast<char>(b), static_cast<char>(screen.cell(r, c + 1))};
        std::string utf8 = toUtf8(std::string_view(pair, 2));
        // toUtf8 gives a single U+FFFD for a pair it cannot convert. Such a lead byte falls
        // through to the branches below, and the next cell is drawn on its own.
        if (utf8 != "\xEF\xBF\xBD") {
          g = Glyph{utf8, 2};
          row[c] = Glyph{"", 0};
          ++c;
          continue;
        }
      }
      if (b == ' ') {
        int i = (r - 1) * kScreenColumns + (c - 1);
        if (layer.lines[i] != 0)
          g = Glyph{boxGlyph(layer.lines[i]), 1};
        else if (layer.quadrants[i] != 0)
          g = Glyph{kQuadrants[layer.quadrants[i]], 1};
        else
          g = Glyph{" ", 1};
      } else if (b < 0x20 || b == 0x7F) {
        g = Glyph{" ", 1};
      } else if (b < 0x80) {
        g = Glyph{std::string(1, static_cast<char>(b)), 1};
      } else if (b >= 0xA1 && b <= 0xDF) {
        g = Glyph{toUtf8(std::string(1, static_cast<char>(b))), 1};
      } else {
        g = Glyph{"?", 1};
      }
    }
  }
  return out;
}

}  // namespace tavi
