/*
 * Sorts starts into groups by one condition and turns the counts of each group into the rows of a
 * table. Tallier::add passes a start through the filter, counts it in the total, makes its key
 * with keyOf and counts it again in the group of that key; Tallier::table then copies the groups
 * out as sorted rows. Keys are plain strings, with kNoKey for a missing value, and labels and sort
 * order are worked out from them. Making a table changes no counts, so it can be done between adds
 * and with several minimums.
 */
#include "tally/tally_table.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/class_words.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text.h"
#include "evaluation/tally.h"
#include "marks/marks_file.h"
#include "sheet/sheet_texts.h"

namespace tavi::tally {

namespace {

// byKey, byOfKey and byKeys all read this list, so a new TallyBy needs a row here and a larger
// array size. Without its row, byKey would give an empty text for it and byOfKey could not find
// it. byKeys lists the keys in this order.
constexpr std::array<std::pair<TallyBy, std::string_view>, 11> kKeys = {{
    {TallyBy::kJockey, "jockey"},
    {TallyBy::kCourse, "course"},
    {TallyBy::kSurface, "surface"},
    {TallyBy::kDistance, "distance"},
    {TallyBy::kClass, "class"},
    {TallyBy::kFieldSize, "field-size"},
    {TallyBy::kPopularity, "popularity"},
    {TallyBy::kMonth, "month"},
    {TallyBy::kSheetRank, "sheet-rank"},
    {TallyBy::kModelRank, "model-rank"},
    {TallyBy::kMark, "mark"},
}};

// Zero and below count as no value: 3 gives "3", 0 gives kNoKey.
std::string numberKey(int value) { return value > 0 ? std::to_string(value) : std::string(kNoKey); }

double rate(long long part, long long whole) {
  return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

// At 100 yen a start, 350 yen over 2 starts is 350 / 200 = 1.75. No starts gives nullopt, since 0
// would read as every stake lost.
std::optional<double> returnOf(long long yen, long long starts) {
  if (starts == 0) return std::nullopt;
  return static_cast<double>(yen) / (100.0 * static_cast<double>(starts));
}

// Cuts trailing ASCII blanks byte by byte; 0x20 is not a second byte in Shift-JIS, so no character
// is split.
Text trimmed(Text text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The place of a mark in the order of the marks; the unmarked after them.
std::size_t markOrder(std::string_view key) {
  // A key that is no mark gives kMarks.size(), one past the last mark, so two such keys tie here
  // and keyBefore goes on to compare them otherwise.
  return static_cast<std::size_t>(std::find(kMarks.begin(), kMarks.end(), key) - kMarks.begin());
}

// Keys that are numbers (ranks, popularity) in the order of their values,
// marks in theirs.
bool keyBefore(const std::string& a, const std::string& b) {
  if (markOrder(a) != markOrder(b)) return markOrder(a) < markOrder(b);
  const bool na = !a.empty() && isDigits(a), nb = !b.empty() && isDigits(b);
  // The number with fewer digits comes first, so "9" goes before "10", which a comparison as text
  // would turn round. Numbers of equal length fall through to the text order, which is then the
  // order of value.
  if (na && nb && a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace

std::string_view byKey(TallyBy by) {
  for (const auto& [b, key] : kKeys)
    if (b == by) return key;
  return "";
}

std::optional<TallyBy> byOfKey(std::string_view key) {
  for (const auto& [b, k] : kKeys)
    if (k == key) return b;
  return std::nullopt;
}

std::string byKeys() {
  std::string keys;
  for (const auto& [b, key] : kKeys) keys += (keys.empty() ? "" : ", ") + std::string(key);
  return keys;
}

// keyOf and labelOf read the fields behind these four flags for the same conditions, so a
// condition that starts to use another of them must set its flag here. For kCourse, for instance,
// all four are false.
StartSources sourcesFor(TallyBy by) {
  StartSources sources;
  sources.jockeyNames = by == TallyBy::kJockey;
  sources.sheets = by == TallyBy::kSheetRank;
  sources.probabilities = by == TallyBy::kModelRank;
  sources.marks = by == TallyBy::kMark;
  return sources;
}

// Each test relies on the ones above having returned: 1400 gives "0-1400" and 1401 "1401-1800".
// labelOf compares these exact texts, so a band changed here must change there too, or it gets the
// label of the longest one.
std::string distanceBand(int metres) {
  if (metres <= 0) return std::string(kNoKey);
  if (metres <= 1400) return "0-1400";
  if (metres <= 1800) return "1401-1800";
  if (metres <= 2400) return "1801-2400";
  return "2401-";
}

std::string keyOf(const Start& start, TallyBy by) {
  switch (by) {
    case TallyBy::kJockey:
      return start.jockeyCode;
    case TallyBy::kCourse:
      return start.course;
    case TallyBy::kSurface:
      return start.surface.empty() ? std::string(kNoKey) : start.surface;
    case TallyBy::kDistance:
      return distanceBand(start.distance);
    case TallyBy::kClass:
      // The search gives npos for an empty code and for one of blanks alone, so both count as no
      // class.
      return start.classCode.find_first_not_of(' ') == Text::npos ? std::string(kNoKey)
                                                                  : start.classCode;
    case TallyBy::kFieldSize:
      return fieldSizeKey(start.fieldSize);
    case TallyBy::kPopularity:
      return numberKey(start.popularity);
    case TallyBy::kMonth: {
      const std::optional<MeetingCode> code = MeetingCode::parse(start.meetingCode);
      if (!code) return std::string(kNoKey);
      // With the century worked out, "9505075" gives "1995-05" and "0001095" gives "2000-01", so
      // the text order of the months is their order in time.
      return std::to_string(code->calendarYear()) + "-" +
             std::string(code->monthDay().substr(0, 2));
    }
    case TallyBy::kSheetRank:
      return numberKey(start.sheetRank);
    case TallyBy::kModelRank:
      return numberKey(start.modelRank);
    case TallyBy::kMark:
      return start.mark.empty() ? std::string(kNoKey) : start.mark;
  }
  return std::string(kNoKey);
}

Text labelOf(const Start& start, TallyBy by, std::string_view key) {
  // This must come before the switch, where "none" would be labelled as dirt, as the longest
  // distance band or as a popularity.
  if (key == kNoKey) return by == TallyBy::kMark ? sj("無印") : sj("なし");
  switch (by) {
    case TallyBy::kJockey:
      // A start without a jockey name is shown by its code.
      return start.jockeyName.empty() ? Text(key) : trimmed(start.jockeyName);
    case TallyBy::kCourse:
      return trimmed(courseNameText(key));
    case TallyBy::kSurface:
      return key == "turf" ? sj("芝") : sj("ダート");
    case TallyBy::kDistance:
      if (key == "0-1400") return sj("短距離");
      if (key == "1401-1800") return sj("マイル");
      if (key == "1801-2400") return sj("中距離");
      return sj("長距離");
    case TallyBy::kClass:
      return toSjis(classCodeAndWords(key));
    case TallyBy::kFieldSize:
      return Text(key) + sj("頭");
    case TallyBy::kPopularity:
      return Text(key) + sj("番人気");
    case TallyBy::kSheetRank:
    case TallyBy::kModelRank:
      return Text(key) + sj("位");
    case TallyBy::kMonth:
      return Text(key);
    case TallyBy::kMark:
      return toSjis(key);
  }
  return Text(key);
}

bool TallyFilter::keeps(const Start& start) const {
  return (course.empty() || start.course == course) &&
         (surface.empty() || start.surface == surface) &&
         (classCode.empty() || start.classCode == classCode);
}

void TallyCounts::add(const Start& start) {
  ++starts;
  // Whatever is not 1, 2 or 3 goes to the others, so the four counts add up to starts.
  if (start.finish == 1)
    ++first;
  else if (start.finish == 2)
    ++second;
  else if (start.finish == 3)
    ++third;
  else
    ++others;
  // Starts with payouts have their own count, the divisor of the returns; dividing by all starts
  // would treat a race without payouts as a lost stake.
  if (start.racePaid) {
    ++startsPaid;
    winYen += start.winYen;
    placeYen += start.placeYen;
  }
}

double TallyCounts::winRate() const { return rate(first, starts); }
double TallyCounts::top2Rate() const { return rate(first + second, starts); }
double TallyCounts::top3Rate() const { return rate(first + second + third, starts); }
std::optional<double> TallyCounts::winReturn() const { return returnOf(winYen, startsPaid); }
std::optional<double> TallyCounts::placeReturn() const { return returnOf(placeYen, startsPaid); }

void Tallier::add(const Start& start) {
  if (!filter_.keeps(start)) return;
  // Counted here and not summed from the rows, so that rows left out by a minimum stay in the
  // total.
  total_.add(start);
  std::string key = keyOf(start, by_);
  auto it = groups_.find(key);
  if (it == groups_.end()) {
    // Made before the key is moved into the map, and just once: later starts with this key do not
    // change the label.
    Text label = labelOf(start, by_, key);
    it = groups_.emplace(std::move(key), Group{std::move(label), {}}).first;
  }
  it->second.counts.add(start);
}

TallyTable Tallier::table(long long minStarts) const {
  TallyTable table;
  table.by = by_;
  table.total = total_;
  for (const auto& [key, group] : groups_) {
    // A group exists once a start is counted in it, so the default minimum of 1 leaves no row out.
    if (group.counts.starts < minStarts) {
      ++table.rowsLeftOut;
      continue;
    }
    table.rows.push_back({key, group.label, group.counts});
  }
  std::stable_sort(table.rows.begin(), table.rows.end(), [](const TallyRow& a, const TallyRow& b) {
    if (a.counts.starts != b.counts.starts) return a.counts.starts > b.counts.starts;
    return keyBefore(a.key, b.key);
  });
  return table;
}

}  // namespace tavi::tally
