// The import of a small hand-built day: texts that must never reach SQL as
// code, records left out by reason, files that are no database of ours, the
// migration of an older schema and the lock against a second writer.
#include "database/database_import.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/day_reader.h"
#include "common/lha_archive.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "common/testing/lzh_writer.h"
#include "common/testing/test_system.h"
#include "database/day_rows.h"
#include "database/schema.h"
#include "database/sqlite.h"
#include "import/test_records.h"
#include "model/combinations.h"
#include "model/probability_files.h"
#include "payouts/payouts_file.h"
#include "results/result_record.h"

namespace tavi::db {
namespace {

using testing::TestSystem;

// Two digits each of year, month and day, then the course as one digit: 95 05 07 5. It names the
// archive that deliver writes and the model and payouts files, and the date and course in the
// records must agree with it, since a race of another day is left out.
constexpr const char* kCode = "9505075";  // 7 May 1995, course 05

// One result record of race `raceNumber` on 7 May 1995. The place of an entry in `finishes` is the
// horse number and its text the finishing position, two characters wide: {" 2", " 1"} makes horse
// 1 second and horse 2 the winner.
std::string resultRecord(std::string_view raceNumber, const std::vector<std::string>& finishes) {
  // Blank-filled to full length first, so that a field not put below reads as spaces and the
  // record keeps its fixed size.
  std::string r(jvResult::kLength, ' ');
  jvResult::kCourseCode.put(r, "05");
  jvResult::kYear.put(r, "95");
  jvResult::kRaceNumber.put(r, raceNumber);
  jvResult::kRaceDate.put(r, "0507");
  jvResult::kRaceTypeCode.put(r, "11");
  jvResult::kDistance.put(r, "2400");
  jvResult::kTrackCode.put(r, "17");
  // The list counts from 0 and the runner blocks from 1, hence the + 1.
  for (std::size_t k = 0; k < finishes.size(); ++k) {
    std::string block(jvResultRunner::kLength, ' ');
    jvResultRunner::kFinishPosition.put(block, finishes[k]);
    // Minutes, seconds and tenths: 2 min 25.4 s. The database holds it in tenths of a second, 2 *
    // 600 + 254 = 1454, which is what the tests expect.
    jvResultRunner::kRaceTime.put(block, "2254");
    jvResult::runner(static_cast<int>(k) + 1).put(r, block);
  }
  jvResult::kLineEnd.put(r, "\r\n");
  return r;
}

// Fills a field to its fixed width with spaces. A longer text is cut to `width`, so a name must
// fit its field to arrive whole.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A day archive of the given member files and a jockey archive.
void deliver(TestSystem& sys, const std::string& horses, const std::string& card,
             const std::string& results, const std::string& jockeys) {
  // Delivering again with other contents gives the archive another SHA-256, and this is what makes
  // the next import replace the day. The day archive is compressed and the jockey file stored, so
  // an import reads both kinds.
  writeLzhArchive(
      sys.hostPath(std::string("\\JRA-VAN\\") + kCode + ".LZH"),
      {{"JRA#UMAJ.DAT", horses, {}}, {"JRA#DEN1.DAT", card, {}}, {"JRA#SEI1.DAT", results, {}}},
      LzhMethod::kLh5);
  writeLzhArchive(sys.hostPath("\\JRA-VAN\\KISI.LZH"), {{"JRA#KISI.DAT", jockeys, {}}},
                  LzhMethod::kStored);
}

// A day of one race of one runner, horse ONE ridden by jockey J, that
// finishes `finish` (" 1").
void deliverOneRunner(TestSystem& sys, const char* finish) {
  deliver(sys, testing::horseRecord("95000001", padded("ONE", 36)),
          testing::raceRecord({}, {testing::runnerEntry("1", "95000001", "550", "0042")}),
          resultRecord("11", {finish}), testing::jockeyRecord("0042", padded("J", 32)));
}

// Runs the job over the whole drive (no bounds) without progress callbacks; the summary goes to a
// temporary file that nobody reads. A RunError is not caught here, so tests that expect one wrap
// the call in runErrorOf.
int import(TestSystem& sys, const std::string& path, bool wait = true) {
  ImportOptions options;
  options.databasePath = path;
  options.wait = wait;
  std::FILE* out = std::tmpfile();
  int status = importHistory(sys.drive, options, sys.clock, {}, out);
  std::fclose(out);
  return status;
}

// The first column of each row as text, in the order of the query. NULL comes back as the word
// NULL, so it cannot pass for an empty text. Queries that join columns with || wrap those that may
// be NULL in ifnull, because one NULL would make the whole joined text NULL.
std::vector<std::string> column(Connection& c, const std::string& sql) {
  std::vector<std::string> values;
  Statement s(c, sql);
  while (s.step()) values.push_back(s.isNull(0) ? "NULL" : s.text(0));
  return values;
}

// A new database is written without its foreign keys checked row by row:
// every row has its parent all the same (no table is named).
void expectKeysHold(Connection& c) {
  EXPECT_EQ(column(c, "PRAGMA foreign_key_check"), std::vector<std::string>{});
}

// A pair's probability as the Q file writes it.
std::string sixDecimals(double a, double b) {
  // Taken from harvillePair instead of typed in, so the tests check which pair is stored and how
  // it is rounded, not the formula itself.
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", std::round(harvillePair(a, b) * 1e6) / 1e6);
  return text;
}

TEST(DatabaseImport, HostileTextsAreStoredAsTheirConvertedText) {
  TestSystem sys;
  // Quotes, a statement after a semicolon, a NUL byte, a byte that is no
  // Shift-JIS (0xFF) and a kanji (0x8B 0xA3 is 競).
  const std::string horseName =
      padded(std::string("A'); DROP TABLE runners;--\"x\0y\xFF\x8B\xA3", 33), 36);
  const std::string jockeyName = padded("O'Brien; DELETE FROM races", 32);
  deliver(sys, testing::horseRecord("95000001", horseName),
          testing::raceRecord({}, {testing::runnerEntry("1", "95000001", "550", "0042")}),
          resultRecord("11", {" 1"}), testing::jockeyRecord("0042", jockeyName));
  const std::string path = sys.root() + "/h.db";
  ASSERT_EQ(import(sys, path), 0);

  Connection c(path);
  EXPECT_EQ(column(c, "SELECT horse_name FROM runners"),
            std::vector<std::string>{fieldText(horseName)});
  const std::string stored = column(c, "SELECT horse_name FROM runners")[0];
  EXPECT_NE(stored.find(std::string(1, '\0')), std::string::npos);
  EXPECT_NE(stored.find("\uFFFD"), std::string::npos);
  EXPECT_NE(stored.find("競"), std::string::npos);
  // The whole field; the runners' name is the sheet's cut of it.
  EXPECT_EQ(column(c, "SELECT jockey_field FROM jockeys"),
            std::vector<std::string>{"O'Brien; DELETE FROM races"});
  EXPECT_EQ(column(c, "SELECT jockey_name FROM runners"), std::vector<std::string>{"O'Brie"});
  EXPECT_EQ(column(c, "SELECT count(*) FROM races"), std::vector<std::string>{"1"});
  // Found again by the same text, bound as a parameter.
  Statement find(c, "SELECT horse_number FROM runners WHERE horse_name = ?1");
  find.bind(1, stored);
  ASSERT_TRUE(find.step());
  EXPECT_EQ(find.integer(0), 1);
}

// The jockey's name as the sheet shows it in its jockey column (the family
// name and the given name's first character), the whole field beside it.
TEST(DatabaseImport, JockeysAreNamedAsTheSheetShowsThem) {
  TestSystem sys;
  const std::string field = toSjis("藤原　修") + std::string(8, ' ') + toSjis("修");
  deliver(sys, testing::horseRecord("95000001", padded("ONE", 36)),
          testing::raceRecord({}, {testing::runnerEntry("1", "95000001", "550", "0042")}),
          resultRecord("11", {" 1"}), testing::jockeyRecord("0042", padded(field, 32)));
  const std::string path = sys.root() + "/h.db";
  ASSERT_EQ(import(sys, path), 0);
  Connection c(path);
  EXPECT_EQ(column(c, "SELECT jockey_name || '|' || jockey_field FROM jockeys"),
            std::vector<std::string>{"藤原修|藤原　修        修"});
  EXPECT_EQ(column(c, "SELECT jockey_name FROM runners"), std::vector<std::string>{"藤原修"});
}

TEST(DatabaseImport, RecordsThatGiveNoRowAreCountedByReason) {
  TestSystem sys;
  // Jockey 0099 is not in the jockey file delivered below. That is no reason to leave the runner
  // out: its row is kept with jockey_name NULL, shown as "-" in the check of the runners.
  std::string card =
      testing::raceRecord({}, {testing::runnerEntry("1", "95000001", "550", "0042"),
                               testing::runnerEntry("2", "95000002", "540", "0099")});
  testing::RaceFields second;
  second.raceNumber = "12";
  card += testing::raceRecord(second, {testing::runnerEntry("1", "95000002", "550", "0042")});
  card += testing::raceRecord({}, {});  // race 11 again
  // Race 12 is already on the card, but this record is counted under race_of_another_day, not as a
  // duplicate: its date sets it apart.
  std::string otherDay = testing::raceRecord(second, {});
  jvRace::kRaceDate.put(otherDay, "0508");
  card += otherDay;
  std::string noDay = otherDay;
  // 31 February is no calendar date, so the record counts as naming no race day instead of
  // belonging to another one.
  jvRace::kRaceDate.put(noDay, "0231");
  card += noDay;
  card += std::string(100, ' ');  // cut short

  // Only block 3 is refused. Blocks 1 and 2 of the same record still give their rows, as the check
  // of the results shows.
  std::string results = resultRecord("11", {" 2", " 1", " 3"});  // block 3: no runner 3
  results += resultRecord("07", {" 1"});                         // race 7 is not on the card
  deliver(sys,
          testing::horseRecord("95000001", padded("ONE", 36)) +
              testing::horseRecord("95000002", padded("TWO", 36)),
          card, results, testing::jockeyRecord("0042", padded("J", 32)));
  const std::string path = sys.root() + "/h.db";
  ASSERT_EQ(import(sys, path), 0);

  Connection c(path);
  // One row for each reason with its number of records. The six here add up to the `refused` total
  // of the archive checked next.
  EXPECT_EQ(column(c, "SELECT reason || '=' || records FROM import_refusals ORDER BY reason"),
            (std::vector<std::string>{"cut_short=1", "duplicate=1", "names_no_race_day=1",
                                      "race_not_on_race_card=1", "race_of_another_day=1",
                                      "runner_not_on_race_card=1"}));
  EXPECT_EQ(column(c, "SELECT refused FROM imports WHERE kind = 'day_archive'"),
            std::vector<std::string>{"6"});
  // A race_id is the full date, the course and the race number: 1995 05 07, 05, 11.
  EXPECT_EQ(column(c,
                   "SELECT race_id || ':' || horse_number || ':' || ifnull(jockey_name, '-') "
                   "FROM runners ORDER BY 1"),
            (std::vector<std::string>{"199505070511:1:J", "199505070511:2:-", "199505070512:1:J"}));
  EXPECT_EQ(column(c, "SELECT horse_number || ':' || finish || ':' || time FROM results"),
            (std::vector<std::string>{"1:2:1454", "2:1:1454"}));
  expectKeysHold(c);
}

// The model's file of the day: its probabilities and ranks per runner, and
// a file that does not read counted as such.
TEST(DatabaseImport, TakesTheModelsProbabilitiesOfTheDay) {
  TestSystem sys;
  deliver(sys,
          testing::horseRecord("95000001", padded("ONE", 36)) +
              testing::horseRecord("95000002", padded("TWO", 36)),
          testing::raceRecord({}, {testing::runnerEntry("1", "95000001", "550", "0042"),
                                   testing::runnerEntry("2", "95000002", "540", "0042")}),
          resultRecord("11", {" 2", " 1"}), testing::jockeyRecord("0042", padded("J", 32)));
  // The last number of an entry is not what ends up in model_rank: horse 1 has 1 here but is
  // stored with rank 2, because 0.25 is below 0.75. Horse 05 is not on the card and gives the one
  // refusal.
  RaceChances race{"11", {{"01", "ONE", 0.25, 1}, {"02", "TWO", 0.75, 2}, {"05", "NONE", 0, 3}}};
  race.runners[2].probability = 0.000001;
  sys.writeFile(probabilitiesPath(kCode), probabilityFileText(kCode, {race}));
  const std::string path = sys.root() + "/h.db";
  ASSERT_EQ(import(sys, path), 0);
  {
    Connection c(path);
    // No sheet was written for the day, so sheet_rank is NULL.
    EXPECT_EQ(column(c,
                     "SELECT horse_number || ':' || ifnull(sheet_rank, '-') || ':' || "
                     "printf('%.3f', probability) || ':' || model_rank FROM predictions "
                     "ORDER BY horse_number"),
              (std::vector<std::string>{"1:-:0.250:2", "2:-:0.750:1"}));
    EXPECT_EQ(column(c, "SELECT reason || '=' || records FROM import_refusals"),
              std::vector<std::string>{"runner_not_on_race_card=1"});
    expectKeysHold(c);
  }
  // A file without the expected columns. Its changed hash makes the day import again, and the
  // replacement drops the predictions and refusals of the first run, so only the one naming this
  // file remains.
  sys.writeFile(probabilitiesPath(kCode), "meeting_code,race\n9505075,11\n");
  ASSERT_EQ(import(sys, path), 0);
  Connection c(path);
  EXPECT_EQ(c.integer("SELECT count(*) FROM predictions"), 0);
  EXPECT_EQ(column(c, "SELECT archive || ' ' || reason FROM import_refusals"),
            std::vector<std::string>{probabilitiesPath(kCode) + " unreadable_file"});
}

// The model's six pairs of each race: a pair of a horse not on the card and
// a pair of a race not on it are left out, a file that does not read is
// counted as such.
TEST(DatabaseImport, TakesTheModelsPairsOfTheDay) {
  TestSystem sys;
  deliver(sys,
          testing::horseRecord("95000001", padded("ONE", 36)) +
              testing::horseRecord("95000002", padded("TWO", 36)) +
              testing::horseRecord("95000003", padded("THREE", 36)),
          testing::raceRecord({}, {testing::runnerEntry("1", "95000001", "550", "0042"),
                                   testing::runnerEntry("2", "95000002", "540", "0042"),
                                   testing::runnerEntry("3", "95000003", "530", "0042")}),
          resultRecord("11", {" 2", " 1", " 3"}), testing::jockeyRecord("0042", padded("J", 32)));
  // Three horses make three pairs: 01-02 is stored, while 01-05 and 02-05 name a horse not on the
  // card, hence two refusals.
  RaceChances race{"11", {{"01", "ONE", 0.5, 1}, {"02", "TWO", 0.3, 2}, {"05", "NONE", 0.2, 3}}};
  // Two horses make a single pair, refused because race 7 is not on the card.
  RaceChances other{"07", {{"01", "A", 0.5, 1}, {"02", "B", 0.5, 2}}};
  sys.writeFile(pairsPath(kCode), pairFileText(kCode, {race, other}));
  const std::string path = sys.root() + "/h.db";
  ASSERT_EQ(import(sys, path), 0);
  {
    Connection c(path);
    EXPECT_EQ(column(c,
                     "SELECT race_id || ' ' || position || ' ' || combination || ' ' || "
                     "printf('%.6f', probability) FROM model_pairs ORDER BY position"),
              (std::vector<std::string>{"199505070511 1 01-02 " + sixDecimals(0.5, 0.3)}));
    EXPECT_EQ(column(c, "SELECT reason || '=' || records FROM import_refusals ORDER BY reason"),
              (std::vector<std::string>{"race_not_on_race_card=1", "runner_not_on_race_card=2"}));
    expectKeysHold(c);
  }
  // As with the probabilities, the unreadable file replaces the day's pairs with none; the pairs
  // of the first run must not survive.
  sys.writeFile(pairsPath(kCode), "meeting_code,race,position\n9505075,11,1\n");
  ASSERT_EQ(import(sys, path), 0);
  Connection c(path);
  EXPECT_EQ(c.integer("SELECT count(*) FROM model_pairs"), 0);
  EXPECT_EQ(column(c, "SELECT archive || ' ' || reason FROM import_refusals"),
            std::vector<std::string>{pairsPath(kCode) + " unreadable_file"});
}

// The model's combinations of each race: every row of the C file of a race
// on the card, the rows of a race not on it left out.
TEST(DatabaseImport, TakesTheModelsCombinationsOfTheDay) {
  TestSystem sys;
  deliver(sys,
          testing::horseRecord("95000001", padded("ONE", 36)) +
              testing::horseRecord("95000002", padded("TWO", 36)) +
              testing::horseRecord("95000003", padded("THREE", 36)),
          testing::raceRecord({}, {testing::runnerEntry("1", "95000001", "550", "0042"),
                                   testing::runnerEntry("2", "95000002", "540", "0042"),
                                   testing::runnerEntry("3", "95000003", "530", "0042")}),
          resultRecord("11", {" 2", " 1", " 3"}), testing::jockeyRecord("0042", padded("J", 32)));
  RaceChances race{"11", {{"01", "ONE", 0.5, 1}, {"02", "TWO", 0.3, 2}, {"03", "THREE", 0.2, 3}}};
  RaceChances other{"07", {{"01", "A", 0.5, 1}, {"02", "B", 0.5, 2}}};
  sys.writeFile(combinationsPath(kCode), combinationFileText(kCode, {race, other}, {}));
  const std::string path = sys.root() + "/h.db";
  ASSERT_EQ(import(sys, path), 0);
  Connection c(path);
  EXPECT_EQ(column(c,
                   "SELECT bet || ' ' || combination FROM combinations WHERE rank = 1 "
                   "ORDER BY bet"),
            (std::vector<std::string>{"exacta 01-02", "trifecta 01-02-03", "trio 01-02-03",
                                      "wide 01-02"}));
  EXPECT_EQ(c.integer("SELECT count(*) FROM combinations"), 3 + 6 + 1 + 6);
  EXPECT_EQ(column(c, "SELECT reason || '=' || records FROM import_refusals ORDER BY reason"),
            (std::vector<std::string>{"race_not_on_race_card=2"}));
  expectKeysHold(c);
}

TEST(DatabaseImport, TakesTheDaysPayouts) {
  TestSystem sys;
  deliver(sys,
          testing::horseRecord("95000001", padded("ONE", 36)) +
              testing::horseRecord("95000002", padded("TWO", 36)),
          testing::raceRecord({}, {testing::runnerEntry("1", "95000001", "550", "0042"),
                                   testing::runnerEntry("2", "95000002", "540", "0042")}),
          resultRecord("11", {" 2", " 1"}), testing::jockeyRecord("0042", padded("J", 32)));
  // Four lines, two of them good. The quinella has an empty popularity, which is stored as NULL;
  // race 7 is not on the card; "x" is no horse number and makes a bad line.
  sys.writeFile(payoutPath(kCode), std::string(kPayoutHeader) +
                                       "\n11,win,02,350,1\n11,quinella,01-02,620,\n"
                                       "07,win,01,200,1\n11,win,x,1,1\n");
  const std::string path = sys.root() + "/h.db";
  ASSERT_EQ(import(sys, path), 0);
  Connection c(path);
  EXPECT_EQ(
      column(c,
             "SELECT race_id || ' ' || bet || ' ' || combination || ' ' || yen || ' ' || "
             "ifnull(popularity, '-') FROM payouts ORDER BY bet"),
      (std::vector<std::string>{"199505070511 quinella 01-02 620 -", "199505070511 win 02 350 1"}));
  EXPECT_EQ(column(c, "SELECT reason || '=' || records FROM import_refusals ORDER BY reason"),
            (std::vector<std::string>{"bad_line=1", "race_not_on_race_card=1"}));
  expectKeysHold(c);
}

// Files that are no database of this program, each refused with nothing
// changed.
TEST(DatabaseImport, RefusesFilesThatAreNoDatabaseOfOurs) {
  TestSystem sys;
  deliver(sys, "", "", "", "");
  const std::string path = sys.root() + "/other.db";
  struct Case {
    const char* what;
    std::string sql;  // to make the file; empty: a text file
  };
  // The notes database keeps SQLite's default application_id of 0. The last one carries
  // kApplicationId, so only its user_version, one above kSchemaVersion, speaks against it.
  const Case cases[] = {
      {"a text file", ""},
      {"another program's tables",
       "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x')"},
      {"a newer schema", "PRAGMA application_id = " + std::to_string(kApplicationId) +
                             "; PRAGMA user_version = " + std::to_string(kSchemaVersion + 1) +
                             "; CREATE TABLE days (x)"},
  };
  for (const Case& c : cases) {
    // Each case starts from no file, or the SQL would run on what the case before left behind.
    std::remove(path.c_str());
    if (c.sql.empty()) {
      std::FILE* f = std::fopen(path.c_str(), "wb");
      std::fputs("meeting_code,date\n9505075,1995-05-07\n", f);
      std::fclose(f);
    } else {
      // The connection closes at the end of this block, so the file is complete before its bytes
      // are read for comparison.
      Connection make(path);
      make.exec(c.sql);
    }
    const std::string before = testing::readHostFile(path);
    EXPECT_EQ(testing::runErrorOf([&] { import(sys, path); }), kErrDeviceIo) << c.what;
    EXPECT_EQ(testing::readHostFile(path), before) << c.what;
  }
}

// No file of the drive becomes a database, by any name that leads to it:
// refused before anything is made, the file left as it was and nothing
// beside it.
TEST(DatabaseImport, RefusesTheDrivesOwnFiles) {
  TestSystem sys;
  deliverOneRunner(sys, " 1");
  sys.writeFile("\\TAVI\\BABA.DAT", "");
  sys.writeFile("\\TAVI\\TAVIRUNE.LCK", "");
  sys.writeFile("\\TAVI\\DATA\\P9505075.CSV", "race,horse_number\r\n");
  const std::string root = sys.root();
  const char* refused[] = {
      "/TAVI/BABA.DAT",     "/TAVI/TAVIRUNE.LCK",      "/TAVI/DATA/H9912319.DAT",
      "/TAVI/WORK/X",       "/TAVI/DATA/p9505075.csv", "/TAVI/WORK/../MODEL.DAT",
      "/TAVI/DATA/../ODDS",
  };
  for (const char* path : refused) {
    const std::string host = root + path;
    const bool existed = std::filesystem::exists(host);
    const std::string before = existed ? testing::readHostFile(host) : std::string();
    EXPECT_EQ(testing::runErrorOf([&] { import(sys, host); }), kErrPathFileAccess) << path;
    EXPECT_EQ(std::filesystem::exists(host), existed) << path;
    EXPECT_EQ(existed ? testing::readHostFile(host) : std::string(), before) << path;
    for (const char* beside : {"-new", "-wal", "-shm", "-journal"})
      EXPECT_FALSE(std::filesystem::exists(host + beside)) << path << beside;
  }
  EXPECT_EQ(import(sys, root + "/TAVI/DATA/history.db"), 0);
}

// After the last day the bar shows what runs, and its line ends before the
// summary is printed.
TEST(DatabaseImport, TellsTheStageAfterTheDaysAndEndsItsProgressBeforeTheSummary) {
  TestSystem sys;
  deliverOneRunner(sys, " 1");
  std::vector<std::string> told;
  std::FILE* out = std::tmpfile();
  ImportProgress progress;
  progress.days = [&](int done, int total, std::string_view item) {
    told.push_back(std::to_string(done) + "/" + std::to_string(total) + " " + std::string(item));
  };
  progress.finished = [&] {
    told.push_back("finished, summary at " + std::to_string(std::ftell(out)));
  };
  ImportOptions options;
  options.databasePath = sys.root() + "/h.db";
  ASSERT_EQ(importHistory(sys.drive, options, sys.clock, progress, out), 0);
  EXPECT_GT(std::ftell(out), 0);
  std::fclose(out);
  EXPECT_EQ(told, (std::vector<std::string>{"0/1 9505075", "1/1 ",
                                            "1/1 writing the tables and the indices",
                                            "finished, summary at 0"}));
}

// A database of ours cut short, or with its first page overwritten, is told
// as damaged, not as a file of another kind, and left as it is.
TEST(DatabaseImport, RefusesADamagedDatabaseAsDamaged) {
  TestSystem sys;
  deliver(sys, "", "", "", "");
  const std::string path = sys.root() + "/history.db";
  ASSERT_EQ(import(sys, path), 0);
  const std::string whole = testing::readHostFile(path);
  // The cuts below need several pages of 8192 bytes. Half of a whole number of pages is a multiple
  // of 4096, so half + 17 always falls inside a page.
  ASSERT_GT(whole.size(), 2 * 8192u);
  std::string overwritten = whole;
  // The SQLite header is the first 100 bytes and stays intact, as does the file size. Only the
  // content of the first page, where the schema table begins, is spoilt, so the fault is first met
  // by SQLite itself and its own message is expected.
  overwritten.replace(100, 400, std::string(400, '\x55'));
  const struct {
    const char* what;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"inside the magic", whole.substr(0, 10), "cut short: 10 bytes, shorter than the 100-byte"},
      {"inside the header", whole.substr(0, 60), "cut short: 60 bytes, shorter than the 100-byte"},
      {"a page short", whole.substr(0, whole.size() - 8192), "cut short: "},
      {"within a page", whole.substr(0, whole.size() / 2 + 17), "cut short: "},
      {"first page overwritten", overwritten, "(database disk image is malformed)"},
  };
  for (const auto& c : cases) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    std::fclose(f);
    std::string context;
    EXPECT_EQ(testing::runErrorOf([&] { import(sys, path); }, &context), kErrDeviceIo) << c.what;
    // Position 0: the message must begin with the path and the word damaged, then give the reason.
    EXPECT_EQ(context.find(path + ": a damaged SQLite database"), 0u) << c.what << ": " << context;
    EXPECT_NE(context.find(c.why), std::string::npos) << c.what << ": " << context;
    EXPECT_EQ(testing::readHostFile(path), c.bytes) << c.what;
  }
}

TEST(DatabaseImport, MigratesAnOlderSchemaKeepingItsRows) {
  TestSystem sys;
  deliverOneRunner(sys, " 1");
  for (int version = 1; version < kSchemaVersion; ++version) {
    const std::string path = sys.root() + "/old" + std::to_string(version) + ".db";
    {
      Connection old(path);
      old.exec(schemaSql(version));
      old.exec("PRAGMA application_id = " + std::to_string(kApplicationId) +
               "; PRAGMA user_version = " + std::to_string(version));
      // A day no longer delivered: nothing of the drive replaces it.
      old.exec("INSERT INTO days VALUES ('9504295', '1995-04-29', '05', 'kept')");
    }
    ASSERT_EQ(import(sys, path), 0) << version;
    Connection c(path);
    EXPECT_EQ(c.integer("PRAGMA user_version"), kSchemaVersion);
    EXPECT_EQ(c.integer("SELECT count(*) FROM payouts"), 0);
    EXPECT_EQ(c.integer("SELECT count(*) FROM model_pairs"), 0);
    EXPECT_EQ(c.integer("SELECT count(*) FROM combinations"), 0);
    EXPECT_EQ(c.integer("SELECT count(*) FROM races"), 1);
    EXPECT_EQ(column(c, "SELECT meeting_code FROM days ORDER BY 1"),
              (std::vector<std::string>{"9504295", "9505075"}))
        << version;
  }
  // A day written by version 4, whose jockey names were the whole field,
  // gets the names of version 5 though its files are unchanged.
  const std::string path = sys.root() + "/four.db";
  ASSERT_EQ(import(sys, path), 0);
  {
    Connection old(path);
    old.exec(
        "DROP TABLE combinations; ALTER TABLE jockeys DROP COLUMN jockey_field; "
        "PRAGMA user_version = 4");
    old.exec("UPDATE jockeys SET jockey_name = 'J  whole field'");
    old.exec("UPDATE runners SET jockey_name = 'J  whole field'");
  }
  ASSERT_EQ(import(sys, path), 0);
  Connection c(path);
  EXPECT_EQ(column(c, "SELECT jockey_name || '|' || jockey_field FROM jockeys"),
            std::vector<std::string>{"J|J"});
  EXPECT_EQ(column(c, "SELECT jockey_name FROM runners"), std::vector<std::string>{"J"});
}

TEST(DatabaseImport, SecondWriterWaitsOrLeavesWithNoWait) {
  TestSystem sys;
  deliver(sys, "", "", "", "");
  const std::string path = sys.root() + "/h.db";
  ASSERT_EQ(import(sys, path), 0);
  const std::string before = testing::readHostFile(path);
  // flock locks belong to the open file, not to the process, so a second open within this test
  // conflicts with the import just as another program would.
  int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // With wait set this call would never return, as the lock is held by the very thread that makes
  // it.
  EXPECT_EQ(import(sys, path, /*wait=*/false), kImportBusy);
  EXPECT_EQ(testing::readHostFile(path), before);
  ::close(fd);
  // Closing the descriptor released the lock, so the same call now gets through.
  EXPECT_EQ(import(sys, path, /*wait=*/false), 0);
}

// A new database is built beside its file and takes the file's place only
// at the end, with the lock: a session ended before leaves the file empty
// and nothing beside it; one at its end has the lock on the new file. A
// link is no file to replace.
TEST(DatabaseImport, ANewDatabaseTakesItsFilesPlaceWholeAtTheEnd) {
  TestSystem sys;
  deliverOneRunner(sys, " 1");
  const std::string path = sys.root() + "/h.db";
  ImportOptions options;
  options.databasePath = path;
  auto importTheDay = [&](ImportSession& session) {
    ASSERT_TRUE(session.dayChanged(sys.drive, kCode));
    DayReader reader(sys.drive, {kCode});
    DecodedDay day;
    ASSERT_TRUE(reader.next(&day));
    ASSERT_TRUE(session.needsJockeyArchive());
    session.useJockeyArchive(readLhaArchive(sys.drive, kJockeyArchivePath));
    session.importDay(sys.drive, day);
  };
  for (bool toTheEnd : {false, true}) {
    SCOPED_TRACE(toTheEnd ? "to the end" : "ended before the tables");
    {
      ImportSession session(sys.drive, options, sys.clock, {});
      importTheDay(session);
      if (toTheEnd) {
        session.importTables(sys.drive);
        EXPECT_EQ(import(sys, path, /*wait=*/false), kImportBusy);
        Connection c(path);
        EXPECT_EQ(c.integer("SELECT count(*) FROM runners"), 1);
        Statement mode(c, "PRAGMA journal_mode");
        ASSERT_TRUE(mode.step());
        EXPECT_EQ(mode.text(0), "wal");
      }
    }
    EXPECT_FALSE(std::filesystem::exists(buildingPathOf(path)));
    EXPECT_EQ(std::filesystem::file_size(path) == 0, !toTheEnd);
  }
  EXPECT_EQ(import(sys, path, /*wait=*/false), 0);
  // An empty file named by a link is written through the link, not replaced.
  const std::string target = sys.root() + "/target.db", link = sys.root() + "/link.db";
  std::fclose(std::fopen(target.c_str(), "w"));
  std::filesystem::create_symlink(target, link);
  ASSERT_EQ(import(sys, link), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_GT(std::filesystem::file_size(target), 0u);
}

// SQLite refusing a day's rows (here a trigger) while the days are written
// behind the job: its error ends the job, and the day keeps the rows it had.
TEST(DatabaseImport, AFailedWriteEndsTheJobAndLeavesTheDayAsItWas) {
  TestSystem sys;
  deliverOneRunner(sys, " 1");
  const std::string path = sys.root() + "/h.db";
  ASSERT_EQ(import(sys, path), 0);
  {
    Connection c(path);
    c.exec("CREATE TRIGGER refused BEFORE INSERT ON results BEGIN SELECT RAISE(ABORT, 'no'); END");
  }
  deliverOneRunner(sys, " 2");
  std::string context;
  EXPECT_EQ(testing::runErrorOf([&] { import(sys, path); }, &context), kErrDeviceIo);
  EXPECT_EQ(context.find(path + ": no; statement: "), 0u) << context;
  Connection c(path);
  EXPECT_EQ(column(c, "SELECT finish FROM results"), std::vector<std::string>{"1"});
  EXPECT_EQ(c.integer("SELECT count(*) FROM races"), 1);
}

// Damage SQLite finds only on reaching the page (a table's root written
// over) ends the job in the words of the early checks, naming the file.
TEST(DatabaseImport, DamageFoundLateIsToldAsDamageOfTheFile) {
  TestSystem sys;
  deliverOneRunner(sys, " 1");
  const std::string path = sys.root() + "/h.db";
  ASSERT_EQ(import(sys, path), 0);
  std::int64_t page = 0, pageSize = 0;
  {
    Connection c(path);
    page = c.integer("SELECT rootpage FROM sqlite_schema WHERE name = 'results'");
    pageSize = c.integer("PRAGMA page_size");
    c.exec("PRAGMA journal_mode = DELETE");
  }
  ASSERT_GT(page, 1);
  std::string bytes = testing::readHostFile(path);
  bytes.replace(static_cast<std::size_t>((page - 1) * pageSize), static_cast<std::size_t>(pageSize),
                static_cast<std::size_t>(pageSize), '\x55');
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  deliverOneRunner(sys, " 2");
  std::string context;
  EXPECT_EQ(testing::runErrorOf([&] { import(sys, path); }, &context), kErrDeviceIo);
  EXPECT_EQ(context.find(path + ": a damaged SQLite database (database disk image is malformed)"),
            0u)
      << context;
}

// Two-digit years from 86 on belong to the 1900s and those up to 85 to the 2000s, hence 1986 but
// 2085. 29 February exists in 2000 and not in 1995; month 13, day 00 and a space among the digits
// give no date.
TEST(DayRows, IsoDates) {
  const struct {
    const char* year;
    const char* monthDay;
    const char* iso;  // empty: none
  } cases[] = {
      {"95", "0507", "1995-05-07"}, {"86", "0101", "1986-01-01"}, {"00", "0229", "2000-02-29"},
      {"85", "1231", "2085-12-31"}, {"95", "0229", ""},           {"95", "1301", ""},
      {"95", "0500", ""},           {"9 ", "0507", ""},           {"95", "05 7", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(isoDate(c.year, c.monthDay).value_or(""), c.iso) << c.year << c.monthDay;
}

}  // namespace
}  // namespace tavi::db
