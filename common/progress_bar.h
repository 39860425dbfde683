// The progress of a batch job over its days (or sheets) on standard error:
// on a terminal, one line redrawn in place (done of all, the current item,
// elapsed and remaining time); elsewhere nothing, so that a log holds only
// what the job says.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "common/clock.h"

namespace tavi {

/// Told before each item of a job's run, with the items done, their number
/// and the item now begun (a meeting code), and once more at the end with
/// done equal to total and no item. Work a job does after its items (the
/// intervals of its figures, a check) is told as its stages: each with done
/// equal to total and what runs as the item.
using ProgressCallback = std::function<void(int done, int total, std::string_view item)>;

/// The bar's line: "[#####.....]  12/288  9505075  0:03 elapsed, 0:45 left",
/// `width` bytes at most. The remaining time is the elapsed time per item
/// done times the items left; it is left out before the first is done and
/// after the last. A stage (done equal to total, an item) is shown without
/// the bar: "288/288 done  the returns' intervals  0:41 elapsed".
std::string progressLine(int done, int total, std::string_view item, double elapsedSeconds,
                         std::size_t width);

class ProgressBar {
 public:
  /// Draws on `stream` only when it is a terminal, timed by `clock`.
  ProgressBar(std::FILE* stream, Clock& clock);
  /// Draws on `stream` when `terminal` says so (tests).
  ProgressBar(std::FILE* stream, Clock& clock, bool terminal);
  ~ProgressBar() { clear(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  /// Shows `done` of `total` with `item` (kept when empty, but for the end).
  /// The line is redrawn at most ten times a second, but always at the first
  /// item, at the end and at each stage after it.
  void show(int done, int total, std::string_view item);
  /// Prints `line` and a line end where the bar stands, then the bar again.
  void message(std::string_view line);
  /// Takes the bar off the line.
  void clear();
  /// show() as a ProgressCallback.
  ProgressCallback callback() {
    return [this](int done, int total, std::string_view item) { show(done, total, item); };
  }

 private:
  void draw();

  std::FILE* stream_;
  Clock& clock_;
  bool terminal_;
  double start_;
  double drawnAt_ = 0;
  int done_ = 0;
  int total_ = 0;
  std::string item_;
  bool shown_ = false;
};

}  // namespace tavi
