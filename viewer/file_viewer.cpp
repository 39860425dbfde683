#include "viewer/file_viewer.h"

#include <algorithm>
#include <cstdio>

#include "common/sjis.h"
#include "common/text.h"

namespace tavi {

namespace {

constexpr int kFirstTextRow = 2;
constexpr int kTextRows = kScreenRows - 2;  // rows 2 to 24
constexpr int kSideStep = 8;
constexpr int kTabWidth = 8;

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// One file as shown: its lines, or why it could not be read.
struct ShownFile {
  std::vector<std::string> lines;
  std::string failure;  // Shift-JIS; empty when read
  std::size_t widest = 0;
};

ShownFile loadFile(const Drive& drive, const std::string& systemPath) {
  ShownFile file;
  std::optional<std::string> host = drive.hostPath(systemPath);
  std::string bytes;
  if (!host || drive.fileSystem().readFile(*host, &bytes) != 0) {
    file.failure = sj("このファイルは読み込めません。");
    return file;
  }
  file.lines = viewerLines(bytes);
  for (const std::string& line : file.lines) file.widest = std::max(file.widest, line.size());
  return file;
}

// Draws `line` on `row` from its byte `left` on, one byte a cell; a
// double-byte character that the left or right edge cuts shows as spaces.
void drawLine(Screen& screen, int row, std::string_view line, std::size_t left) {
  for (int c = 1; c <= kScreenColumns; ++c) screen.setCell(row, c, ' ');
  const std::size_t right = left + kScreenColumns;  // first byte past the row
  std::size_t i = 0;
  while (i < line.size() && i < right) {
    const bool pair = isSjisLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size();
    const std::size_t width = pair ? 2 : 1;
    if (i >= left && i + width <= right) {
      for (std::size_t b = 0; b < width; ++b)
        screen.setCell(row, static_cast<int>(i + b - left) + 1,
                       static_cast<unsigned char>(line[i + b]));
    }
    i += width;
  }
}

void drawText(Screen& screen, int row, std::string_view text) { drawLine(screen, row, text, 0); }

}  // namespace

std::vector<std::string> matchingFiles(const Drive& drive, std::string_view systemPattern) {
  std::vector<std::string> found;
  auto where = drive.hostDirectoryAndName(systemPattern);
  if (!where) return found;
  FileSystem& fs = drive.fileSystem();
  const std::size_t cut = systemPattern.find_last_of("\\/");
  const std::string directory(cut == std::string_view::npos ? std::string_view{}
                                                            : systemPattern.substr(0, cut + 1));
  if (!hasWildcard(where->second)) {
    std::optional<std::string> host = drive.hostPath(systemPattern);
    FileInfo info = host ? fs.stat(*host) : FileInfo{};
    if (info.exists && !info.isDirectory) found.emplace_back(systemPattern);
    return found;
  }
  std::vector<DirectoryEntry> entries;
  if (fs.listDirectory(where->first, &entries) != 0) return found;
  for (const DirectoryEntry& e : entries)
    if (!e.isDirectory && wildcardMatch(where->second, e.name)) found.push_back(directory + e.name);
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<std::string> viewerLines(std::string_view bytes) {
  std::size_t end = bytes.find('\x1A');
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      line.clear();
    } else if (isSjisLeadByte(byte) && i + 1 < bytes.size() && bytes[i + 1] != '\n') {
      line += bytes.substr(i, 2);
      ++i;
    } else if (byte == '\t') {
      line.append(kTabWidth - line.size() % kTabWidth, ' ');
    } else if (byte == '\r') {
      line += '\r';  // dropped when the LF follows, else a space below
    } else {
      line += (byte < 0x20 || byte == 0x7F) ? ' ' : static_cast<char>(byte);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  for (std::string& l : lines) std::replace(l.begin(), l.end(), '\r', ' ');
  return lines;
}

void viewFiles(Console& console, const Drive& drive, const std::vector<std::string>& files) {
  static const Text kKeys = sj("q:戻る Space:次頁 b:前頁 ↑↓:1行 ←→:左右 n/p:次/前のファイル");
  static const Text kLines = sj("行");
  static const Text kEmpty = sj("（空のファイルです）");
  Screen& screen = console.screen();
  std::size_t current = 0;
  ShownFile file = loadFile(drive, files[current]);
  int top = 0;
  std::size_t left = 0;
  for (;;) {
    const int count = static_cast<int>(file.lines.size());
    const int lastTop = std::max(0, count - kTextRows);
    top = std::clamp(top, 0, lastTop);
    left = std::min(left, file.widest > kScreenColumns ? file.widest - kScreenColumns : 0);

    screen.clear();
    char position[64];
    const int shownTo = std::min(count, top + kTextRows);
    std::snprintf(position, sizeof position, "  (%zu/%zu)  %d-%d/%d", current + 1, files.size(),
                  count == 0 ? 0 : top + 1, shownTo, count);
    drawText(screen, 1, files[current] + position + kLines);
    if (!file.failure.empty()) {
      drawText(screen, kFirstTextRow, file.failure);
    } else if (count == 0) {
      drawText(screen, kFirstTextRow, kEmpty);
    } else {
      for (int r = 0; r < kTextRows && top + r < count; ++r)
        drawLine(screen, kFirstTextRow + r, file.lines[static_cast<std::size_t>(top + r)], left);
    }
    drawText(screen, kScreenRows, kKeys);
    screen.moveCursor(kScreenRows, kScreenColumns);

    const Key key = console.readKeyEvent();
    const char typed = key.kind == Key::Kind::kChar && key.bytes.size() == 1 ? key.bytes[0] : '\0';
    const bool escape = key.kind == Key::Kind::kOther && key.bytes == "\x1B";
    if (typed == 'q' || typed == 'Q' || escape) break;
    if (typed == ' ' || typed == 'f' || key.kind == Key::Kind::kPageDown) {
      top += kTextRows;
    } else if (typed == 'b' || key.kind == Key::Kind::kPageUp) {
      top -= kTextRows;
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
      left = left > kSideStep ? left - kSideStep : 0;
    } else if (typed == 'l' || key.kind == Key::Kind::kRight) {
      left += kSideStep;
    } else if ((typed == 'n' && current + 1 < files.size()) || (typed == 'p' && current > 0)) {
      current = typed == 'n' ? current + 1 : current - 1;
      file = loadFile(drive, files[current]);
      top = 0;
      left = 0;
    }
  }
  screen.clear();
}

}  // namespace tavi
