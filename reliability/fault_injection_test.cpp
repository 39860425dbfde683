// Failures of the file layer under the stages that write the files a user
// keeps: the results conversion appending to BABA.DAT, the prediction sheet
// and the betting file. Each write, rename and disk size in turn is made to
// fail until the stage gets through; after every failure the error trap has
// reported it, the file is as it was or whole, and running the stage again
// without faults gives the same file as a run that never failed.
#include <gtest/gtest.h>

#include <string>

#include "betting/calculate_bets.h"
#include "common/sjis.h"
#include "import/convert_horse_file.h"
#include "import/convert_race_card.h"
#include "import/merge_jockey_data.h"
#include "reliability/reliability_support.h"
#include "results/convert_results.h"
#include "sheet/write_prediction_sheet.h"
#include "speedindex/compute_speed_indices.h"

namespace tavi::reliability {
namespace {

enum class Fault { kWrite, kRename, kDiskFull };

const char* faultName(Fault f) {
  switch (f) {
    case Fault::kWrite:
      return "failing write";
    case Fault::kRename:
      return "failing rename";
    case Fault::kDiskFull:
      return "full disk";
  }
  return "";
}

// Sets up the nth fault of its kind; for a full disk n is the number of
// bytes that still fit, in steps of `step`.
void inject(SandboxedSystem& s, Fault fault, int n, int step) {
  switch (fault) {
    case Fault::kWrite:
      s.failWriteAfter(n);
      break;
    case Fault::kRename:
      s.failRenameAfter(n);
      break;
    case Fault::kDiskFull:
      s.faulty.spaceLeft = static_cast<int64_t>(n - 1) * step;
      break;
  }
}

const char kOldVariants[] = "0595043000020003\r\n0595050100100015\r\n";
const char kNewVariantLine[] = "05950507 003-004\r\n";

std::string unexpectedErrorRow() { return "         予想できないエラーが発生しました。"; }

TEST(FaultInjection, BabaDatKeepsItsLinesOrGetsTheWholeNewOne) {
  for (Fault fault : {Fault::kWrite, Fault::kRename, Fault::kDiskFull}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(faultName(fault)) + " n=" + std::to_string(n));
      ASSERT_LT(n, 100) << "the stage never got through";
      SandboxedSystem s;
      prepareDay(s.sys, DayStage::kArchives);
      deliverResults(s.sys, resultsFile());
      s.archiverWithoutFaults();
      s.sys.writeFile(kVariantsPath, kOldVariants);
      s.sys.keyboard.type("9505075\r");
      inject(s, fault, n, 4);
      int error = runLikeTheMenu(s.sys, {convertResults});
      if (error == 0) {
        EXPECT_EQ(s.sys.readFile(kVariantsPath), std::string(kOldVariants) + kNewVariantLine);
        break;
      }
      EXPECT_EQ(s.sys.readFile(kVariantsPath), kOldVariants);
      EXPECT_EQ(s.sys.screen.rowUtf8(10), unexpectedErrorRow());
      if (fault == Fault::kDiskFull) {
        // The screen names the file and the cause, and waited for its key.
        EXPECT_EQ(error, kErrDiskFull);
        EXPECT_EQ(s.sys.screen.rowUtf8(14), "         \\TAVI\\BABA.DAT");
        EXPECT_EQ(s.sys.screen.rowUtf8(15), "         実行時エラー 61: ディスクに空きがありません");
        EXPECT_TRUE(s.sys.keyboard.empty());
      }
      // The results file stays for another try, which appends the line once.
      ASSERT_TRUE(s.sys.exists(kResultsPath));
      s.noFaults();
      s.sys.keyboard.type("9505075\r");
      EXPECT_EQ(runLikeTheMenu(s.sys, {convertResults}), 0);
      EXPECT_EQ(s.sys.readFile(kVariantsPath), std::string(kOldVariants) + kNewVariantLine);
      EXPECT_TRUE(s.outside().empty());
    }
  }
}

// The sheet and the betting file of the fixture day as a run without faults
// writes them.
struct Reference {
  std::string sheet;
  std::string betting;
};

const Reference& reference() {
  static const Reference r = [] {
    SandboxedSystem s;
    prepareDay(s.sys, DayStage::kSheet);
    s.sys.keyboard.type("H9505075\r");
    EXPECT_EQ(runLikeTheMenu(s.sys, {calculateBets}), 0);
    return Reference{s.sys.readFile(kSheetPath), s.sys.readFile(kBettingPath)};
  }();
  return r;
}

const char kOldFile[] = "an earlier version, edited by hand\r\n";

struct ReportStage {
  const char* name;
  DayStage prepared;
  Stage stage;
  std::string_view path;
  std::string (*expected)();
  const char* keys;
};

const ReportStage kReportStages[] = {
    {"sheet", DayStage::kSpeedIndex, writePredictionSheet, kSheetPath,
     [] { return reference().sheet; }, ""},
    {"betting file", DayStage::kSheet, calculateBets, kBettingPath,
     [] { return reference().betting; }, "H9505075\r"},
};

// Runs `check` for every fault of every kind until the stage gets through;
// `check` gets the error number and the file after the failed run.
template <typename Check>
void forEveryFault(const ReportStage& r, Check check) {
  for (Fault fault : {Fault::kWrite, Fault::kRename, Fault::kDiskFull}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(r.name) + ", " + faultName(fault) + " n=" + std::to_string(n));
      ASSERT_LT(n, 200) << "the stage never got through";
      SandboxedSystem s;
      prepareDay(s.sys, r.prepared);
      s.sys.writeFile(r.path, kOldFile);
      s.sys.keyboard.type(r.keys);
      inject(s, fault, n, 97);
      int error = runLikeTheMenu(s.sys, {r.stage});
      std::string after = s.sys.readFile(r.path);
      if (error == 0) {
        EXPECT_EQ(after, r.expected()) << "success with a file that is not whole";
        break;
      }
      EXPECT_EQ(s.sys.screen.rowUtf8(10), unexpectedErrorRow());
      check(s, error, after);
      EXPECT_TRUE(s.outside().empty());
    }
  }
}

TEST(FaultInjection, AFailedSheetOrBettingFileIsReportedAndWrittenWholeOnTheNextTry) {
  for (const ReportStage& r : kReportStages) {
    forEveryFault(r, [&](SandboxedSystem& s, int, const std::string&) {
      s.noFaults();
      s.sys.keyboard.type(r.keys);
      EXPECT_EQ(runLikeTheMenu(s.sys, {r.stage}), 0);
      EXPECT_EQ(s.sys.readFile(r.path), r.expected());
    });
  }
}

// Stricter than the test above: a failed sheet or betting file is never left
// as its first lines alone (as a commit in two steps, first lines written,
// then the rest appended, would leave it); the earlier version stays whole
// until the new one is complete.
TEST(FaultInjection, AFailedSheetOrBettingFileLeavesTheEarlierVersionOrAWholeOne) {
  for (const ReportStage& r : kReportStages) {
    forEveryFault(r, [&](SandboxedSystem&, int, const std::string& after) {
      EXPECT_TRUE(after == kOldFile || after == r.expected())
          << "neither the earlier version nor the whole new file:\n"
          << toUtf8(after);
    });
  }
}

// A full disk is a run-time error in every stage that writes, reported by the
// trap, and the stage's input stays for another try.
TEST(FaultInjection, AFullDiskIsAnErrorInEveryStageThatWrites) {
  struct Case {
    const char* name;
    DayStage prepared;
    Stage stage;
    std::string_view input;
    const char* keys;
  };
  const Case cases[] = {
      {"horse file", DayStage::kExtracted, convertHorseFile, "\\TAVI\\WORK\\JRA#UMAJ.DAT", ""},
      {"race card", DayStage::kHorseFile, convertRaceCard, "\\TAVI\\WORK\\JRA#DEN1.DAT", ""},
      {"jockeys", DayStage::kRaceCard, mergeJockeyData, "\\TAVI\\WORK\\JRA#KISI.DAT", ""},
      {"speed index", DayStage::kJockeys, computeSpeedIndices, "\\TAVI\\WORK\\UMA2.DAT", ""},
      {"sheet", DayStage::kSpeedIndex, writePredictionSheet, "\\TAVI\\WORK\\UMA3.DAT", ""},
      {"bets", DayStage::kSheet, calculateBets, kSheetPath, "H9505075\r"},
      {"results", DayStage::kArchives, convertResults, kResultsPath, "9505075\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SandboxedSystem s;
    prepareDay(s.sys, c.prepared);
    // The archiver unpacks on a disk that is not full yet, so the stage gets
    // to its own writes.
    s.archiverWithoutFaults();
    if (c.stage == convertResults) deliverResults(s.sys, resultsFile());
    s.sys.keyboard.type(c.keys);
    s.faulty.spaceLeft = 0;
    EXPECT_EQ(runLikeTheMenu(s.sys, {c.stage}), kErrDiskFull);
    EXPECT_EQ(s.sys.screen.rowUtf8(10), unexpectedErrorRow());
    EXPECT_TRUE(s.sys.exists(c.input));
  }
}

}  // namespace
}  // namespace tavi::reliability
