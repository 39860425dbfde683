// The main road through the menu, as a user types it: the results of an
// earlier day (choice 4), the day's prediction (choice 1), its betting file
// (choice 3) and, after the races, the day's results (choice 4), on a drive
// holding real LZH archives. The files written are compared byte for byte
// with the expected ones under testdata/expected/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "common/run_error.h"
#include "common/testing/recording_file_system.h"
#include "common/testing/test_system.h"
#include "shell/main_menu.h"
#include "shell/testing/run_batch.h"

namespace tavi {
namespace {

using testing::readHostFile;
using testing::sourcePath;
using testing::TestSystem;

std::string fixture(const std::string& name) {
  return readHostFile(sourcePath("e2e/testdata/" + name));
}

// Compares a written file with its expected copy; with TAVI_UPDATE_EXPECTED
// set, writes the expected copy instead.
void expectFile(const TestSystem& sys, const std::string& systemPath, const std::string& expected) {
  std::string actual = sys.readFile(systemPath);
  std::string path = sourcePath("e2e/testdata/expected/" + expected);
  if (std::getenv("TAVI_UPDATE_EXPECTED") != nullptr) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(actual, readHostFile(path)) << systemPath;
}

TEST(Menu, ResultsPredictionBetsAndResultsAgain) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\KTIME.DAT", fixture("KTIME.DAT"));
  for (const char* archive : {"9504233.LZH", "9505075.LZH", "KISI.LZH"})
    sys.writeFile(std::string("\\JRA-VAN\\") + archive, fixture(archive));

  sys.keyboard.type("4\r9504233\r");  // an earlier day the horses ran on
  sys.keyboard.type("1\r9505075\r");  // the day's prediction
  sys.keyboard.type("3\rH9505075\r");
  sys.keyboard.type("4\r9505075\r");  // the day, once raced
  sys.keyboard.type("10\r");
  mainMenu(sys.runtime());

  EXPECT_TRUE(sys.keyboard.empty());
  expectFile(sys, "\\TAVI\\DATA\\H9505075.DAT", "H9505075.DAT");
  expectFile(sys, "\\TAVI\\DATA\\K9505075.DAT", "K9505075.DAT");
  expectFile(sys, "\\TAVI\\BABA.DAT", "BABA.DAT");
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\KISYU.DAT"));
  for (const char* work : {"UMA.DAT", "UMA1.DAT", "UMA2.DAT", "UMA3.DAT", "JRA#SEI1.DAT"})
    EXPECT_FALSE(sys.exists(std::string("\\TAVI\\WORK\\") + work)) << work;
  EXPECT_EQ(sys.commands.history(),
            (std::vector<std::string>{"LHA E \\JRA-VAN\\9504233.LZH \\TAVI\\WORK\\",
                                      "LHA E \\JRA-VAN\\9505075.LZH \\TAVI\\WORK\\",
                                      "LHA E \\JRA-VAN\\KISI.LZH \\TAVI\\WORK\\",
                                      "LHA E \\JRA-VAN\\9505075.LZH \\TAVI\\WORK\\"}));
}

// A drive with the day's archives and standard times.
void installFixtures(TestSystem& sys) {
  sys.writeFile("\\TAVI\\KTIME.DAT", fixture("KTIME.DAT"));
  for (const char* archive : {"9504233.LZH", "9505075.LZH", "KISI.LZH"})
    sys.writeFile(std::string("\\JRA-VAN\\") + archive, fixture(archive));
}

// One menu pass as the program runs it: a run-time error goes to the trap.
// Returns the error, or nothing when the stages returned.
std::optional<RunError> menuChoice(TestSystem& sys, const std::string& keys) {
  sys.keyboard.type(keys);
  try {
    menuPass(sys.runtime());
  } catch (const RunError& e) {
    sys.keyboard.type(" ");  // the key the trap waits for
    errorTrap(sys.runtime(), e.number());
    return e;
  }
  return std::nullopt;
}

// What the system keeps (sheets, betting files, the track variants) reaches
// the disk before a stage ends; the work files, made again from the
// archives at any time, are never synced.
TEST(Menu, SyncsSheetsBettingFilesAndTrackVariantsButNotWorkFiles) {
  RealFileSystem real;
  testing::RecordingFileSystem recording(real);
  TestSystem sys(true, &recording);
  installFixtures(sys);
  recording.writes.clear();
  for (const char* keys : {"1\r9505075\r", "3\rH9505075\r", "4\r9505075\r"})
    ASSERT_FALSE(menuChoice(sys, keys)) << keys;

  const std::string work = sys.hostPath("\\TAVI\\WORK") + "/";
  const std::vector<std::string> kept = {sys.hostPath("\\TAVI\\DATA\\H9505075.DAT"),
                                         sys.hostPath("\\TAVI\\DATA\\K9505075.DAT"),
                                         sys.hostPath("\\TAVI\\BABA.DAT")};
  std::vector<std::string> keptWritten;
  int workWrites = 0;
  for (const testing::RecordingFileSystem::Write& w : recording.writes) {
    if (w.path.rfind(work, 0) == 0) {
      ++workWrites;
      EXPECT_FALSE(w.synced) << w.path;
    } else {
      EXPECT_TRUE(w.synced) << w.path;
      keptWritten.push_back(w.path);
    }
  }
  EXPECT_GT(workWrites, 0);
  for (const std::string& path : kept)
    EXPECT_NE(std::find(keptWritten.begin(), keptWritten.end(), path), keptWritten.end()) << path;
}

// After a day's prediction and results, the day's files are in the work
// directory; a mistyped code must not turn them into a new sheet or a
// second BABA.DAT line.
TEST(Menu, AMistypedCodeNeverUsesTheFilesOfTheDayBefore) {
  TestSystem sys;
  installFixtures(sys);
  ASSERT_FALSE(menuChoice(sys, "1\r9505075\r"));
  sys.writeFile("\\TAVI\\DATA\\H9505075.DAT",
                sys.readFile("\\TAVI\\DATA\\H9505075.DAT") + "my notes\r\n");
  ASSERT_FALSE(menuChoice(sys, "4\r9505075\r"));
  const std::string sheet = sys.readFile("\\TAVI\\DATA\\H9505075.DAT");
  const std::string variants = sys.readFile("\\TAVI\\BABA.DAT");

  for (const char* keys : {"1\r9912311\r", "4\r9912311\r"}) {
    SCOPED_TRACE(keys);
    std::optional<RunError> error = menuChoice(sys, keys);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), kErrFileNotFound);
    EXPECT_EQ(error->context(), "\\JRA-VAN\\9912311.LZH");
    EXPECT_EQ(sys.screen.rowUtf8(10), "         ファイルが見つかりません");
    EXPECT_EQ(sys.readFile("\\TAVI\\DATA\\H9505075.DAT"), sheet);
    EXPECT_EQ(sys.readFile("\\TAVI\\BABA.DAT"), variants);
  }
  EXPECT_TRUE(sys.keyboard.empty());
}

// After choices 1, 3 and 4 the menu's row 23 says what was written; the
// next choice clears it, and rows 1 to 21 stay as the menu always has them.
TEST(Menu, TheStatusRowTellsWhatTheChoiceWrote) {
  TestSystem plain;
  drawMenuScreen(plain.runtime());
  TestSystem sys;
  installFixtures(sys);
  const struct {
    const char* keys;
    const char* status;  // row 23 from column 10, UTF-8; empty: nothing
  } steps[] = {
      {"1\r9505075\r", "\\TAVI\\DATA\\H9505075.DAT を作りました"},
      {"8\r", ""},
      {"3\rH9505075\r", "\\TAVI\\DATA\\K9505075.DAT を作りました"},
      {"4\r9505075\r", "\\TAVI\\BABA.DAT に 05950507 003 016 を加えました"},
      {"4\r9505075\r", "05950507 は変換済みです。BABA.DAT には何も加えません"},
      {"4\r9912311\r ", ""},  // error 53: nothing written
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.keys);
    menuChoice(sys, step.keys);
    drawMenuScreen(sys.runtime());  // as the next pass begins
    const std::string expected = *step.status ? std::string(9, ' ') + step.status : "";
    EXPECT_EQ(sys.screen.rowUtf8(23), expected);
    for (int row = 1; row <= 25; ++row) {
      if (row == 23) continue;
      EXPECT_EQ(sys.screen.row(row), plain.screen.row(row)) << "row " << row;
    }
    EXPECT_EQ(sys.screen.frames(), plain.screen.frames());
  }
}

TEST(Batch, AMistypedCodeFailsAndWritesNothing) {
  TestSystem sys;
  installFixtures(sys);
  auto batch = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--drive", sys.root()});
    return testing::runBatchJob(std::move(args));
  };
  ASSERT_EQ(batch({"predict", "9505075", "results", "9505075"}).status, 0);
  const std::string sheet = sys.readFile("\\TAVI\\DATA\\H9505075.DAT");
  const std::string variants = sys.readFile("\\TAVI\\BABA.DAT");

  for (const char* job : {"predict", "results"}) {
    SCOPED_TRACE(job);
    testing::BatchOutcome o = batch({job, "9912311", "show", "\\TAVI\\BABA.DAT"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");  // the job after it did not run
    EXPECT_EQ(o.err,
              "tavirune: 実行時エラー 53: ファイルが見つかりません (\\JRA-VAN\\9912311.LZH)\n");
    EXPECT_EQ(sys.readFile("\\TAVI\\DATA\\H9505075.DAT"), sheet);
    EXPECT_EQ(sys.readFile("\\TAVI\\BABA.DAT"), variants);
  }
}

TEST(Batch, ResultsOfADayConvertedBeforeAppendNothing) {
  TestSystem sys;
  installFixtures(sys);
  auto results = [&] {
    return testing::runBatchJob({"--drive", sys.root(), "results", "9505075"});
  };
  const std::string path = sys.hostPath("\\TAVI\\BABA.DAT");
  testing::BatchOutcome first = results();
  ASSERT_EQ(first.status, 0);
  const std::string variants = sys.readFile("\\TAVI\\BABA.DAT");
  ASSERT_EQ(variants.size(), 18u);
  const std::string line = variants.substr(0, 16);
  EXPECT_EQ(first.out, path + ": " + line + "\n");

  testing::BatchOutcome again = results();
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, "converted before: nothing appended\n");
  EXPECT_EQ(sys.readFile("\\TAVI\\BABA.DAT"), variants);

  // Other values for the day in force (a results file corrected since).
  sys.writeFile("\\TAVI\\BABA.DAT", line.substr(0, 8) + " 099 099\r\n");
  testing::BatchOutcome corrected = results();
  EXPECT_EQ(corrected.out, path + ": " + line + " (replaced the earlier values of the day)\n");
  EXPECT_EQ(sys.readFile("\\TAVI\\BABA.DAT"), line.substr(0, 8) + " 099 099\r\n" + variants);
}

}  // namespace
}  // namespace tavi
