// The payouts of a race day, \TAVI\PAYOUT\<meeting code>.CSV: the one
// reader and the one writer of the file (docs/payouts.md has the format).
// CSV (common/csv.h) read line by line, the header line
// `race,bet,combination,yen,popularity`, then one row per paid combination
// and one `odds` row per runner; a field may be quoted, and the blanks
// around a field are dropped:
//
//   race,bet,combination,yen,popularity
//   01,win,07,350,2
//   01,place,07,140,2
//   01,quinella,03-07,1230,5
//   01,trifecta,07-03-11,48230,152
//   01,odds,03,520,3
//
// A line that begins with # is a comment. The line `# source: sample`
// marks a file that the sample generator wrote from its own market: its
// payouts are the sample's, not the ones a race day paid; every other file
// is taken as delivered.
//
// The reader never throws on the file's contents: every line it cannot use
// is named with its reason and counted, and only the good rows are kept.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/day_file_directory.h"
#include "common/drive.h"
#include "payouts/race_fields.h"

namespace tavi {

enum class BetType {
  kWin,
  kPlace,
  kBracketQuinella,
  kQuinella,
  kOdds,
  kWide,
  kExacta,
  kTrio,
  kTrifecta
};

/// "win", "place", "bracket_quinella", "quinella", "odds", "wide",
/// "exacta", "trio", "trifecta".
std::string_view betKey(BetType bet);
/// The bet of a key; nullopt for any other text.
std::optional<BetType> betOfKey(std::string_view key);
/// The horses (brackets) of a combination of `bet`: 1 for win and place, 2
/// for the quinellas, wide and exacta, 3 for trio and trifecta.
int combinationSize(BetType bet);
/// True for the bets whose combination is in finishing order (exacta,
/// trifecta); the others are written smaller numbers first.
bool isOrdered(BetType bet);

/// The header line of the file, without its line end.
extern const std::string_view kPayoutHeader;
/// The comment line that marks a file of the sample's market.
extern const std::string_view kSamplePayoutsMark;

/// Where a file's payouts come from: a race day (a newspaper, a data
/// service, the user's own), or the sample generator's market.
enum class PayoutSource { kDelivered, kSample };

/// The most a payouts file may hold. A day's file is about 10 KB (twelve
/// races of up to 18 runners); one larger than this (a sparse file of a
/// terabyte, the wrong file) is not read at all.
inline constexpr uint64_t kMaxPayoutsFileBytes = uint64_t{16} << 20;
/// The largest popularity a row may give: the trifectas of 18 runners.
inline constexpr int kMaxPopularity = 18 * 17 * 16;
/// The most yen a row may give: no 100-yen ticket has paid a billion yen
/// (the record is tens of millions), and the odds of a runner are below 10,000.
inline constexpr long long kMaxPayoutYen = 999'999'999;

/// One row of the file.
struct PayoutRow {
  std::string race;  // two digits ("03"), as the results number the races
  BetType bet = BetType::kWin;
  int first = 0;       // horse number (bracket number for kBracketQuinella)
  int second = 0;      // the second horse of a bet of two or three, else 0
  long long yen = 0;   // per 100 yen; for kOdds what a 100-yen win bet returns
  int popularity = 0;  // 0 when the row gives none
  int line = 0;        // 1-based line of the file; 0 for a row not read from one
  int third = 0;       // the third horse of trio and trifecta, else 0
  // The horses of an unordered bet are ascending (first <= second <= third),
  // those of exacta and trifecta in finishing order.
};

/// A line the reader left out, and why (English, for people).
struct BadPayoutLine {
  int line = 0;
  std::string text;  // the line as it stands (cut to 80 bytes)
  std::string reason;
};

struct DayPayouts {
  std::string meetingCode;
  bool found = false;    // a payouts file of the day was read
  std::string fileName;  // its name as on the disk (also when not read)
  std::string notRead;   // why the day's file was not read; empty: read or none
  PayoutSource source = PayoutSource::kDelivered;  // kSample: the file has kSamplePayoutsMark
  std::vector<std::string> duplicates;         // other files of the day, in another case: not read
  bool resultsChecked = false;                 // the rows were checked against the day's races
  std::vector<PayoutRow> rows;                 // the good rows, in file order
  int badLines = 0;                            // the lines left out
  std::vector<BadPayoutLine> bad;              // those lines, in file order, unless handed on
  std::vector<std::string> racesNotInResults;  // races of good rows the results lack

  /// The good rows of race `race` ("03").
  std::vector<const PayoutRow*> ofRace(std::string_view race) const;
  /// True when race `race` has a row of any bet.
  bool hasRace(std::string_view race) const;
};

/// The payout of `bet` on the combination (`first`, `second`, `third`; 0
/// for the horses a bet has not) in the rows; 0 when the rows pay nothing
/// for it. The horses of an unordered bet may be in any order, those of
/// exacta and trifecta are in finishing order. Dead heats give a bet several
/// rows: each counts for its own combination.
long long paid(const std::vector<const PayoutRow*>& rows, BetType bet, int first, int second = 0,
               int third = 0);
/// The odds row of horse `horse`; nullptr for none.
const PayoutRow* oddsOf(const std::vector<const PayoutRow*>& rows, int horse);

/// Reads the combination of `bet` from `text` into row->first, second and
/// third: one horse number 1 to 18, or combinationSize(bet) joined by "-",
/// smaller first for the unordered bets, in finishing order for exacta and
/// trifecta, no horse twice (brackets 1 to 8, the same twice for a pair
/// within one bracket). Returns why the text is none, or "" when it reads.
std::string readCombination(std::string_view text, BetType bet, PayoutRow* row);
/// The combination of a row as the file writes it ("07", "03-07", "07-03-11").
std::string combinationText(const PayoutRow& row);
/// Why the horses (brackets) of the row are not in the race `field`; ""
/// when they are.
std::string notInRace(const PayoutRow& row, const RaceField& field);

/// Where the reader hands each bad line as it finds it, instead of keeping it.
using BadPayoutLineSink = std::function<void(const BadPayoutLine&)>;

/// Reads the text of a payouts file. With `fields` (the day's races from its
/// results), a row of a race the results have must name horses (brackets)
/// that ran in it, and the races of good rows that the results lack are
/// listed; without, the rows are checked on their own. With the finishing
/// positions of a race, a combination of wide, exacta, trio or trifecta must
/// be one the finish makes (each horse in a place it can hold, dead heats
/// holding every place they share). A row is bad when it
/// has not five fields, its race is not a number of one or two digits, its
/// bet is unknown, its combination is not one horse number (1 to 18) or,
/// for the bets of two or three, that many joined by "-" (smaller first
/// for the unordered ones, distinct for exacta and trifecta; brackets 1 to
/// 8), its
/// yen is not a whole number of at least 100 (at least 0 for odds) and at
/// most kMaxPayoutYen, its popularity is neither empty nor a whole number
/// from 1 to kMaxPopularity, or it repeats the race, bet and combination of an earlier
/// row. A first line that is not the header is bad and read as a row.
/// Comment lines are neither rows nor bad; kSamplePayoutsMark among them
/// makes the source kSample. Every bad line is counted in `badLines`; with
/// `eachBad` it is handed to it and not kept in `bad`, so that the lines of
/// a file of nothing but bad lines take no memory.
DayPayouts parsePayouts(std::string_view text, const std::vector<RaceField>* fields,
                        const BadPayoutLineSink& eachBad = {});

/// Reads the payouts file at the host path `hostPath` into `*text`: 0, or
/// the errno of the read, EFBIG for a file larger than kMaxPayoutsFileBytes
/// (refused before any of it is read).
int readPayoutsFile(FileSystem& fs, const std::string& hostPath, std::string* text);
/// Why a payouts file could not be read, for people: "larger than 16 MiB
/// (a day's payouts are about 10 KB)", "Permission denied".
std::string payoutsReadError(int err);

/// The payouts of day `meetingCode` from \TAVI\PAYOUT\, checked against the
/// races of `results` when given. The file's name is matched without case;
/// when the directory holds the day's name in several cases, the one written
/// exactly as the system writes it is read (else the first in name order)
/// and the others are listed in `duplicates`. No file: found is false. A
/// file that cannot be read (one too large among them) gives no payouts
/// either: found is false, and `fileName` and `notRead` say which and why.
/// The bad lines are counted, not kept.
DayPayouts readDayPayouts(const Drive& drive, std::string_view meetingCode,
                          const DayResults* results);

/// The names of \TAVI\PAYOUT\ listed once, for a job that reads the
/// payouts of many days while nothing writes them: read() is readDayPayouts
/// without listing the directory again.
class PayoutDirectory {
 public:
  /// Lists the directory; one that is missing or cannot be listed has no
  /// files. REQUIRES: `drive` outlives this.
  explicit PayoutDirectory(const Drive& drive);
  /// As readDayPayouts(drive, meetingCode, results), by the listing made.
  DayPayouts read(std::string_view meetingCode, const DayResults* results) const;
  /// Why a directory that is there could not be listed ("\\TAVI\\PAYOUT\\:
  /// Not a directory"); empty when it was, or is missing.
  const std::string& problem() const { return files_.problem(); }

 private:
  const Drive& drive_;
  DayFileDirectory files_;
};

/// The text of a payouts file of `rows`, in the order given: the header,
/// for kSample the mark, then one line each, LF line ends.
std::string payoutsText(const std::vector<PayoutRow>& rows,
                        PayoutSource source = PayoutSource::kDelivered);

/// Writes the payouts of day `meetingCode` to \TAVI\PAYOUT\<code>.CSV,
/// making \TAVI\ and \TAVI\PAYOUT\ when they are missing and replacing an
/// earlier file in one piece. Throws RunError as the file table does.
void writeDayPayouts(const Drive& drive, std::string_view meetingCode,
                     const std::vector<PayoutRow>& rows,
                     PayoutSource source = PayoutSource::kDelivered);

}  // namespace tavi
