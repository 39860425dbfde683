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

  /// A new horse name of 2 to 9 katakana (4 to 18 bytes), never given out
  /// before by this maker.
  std::string horseName(Random& random);

  /// A new jockey name such as "武田　一郎" (10 bytes).
  std::string jockeyName(Random& random);

  /// The name of a special race: a seasonal word and a suffix
  /// ("若葉ステークス", "新緑賞"), at most 40 bytes.
  std::string specialRaceName(Random& random);

 private:
  std::unordered_set<std::string> used_;
};

/// The Shift-JIS text of an age and condition part of a race name, such as
/// "４歳以上５００万下" for race type 13 and condition 005.
std::string conditionRaceName(int raceType, int conditionCode);

}  // namespace tavi::sample
