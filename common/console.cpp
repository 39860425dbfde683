#include "common/console.h"

#include <algorithm>
#include <vector>

#include "common/sjis.h"
#include "common/text.h"

namespace tavi {

namespace {
constexpr std::size_t kMaxEntry = 32767;
}

Console::Console(Screen& screen, Keyboard& keyboard, Display& display)
    : screen_(screen), keyboard_(keyboard), display_(display) {}

void Console::show(std::string_view text) {
  screen_.put(text);
  screen_.newLine();
}

void Console::showInline(std::string_view text) { screen_.put(text); }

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
}

void Console::drawFrame(int x1, int y1, int x2, int y2, int colour) {
  screen_.addFrame(Frame{x1, y1, x2, y2, colour, false});
}

void Console::fillFrame(int x1, int y1, int x2, int y2, int colour) {
  screen_.addFrame(Frame{x1, y1, x2, y2, colour, true});
}

unsigned char Console::readKey() {
  display_.present(screen_);
  Key key = keyboard_.readKey();
  return key.bytes.empty() ? 0 : static_cast<unsigned char>(key.bytes[0]);
}

Text Console::readLine() {
  // The entry is echoed from the cursor to the end of the row; a longer
  // entry shows its last part there.
  const int row = screen_.cursorRow();
  const int start = screen_.cursorColumn();
  const std::size_t room = static_cast<std::size_t>(kScreenColumns - start + 1);
  Text entry;
  std::vector<std::size_t> starts;  // where each character of the entry begins
  auto redraw = [&] {
    // Show the longest tail of the entry, from a character boundary, that
    // leaves room for the cursor.
    std::size_t from = 0;
    if (entry.size() >= room)
      from = *std::lower_bound(starts.begin(), starts.end(), entry.size() - room + 1);
    for (int c = start; c <= kScreenColumns; ++c) screen_.setCell(row, c, ' ');
    screen_.moveCursor(row, start);
    screen_.put(std::string_view(entry).substr(from));
  };
  for (;;) {
    display_.present(screen_);
    Key key = keyboard_.readKey();
    if (key.kind == Key::Kind::kEnter) break;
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
