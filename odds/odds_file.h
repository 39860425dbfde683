// The odds before the start of a race day, \TAVI\ODDS\<meeting code>.CSV:
// the one reader and the one writer of the file (docs/odds.md has the
// format). CSV (common/csv.h) read line by line, the header line
// `race,horse_number,yen,popularity`, then one row per runner: what 100 yen
// on a win bet returns at the odds of that moment (as the `odds` rows of a
// payouts file), and the runner's place in the betting, 1 the favourite:
//
//   race,horse_number,yen,popularity
//   01,07,520,3
//   01,03,0,
//
// A yen of 0 is a runner without odds (withdrawn). A line that begins with #
// is a comment; `# source: sample` marks a file of the sample generator's
// market. The reader never throws on the file's contents: every line it
// cannot use is named with its reason and counted, and only the good rows
// are kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/day_file_directory.h"
#include "common/drive.h"
#include "payouts/payouts_file.h"
#include "payouts/race_fields.h"

namespace tavi {

/// The header line of the file, without its line end.
extern const std::string_view kOddsHeader;

/// One runner's odds.
struct OddsRow {
  std::string race;    // two digits ("03")
  int horse = 0;       // horse number, 1 to 18
  long long yen = 0;   // 100 yen returns this on a win; 0: no odds; else 100 to kMaxPayoutYen
  int popularity = 0;  // 0 when the row gives none
  int line = 0;        // 1-based line of the file; 0 for a row not read from one
};

struct DayOdds {
  std::string meetingCode;
  bool found = false;                   // an odds file of the day was read
  std::string fileName;                 // its name as on the disk
  std::vector<std::string> duplicates;  // other files of the day, in another case: not read
  PayoutSource source = PayoutSource::kDelivered;  // kSample: the file has the sample's mark
  std::vector<OddsRow> rows;                       // the good rows, in file order
  std::vector<BadLine> bad;                        // the lines left out, in file order
  std::vector<std::string> racesNotInResults;      // races of good rows the results lack

  /// The good rows of race `race` ("03").
  std::vector<const OddsRow*> ofRace(std::string_view race) const;
};

/// The market's win probabilities of a race's runners `horses` from its
/// rows: 1 / odds, renormalised to add up to 1. Empty when a runner has no
/// row or a yen of 0 (the race has no market to read).
std::vector<double> marketProbabilities(const std::vector<const OddsRow*>& rows,
                                        const std::vector<int>& horses);

/// Reads the text of an odds file. With `fields` (the day's races from its
/// results), a row of a race the results have must name a horse that ran
/// in it, and the races of good rows that the results lack are listed. A
/// row is bad when it has not four fields, its race is not a number of one
/// or two digits, its horse is not 1 to 18, its yen is neither 0 nor a
/// whole number of 100 to kMaxPayoutYen, its popularity is neither empty
/// nor a whole number of at least 1, or it repeats the race and horse of an
/// earlier row. A first line that is not the header is bad and read as a
/// row; an empty file is one bad line.
DayOdds parseOdds(std::string_view text, const std::vector<RaceField>* fields);

/// The odds of day `meetingCode` from \TAVI\ODDS\ as `directory` listed
/// it, the horses checked against `results` when given. No file (or one
/// that cannot be read): found is false.
DayOdds readDayOdds(const DayFileDirectory& directory, std::string_view meetingCode,
                    const DayResults* results);

/// The text of an odds file of `rows`, in the order given: the header, for
/// kSample the mark, then one line each, LF line ends.
std::string oddsText(const std::vector<OddsRow>& rows,
                     PayoutSource source = PayoutSource::kDelivered);

/// Writes \TAVI\ODDS\<code>.CSV, making the directory when it is missing and replacing an earlier
/// file in one piece. Throws RunError as the file table does.
void writeDayOdds(const Drive& drive, std::string_view meetingCode,
                  const std::vector<OddsRow>& rows, PayoutSource source = PayoutSource::kDelivered);

}  // namespace tavi
