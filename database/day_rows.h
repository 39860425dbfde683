// The rows of one race day for the history database, read from the day's
// files through their layouts: the race card, the horse file and the
// results of the day archive, the jockey names of the jockey file, and the
// day's prediction sheet and betting file where they exist. Texts are UTF-8
// converted from Shift-JIS as the screen shows them, without the fields'
// padding; times are tenths of a second, dates ISO text. A record that
// cannot give a row (it names no race day, its race or runner is not on the
// race card, it repeats one) is left out and counted by its reason.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavi::db {

/// A jockey's name from the jockey file, UTF-8.
struct JockeyName {
  std::string shown;  // as the sheet shows it in its jockey column ("藤原修")
  std::string field;  // the whole 32-byte name field, without its padding
};

/// Jockey code to name, the first record of a code winning as in the
/// jockey merge.
using JockeyNames = std::map<std::string, JockeyName, std::less<>>;

struct RaceRow {
  long long order = 0;      // its place in the table (the rowid): the day's, then the card's
  std::string raceId;       // "199505070511"
  std::string meetingCode;  // of the day, "9505075"
  std::string date;         // "1995-05-07"
  std::string course;       // "05"
  int raceNumber = 0;
  std::optional<int> meetingNumber, meetingDay;
  std::optional<std::string> postTime;  // "15:25"
  std::string name;
  std::string raceTypeCode;
  std::optional<int> distance;
  std::optional<std::string> surface;     // "turf", "dirt"
  std::optional<std::string> surfaceTag;  // "S", "SO", "D"
  std::string trackCode;
  std::optional<std::string> classCode;  // "A4"; none for two spaces
  std::optional<std::string> grade;      // "G1" to "G3"
};

struct RunnerRow {
  std::string raceId;
  int horseNumber = 0;
  std::optional<int> bracketNumber;
  std::string horseId;
  std::optional<std::string> horseName;  // none when the horse file lacks the horse
  std::string jockeyCode;
  std::optional<std::string>
      jockeyName;  // as the sheet shows it; none when the jockey file lacks the code
  std::optional<int> weightCarried;
};

struct ResultRow {
  std::string raceId;
  int horseNumber = 0;
  std::optional<int> finish;  // 1 to 18; none for any other text
  std::optional<int> time;    // tenths
};

struct PastRaceRow {
  std::string raceId;
  int horseNumber = 0;
  int past = 0;  // 1 the latest
  std::optional<std::string> date;
  std::string course;
  std::optional<int> distance;
  std::optional<std::string> surface;
  std::string trackCode;
  std::optional<int> time;
  std::optional<int> finish;
  std::optional<int> speedIndex;  // from the sheet
};

struct PredictionRow {
  std::string raceId;
  int horseNumber = 0;
  std::optional<int> sheetRank;
  std::optional<double> probability;
  std::optional<int> modelRank;
};

struct BetRow {
  std::string raceId;
  int position = 0;                        // 1 to 6
  int topPick = 0;                         // horse number
  std::optional<std::string> combination;  // "02-06", the smaller number first
  std::optional<int> firstHorse, secondHorse;
  bool fromBettingFile = false;
};

struct PayoutRowOfRace {
  std::string raceId;
  std::string bet;          // "win", "place", "bracket_quinella", "quinella", "odds"
  std::string combination;  // "07", "03-07"
  long long yen = 0;
  std::optional<int> popularity;
};

struct MarkRowOfRace {
  std::string raceId;
  int horseNumber = 0;
  std::string mark;  // "◎"
};

struct TicketRow {
  std::string raceId;
  int line = 0;             // of the tickets file
  std::string bet;          // as the payouts file names it: "win", "quinella"
  std::string combination;  // as the payouts file writes it: "07", "03-07"
  long long stake = 0;      // yen
};

struct ModelPairRow {
  std::string raceId;
  int position = 0;         // 1 to 6
  std::string combination;  // "03-11", the smaller number first
  double probability = 0;
};

struct CombinationRowOfRace {
  std::string raceId;
  std::string bet;          // "place", "wide", "exacta", "trio", "trifecta"
  int rank = 0;             // 1 the likeliest
  std::string combination;  // as the C file writes it: "07-03-11"
  double probability = 0;
};

struct HorseRow {
  std::string meetingCode;  // of the day
  std::string horseId;
  std::string horseName;
};

/// Records left out, per source file and reason.
using Refusals = std::map<std::string, std::map<std::string, int>>;

struct DayRows {
  std::string meetingCode;
  std::string date;    // of the meeting code, "1995-05-07"
  std::string course;  // of the meeting code, "05"
  std::vector<RaceRow> races;
  std::vector<RunnerRow> runners;
  std::vector<ResultRow> results;
  std::vector<PastRaceRow> pastRaces;
  std::vector<PredictionRow> predictions;
  std::vector<BetRow> bets;
  std::vector<HorseRow> horses;
  std::vector<PayoutRowOfRace> payouts;
  std::vector<ModelPairRow> modelPairs;
  std::vector<CombinationRowOfRace> combinations;
  std::vector<MarkRowOfRace> marks;
  std::vector<TicketRow> tickets;
  Refusals refused;  // keyed by the source names of DayFiles
};

/// The day's files as read from the drive; a missing one is nullopt.
struct DayFiles {
  std::string meetingCode;                 // "9505075"
  std::optional<std::string> horseFile;    // JRA#UMAJ.DAT
  std::optional<std::string> raceCard;     // JRA#DEN1.DAT
  std::optional<std::string> resultsFile;  // JRA#SEI1.DAT
  /// The lines of \TAVI\DATA\H<code>.DAT and K<code>.DAT, as read with
  /// their line ends taken off.
  std::optional<std::vector<std::string>> sheetLines;
  std::optional<std::vector<std::string>> bettingLines;
  std::optional<std::string> probabilityFile;  // the text of \TAVI\DATA\P<code>.CSV
  std::optional<std::string> payoutsFile;      // the text of \TAVI\PAYOUT\<code>.CSV
  std::optional<std::string> pairFile;         // the text of \TAVI\DATA\Q<code>.CSV
  std::optional<std::string> combinationFile;  // the text of \TAVI\DATA\C<code>.CSV
  std::optional<std::string> marksFile;        // the text of \TAVI\MARKS\<code>.CSV
  std::optional<std::string> ticketsFile;      // the text of \TAVI\TICKETS\<code>.CSV
  std::string archiveName = "archive";         // source names for the refusals
  std::string sheetName = "sheet";
  std::string probabilityName = "probabilities";
  std::string payoutsName = "payouts";
  std::string pairName = "pairs";
  std::string combinationName = "combinations";
  std::string marksName = "marks";
  std::string ticketsName = "tickets";
};

/// The rows of the day. REQUIRES: isMeetingCode(files.meetingCode).
DayRows readDayRows(const DayFiles& files, const JockeyNames& jockeys);

/// The jockey names of a jockey file (JRA#KISI.DAT); a record cut short is
/// counted in `cutShort`.
JockeyNames readJockeyNames(std::string_view jockeyFile, int* cutShort = nullptr);

/// The UTF-8 of a Shift-JIS field without trailing ASCII and full-width
/// spaces.
std::string fieldText(std::string_view sjis);

/// "1995-05-07" of a two-digit year and MMDD; nullopt unless both are digits
/// and name a day of the calendar. Years 86 to 99 are 19xx, the others 20xx.
std::optional<std::string> isoDate(std::string_view year, std::string_view monthDay);

/// The race key: four-digit year, month, day, course and race number.
std::string raceId(std::string_view isoDate, std::string_view course, int raceNumber);

}  // namespace tavi::db
