// The standard times the generator races to: the entries of a KTIME.DAT
// (course + surface tag + distance + class code, then the time). The
// generator only runs races whose key is in this table.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavi::sample {

/// One track of a course that a class can race on.
struct TrackChoice {
  std::string tag;  // "S ", "SO" or "D "
  int distance;     // metres
};

class StandardTimes {
 public:
  /// Entries from the text of a KTIME.DAT: lines of at least 14 bytes whose
  /// key is a course "01".."10", a tag "S " / "D " (or "SO" at course 08),
  /// four digits of distance (turf 1000..3200, dirt 1000..2500) and a class
  /// code of the class table; other lines are ignored, a later line with
  /// the same key replaces an earlier one, a time of 0 is no entry.
  static StandardTimes parse(std::string_view ktimeText);

  bool empty() const { return times_.empty(); }

  /// Standard time in tenths of a second, 0 when the key has no entry.
  int tenths(int course, std::string_view tag, int distance, std::string_view classCode) const;

  /// The tracks on which `classCode` has a standard time at `course`, in
  /// key order.
  const std::vector<TrackChoice>& tracks(int course, std::string_view classCode) const;

  /// True when the course has a standard time for any class.
  bool hasCourse(int course) const;

 private:
  void add(int course, const std::string& tag, int distance, const std::string& classCode,
           int tenths);
  void index();

  std::map<std::string, int> times_;                        // 10-byte key -> tenths
  std::map<std::string, std::vector<TrackChoice>> tracks_;  // course(2) + class(2)
};

/// How much slower than class C1 a class runs, in tenths per 1000 m, the
/// scale of the runners' speeds (the shipped KTIME.DAT is made with the same
/// figures; another table may differ): age group by the letter, condition by
/// the digit. REQUIRES: one of classCodes().
int classAdjustment(std::string_view classCode);

/// The 22 class codes of the class table, "A1" to "D4".
const std::vector<std::string>& classCodes();

}  // namespace tavi::sample
