/*
 * Runs curses for the program: draws either a rendered screen or plain rows on the terminal, and
 * turns typed input into keys. The constructor sets the locale, starts curses and installs the
 * signal handlers, and the destructor ends curses. The display remembers what it last showed, so
 * that a resize or a return from suspension can draw it again. The keyboard shares the display: it
 * calls redraw() on a resize and drops keys while the terminal is too small.
 */
#include "common/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>

#include "common/run_error.h"
#include "common/screen_render.h"
#include "common/sjis.h"
#include "common/text.h"

namespace tavi {

namespace {

// Tells the signal handler and the destructor whether endwin() is due. It has this type because
// the handler reads it.
volatile sig_atomic_t cursesActive = 0;

// Leaves curses mode first, then raises the signal again with its default action. A signal may
// stay blocked while its handler runs, so raise() can return; _exit then ends the process with the
// shell's usual code, such as 130 for SIGINT (2).
void restoreAndExit(int signalNumber) {
  if (cursesActive) endwin();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
  _exit(128 + signalNumber);
}

const char kTooSmall[] = "端末の大きさを 80x25 以上にしてください。";

}  // namespace

// Must run before initscr(), since curses takes the character encoding from the locale. The
// fallback replaces LC_CTYPE alone, so the other categories stay as the environment set them.
void useUtf8Locale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "en_US.UTF-8");
  }
}

TerminalDisplay::TerminalDisplay() {
  useUtf8Locale();
  initscr();
  cursesActive = 1;
  // Installed after initscr(), which sets handlers of its own for some of these signals.
  for (int s : {SIGINT, SIGHUP, SIGTERM, SIGQUIT}) signal(s, restoreAndExit);
  // Keys arrive without waiting for Enter, yet Ctrl-C still raises SIGINT. With nonl() the Return
  // key arrives as '\r', and keypad() makes curses report arrow keys as single codes.
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  // Milliseconds to wait after an Esc byte before taking it for a key of its own and not the start
  // of a sequence.
  set_escdelay(25);
}

TerminalDisplay::~TerminalDisplay() {
  if (cursesActive) endwin();
  cursesActive = 0;
}

bool TerminalDisplay::tooSmall() const { return LINES < kScreenRows || COLS < kScreenColumns; }

void TerminalDisplay::update(const Screen& screen) {
  if (pacer_.due(screen.version(), PresentPacer::Clock::now())) present(screen);
}

TextArea TerminalDisplay::textArea() const {
  if (tooSmall()) return {};
  return {LINES, COLS};
}

void TerminalDisplay::presentRows(const std::vector<std::string>& rows, int cursorRow,
                                  int cursorColumn) {
  // Kept even while suspended, so that resume() can draw them.
  rows_ = rows;
  rowsCursorRow_ = cursorRow;
  rowsCursorColumn_ = cursorColumn;
  showingRows_ = true;
  if (!suspended_) drawRows();
}

// The rows of presentRows on the terminal as it is now: cut to its size.
void TerminalDisplay::drawRows() {
  erase();
  if (tooSmall()) {
    mvaddstr(0, 0, kTooSmall);
    refresh();
    return;
  }
  for (int r = 0; r < static_cast<int>(rows_.size()) && r < LINES; ++r) {
    const std::string& row = rows_[static_cast<std::size_t>(r)];
    // Cut before conversion: in Shift-JIS a byte takes one column, while in UTF-8 a two-column
    // character usually takes three bytes.
    const std::size_t width = std::min(row.size(), static_cast<std::size_t>(COLS));
    mvaddstr(r, 0, toUtf8(cutToWidth(row, width)).c_str());
  }
  move(std::clamp(rowsCursorRow_, 1, LINES) - 1, std::clamp(rowsCursorColumn_, 1, COLS) - 1);
  refresh();
}

void TerminalDisplay::present(const Screen& screen) {
  // Only the address is kept, so the screen must stay alive as long as redraw() or resume() may
  // draw it.
  last_ = &screen;
  showingRows_ = false;
  // Returns before the pacer is told, so an undrawn version does not count as shown.
  if (suspended_) return;
  pacer_.shown(screen.version(), PresentPacer::Clock::now());
  erase();
  if (tooSmall()) {
    mvaddstr(0, 0, kTooSmall);
    refresh();
    return;
  }
  RenderedScreen rendered = renderScreen(screen);
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const Glyph& g = rendered[r][c];
      // Nothing is written to a cell of width 0, which a wider glyph on its left may cover.
      if (g.width == 0) continue;
      mvaddstr(r, c, g.utf8.c_str());
    }
  }
  // A cursor past the last column, such as 81, is shown on the last one, index 79.
  int row = screen.cursorRow() - 1, column = std::min(screen.cursorColumn(), kScreenColumns) - 1;
  move(row, column);
  refresh();
}

void TerminalDisplay::redraw() {
  if (showingRows_) {
    // Makes the next refresh() repaint everything, because the terminal may no longer hold what
    // curses last drew.
    clearok(stdscr, TRUE);
    drawRows();
  } else if (last_ != nullptr) {
    clearok(stdscr, TRUE);
    present(*last_);
  }
}

// The `::` picks the curses function; without it the method would call itself.
void TerminalDisplay::beep() { ::beep(); }

void TerminalDisplay::suspend() {
  // Saves the terminal modes before endwin() changes them, for reset_prog_mode() in resume().
  def_prog_mode();
  endwin();
  suspended_ = true;
}

void TerminalDisplay::resume() {
  reset_prog_mode();
  // Cleared before redraw(), as present() draws nothing while it is set.
  suspended_ = false;
  redraw();
}

Key TerminalKeyboard::readKey() {
  for (;;) {
    wint_t wc = 0;
    int rc = get_wch(&wc);
    if (rc == ERR) {
      // A signal only interrupted the wait, so the read starts again.
      if (errno == EINTR) continue;
      throw KeyboardClosed();
    }
    if (rc == KEY_CODE_YES && wc == KEY_RESIZE) {
      display_.redraw();
      // A view on the whole terminal lays itself out again for the new size.
      if (display_.showingRows() && !display_.tooSmall()) return Key{};
      continue;
    }
    // Keys typed while the terminal is too small to show the screen would act
    // unseen: they are dropped until it is large enough again.
    if (display_.tooSmall()) continue;
    if (rc == KEY_CODE_YES) {
      switch (wc) {
        case KEY_ENTER:
          return Key::enter();
        case KEY_BACKSPACE:
        case KEY_DC:
          return Key::backspace();
        case KEY_UP:
          return Key::moving(Key::Kind::kUp);
        case KEY_DOWN:
          return Key::moving(Key::Kind::kDown);
        case KEY_LEFT:
          return Key::moving(Key::Kind::kLeft);
        case KEY_RIGHT:
          return Key::moving(Key::Kind::kRight);
        case KEY_PPAGE:
          return Key::moving(Key::Kind::kPageUp);
        case KEY_NPAGE:
          return Key::moving(Key::Kind::kPageDown);
        case KEY_HOME:
          return Key::moving(Key::Kind::kHome);
        case KEY_END:
          return Key::moving(Key::Kind::kEnd);
        default:
          return Key{Key::Kind::kOther, ""};
      }
    }
    if (wc == L'\r' || wc == L'\n') return Key::enter();
    if (wc == 0x7F || wc == 0x08) return Key::backspace();
    // Ctrl-D arrives as a plain byte, because cbreak() turns off line editing in the terminal
    // driver.
    if (wc == 0x04) return Key::endOfEntry();
    if (wc < 0x20) return Key{Key::Kind::kOther, std::string(1, static_cast<char>(wc))};
    char utf8[MB_LEN_MAX];
    std::mbstate_t state{};
    // Gives UTF-8 only under the LC_CTYPE that useUtf8Locale() chose.
    std::size_t n = std::wcrtomb(utf8, static_cast<wchar_t>(wc), &state);
    if (n == static_cast<std::size_t>(-1)) continue;
    Text sjis = toSjis(std::string_view(utf8, n));
    if (sjis == "?" && wc != L'?') continue;  // nothing Shift-JIS can hold
    return Key::character(sjis);
  }
}

}  // namespace tavi
