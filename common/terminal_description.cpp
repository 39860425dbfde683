// Which terminal description curses starts with. Kept apart from the rest of
// the terminal code because <term.h> defines macros with common names.
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/terminal.h"

namespace tavi {

namespace {

// True when the description `name` (nullptr: that of TERM) loads and can
// clear the screen and place the cursor, which the screen needs.
bool usable(const char* name) {
  int error = 0;
  if (setupterm(const_cast<char*>(name), STDOUT_FILENO, &error) != OK) return false;
  auto has = [](const char* capability) {
    const char* value = tigetstr(const_cast<char*>(capability));
    return value != nullptr && value != reinterpret_cast<const char*>(-1);
  };
  bool ok = has("cup") && has("clear");
  del_curterm(cur_term);
  return ok;
}

}  // namespace

bool chooseTerminalDescription(const char* program) {
  const char* term = std::getenv("TERM");
  if (term != nullptr && *term != '\0' && usable(nullptr)) return true;
  // Entries that every ncurses installation has, of terminals that place the
  // cursor with the plain ANSI (VT100) sequences that terminal emulators
  // understand.
  for (const char* fallback : {"xterm", "vt100", "ansi"}) {
    if (!usable(fallback)) continue;
    std::string why = term == nullptr || *term == '\0'
                          ? std::string("TERM が設定されていません")
                          : "TERM=" + std::string(term) + " では画面を描けません";
    std::fprintf(stderr, "%s: %s。%s として画面を描きます。\n", program, why.c_str(), fallback);
    ::setenv("TERM", fallback, 1);
    return true;
  }
  std::fprintf(stderr,
               "%s: 画面を描ける端末の設定 (terminfo) が見つかりません。"
               "TERM を xterm などにしてください。\n",
               program);
  return false;
}

}  // namespace tavi
