// The starts of a run of race days, for the tallies: every runner of a
// race that its day's results give a finishing position, with what is known
// of it. The days are the day archives of \JRA-VAN\ in a range of meeting
// codes, in race day order, each read as the database reads it:
//
//   race card (JRA#DEN1.DAT)  the races of the day (a record of the
//                             meeting's course and date, the first of a
//                             race number), their runners (entry k is horse
//                             number k, up to the first empty entry), the
//                             course, surface, distance, class and jockey
//   results (JRA#SEI1.DAT)    the finishing position of runner block k,
//                             the first record of a race counting; the text's
//                             value, a place from 1 to 18
//   jockey file (KISI.LZH)    the jockey's name
//   \TAVI\PAYOUT\<code>.CSV   the popularity (the odds row) and what 100 yen
//                             on the runner to win and to place paid back
//   \TAVI\DATA\H<code>.DAT    the runner's place in the sheet's ranking, as
//                             the betting calculator ranks the race
//   \TAVI\DATA\P<code>.CSV    the model's rank of the runner
//
// Nothing is written anywhere.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/day_reader.h"
#include "common/drive.h"
#include "common/numbers.h"
#include "common/progress_bar.h"

namespace tavi::tally {

/// One runner with a finishing position.
struct Start {
  std::string meetingCode;  // "9505075"
  int race = 0;             // the race number of the day
  int horseNumber = 0;
  int finish = 0;          // 1 to 18
  std::string course;      // "05"
  std::string surface;     // "turf", "dirt"; empty when the track code gives none
  int distance = 0;        // metres; 0 when the race card gives none
  Text classCode;          // "A4"; two spaces for none
  int fieldSize = 0;       // the runners of the race card
  std::string jockeyCode;  // as on the race card
  Text jockeyName;  // Shift-JIS, as the sheet shows it; empty when the jockey file lacks the code
  int popularity = 0;      // of the odds row; 0 for none
  int sheetRank = 0;       // 1 the sheet's best; 0 when no sheet ranks the runner
  int modelRank = 0;       // of the P file; 0 for none
  std::string mark;        // UTF-8 ("◎"); empty when the runner has none
  bool racePaid = false;   // the day's payouts file has good rows of the race
  long long winYen = 0;    // what 100 yen on it to win paid back (0: nothing)
  long long placeYen = 0;  // to place
};

/// What the reader reads beside the race cards, the results and the payouts.
struct StartSources {
  bool jockeyNames = false;
  bool sheets = false;
  bool probabilities = false;
  bool marks = false;
};

/// What the run read.
struct StartsRead {
  int days = 0;                   // day archives in the range
  int daysWithResults = 0;        // of those, with a good results file
  int daysWithPayouts = 0;        // with a payouts file
  int daysWithSamplePayouts = 0;  // of those, with the sample's (PayoutSource::kSample)
  int daysWithSheet = 0;          // with a sheet (when sheets are read)
  int daysWithPFile = 0;          // with a P file that reads (when read)
  int daysWithMarks = 0;          // with a marks file (when read)
  long long starts = 0;
  long long startsPaid = 0;    // of which in a race with payouts
  int badMarkLines = 0;        // lines of the marks files left out
  std::string payoutsProblem;  // why \TAVI\PAYOUT\ could not be listed; empty: none
};

using StartCallback = std::function<void(const Start&)>;

/// Reads the days of \JRA-VAN\ from `from` to `to` (inMeetingRange) and
/// hands every start to `each`, day by day in race day order, the races in
/// race card order and the runners by horse number. `progress` is told of
/// each day as it begins and of the end. Throws RunError 53 when the
/// archive directory is missing. REQUIRES: a bound is empty or isMeetingBound.
StartsRead readStarts(const Drive& drive, std::string_view from, std::string_view to,
                      const StartSources& sources, const StartCallback& each,
                      const ProgressCallback& progress = {}, int workers = kAutomaticWorkers);

}  // namespace tavi::tally
