/*
 * Runs the whole conversion on a simulated system and compares the exact bytes left in BABA.DAT,
 * along with screen texts, console status, outcome and errors. A test describes races, which
 * become fixed-length records, are packed into the day's archive and reach the stage by way of a
 * typed meeting code. The expected variants follow from one small table of standard times, so a
 * change to that table shifts the numbers of nearly all cases. Two tests at the end call the
 * surface tag and the variant text directly, without files.
 */
#include "results/convert_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_error.h"
#include "common/sjis.h"
#include "common/testing/faulty_file_system.h"
#include "common/testing/lzh_writer.h"
#include "common/testing/record_fixtures.h"
#include "common/testing/test_system.h"
#include "results/result_record.h"

namespace tavi {
namespace {

using testing::putExact;
using testing::rep;
using testing::TestSystem;

const char kResults[] = "\\TAVI\\WORK\\JRA#SEI1.DAT";
const char kVariants[] = "\\TAVI\\BABA.DAT";
const char kStandardTimes[] = "\\TAVI\\KTIME.DAT";

// One race of the results file. Each runner is a finish position and a time.
struct Race {
  std::string course = "05";
  std::string date = "0507";
  std::string raceType = "11";
  std::string condition = "005";  // with "11": class A4
  std::string distance = "1600";
  std::string track = "10";
  std::vector<std::pair<std::string, std::string>> runners = {{"02", "1351"}, {"01", "1348"}};
};

// A 1323-byte results record; unused bytes hold digits, so that a field
// read from the wrong place shows.
std::string record(const Race& race) {
  // The filler runs up to the line end, whose two bytes complete the record. Fields that are not
  // set below, such as the race number, keep their sevens, and the record counts all the same.
  std::string r = rep('7', jvResult::kLineEnd.offset) + "\r\n";
  putExact(r, jvResult::kCourseCode, race.course);
  putExact(r, jvResult::kYear, "95");
  putExact(r, jvResult::kRaceDate, race.date);
  putExact(r, jvResult::kRaceTypeCode, race.raceType);
  putExact(r, jvResult::kConditionCode, race.condition);
  putExact(r, jvResult::kDistance, race.distance);
  putExact(r, jvResult::kTrackCode, race.track);
  // Every block first gets the position "00" in place of the filler "77", so that a winner can
  // only come from the runners written below.
  for (int k = 1; k <= jvResult::kRunnerCount; ++k)
    putExact(r, jvResult::inRunner(k, jvResultRunner::kFinishPosition), "00");
  for (std::size_t i = 0; i < race.runners.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    putExact(r, jvResult::inRunner(k, jvResultRunner::kFinishPosition), race.runners[i].first);
    putExact(r, jvResult::inRunner(k, jvResultRunner::kRaceTime), race.runners[i].second);
  }
  return r;
}

// The order of the races matters: the last record that names a race day gives the course and date
// of the appended line.
std::string resultsFile(const std::vector<Race>& races) {
  std::string out;
  for (const Race& race : races) out += record(race);
  return out;
}

// Keys and times: 05 turf 1600 A4 945, 05 dirt 1200 B3 720, 05 turf 2000
// without class 1200, 08 "SO" 1600 A4 940 and 08 "S " 1600 A4 950.
const char kTimes[] =
    "05S 1600A41345 remark\r\n"
    "05D 1200B31120\r\n"
    "05S 2000  2000\r\n"
    "08SO1600A41340\r\n"
    "08S 1600A41350\r\n";

// With the defaults the race is looked up as 05 turf 1600 A4, standard 945. The time "1348" is
// 1:34.8 or 948 tenths, so it adds 3 to the day's turf sum.
Race turf(std::string time) {
  Race race;
  race.runners = {{"01", std::move(time)}};
  return race;
}

// Looked up as 05 dirt 1200 B3, standard 720: the time "1132" is 732 tenths and adds 12 to the
// dirt sum.
Race dirt(std::string time) {
  Race race;
  race.raceType = "12";
  race.condition = "703";  // B3
  race.distance = "1200";
  race.track = "23";
  race.runners = {{"01", std::move(time)}};
  return race;
}

// Changes one text field of a copy, so calls can be nested to change several and the race passed
// in stays as it was. The runners are no text field and must be assigned directly.
Race with(Race race, std::string Race::*field, std::string value) {
  race.*field = std::move(value);
  return race;
}

// The day's archive \JRA-VAN\9505075.LZH holding `results` as JRA#SEI1.DAT.
void deliverResults(TestSystem& sys, const std::string& results) {
  // The results go into the archive and not straight into the work directory, because the stage
  // deletes a results file left there before it unpacks the day's own. The archive's name has the
  // digits that run() types.
  sys.writeFile("\\JRA-VAN\\9505075.LZH",
                lzhArchive({{"JRA#SEI1.DAT", results, {}}}, LzhMethod::kStored));
}

// The code must be typed before the stage starts, since the dialogue reads it from the prepared
// keys. No key follows it, so a test that ends in the "press a key" message types its own and
// calls convertResults itself.
void run(TestSystem& sys) {
  sys.keyboard.type("9505075\r");
  convertResults(sys.runtime());
}

int errorOf(TestSystem& sys, std::string* context = nullptr) {
  return testing::runErrorOf([&] { run(sys); }, context);
}

TEST(ConvertResultsTest, AppendsTheDaysAveragesAndDeletesTheResults) {
  TestSystem sys;
  sys.writeFile(kStandardTimes, kTimes);
  sys.writeFile(kVariants, "05950430-001 003\r\n");
  // Another file of the work directory, which must survive when the results file is deleted.
  sys.writeFile("\\TAVI\\WORK\\JRA#DEN1.DAT", "card");
  // Turf 3, 5 and -2 (average 2), dirt 12 and 15 (13.5, rounded to 14).
  deliverResults(
      sys, resultsFile({turf("1348"), dirt("1132"), turf("1350"), dirt("1135"), turf("1343")}));
  run(sys);
  EXPECT_EQ(sys.readFile(kVariants), "05950430-001 003\r\n05950507 002 014\r\n");
  EXPECT_FALSE(sys.exists(kResults));
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\JRA#DEN1.DAT"));
  // The message is shown from column 10 on, hence the nine spaces before it.
  EXPECT_EQ(sys.screen.rowUtf8(10), "         成績データを変換中です。");
}

// The times are chosen so that a wrongly counted race shows in the average. A time of "1445" is
// 100 over the standard: counted beside the 4 of the first race it would give 052 and not 004. In
// the last case 2345 - 945 = 1400 is cut to 999, while 120 - 720 = -600 still fits.
TEST(ConvertResultsTest, WhichRacesCountAndHow) {
  struct Case {
    const char* name;
    std::vector<Race> races;
    const char* line;
  };
  // The first and the third block both have position "01", with differences of 3 and 7, so the
  // expected 007 tells which of them was used.
  Race deadHeat = turf("1348");
  deadHeat.runners = {{"01", "1348"}, {"02", "1349"}, {"01", "1352"}};
  // 945 tenths lie between the two standard times of course 08: 5 over the 940 of "SO" and 5 under
  // the 950 of "S ". The sign of the difference thus shows which tag the track code was given.
  Race course08 = with(turf("1345"), &Race::course, "08");
  const Case cases[] = {
      {"race types from 18 up are not counted",
       {turf("1349"), with(turf("1445"), &Race::raceType, "18"),
        with(turf("1445"), &Race::raceType, "19"), with(turf("1445"), &Race::raceType, "A1")},
       "05950507 004 000"},
      {"SO at course 08, S for 17, 20 and 21",
       {with(course08, &Race::track, "18"), with(course08, &Race::track, "19"),
        with(course08, &Race::track, "22"), with(course08, &Race::track, "17"),
        with(course08, &Race::track, "20"), with(course08, &Race::track, "21")},
       "08950507 000 000"},  // +5 three times, -5 three times
      {"track 18 is S elsewhere", {with(turf("1355"), &Race::track, "18")}, "05950507 010 000"},
      {"2.5 halves to 2", {turf("1347"), turf("1348")}, "05950507 002 000"},
      {"3.5 halves to 4", {turf("1348"), turf("1349")}, "05950507 004 000"},
      {"-2.5 halves to -2", {dirt("1117"), dirt("1118")}, "05950507 000-002"},
      {"a day without standard times",
       {with(turf("1348"), &Race::distance, "1800"), with(dirt("1132"), &Race::course, "06")},
       "06950507 000 000"},
      {"a dead heat takes the later block", {deadHeat}, "05950507 007 000"},
      {"a class outside the table ends the key in spaces",
       {with(with(turf("2005"), &Race::distance, "2000"), &Race::condition, "123"),
        with(with(turf("2005"), &Race::distance, "2000"), &Race::raceType, "15")},
       "05950507 005 000"},
      {"several courses: the key of the last record",
       {turf("1349"),
        with(with(with(course08, &Race::track, "18"), &Race::date, "0514"), &Race::course, "08")},
       "08950514 004 000"},  // 4 and 5: 4.5 halves to 4
      {"variants beyond three digits", {turf("3545"), dirt("0120")}, "05950507 999-600"},
  };
  for (const Case& c : cases) {
    // A new system for each case: a line for the same day left by the case before would be
    // compared with the new one and could keep it from being appended.
    TestSystem sys;
    sys.writeFile(kStandardTimes, kTimes);
    deliverResults(sys, resultsFile(c.races));
    run(sys);
    EXPECT_EQ(sys.readFile(kVariants), std::string(c.line) + "\r\n") << c.name;
  }
}

// A skipped race adds nothing to its surface but its record still names the day, so a line is
// written even when no race counts, with 000 for both. Had track 25 been taken as turf, its 1000
// tenths would add 55 and give (3 + 55) / 2 = 029.
TEST(ConvertResultsTest, RacesWithoutWinnerOrSurfaceTagAreSkipped) {
  struct Case {
    const char* name;
    std::vector<Race> races;
    const char* line;
  };
  // Only the positions "02" and "03" occur. Taking the time of the second for the winner's would
  // give dirt 012.
  Race noWinner = dirt("1132");
  noWinner.runners = {{"02", "1132"}, {"03", "1133"}};
  const Case cases[] = {
      // The winner's time of the turf race must not stand in for the dirt race.
      {"no winner", {turf("1348"), noWinner}, "05950507 003 000"},
      {"no winner in the first record", {noWinner}, "05950507 000 000"},
      // Track 25 to 28 and above get no tag; the tag "S " of the race before
      // must not be used.
      {"track 25", {turf("1348"), with(turf("1400"), &Race::track, "25")}, "05950507 003 000"},
      {"track 28", {with(dirt("1132"), &Race::track, "28")}, "05950507 000 000"},
      {"track 51", {with(turf("1348"), &Race::track, "51")}, "05950507 000 000"},
      {"course 08 below 17",
       {with(with(turf("1360"), &Race::course, "08"), &Race::track, "10")},
       "08950507 000 000"},
  };
  for (const Case& c : cases) {
    TestSystem sys;
    sys.writeFile(kStandardTimes, kTimes);
    deliverResults(sys, resultsFile(c.races));
    run(sys);
    EXPECT_EQ(sys.readFile(kVariants), std::string(c.line) + "\r\n") << c.name;
  }
}

// A new line must neither run on from an unfinished last line nor land behind the closing Ctrl-Z,
// where readers no longer see it. So the unfinished line first gets its CR LF, and the end mark
// moves behind the new line.
TEST(ConvertResultsTest, TheLineStandsOnALineOfItsOwn) {
  struct Case {
    const char* name;
    const char* before;  // nullptr: no BABA.DAT
    const char* after;
  };
  const Case cases[] = {
      {"no BABA.DAT", nullptr, "05950507 003 000\r\n"},
      {"empty", "", "05950507 003 000\r\n"},
      {"last line without CR LF", "05950430 001 002", "05950430 001 002\r\n05950507 003 000\r\n"},
      {"closing Ctrl-Z", "05950430 001 002\r\n\x1a",
       "05950430 001 002\r\n05950507 003 000\r\n\x1a"},
  };
  for (const Case& c : cases) {
    TestSystem sys;
    sys.writeFile(kStandardTimes, kTimes);
    if (c.before == nullptr) {
      // Removes the file explicitly, so the case does not depend on what a new test system
      // contains.
      sys.remove(kVariants);
    } else {
      sys.writeFile(kVariants, c.before);
    }
    deliverResults(sys, record(turf("1348")));
    run(sys);
    EXPECT_EQ(sys.readFile(kVariants), c.after) << c.name;
  }
}

// The fate of the line depends on the key and on the two variants as numbers: "   3" equals "
// 003", so a different spelling is no change. The key includes the course, which is why a line of
// course 06 for the same date does not count as this day's.
TEST(ConvertResultsTest, ADayConvertedBeforeAppendsOnlyWhatChangesIt) {
  // The day's results give 05950507 003 000.
  using enum StageOutcome::DayLine;
  struct Case {
    const char* name;
    const char* before;
    // Whether the day's line is expected after the old content, which itself must stay byte for
    // byte.
    bool appended;
    StageOutcome::DayLine outcome;
    // Null where the status text is not checked.
    const char* status;
  };
  const Case cases[] = {
      {"converted before", "05950430 001 002\r\n05950507 003 000\r\n", false, kConvertedBefore,
       "05950507 は変換済みです。BABA.DAT には何も加えません"},
      {"the same values written otherwise", "05950507   3   0\r\n", false, kConvertedBefore,
       nullptr},
      {"other values", "05950507 004 000\r\n", true, kReplaced,
       "\\TAVI\\BABA.DAT に 05950507 003 000 を加えました (前の値を置き換え)"},
      // The last line of the day is in force: the first values come back.
      {"back to the first values", "05950507 003 000\r\n05950507 004 000\r\n", true, kReplaced,
       nullptr},
      {"other days only", "05950430 003 000\r\n06950507 003 000\r\n", true, kAppended,
       "\\TAVI\\BABA.DAT に 05950507 003 000 を加えました"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSystem sys;
    sys.writeFile(kStandardTimes, kTimes);
    sys.writeFile(kVariants, c.before);
    deliverResults(sys, record(turf("1348")));
    run(sys);
    EXPECT_EQ(sys.readFile(kVariants),
              std::string(c.before) + (c.appended ? "05950507 003 000\r\n" : ""));
    EXPECT_EQ(sys.runtime().outcome.dayLine, c.outcome);
    // The outcome holds the day's line even when nothing was appended.
    EXPECT_EQ(sys.runtime().outcome.dayLineText, "05950507 003 000");
    if (c.status != nullptr) {
      EXPECT_EQ(toUtf8(sys.console.status()), c.status);
    }
    // The results file goes in each case, also when the day was converted before; otherwise it
    // would look like work still to do.
    EXPECT_FALSE(sys.exists(kResults));
  }
}

// With no record there is no course or date to build a key from, so the stage stops with a message
// and leaves BABA.DAT as it was. It still deletes the results file.
TEST(ConvertResultsTest, EmptyResultsFileAppendsNothing) {
  TestSystem sys;
  sys.writeFile(kStandardTimes, kTimes);
  sys.writeFile(kVariants, "05950430 001 002\r\n");
  deliverResults(sys, "");
  // The space after the return answers the wait for a key; run() would type the code alone.
  sys.keyboard.type("9505075\r ");
  convertResults(sys.runtime());
  EXPECT_EQ(sys.readFile(kVariants), "05950430 001 002\r\n");
  EXPECT_EQ(sys.screen.rowUtf8(12),
            "         成績データにレースがありません。馬場差は書き込みません。");
  EXPECT_EQ(sys.screen.rowUtf8(14), "         何かキーを押して下さい。");
  EXPECT_FALSE(sys.exists(kResults));
  EXPECT_TRUE(sys.keyboard.empty());  // the key after the message was waited for
}

TEST(ConvertResultsTest, RecordsOfNoRaceDayAreSkippedAndCounted) {
  // A results file of NUL bytes: no record is left, so nothing is appended.
  {
    TestSystem sys;
    sys.writeFile(kStandardTimes, kTimes);
    sys.writeFile(kVariants, "05950430 001 002\r\n");
    // Three records of full length, so each read succeeds and it is the content that is refused,
    // not the size.
    deliverResults(sys, std::string(3 * (jvResult::kLineEnd.offset + 2), '\0'));
    sys.keyboard.type("9505075\r ");
    convertResults(sys.runtime());
    EXPECT_EQ(sys.readFile(kVariants), "05950430 001 002\r\n");
    EXPECT_EQ(sys.screen.rowUtf8(11),
              "         日付やコースが正しくないレコード 3 件を飛ばしました。");
    EXPECT_EQ(sys.screen.rowUtf8(12),
              "         成績データにレースがありません。馬場差は書き込みません。");
    EXPECT_TRUE(sys.keyboard.empty());
  }
  // Each of these names no day; the one good race gives the line.
  std::string withYear = record(turf("1340"));
  // Race has no field for the year, so it is overwritten in the finished record.
  putExact(withYear, jvResult::kYear, "9X");
  // Six bad records here and the one with the bad year make the 7 of the status. Each has a time 5
  // under the standard, so a single one let through would give (3 - 5) / 2 = -001. The bad year
  // comes last, which also shows that a skipped record does not set the day's key.
  std::string results =
      resultsFile({with(turf("1340"), &Race::course, "00"), with(turf("1340"), &Race::course, "11"),
                   with(turf("1340"), &Race::course, " 5"), with(turf("1340"), &Race::date, "1301"),
                   with(turf("1340"), &Race::date, "0230"), with(turf("1340"), &Race::date, "0400"),
                   turf("1348")}) +
      withYear;
  TestSystem sys;
  sys.writeFile(kStandardTimes, kTimes);
  deliverResults(sys, results);
  run(sys);
  EXPECT_EQ(sys.readFile(kVariants), "05950507 003 000\r\n");
  EXPECT_EQ(toUtf8(sys.console.status()),
            "\\TAVI\\BABA.DAT に 05950507 003 000 を加えました (不正なレコード 7 件を除外)");
}

TEST(ConvertResultsTest, AnEndMarkInsideBabaIsRefusedWithItsPlace) {
  // Every reader stops at the Ctrl-Z, so a line behind it would be lost.
  const std::string baba =
      "05950430 001 002\r\n\x1a"
      "05950501 001 001\r\n\x1a";
  TestSystem sys;
  sys.writeFile(kStandardTimes, kTimes);
  sys.writeFile(kVariants, baba);
  deliverResults(sys, resultsFile({turf("1348")}));
  std::string context;
  EXPECT_EQ(errorOf(sys, &context), kErrPathFileAccess);
  EXPECT_EQ(toUtf8(context),
            "\\TAVI\\BABA.DAT: 2 行目 (19 バイト目) にファイルの終わりの印 (Ctrl-Z) があります。"
            "後ろの行は読まれません");
  // The error leaves the stage's files open. Closing them first makes the comparison see the final
  // bytes on disk.
  sys.files.closeAllQuietly();
  EXPECT_EQ(sys.readFile(kVariants), baba);
  EXPECT_TRUE(sys.exists(kResults));  // kept for another try
}

// The results file cannot be removed after the line went into BABA.DAT: the
// error says that the line was appended, so the day is not taken for one
// still to convert.
TEST(ConvertResultsTest, AResultsFileThatCannotBeRemovedIsAnErrorThatTellsTheAppendedLine) {
  // Declared before the system that holds a pointer to `faulty`, so that both file systems are
  // destroyed after it.
  RealFileSystem real;
  testing::FaultyFileSystem faulty(real);
  TestSystem sys(true, &faulty);
  sys.writeFile(kStandardTimes, kTimes);
  deliverResults(sys, resultsFile({turf("1348")}));
  // Set only now, once the archive and the standard times have been stored.
  faulty.readOnly = true;  // removals fail, writes do not
  std::string context;
  EXPECT_EQ(errorOf(sys, &context), kErrPathFileAccess);
  EXPECT_EQ(toUtf8(context),
            "\\TAVI\\WORK\\JRA#SEI1.DAT: 消せません (\\TAVI\\BABA.DAT には 05950507 003 000 "
            "を加えました)");
  // The line stays although the stage failed: it is written and the file closed before the removal
  // is tried.
  EXPECT_EQ(sys.readFile(kVariants), "05950507 003 000\r\n");
}

// Opening BABA.DAT for appending creates it, so its absence afterwards shows that the stage
// stopped earlier. The context names what was not found: the archive itself, or the results file
// that the archive did not hold.
TEST(ConvertResultsTest, AMissingArchiveOrResultsFileStopsBeforeBabaIsOpened) {
  // A results file of another day in the work directory is never read.
  const char* const archives[] = {nullptr, "without results"};
  for (const char* archive : archives) {
    SCOPED_TRACE(archive != nullptr ? archive : "no archive");
    TestSystem sys;
    sys.remove(kVariants);
    sys.writeFile(kStandardTimes, kTimes);
    // Were this leftover read, it would yield a line with turf 003; it must be gone even though
    // the stage fails.
    sys.writeFile(kResults, record(turf("1348")));
    if (archive != nullptr)
      sys.writeFile("\\JRA-VAN\\9505075.LZH",
                    lzhArchive({{"JRA#UMAJ.DAT", "x", {}}}, LzhMethod::kStored));
    std::string context;
    EXPECT_EQ(errorOf(sys, &context), kErrFileNotFound);
    EXPECT_EQ(context, archive != nullptr ? kResults : "\\JRA-VAN\\9505075.LZH");
    sys.files.closeAllQuietly();  // as the error trap may do
    EXPECT_FALSE(sys.exists(kVariants));
    EXPECT_FALSE(sys.exists(kResults));
  }
}

// The standard times are read at the first race that needs one, when BABA.DAT is already open for
// appending. Nothing has been written by then, as the line waits for the end of the records, and
// the results stay for another try.
TEST(ConvertResultsTest, MissingStandardTimesStopWithoutALine) {
  TestSystem sys;
  sys.remove(kStandardTimes);
  sys.writeFile(kVariants, "05950430 001 002\r\n");
  deliverResults(sys, resultsFile({turf("1348"), dirt("1132")}));
  EXPECT_EQ(errorOf(sys), kErrFileNotFound);
  sys.files.closeAllQuietly();
  EXPECT_EQ(sys.readFile(kVariants), "05950430 001 002\r\n");
  EXPECT_TRUE(sys.exists(kResults));
}

// Race type "18" is ruled out before the table is asked for, so the absent file raises no error.
// The record still names the day and gives a line of zeros.
TEST(ConvertResultsTest, StandardTimesAreNotNeededWhenNoRaceAsksForThem) {
  TestSystem sys;
  sys.remove(kStandardTimes);
  deliverResults(sys, resultsFile({with(turf("1348"), &Race::raceType, "18")}));
  run(sys);
  EXPECT_EQ(sys.readFile(kVariants), "05950507 000 000\r\n");
}

TEST(ConvertResultsTest, TruncatedRecordWritesNoLine) {
  TestSystem sys;
  sys.writeFile(kStandardTimes, kTimes);
  // Without a CR LF at its end on purpose: opening the file for appending may not complete the
  // last line when no new line follows.
  sys.writeFile(kVariants, "05950430 001 002");
  std::string data = resultsFile({turf("1348"), turf("1350")});
  // One byte short, so the first record is read and counted and the second read fails. The
  // difference of 3 already summed must not reach BABA.DAT.
  deliverResults(sys, data.substr(0, data.size() - 1));
  EXPECT_EQ(errorOf(sys), kErrInputPastEnd);
  sys.files.closeAllQuietly();
  EXPECT_EQ(sys.readFile(kVariants), "05950430 001 002");
}

// Track codes are compared as text: two spaces sort below "23" and give turf at course 05, while
// "1A" at course 08 is none of the listed codes and gets no tag. The special rule of course 08
// ends at "23", so "24" is dirt there as elsewhere.
TEST(ConvertResultsTest, SurfaceTags) {
  struct Case {
    const char* course;
    const char* track;
    std::string_view tag;
  };
  const Case cases[] = {
      {"05", "10", "S "}, {"05", "22", "S "}, {"05", "  ", "S "}, {"05", "18", "S "},
      {"05", "23", "D "}, {"08", "24", "D "}, {"05", "25", ""},   {"05", "28", ""},
      {"05", "29", ""},   {"08", "17", "S "}, {"08", "18", "SO"}, {"08", "19", "SO"},
      {"08", "20", "S "}, {"08", "21", "S "}, {"08", "22", "SO"}, {"08", "16", ""},
      {"08", "10", ""},   {"08", "1A", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resultsSurfaceTag(c.course, c.track), c.tag) << c.course << " " << c.track;
  }
}

// The sign comes from the rounded value: -1/3 rounds to 0 and is written " 000", not "-000".
// Halves go to the even neighbour, so 13.5 becomes 14 but 2.5 becomes 2. The limit applies to the
// magnitude, so -1200 becomes "-999" and the text keeps its four bytes.
TEST(ConvertResultsTest, VariantTexts) {
  struct Case {
    real sum, count;
    const char* text;
  };
  const Case cases[] = {
      {6, 3, " 002"},    {27, 2, " 014"},    {5, 2, " 002"},   {7, 2, " 004"}, {-5, 2, "-002"},
      {-3, 1, "-003"},   {42, 1, " 042"},    {-42, 1, "-042"}, {0, 4, " 000"}, {999, 1, " 999"},
      {1000, 1, " 999"}, {-1200, 1, "-999"}, {-1, 3, " 000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(variantText(c.sum, c.count), c.text) << c.sum << "/" << c.count;
  }
}

}  // namespace
}  // namespace tavi
