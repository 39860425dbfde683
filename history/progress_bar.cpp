/*
 * Draws one line of progress over itself on a terminal and writes messages between redraws.
 * beforeDay() and afterDay() store the counts and call draw(), which skips redraws that come too
 * soon; message() and finished() take the line away through clear(). shown_ tells whether there is
 * a line to wipe.
 */
#include "history/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace tavi {

namespace {

constexpr std::size_t kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string minutesText(double seconds) {
  long s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

// One column is left free, so that a full line does not wrap and \r still returns to its start.
std::size_t terminalWidth(std::FILE* stream) {
  winsize size{};
  if (::ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col - 1;
  return 79;
}

}  // namespace

std::string progressLine(int done, int total, std::string_view code, double elapsedSeconds,
                         std::size_t width) {
  // Multiplied before dividing: 30 * 96 / 288 gives 10, while 96 / 288 first would give 0. `done`
  // must stay within 0 and `total`, or the unsigned count of dots wraps.
  std::size_t filled =
      total > 0 ? kBarWidth * static_cast<std::size_t>(done) / static_cast<std::size_t>(total)
                : kBarWidth;
  std::string line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "]  ";
  line += std::to_string(done) + "/" + std::to_string(total) + "  " + std::string(code) + "  ";
  line += minutesText(elapsedSeconds) + " elapsed";
  // After 30 s for 96 of 288 days, 30 / 96 * 192 gives 60 s left.
  if (done > 0) line += ", " + minutesText(elapsedSeconds / done * (total - done)) + " left";
  if (line.size() > width) line.resize(width);
  return line;
}

TerminalProgress::TerminalProgress(std::FILE* stream)
    : stream_(stream),
      terminal_(::isatty(fileno(stream)) != 0),
      start_(std::chrono::steady_clock::now()) {}

void TerminalProgress::beforeDay(int done, int total, std::string_view code) {
  done_ = done;
  total_ = total;
  code_ = code;
  draw(done == 0);
}

void TerminalProgress::afterDay(int done, int total) {
  done_ = done;
  total_ = total;
  draw(done == total);
}

void TerminalProgress::message(std::string_view utf8Line) {
  clear();
  std::fprintf(stream_, "tavirune: %.*s\n", static_cast<int>(utf8Line.size()), utf8Line.data());
  std::fflush(stream_);
  // Forced, since the line was just wiped and the redraw interval may not have passed.
  draw(true);
}

void TerminalProgress::finished() { clear(); }

void TerminalProgress::draw(bool force) {
  if (!terminal_) return;
  auto now = std::chrono::steady_clock::now();
  if (!force && now - drawn_ < kRedrawInterval) return;
  drawn_ = now;
  double elapsed = std::chrono::duration<double>(now - start_).count();
  std::string line = progressLine(done_, total_, code_, elapsed, terminalWidth(stream_));
  std::fprintf(stream_, "\r\x1b[K%s", line.c_str());
  std::fflush(stream_);
  shown_ = true;
}

void TerminalProgress::clear() {
  if (!shown_) return;
  std::fprintf(stream_, "\r\x1b[K");
  std::fflush(stream_);
  shown_ = false;
}

}  // namespace tavi
