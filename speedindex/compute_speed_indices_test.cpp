/*
 * Runs computeSpeedIndices on small UMA2.DAT files and compares the UMA3.DAT bytes, the screen
 * rows or the error number it leaves. Runner and PastRace hold field values whose defaults
 * describe a runner that passes the filter. A test changes the fields it is about, uma2File lays
 * the runners out as input lines, and uma3Head gives the part of the output that is copied
 * unchanged.
 */
#include "speedindex/compute_speed_indices.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "common/sjis.h"
#include "common/testing/record_fixtures.h"
#include "common/testing/test_system.h"
#include "import/work_records.h"

namespace tavi {
namespace {

using testing::putExact;
using testing::rep;
using testing::TestSystem;

const char kKtime[] = "\\TAVI\\KTIME.DAT";
const char kBaba[] = "\\TAVI\\BABA.DAT";

// The member order matters, because workedExample fills races 2 and 3 by position. The default
// time is 5 tenths slower than the 1345 that the tests write to KTIME.DAT for this course and
// distance.
struct PastRace {
  std::string course = "05", year = "95", time = "1350", date = "0507", track = "11",
              distance = "1600", weight = "560", figure = "123", tag = "T1";
};

// Race type 13 and class A4 pass the filter. The weight of 550 is the newer one for past race 1,
// whose default of 560 thus earns a correction of (560 - 550) * 0.2 = 2.
struct Runner {
  std::string raceHead = "0595140105071525" + rep('N', 60);  // bytes 1-76
  std::string raceType = "13", distance = "1600", track = "11", classCode = "A4", grade = "A",
              spare2 = "xy", bracket = "1", horseNumber = "01", weight = "550",
              horseName = rep('H', 36), jockey = rep('J', 32);
  std::array<PastRace, 3> past;
};

// One UMA2.DAT line; the unused bytes hold "~" so that a copy from the wrong
// place shows.
std::string uma2Line(const Runner& r) {
  std::string line(uma2::kLength, '~');
  putExact(line, Field{0, 76}, r.raceHead);
  putExact(line, uma2::kRaceTypeCode, r.raceType);
  putExact(line, uma2::kDistance, r.distance);
  putExact(line, uma2::kTrackCode, r.track);
  putExact(line, uma2::kClassCode, r.classCode);
  putExact(line, uma2::kGradeCode, r.grade);
  putExact(line, uma2::kRaceSpare2, r.spare2);
  putExact(line, uma2::kBracketNumber, r.bracket);
  putExact(line, uma2::kHorseNumber, r.horseNumber);
  putExact(line, uma2::kWeightCarried, r.weight);
  putExact(line, uma2::kHorseName, r.horseName);
  putExact(line, uma2::kJockeyName, r.jockey);
  for (int k = 1; k <= 3; ++k) {
    const PastRace& p = r.past[k - 1];
    Field g = uma2::pastGroup(k);
    putExact(line, inGroup(g, pastRace::kCourseCode), p.course);
    putExact(line, inGroup(g, pastRace::kYear), p.year);
    putExact(line, inGroup(g, pastRace::kTime), p.time);
    putExact(line, inGroup(g, pastRace::kDate), p.date);
    putExact(line, inGroup(g, pastRace::kTrackCode), p.track);
    putExact(line, inGroup(g, pastRace::kDistance), p.distance);
    putExact(line, inGroup(g, pastRace::kWeightCarried), p.weight);
    putExact(line, inGroup(g, pastRace::kFigure), p.figure);
    putExact(line, uma2::pastTag(k), p.tag);
  }
  return line + "\r\n";
}

std::string uma2File(const std::vector<Runner>& runners) {
  std::string file;
  for (const Runner& r : runners) file += uma2Line(r);
  return file;
}

// The UMA3.DAT head of a runner, written out in the order of the record.
std::string uma3Head(const Runner& r) {
  // The parts come to 76 + 4 + 2 + 2 + 1 + 2 + 1 + 2 + 36 + 3 + 32 = 161 bytes, so the first
  // past-race block starts at offset 161, and the horse number at 88.
  return r.raceHead + r.distance + r.track + r.classCode + r.grade + r.spare2 + r.bracket +
         r.horseNumber + r.horseName + r.weight + r.jockey;
}

// The worked example in race 1, a dirt race in race 2 whose variant gets the
// correction of the weight against race 1, and a race 3 with neither a time
// nor a standard time.
Runner workedExample() {
  Runner r;
  r.past[0] = PastRace{};
  r.past[1] = PastRace{"06", "95", "1122", "0423", "24", "1200", "540", "045", "T2"};
  r.past[2] = PastRace{"08", "94", "    ", "1101", "18", "2000", "545", "   ", "T3"};
  return r;
}

// Race 1 at 1600 has factor 1: (1345 - 1350) * 1 + 80 = 75, plus a variant of 5. Race 2 at 1200
// has factor 1.5: (1120 - 1122) * 1.5 + 80 = 77, less 11. Race 3 has no line in either table, so
// it shows the mark for a missing time and a variant of 0.
TEST(ComputeSpeedIndices, WorkedExampleByteForByte) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\WORK\\UMA2.DAT", uma2File({workedExample()}));
  sys.writeFile(kKtime, "05S 1600A41345\r\n06D 1200A41120\r\n");
  // Each line carries two values. The S race takes the first, 0003, and the D race the second,
  // -007; if race 2 took 0010 instead, its index would come out wrong.
  sys.writeFile(kBaba, "059505070003 000\r\n069504230010-007\r\n");
  computeSpeedIndices(sys.runtime());
  std::string expected = uma3Head(workedExample()) +
                         "T1S  80123   50507 05S 1600 1350" +  // 75 + (3 + 2)
                         "T2D  66045 -110423 06D 1200 1122" +  // 77 + (-7 - 4)
                         sj("T3休   ") + "      0" + "1101 08SO2000     " + "\r\n";
  EXPECT_EQ(sys.readFile("\\TAVI\\WORK\\UMA3.DAT"), expected);
}

// Race 1 finds no line for 1700. The unknown surface of race 2 leaves its key empty, so the
// KTIME.DAT line with a blank surface must not be used. Race 3 equals its standard time and gets
// exactly 80; its weight of 600 against 550 would add 10 if the correction applied without a track
// variant.
TEST(ComputeSpeedIndices, MissingStandardTimeAndUnknownSurface) {
  Runner r;
  r.past[0].time = "1350";
  r.past[0].distance = "1700";  // no KTIME line
  r.past[1].track = "51";       // above "28": no surface, even with a line for "  "
  r.past[1].weight = "550";
  r.past[2].course = "08";  // looked up as "SO"
  r.past[2].track = "18";
  r.past[2].time = "1345";
  r.past[2].weight = "600";
  TestSystem sys;
  sys.writeFile("\\TAVI\\WORK\\UMA2.DAT", uma2File({r}));
  sys.writeFile(kKtime, "05S 1600A41345\r\n05  1600A41345\r\n08SO1600A41345\r\n");
  sys.writeFile(kBaba, "");
  computeSpeedIndices(sys.runtime());
  std::string uma3 = sys.readFile("\\TAVI\\WORK\\UMA3.DAT");
  ASSERT_EQ(uma3.size(), 259u);
  EXPECT_EQ(uma3.substr(161, 32), sj("T1未   ") + "123   00507 05S 1700 1350");
  EXPECT_EQ(uma3.substr(193, 32), sj("T1未   ") + "123   00507 05  1600 1350");
  // No BABA.DAT line: no variant, whatever the weights.
  EXPECT_EQ(uma3.substr(225, 32), "T1S  80123   00507 08SO1600 1345");
}

// The third, seventh and eighth of the eight runners are kept, so the numbers read 030708, while
// the screen still counts to 8. Race type 17 is the highest that passes, and a blank class passes
// too.
TEST(ComputeSpeedIndices, FilteredRunnersAreCountedButGetNoLine) {
  std::vector<Runner> runners;
  struct Case {
    const char* raceType;
    const char* classCode;
    bool kept;
  };
  const Case cases[] = {{"18", "A4", false}, {"19", "C1", false}, {"17", "A4", true},
                        {"13", "A1", false}, {"13", "B1", false}, {"13", "B2", false},
                        {"13", "A2", true},  {"13", "  ", true}};
  std::string expectedNumbers;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Runner r;
    r.raceType = cases[i].raceType;
    r.classCode = cases[i].classCode;
    r.horseNumber = "0" + std::to_string(i + 1);
    if (cases[i].kept) expectedNumbers += r.horseNumber;
    runners.push_back(r);
  }
  // No table files are written here although three runners need them: TestSystem brings its own,
  // which is why the tests of a missing table have to remove them.
  TestSystem sys;
  sys.writeFile("\\TAVI\\WORK\\UMA2.DAT", uma2File(runners));
  computeSpeedIndices(sys.runtime());
  std::string uma3 = sys.readFile("\\TAVI\\WORK\\UMA3.DAT");
  std::string numbers;
  for (std::size_t at = 0; at + 259 <= uma3.size(); at += 259) numbers += uma3.substr(at + 88, 2);
  EXPECT_EQ(uma3.size() % 259, 0u);
  EXPECT_EQ(numbers, expectedNumbers);
  EXPECT_EQ(sys.screen.rowUtf8(10), rep(' ', 9) + " 8  頭中  8  頭目を計算中です！");
}

// Two filtered runners, then one that needs the tables: KTIME.DAT is missing,
// so the run stops at the third of twelve runners, UMA3.DAT already open.
TEST(ComputeSpeedIndices, MissingTableStopsAtFirstRunnerThatNeedsIt) {
  std::vector<Runner> runners(12);
  runners[0].classCode = "A1";
  runners[1].raceType = "18";
  TestSystem sys;
  sys.writeFile("\\TAVI\\WORK\\UMA2.DAT", uma2File(runners));
  sys.remove(kKtime);
  EXPECT_EQ(sys.runStage(computeSpeedIndices), kErrFileNotFound);
  EXPECT_EQ(sys.screen.rowUtf8(6), rep(' ', 9) + "スピード指数を計算しています。");
  EXPECT_EQ(sys.screen.rowUtf8(10), rep(' ', 9) + " 12  頭中  3  頭目を計算中です！");
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\UMA3.DAT"));
}

TEST(ComputeSpeedIndices, MissingBabaIsError53Too) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\WORK\\UMA2.DAT", uma2File({Runner{}}));
  sys.remove(kBaba);
  EXPECT_EQ(sys.runStage(computeSpeedIndices), kErrFileNotFound);
}

// The output is opened before any runner is judged, so it exists but stays empty.
TEST(ComputeSpeedIndices, TablesAreNotNeededWhenNoRunnerPasses) {
  Runner r;
  r.classCode = "B1";
  TestSystem sys;
  sys.writeFile("\\TAVI\\WORK\\UMA2.DAT", uma2File({r, r}));
  sys.remove(kKtime);
  sys.remove(kBaba);
  computeSpeedIndices(sys.runtime());
  EXPECT_EQ(sys.readFile("\\TAVI\\WORK\\UMA3.DAT"), "");
}

TEST(ComputeSpeedIndices, InputErrors) {
  {
    TestSystem sys;
    EXPECT_EQ(sys.runStage(computeSpeedIndices), kErrFileNotFound);
  }
  {
    // Not a whole number of lines: the counting pass fails before UMA3.DAT
    // is opened, so an old UMA3.DAT stays as it was.
    TestSystem sys;
    // The two full lines can be read; the third read finds only 5 of its 297 bytes.
    sys.writeFile("\\TAVI\\WORK\\UMA2.DAT", uma2File({Runner{}, Runner{}}) + "short");
    sys.writeFile("\\TAVI\\WORK\\UMA3.DAT", "old");
    EXPECT_EQ(sys.runStage(computeSpeedIndices), kErrInputPastEnd);
    EXPECT_EQ(sys.readFile("\\TAVI\\WORK\\UMA3.DAT"), "old");
  }
  {
    TestSystem sys;
    // An empty input is no error: there are no runners, and the old output is replaced by an empty
    // file.
    sys.writeFile("\\TAVI\\WORK\\UMA2.DAT", "");
    sys.writeFile("\\TAVI\\WORK\\UMA3.DAT", "old");
    computeSpeedIndices(sys.runtime());
    EXPECT_EQ(sys.readFile("\\TAVI\\WORK\\UMA3.DAT"), "");
  }
}

}  // namespace
}  // namespace tavi
