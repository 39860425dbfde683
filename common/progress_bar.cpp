/*
 * Formats job progress as one line of text and keeps that line up to date in place on a terminal
 * stream. show() stores the counts and the item and draws only when a redraw is due; message()
 * erases the line, prints its text and draws again from the stored values. draw() and clear()
 * share shown_, so nothing is erased unless a line is up.
 */
#include "common/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace tavi {

namespace {

constexpr std::size_t kBarWidth = 30;
constexpr double kRedrawSeconds = 0.1;

// Rounds to the nearest second before splitting: 59.6 gives 60 and so "1:00", 3725 gives
// "1:02:05".
std::string minutesText(double seconds) {
  long s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

// One column less than the terminal has, since a line that wrapped could not be redrawn with "\r".
// A stream without a usable size gets 79.
std::size_t terminalWidth(std::FILE* stream) {
  winsize size{};
  if (::ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col - 1;
  return 79;
}

}  // namespace

std::string progressLine(int done, int total, std::string_view item, double elapsedSeconds,
                         std::size_t width) {
  if (done == total && !item.empty()) {
    std::string line = std::to_string(done) + "/" + std::to_string(total) + " done  " +
                       std::string(item) + "  " + minutesText(elapsedSeconds) + " elapsed";
    if (line.size() > width) line.resize(width);
    return line;
  }
  // The division rounds down, so 287 of 288 fills 29 cells and only the end fills all 30. `done`
  // must lie within 0 to `total`, as kBarWidth - filled is unsigned.
  std::size_t filled =
      total > 0 ? kBarWidth * static_cast<std::size_t>(done) / static_cast<std::size_t>(total)
                : kBarWidth;
  std::string line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "]  ";
  line += std::to_string(done) + "/" + std::to_string(total) + "  ";
  if (!item.empty()) line += std::string(item) + "  ";
  line += minutesText(elapsedSeconds) + " elapsed";
  // 96 of 288 after 30 seconds leaves 30 / 96 * 192 = 60 seconds, "1:00 left".
  if (done > 0 && done < total)
    line += ", " + minutesText(elapsedSeconds / done * (total - done)) + " left";
  if (line.size() > width) line.resize(width);
  return line;
}

ProgressBar::ProgressBar(std::FILE* stream, Clock& clock)
    : ProgressBar(stream, clock, ::isatty(fileno(stream)) != 0) {}

ProgressBar::ProgressBar(std::FILE* stream, Clock& clock, bool terminal)
    : stream_(stream), clock_(clock), terminal_(terminal), start_(clock.seconds()) {}

void ProgressBar::show(int done, int total, std::string_view item) {
  const bool due = done == 0 || done == total || clock_.seconds() - drawnAt_ >= kRedrawSeconds;
  done_ = done;
  total_ = total;
  // At the end an empty item replaces the old one too; otherwise progressLine() would take the
  // last item for a stage.
  if (!item.empty() || done == total) item_ = item;
  if (due) draw();
}

void ProgressBar::message(std::string_view line) {
  clear();
  std::fprintf(stream_, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stream_);
  draw();
}

void ProgressBar::draw() {
  if (!terminal_) return;
  drawnAt_ = clock_.seconds();
  std::string line = progressLine(done_, total_, item_, drawnAt_ - start_, terminalWidth(stream_));
  std::fprintf(stream_, "\r\x1b[K%s", line.c_str());
  std::fflush(stream_);
  shown_ = true;
}

void ProgressBar::clear() {
  if (!shown_) return;
  std::fprintf(stream_, "\r\x1b[K");
  std::fflush(stream_);
  shown_ = false;
}

}  // namespace tavi
