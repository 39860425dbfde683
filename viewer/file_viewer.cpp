/*
 * Expands a file pattern into a list of paths and lets the user page through those files, one at a
 * time. viewFiles runs a loop that builds a View from the loaded file and its scroll position,
 * shows it, waits for one key and changes the position or the file. Scroll values may leave their
 * range while a key is handled, because the next pass clamps them before drawing. The prompt and
 * the file list run loops of their own on the same console and give back a name or an index.
 */
#include "viewer/file_viewer.h"

#include <algorithm>
#include <cstdio>

#include "common/file_system.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text.h"
#include "viewer/file_order.h"

namespace tavi {

namespace {

constexpr int kSideStep = 8;
constexpr int kTabWidth = 8;

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// One file as shown: its lines, or why it could not be read.
struct ShownFile {
  std::vector<std::string> lines;
  std::string failure;  // Shift-JIS; empty when read
  // In bytes, which is also cells; viewFiles limits sideways scrolling by it.
  std::size_t widest = 0;
};

ShownFile loadFile(const Drive& drive, const std::string& systemPath) {
  ShownFile file;
  std::optional<std::string> host = drive.hostPath(systemPath);
  std::string bytes;
  // The size is checked before the read, so that a huge file is never loaded into memory.
  if (host && drive.fileSystem().stat(*host).size > kMaxTextFileBytes) {
    file.failure = sj("このファイルは大きすぎるので表示しません。");
    return file;
  }
  if (!host || drive.fileSystem().readFile(*host, &bytes) != 0) {
    file.failure = sj("このファイルは読み込めません。");
    return file;
  }
  file.lines = viewerLines(bytes);
  for (const std::string& line : file.lines) file.widest = std::max(file.widest, line.size());
  return file;
}

// The bytes of `line` from its byte `left` on that fit in `width` cells;
// a double-byte character that an edge cuts shows as spaces.
std::string cellsFrom(std::string_view line, std::size_t left, std::size_t width) {
  // Characters are walked from the start of the line even when `left` is large, because a byte
  // alone does not tell whether it begins a pair or ends one.
  std::string out;
  const std::size_t right = left + width;  // first byte past the row
  std::size_t i = 0;
  while (i < line.size() && i < right) {
    const bool pair = isSjisLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size();
    const std::size_t w = pair ? 2 : 1;
    // A character wholly inside is copied. One cut by the left edge leaves its visible part blank:
    // a pair at bytes 7 and 8 with `left` 8 gives 9 - 8 = 1 space. One cut by the right edge does
    // the same: a pair at byte 79 of an 80-cell row gives 80 - 79 = 1 space. The columns after a
    // cut thus stay in place.
    if (i + w > left && i + w <= right)
      out += i >= left ? std::string(line.substr(i, w)) : std::string(i + w - left, ' ');
    else if (i >= left)
      out.append(right - i, ' ');
    i += w;
  }
  return out;
}

// One view of the viewer: a row of text per row of its area (1-based), and
// the cursor. Shown on the 80x25 screen, or as rows on a larger display.
struct View {
  TextArea area;
  std::vector<std::string> rows;
  int cursorRow = 1, cursorColumn = 1;

  explicit View(TextArea a) : area(a), rows(static_cast<std::size_t>(a.height)) {}
  void set(int row, std::string_view text) {
    // Clipping happens here, so callers may pass text longer than the row.
    rows[static_cast<std::size_t>(row - 1)] =
        cellsFrom(text, 0, static_cast<std::size_t>(area.width));
  }
  // The title row and the bottom row are not available for text.
  int textRows() const { return area.height - 2; }
  int bottom() const { return area.height; }
};

// Shows the view and waits for a key.
Key showAndRead(Console& console, const View& view) {
  // An area equal to the default goes through the Screen, one byte per cell. Any other area has
  // its rows handed straight to the display, and the key is then read by the call that leaves that
  // picture standing.
  if (view.area == TextArea{}) {
    Screen& screen = console.screen();
    screen.clear();
    for (int r = 1; r <= kScreenRows; ++r) {
      // Screen positions count from 1, the vector and the string from 0.
      const std::string& row = view.rows[static_cast<std::size_t>(r - 1)];
      for (std::size_t c = 0; c < row.size(); ++c)
        screen.setCell(r, static_cast<int>(c) + 1, static_cast<unsigned char>(row[c]));
    }
    screen.moveCursor(view.cursorRow, view.cursorColumn);
    return console.readKeyEvent();
  }
  console.display().presentRows(view.rows, view.cursorRow, view.cursorColumn);
  return console.readKeyEventAsShown();
}

char typedChar(const Key& key) {
  // The zero byte stands for a key that is not a single-byte character, so it matches none of the
  // command letters.
  return key.kind == Key::Kind::kChar && key.bytes.size() == 1 ? key.bytes[0] : '\0';
}

bool isEscape(const Key& key) { return key.kind == Key::Kind::kOther && key.bytes == "\x1B"; }

// The area the viewer uses: the display's, at least 80x25.
TextArea viewerArea(Console& console) {
  TextArea area = console.display().textArea();
  // The floor keeps textRows positive, which the paging and the clamping of `top` depend on.
  area.height = std::max(area.height, kScreenRows);
  area.width = std::max(area.width, kScreenColumns);
  return area;
}

// Asks on the bottom row of `view` for a meeting code or file name; empty
// when the entry is given up (Esc or an empty Return).
std::string askName(Console& console, View view) {
  static const Text kPrompt = sj("開催コードかファイル名: ");
  std::string entry;
  for (;;) {
    const std::string line = kPrompt + entry;
    // `view` is a copy, so the prompt covers the key list while the rows of the file above it stay
    // visible, and the caller's view is unchanged.
    view.set(view.bottom(), line);
    view.cursorRow = view.bottom();
    // A long entry would put the cursor past the right edge.
    view.cursorColumn = std::min(static_cast<int>(line.size()) + 1, view.area.width);
    const Key key = showAndRead(console, view);
    if (key.kind == Key::Kind::kEnter) return entry;
    if (isEscape(key) || key.kind == Key::Kind::kEndOfEntry) return {};
    if (key.kind == Key::Kind::kBackspace) {
      // Removing one byte removes a whole character, since the branch below accepts single-byte
      // characters and no pairs.
      if (!entry.empty()) entry.pop_back();
    } else if (typedChar(key) >= ' ' && entry.size() < 40) {
      entry += typedChar(key);
    }
  }
}

// "1995-05-07" for a file of a meeting code, else empty.
std::string raceDateOf(const std::string& path) {
  const std::string code = meetingCodeOfFile(path);
  // std::stoi throws on an empty string, so files without a code must leave here.
  if (code.empty()) return {};
  const int yy = std::stoi(code.substr(0, 2));
  // The last digit of the code is not part of the date: "0001055" gives 2000-01-05.
  return std::to_string(calendarYearOf(yy)) + "-" + code.substr(2, 2) + "-" + code.substr(4, 2);
}

// The list of the files, the current one chosen: the arrows, j and k move
// the choice, Space and b a page, < and > to the first and the last,
// Return opens the chosen file; q or Esc keeps the one shown. Returns the
// file to show.
std::size_t chooseFile(Console& console, const std::vector<std::string>& files,
                       std::size_t current) {
  static const Text kTitle = sj("ファイルの一覧");
  static const Text kKeys = sj("Return:開く ↑↓:選ぶ Space/b:頁 </>:最初/最後 q:戻る");
  std::size_t chosen = current;
  int top = 0;
  const int count = static_cast<int>(files.size());
  for (;;) {
    // The area is asked for again on each pass, so a change in its size takes effect at the next
    // key.
    View view(viewerArea(console));
    const int rows = view.textRows();
    const int at = static_cast<int>(chosen);
    // The list scrolls just far enough to show the choice: with 23 rows and `top` 0, choosing
    // index 23 makes `top` 23 - 23 + 1 = 1.
    if (at < top) top = at;
    if (at >= top + rows) top = at - rows + 1;
    char position[32];
    std::snprintf(position, sizeof position, "  (%d/%d)", at + 1, count);
    view.set(1, kTitle + position);
    for (int r = 0; r < rows && top + r < count; ++r) {
      const std::string& file = files[static_cast<std::size_t>(top + r)];
      const std::string date = raceDateOf(file);
      view.set(2 + r,
               std::string(top + r == at ? "> " : "  ") + file + (date.empty() ? "" : "  " + date));
    }
    view.set(view.bottom(), kKeys);
    // Row 1 holds the title, so the entry at `top` stands in row 2.
    view.cursorRow = 2 + at - top;
    view.cursorColumn = 1;
    const Key key = showAndRead(console, view);
    const char typed = typedChar(key);
    // Signed, because a page back near the start goes below zero before the clamp.
    int next = at;
    if (key.kind == Key::Kind::kEnter) return chosen;
    if (typed == 'q' || typed == 'Q' || isEscape(key)) return current;
    if (typed == 'j' || key.kind == Key::Kind::kDown) ++next;
    if (typed == 'k' || key.kind == Key::Kind::kUp) --next;
    if (typed == ' ' || key.kind == Key::Kind::kPageDown) next += rows;
    if (typed == 'b' || key.kind == Key::Kind::kPageUp) next -= rows;
    if (typed == '<' || key.kind == Key::Kind::kHome) next = 0;
    if (typed == '>' || key.kind == Key::Kind::kEnd) next = count - 1;
    // The clamp needs a list with at least one file, since its upper bound is `count` - 1.
    chosen = static_cast<std::size_t>(std::clamp(next, 0, count - 1));
  }
}

}  // namespace

std::vector<std::string> matchingFiles(const Drive& drive, std::string_view systemPattern) {
  std::vector<std::string> found;
  auto where = drive.hostDirectoryAndName(systemPattern);
  if (!where) return found;
  FileSystem& fs = drive.fileSystem();
  const std::size_t cut = systemPattern.find_last_of("\\/");
  // Kept with its separator and as the caller wrote it, so that the results are system paths and
  // not host paths.
  const std::string directory(cut == std::string_view::npos ? std::string_view{}
                                                            : systemPattern.substr(0, cut + 1));
  if (!hasWildcard(where->second)) {
    std::optional<std::string> host = drive.hostPath(systemPattern);
    // Without a wildcard the path is checked directly, and the result carries the caller's
    // spelling of the name.
    FileInfo info = host ? fs.stat(*host) : FileInfo{};
    if (info.exists && !info.isDirectory) found.emplace_back(systemPattern);
    return found;
  }
  std::vector<DirectoryEntry> entries;
  // A directory that cannot be listed gives the same empty result as one without a match.
  if (fs.listDirectory(where->first, &entries) != 0) return found;
  for (const DirectoryEntry& e : entries)
    if (!e.isDirectory && wildcardMatch(where->second, e.name)) found.push_back(directory + e.name);
  return inRaceDayOrder(std::move(found));
}

std::vector<std::string> viewerLines(std::string_view bytes) {
  // The second byte of a Shift-JIS pair is 0x40 or more, so a 0x1A found here is not half of a
  // character.
  std::size_t end = bytes.find('\x1A');
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      // A moved-from string has an unspecified value, so it is emptied before the next line is
      // built.
      line.clear();
    } else if (isSjisLeadByte(byte) && i + 1 < bytes.size() && bytes[i + 1] != '\n') {
      // Both bytes are taken at once so that the second is not examined on its own. A lead byte
      // right before an LF is not paired, or the line break would be lost.
      line += bytes.substr(i, 2);
      ++i;
    } else if (byte == '\t') {
      // After one byte a tab adds 8 - 1 = 7 spaces; at a multiple of 8 it adds a full 8.
      line.append(kTabWidth - line.size() % kTabWidth, ' ');
    } else if (byte == '\r') {
      line += '\r';  // dropped when the LF follows, else a space below
    } else {
      line += (byte < 0x20 || byte == 0x7F) ? ' ' : static_cast<char>(byte);
    }
  }
  // A last line without an LF still counts, while bytes that end in an LF add no empty line.
  if (!line.empty()) lines.push_back(std::move(line));
  for (std::string& l : lines) std::replace(l.begin(), l.end(), '\r', ' ');
  return lines;
}

void viewFiles(Console& console, const Drive& drive, const std::vector<std::string>& files) {
  static const Text kKeys =
      sj("q:戻る Space/b:頁 ↑↓:行 ←→:左右 n/p:次/前 </>:最初/最後 /:コード L:一覧");
  static const Text kLines = sj("行");
  static const Text kEmpty = sj("（空のファイルです）");
  static const Text kNotFound = sj(" はありません");
  std::size_t current = files.size() - 1;  // the newest
  ShownFile file = loadFile(drive, files[current]);
  int top = 0;
  std::size_t left = 0;
  std::string note;  // shown once in the title row
  // Opening the file already shown does nothing, so its scroll position survives a list that was
  // left with q.
  auto open = [&](std::size_t index) {
    if (index == current) return;
    current = index;
    file = loadFile(drive, files[current]);
    top = 0;
    left = 0;
  };
  for (;;) {
    View view(viewerArea(console));
    const int rows = view.textRows();
    const std::size_t width = static_cast<std::size_t>(view.area.width);
    const int count = static_cast<int>(file.lines.size());
    const int lastTop = std::max(0, count - rows);
    top = std::clamp(top, 0, lastTop);
    // With a widest line of 90 bytes and 80 cells `left` stops at 10, so two steps right go to 8
    // and then 10.
    left = std::min(left, file.widest > width ? file.widest - width : 0);

    char position[64];
    const int shownTo = std::min(count, top + rows);
    // An empty or unreadable file reads 0-0/0.
    std::snprintf(position, sizeof position, "  (%zu/%zu)  %d-%d/%d", current + 1, files.size(),
                  count == 0 ? 0 : top + 1, shownTo, count);
    view.set(1, files[current] + position + kLines + note);
    note.clear();
    // Tested before the line count, because a file that failed to load has no lines either and
    // would be called empty.
    if (!file.failure.empty()) {
      view.set(2, file.failure);
    } else if (count == 0) {
      view.set(2, kEmpty);
    } else {
      for (int r = 0; r < rows && top + r < count; ++r)
        view.set(2 + r, cellsFrom(file.lines[static_cast<std::size_t>(top + r)], left, width));
    }
    view.set(view.bottom(), kKeys);
    view.cursorRow = view.bottom();
    view.cursorColumn = view.area.width;

    const Key key = showAndRead(console, view);
    const char typed = typedChar(key);
    if (typed == 'q' || typed == 'Q' || isEscape(key)) break;
    if (typed == ' ' || typed == 'f' || key.kind == Key::Kind::kPageDown) {
      top += rows;
    } else if (typed == 'b' || key.kind == Key::Kind::kPageUp) {
      top -= rows;
    } else if (typed == 'j' || key.kind == Key::Kind::kEnter || key.kind == Key::Kind::kDown) {
      ++top;
    } else if (typed == 'k' || key.kind == Key::Kind::kUp) {
      --top;
    } else if (typed == 'g' || key.kind == Key::Kind::kHome) {
      top = 0;
      left = 0;
    } else if (typed == 'G' || key.kind == Key::Kind::kEnd) {
      top = lastTop;
    } else if (typed == 'h' || key.kind == Key::Kind::kLeft) {
      // `left` is unsigned, so a plain subtraction below 8 would wrap round to a huge value.
      left = left > kSideStep ? left - kSideStep : 0;
    } else if (typed == 'l' || key.kind == Key::Kind::kRight) {
      left += kSideStep;
    } else if ((typed == 'n' && current + 1 < files.size()) || (typed == 'p' && current > 0)) {
      // The bounds are part of the condition: at either end the key matches no branch and the same
      // page is drawn again.
      open(typed == 'n' ? current + 1 : current - 1);
    } else if (typed == '<' || typed == '>') {
      open(typed == '<' ? 0 : files.size() - 1);
    } else if (typed == '/') {
      const std::string entry = askName(console, view);
      // The prompt was given up, so the page is redrawn without a note.
      if (entry.empty()) continue;
      if (std::optional<std::size_t> found = findFile(files, entry))
        open(*found);
      else
        note = "  " + entry + kNotFound;
    } else if (typed == 'L') {
      // A list left without a choice returns `current`, which open ignores.
      open(chooseFile(console, files, current));
    }
  }
  console.screen().clear();
}

}  // namespace tavi
