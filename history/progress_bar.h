// The history job's progress on standard error: on a terminal, one line
// redrawn in place (days done of days, the current meeting code, elapsed
// and remaining time); elsewhere nothing but the lines of skipped days.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "history/history.h"

namespace tavi {

/// The bar's line: "[#####.....]  12/288  9505075  0:03 elapsed, 0:45 left",
/// `width` bytes at most. The remaining time is the elapsed time per day
/// done times the days left; it is left out before the first day is done.
std::string progressLine(int done, int total, std::string_view code, double elapsedSeconds,
                         std::size_t width);

class TerminalProgress : public HistoryProgress {
 public:
  /// Draws on `stream` only when it is a terminal.
  explicit TerminalProgress(std::FILE* stream);

  void beforeDay(int done, int total, std::string_view code) override;
  void afterDay(int done, int total) override;
  void message(std::string_view utf8Line) override;
  void finished() override;

 private:
  void draw(bool force);
  void clear();

  std::FILE* stream_;
  bool terminal_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point drawn_{};
  int done_ = 0;
  int total_ = 0;
  std::string code_;
  bool shown_ = false;
};

}  // namespace tavi
