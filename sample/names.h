// Names of the sample world, as Shift-JIS bytes: horse names in katakana,
// jockey names as family name + full-width space + given name in kanji, and
// race names in kanji and katakana. Every name is unique within its kind
// for as long as one NameMaker is used.
#pragma once

#include <string>
#include <unordered_set>

#include "sample/random.h"

namespace tavi::sample {

class NameMaker {
 public:
  NameMaker();

  /// A horse name of two or three katakana words, at most 9 characters (18
  /// bytes); one given out before is drawn again a few times, then allowed.
  std::string horseName(Random& random);

  /// A new jockey name field: the full name such as "武田　一郎" padded to 16
  /// bytes, then the given name again ("一郎").
  std::string jockeyName(Random& random);

  /// The name of a special race run in `month` (1..12): a word of that
  /// month or season, or of any time of year, and a suffix ("若葉ステークス"
  /// in April or May, "霜月賞" in November), at most 40 bytes.
  std::string specialRaceName(int month, Random& random);

 private:
  std::unordered_set<std::string> used_;
};

/// The Shift-JIS text of an age and condition part of a race name, such as
/// "４歳以上５００万下" for race type 13 and condition 005.
std::string conditionRaceName(int raceType, int conditionCode);

}  // namespace tavi::sample
