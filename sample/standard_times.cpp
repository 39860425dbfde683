#include "sample/standard_times.h"

#include <algorithm>
#include <cstdio>

namespace tavi::sample {

namespace {

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int digitsValue(std::string_view text) {
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

std::string courseText(int course) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", course);
  return buffer;
}

std::string keyOf(int course, std::string_view tag, int distance, std::string_view classCode) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04d", distance);
  return courseText(course) + std::string(tag) + buffer + std::string(classCode);
}

bool distanceInRange(std::string_view tag, int distance) {
  return distance >= 1000 && distance <= (tag[0] == 'D' ? 2500 : 3200);
}

// The built-in model. Reference winning times in tenths for class C1 on an
// average course, interpolated between the listed distances.
struct Point {
  int distance;
  int tenths;
};
const Point kTurf[] = {{1000, 570},  {1200, 696},  {1400, 824},  {1600, 953},
                       {1800, 1084}, {2000, 1214}, {2200, 1343}, {2400, 1473},
                       {2500, 1539}, {2600, 1606}, {3000, 1872}, {3200, 2006}};
const Point kDirt[] = {{1000, 598},  {1150, 689},  {1200, 722},  {1400, 854},  {1600, 986},
                       {1700, 1054}, {1800, 1122}, {1900, 1189}, {2000, 1256}, {2100, 1323},
                       {2300, 1456}, {2400, 1523}, {2500, 1590}};

double reference(const Point* points, std::size_t count, int distance) {
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (distance >= points[i].distance && distance <= points[i + 1].distance) {
      const double share = static_cast<double>(distance - points[i].distance) /
                           (points[i + 1].distance - points[i].distance);
      return points[i].tenths + share * (points[i + 1].tenths - points[i].tenths);
    }
  }
  return distance * 0.6;
}

struct BuiltInTrack {
  int course;
  const char* tag;
  int adjustment;  // tenths per 1000 m slower than the average course
  std::vector<int> distances;
};

const std::vector<BuiltInTrack>& builtInTracks() {
  static const std::vector<BuiltInTrack> tracks = {
      {1, "S ", 5, {1200, 1500, 1800, 2000, 2600}},
      {1, "D ", 3, {1000, 1700, 2400}},
      {2, "S ", 6, {1200, 1800, 2000, 2600}},
      {2, "D ", 4, {1000, 1700, 2400}},
      {3, "S ", 3, {1200, 1700, 1800, 2000, 2600}},
      {3, "D ", 3, {1000, 1150, 1700, 2400}},
      {4, "S ", -2, {1200, 1400, 1600, 1800, 2000, 2200}},
      {4, "D ", 1, {1200, 1700, 2500}},
      {5, "S ", -2, {1400, 1600, 1800, 2000, 2300, 2400, 2500}},
      {5, "D ", 0, {1200, 1400, 1600, 2100}},
      {6, "S ", 3, {1200, 1600, 1800, 2000, 2200, 2500}},
      {6, "D ", 4, {1200, 1800, 2400}},
      {7, "S ", 1, {1200, 1700, 1800, 2000, 2500}},
      {7, "D ", 2, {1000, 1700, 2300}},
      {8, "S ", -2, {1200, 1400, 1600, 2000}},
      {8, "SO", -4, {1400, 1600, 1800, 2200, 2400, 3000, 3200}},
      {8, "D ", -1, {1200, 1400, 1800, 1900}},
      {9, "S ", 0, {1200, 1400, 1600, 2000, 2200, 2500}},
      {9, "D ", 1, {1200, 1400, 1700, 2000}},
      {10, "S ", -1, {1200, 1700, 1800, 2000, 2600}},
      {10, "D ", 0, {1000, 1700, 2400}},
  };
  return tracks;
}

bool youngClass(std::string_view code) { return code[0] == 'A' || code == "B1" || code == "B2"; }

}  // namespace

// C and D have no newcomer, unraced or maiden classes, so their digits 1..4
// are 5, 9 and 15 million yen and open.
int classAdjustment(std::string_view code) {
  const int age = code[0] == 'A' ? 6 : code[0] == 'B' ? 2 : code[0] == 'C' ? 0 : -1;
  static const int kCondition[] = {14, 14, 8, 0, -4, -7, -10};
  int digit = code[1] - '1';
  if (code[0] == 'C' || code[0] == 'D') digit += 3;
  return age + kCondition[digit];
}

const std::vector<std::string>& classCodes() {
  static const std::vector<std::string> codes = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "B1",
                                                 "B2", "B3", "B4", "B5", "B6", "B7", "C1", "C2",
                                                 "C3", "C4", "D1", "D2", "D3", "D4"};
  return codes;
}

void StandardTimes::add(int course, const std::string& tag, int distance,
                        const std::string& classCode, int tenths) {
  const std::string key = keyOf(course, tag, distance, classCode);
  if (tenths <= 0)
    times_.erase(key);
  else
    times_[key] = tenths;
}

void StandardTimes::index() {
  tracks_.clear();
  for (const auto& [key, tenths] : times_) {
    tracks_[key.substr(0, 2) + key.substr(8, 2)].push_back(
        TrackChoice{key.substr(2, 2), digitsValue(key.substr(4, 4))});
  }
}

StandardTimes StandardTimes::parse(std::string_view text) {
  StandardTimes table;
  const auto& codes = classCodes();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.size() < 14) continue;
    const std::string_view course = line.substr(0, 2), tag = line.substr(2, 2),
                           distance = line.substr(4, 4), classCode = line.substr(8, 2),
                           minutes = line.substr(10, 1), rest = line.substr(11, 3);
    if (!allDigits(course) || !allDigits(distance)) continue;
    const int courseNumber = digitsValue(course);
    if (courseNumber < 1 || courseNumber > 10) continue;
    if (tag != "S " && tag != "D " && !(tag == "SO" && courseNumber == 8)) continue;
    if (!distanceInRange(tag, digitsValue(distance))) continue;
    if (std::find(codes.begin(), codes.end(), classCode) == codes.end()) continue;
    // The time as the system reads it: minutes digit, then three digits;
    // a blank part counts 0 and anything else makes the line unusable.
    auto part = [](std::string_view p, int* value) {
      std::string digits;
      for (char c : p) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return false;
        digits.push_back(c);
      }
      *value = digits.empty() ? 0 : digitsValue(digits);
      return true;
    };
    int m = 0, r = 0;
    if (!part(minutes, &m) || !part(rest, &r)) continue;
    table.add(courseNumber, std::string(tag), digitsValue(distance), std::string(classCode),
              m * 600 + r);
  }
  table.index();
  return table;
}

StandardTimes StandardTimes::builtIn() {
  StandardTimes table;
  for (const BuiltInTrack& track : builtInTracks()) {
    const bool dirt = track.tag[0] == 'D';
    for (int distance : track.distances) {
      const double base = dirt ? reference(kDirt, std::size(kDirt), distance)
                               : reference(kTurf, std::size(kTurf), distance);
      for (const std::string& code : classCodes()) {
        if (youngClass(code) && distance > 2000) continue;
        const double perKm = track.adjustment + classAdjustment(code);
        const double tenths = base + perKm * distance / 1000.0;
        table.add(track.course, track.tag, distance, code, static_cast<int>(tenths + 0.5));
      }
    }
  }
  table.index();
  return table;
}

int StandardTimes::tenths(int course, std::string_view tag, int distance,
                          std::string_view classCode) const {
  auto it = times_.find(keyOf(course, tag, distance, classCode));
  return it == times_.end() ? 0 : it->second;
}

const std::vector<TrackChoice>& StandardTimes::tracks(int course,
                                                      std::string_view classCode) const {
  static const std::vector<TrackChoice> kNone;
  auto it = tracks_.find(courseText(course) + std::string(classCode));
  return it == tracks_.end() ? kNone : it->second;
}

bool StandardTimes::hasCourse(int course) const {
  const std::string prefix = courseText(course);
  auto it = times_.lower_bound(prefix);
  return it != times_.end() && it->first.compare(0, 2, prefix) == 0;
}

}  // namespace tavi::sample
