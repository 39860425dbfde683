// The standard table of starts by one condition: for each key (a jockey, a
// course, a popularity...) the starts, how many finished first, second,
// third and worse, the rates of the first one, two and three places, and
// the returns of 100 yen on each start to win and to place, over the starts
// whose race has payouts.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/numbers.h"
#include "tally/start_reader.h"

namespace tavi::tally {

enum class TallyBy {
  kJockey,
  kCourse,
  kSurface,
  kDistance,
  kClass,
  kFieldSize,
  kPopularity,
  kMonth,
  kSheetRank,
  kModelRank,
  kMark,
};

/// "jockey", "course", "surface", "distance", "class", "field-size",
/// "popularity", "month", "sheet-rank", "model-rank", "mark".
std::string_view byKey(TallyBy by);
/// The condition of a key; nullopt for any other text.
std::optional<TallyBy> byOfKey(std::string_view key);
/// Every key of byKey, joined by ", ", for a usage message.
std::string byKeys();

/// What a tally needs read beside the race cards, results and payouts.
StartSources sourcesFor(TallyBy by);

/// The key of a start that has no value of the condition (no class code,
/// no popularity, no sheet rank, no mark...).
inline constexpr std::string_view kNoKey = "none";

/// The key of a start by `by`: the jockey code, the course code ("05"),
/// "turf" or "dirt", a distance band ("1401-1800"), the class code ("A4"),
/// a field-size band ("9-12"), the popularity, sheet or model rank ("1"),
/// the month ("1995-05") or the mark ("◎"); kNoKey when the start has none.
std::string keyOf(const Start& start, TallyBy by);

/// The distance bands: up to 1400 m, 1401 to 1800, 1801 to 2400, above.
std::string distanceBand(int metres);

/// Only the starts that match every condition given.
struct TallyFilter {
  std::string course;   // "05"; empty: any
  std::string surface;  // "turf", "dirt"; empty: any
  Text classCode;       // "A4"; empty: any
  bool keeps(const Start& start) const;
};

/// The counts of a set of starts.
struct TallyCounts {
  long long starts = 0;
  long long first = 0, second = 0, third = 0, others = 0;
  long long startsPaid = 0;  // starts whose race has payouts
  long long winYen = 0;      // paid back on 100 yen to win on each of those
  long long placeYen = 0;

  void add(const Start& start);
  double winRate() const;   // first / starts; 0 without starts
  double top2Rate() const;  // (first + second) / starts
  double top3Rate() const;  // (first + second + third) / starts
  /// Paid back over staked (100 yen on each start with payouts); nullopt
  /// without one.
  std::optional<double> winReturn() const;
  std::optional<double> placeReturn() const;
};

struct TallyRow {
  std::string key;  // ASCII but for marks (UTF-8)
  Text label;       // Shift-JIS, for people: the jockey's name, "東京", "芝"
  TallyCounts counts;
};

struct TallyTable {
  TallyBy by = TallyBy::kJockey;
  std::vector<TallyRow> rows;  // by starts, most first; then by key
  TallyCounts total;           // every start kept, rows left out or not
  int rowsLeftOut = 0;         // keys with fewer than the minimum starts
};

/// Adds starts up by one condition.
class Tallier {
 public:
  Tallier(TallyBy by, TallyFilter filter) : by_(by), filter_(std::move(filter)) {}
  /// Counts a start that the filter keeps.
  void add(const Start& start);
  /// The table; keys of fewer than `minStarts` starts are left out of the
  /// rows, not of the total.
  TallyTable table(long long minStarts = 1) const;

 private:
  struct Group {
    Text label;
    TallyCounts counts;
  };
  TallyBy by_;
  TallyFilter filter_;
  TallyCounts total_;
  std::map<std::string, Group, std::less<>> groups_;
};

/// The label of a key for people (Shift-JIS): the jockey's name of a
/// start, or the words of the key.
Text labelOf(const Start& start, TallyBy by, std::string_view key);

}  // namespace tavi::tally
