#include "common/console.h"

#include <algorithm>
#include <vector>

#include "common/sjis.h"
#include "common/text.h"

namespace tavi {

namespace {
constexpr std::size_t kMaxEntry = 32767;
}  // namespace

int entryFieldWidth(const Screen& screen, int row, int column) {
  int edge = kScreenColumns + 1;
  for (const Frame& f : screen.frames()) {
    const int top = std::min(f.y1, f.y2) / kCellHeight + 1;
    const int bottom = std::max(f.y1, f.y2) / kCellHeight + 1;
    if (row < top || row > bottom) continue;
    const int left = std::min(f.x1, f.x2) / kCellWidth + 1;
    const int right = std::max(f.x1, f.x2) / kCellWidth + 1;
    for (int c : {left, right}) {
      if (f.filled && c == right) continue;
      if (c > column && c < edge) edge = c;
    }
  }
  return edge - column;
}

Console::Console(Screen& screen, Keyboard& keyboard, Display& display)
    : screen_(screen), keyboard_(keyboard), display_(display) {}

void Console::show(std::string_view text) {
  screen_.put(text);
  screen_.newLine();
  update();
}

void Console::showInline(std::string_view text) {
  screen_.put(text);
  update();
}

void Console::showNumber(real value) { show(displayForm(value)); }

void Console::print(std::string_view text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view piece =
        text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    screen_.put(piece);
    if (end == std::string_view::npos) break;
    screen_.newLine();
    start = end + 1;
  }
  update();
}

void Console::drawFrame(int x1, int y1, int x2, int y2, int colour) {
  screen_.addFrame(Frame{x1, y1, x2, y2, colour, false});
}

void Console::fillFrame(int x1, int y1, int x2, int y2, int colour) {
  screen_.addFrame(Frame{x1, y1, x2, y2, colour, true});
}

unsigned char Console::readKey() {
  Key key = readKeyEvent();
  return key.bytes.empty() ? 0 : static_cast<unsigned char>(key.bytes[0]);
}

Key Console::readKeyEvent() {
  display_.present(screen_);
  return keyboard_.readKey();
}

Text Console::readLine() {
  // The entry is echoed in its own field: from the cursor to the first frame
  // line to its right on the row, else to column 80. A longer entry shows its
  // last part there. The field's cells that the entry does not cover show
  // what was on them before, so nothing else on the row changes.
  const int row = screen_.cursorRow();
  const int start = screen_.cursorColumn();
  const int width = entryFieldWidth(screen_, row, start);
  const std::size_t room = static_cast<std::size_t>(width);
  Text under;
  for (int c = start; c < start + width; ++c) under += static_cast<char>(screen_.cell(row, c));
  Text entry;
  std::vector<std::size_t> starts;  // where each character of the entry begins
  auto redraw = [&] {
    // Show the longest tail of the entry, from a character boundary, that
    // leaves room for the cursor.
    std::size_t from = 0;
    if (entry.size() >= room)
      from = *std::lower_bound(starts.begin(), starts.end(), entry.size() - room + 1);
    std::string_view shown = std::string_view(entry).substr(from);
    for (int c = start; c < start + width; ++c) {
      std::size_t i = static_cast<std::size_t>(c - start);
      screen_.setCell(row, c, static_cast<unsigned char>(i < shown.size() ? shown[i] : under[i]));
    }
    screen_.moveCursor(row, start + static_cast<int>(shown.size()));
  };
  for (;;) {
    display_.present(screen_);
    Key key = keyboard_.readKey();
    if (key.kind == Key::Kind::kEnter) break;
    if (key.kind == Key::Kind::kEndOfEntry) {
      entry.clear();
      starts.clear();
      redraw();
      break;
    }
    if (key.kind == Key::Kind::kBackspace) {
      if (entry.empty()) continue;
      entry.resize(starts.back());  // the whole last character, one or two bytes
      starts.pop_back();
      redraw();
      continue;
    }
    if (key.kind != Key::Kind::kChar || key.bytes.empty()) continue;
    if (entry.size() + key.bytes.size() > kMaxEntry) continue;
    starts.push_back(entry.size());
    entry += key.bytes;
    redraw();
  }
  screen_.moveCursor(row, start);
  screen_.newLine();
  return entry;
}

Text Console::askText(std::string_view prompt, bool standalone) {
  showInline(prompt);
  if (!standalone) showInline("? ");
  return readLine();
}

real Console::askNumber(std::string_view prompt) {
  static const Text kRedo = sj("再入力してください");
  showInline(prompt);
  for (;;) {
    showInline("? ");
    Text entry = readLine();
    if (isNumberEntry(entry)) return textValue(entry);
    show(kRedo);
  }
}

}  // namespace tavi
