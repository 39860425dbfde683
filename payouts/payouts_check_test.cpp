#include "payouts/payouts_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/sjis.h"
#include "common/testing/test_system.h"
#include "payouts/payouts_file.h"
#include "payouts/race_fields.h"

namespace tavi {
namespace {

TEST(PayoutsCheck, NamesEveryBadLineAndSaysWhatWasChecked) {
  testing::TestSystem sys;
  const std::string file = sys.root() + "/9505075.csv";
  std::ofstream(file)
      << "race,bet,combination,yen,popularity\n01,win,03,350,1\n01,superfecta,03-05,900,2\n";
  PayoutsCheck check = checkPayoutsFile(sys.drive, file);
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.error, "");
  EXPECT_EQ(check.report,
            "line 3: unknown bet \"superfecta\": 01,superfecta,03-05,900,2\n"
            "9505075.csv: 1 good row(s), 1 bad line(s); horses not checked: no results of the "
            "day in \\JRA-VAN\\9505075.LZH\n");

  EXPECT_EQ(checkPayoutsFile(sys.drive, sys.root() + "/missing/9505075.CSV").error,
            "cannot read " + sys.root() + "/missing/9505075.CSV: No such file or directory");
  std::filesystem::create_directory(sys.root() + "/9505076.CSV");
  EXPECT_EQ(checkPayoutsFile(sys.drive, sys.root() + "/9505076.CSV").error,
            "cannot read " + sys.root() + "/9505076.CSV: Is a directory");
  EXPECT_EQ(checkPayoutsFile(sys.drive, sys.root() + "/payouts.csv").status, 1);
  std::filesystem::resize_file(file, kMaxPayoutsFileBytes + 1);
  check = checkPayoutsFile(sys.drive, file);
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.error,
            "cannot read " + file + ": larger than 16 MiB (a day's payouts are about 10 KB)");
}

// Printed as it is read, the report is the same, line by line, and is not
// kept.
TEST(PayoutsCheck, PrintsTheReportAsItReads) {
  testing::TestSystem sys;
  const std::string file = sys.root() + "/9505075.CSV";
  std::ofstream(file) << "race,bet,combination,yen,popularity\n01,superfecta,03-05,900,2\n"
                         "01,win,03,1000000000,1\n";
  const std::string kept = checkPayoutsFile(sys.drive, file).report;
  std::vector<std::string> printed;
  const PayoutsCheck check =
      checkPayoutsFile(sys.drive, file, [&](const std::string& text) { printed.push_back(text); });
  EXPECT_EQ(check.report, "");
  EXPECT_EQ(check.status, 1);
  ASSERT_EQ(printed.size(), 3u);
  EXPECT_EQ(printed[1],
            "line 3: yen \"1000000000\" is above 999999999: no 100-yen ticket pays so much: "
            "01,win,03,1000000000,1\n");
  std::string all;
  for (const std::string& piece : printed) all += piece;
  EXPECT_EQ(all, kept);
}

// A bad line is shown as UTF-8 text: a line of a file saved as Shift-JIS is
// converted, and a UTF-8 character cut by the shown length is left out.
TEST(PayoutsCheck, ShowsBadLinesAsUtf8) {
  testing::TestSystem sys;
  const std::string file = sys.root() + "/9505075.CSV";
  // "01," and 72 letters take 75 bytes and 単 takes 3, so the 80 bytes shown end after two of the
  // three bytes of 勝.
  const std::string longBet = std::string(72, 'x') + "単勝";  // cut at 80 bytes within 勝
  std::ofstream(file) << "race,bet,combination,yen,popularity\n"
                      << "01," << toSjis("単勝") << ",03,350,1\n"
                      << "01,単勝,03,350,1\n"
                      << "01," << longBet << ",03,350,1\n";
  PayoutsCheck check = checkPayoutsFile(sys.drive, file);
  // Compares only the part before the summary line.
  EXPECT_EQ(check.report.substr(0, check.report.find("9505075.CSV:")),
            "line 2: unknown bet \"単勝\": 01,単勝,03,350,1\n"
            "line 3: unknown bet \"単勝\": 01,単勝,03,350,1\n"
            "line 4: unknown bet \"" +
                longBet + "\": 01," + std::string(72, 'x') + "単\n");
}

// The checks of the day files name the races their rows give that the
// day's results lack, each once, in the order of the rows.
TEST(PayoutsCheck, RacesTheResultsLackAreNamedOnce) {
  std::vector<RaceField> fields(2);
  fields[0].race = "01";
  fields[1].race = "02";
  const std::vector<std::string> races = {"01", "13", "02", "13", "14"};
  EXPECT_EQ(racesNotInResultsNote(races, &fields),
            "races the results of the day do not have: 13R 14R");
  EXPECT_EQ(racesNotInResultsNote({"01", "02"}, &fields), "");
  EXPECT_EQ(racesNotInResultsNote(races, nullptr), "");  // nothing to check them against
}

}  // namespace
}  // namespace tavi
