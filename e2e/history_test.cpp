// The history job against the same batch jobs run one by one, on a generated
// world with the cases a delivered history has: days whose results have not
// come yet, a day converted before, a damaged archive, one whose results
// member alone is damaged, and an archive far too large to read.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/lha_archive.h"
#include "common/testing/faulty_file_system.h"
#include "common/testing/lzh_writer.h"
#include "common/testing/test_system.h"
#include "history/history.h"
#include "sample/generator.h"
#include "shell/main_menu.h"
#include "shell/testing/run_batch.h"

namespace tavi {
namespace {

using testing::TestSystem;
namespace fs = std::filesystem;

constexpr int kDays = 42;
const std::set<int> kWithoutResults = {5, 19, kDays - 1};  // the last day is not raced yet
constexpr int kConvertedBefore = 11;
constexpr int kDamaged = 27;
constexpr int kResultsDamaged = 35;  // only the results member fails its CRC

// Archives of a generated world in the forms a delivery takes.
struct World {
  std::vector<std::string> codes;  // in race day order
  std::set<std::string> damaged;
  std::set<std::string> resultsDamaged;
  std::set<std::string> withoutResults;
};

std::string archiveHostPath(const TestSystem& sys, const std::string& code) {
  return sys.hostPath("\\JRA-VAN\\" + code + ".LZH");
}

// The archive of `code` again, without its results file.
void dropResults(const TestSystem& sys, const std::string& code) {
  LhaArchiveData data = readLhaArchive(sys.drive, "\\JRA-VAN\\" + code + ".LZH");
  ASSERT_TRUE(data.readable);
  std::vector<LzhMember> members;
  for (const LhaMemberData& m : data.members)
    if (m.name != "JRA#SEI1.DAT") members.push_back({m.name, m.data, {}});
  ASSERT_EQ(members.size(), data.members.size() - 1);
  writeLzhArchive(archiveHostPath(sys, code), members, LzhMethod::kLh5);
}

// The archive of `code` again, stored, with one byte of its results file's
// data changed: that member fails its CRC, the others read as before.
void damageResults(const TestSystem& sys, const std::string& code) {
  LhaArchiveData data = readLhaArchive(sys.drive, "\\JRA-VAN\\" + code + ".LZH");
  ASSERT_TRUE(data.readable);
  std::vector<LzhMember> members;
  std::string results;
  for (const LhaMemberData& m : data.members) {
    members.push_back({m.name, m.data, {}});
    if (m.name == "JRA#SEI1.DAT") results = m.data;
  }
  ASSERT_FALSE(results.empty());
  std::string bytes = lzhArchive(members, LzhMethod::kStored);
  const std::size_t at = bytes.find(results);
  ASSERT_NE(at, std::string::npos);
  bytes[at + results.size() / 2] ^= 0x01;
  std::ofstream(archiveHostPath(sys, code), std::ios::binary | std::ios::trunc) << bytes;
}

World makeWorld(TestSystem& sys, int days = kDays) {
  sys.writeFile("\\TAVI\\KTIME.DAT", testing::readHostFile(testing::sourcePath("data/KTIME.DAT")));
  sample::SampleOptions options;
  options.drive = sys.root();
  options.seed = 13;
  options.days = days;
  options.racesPerDay = 6;
  World world;
  world.codes = sample::generateSample(options).meetingCodes;
  for (int day : kWithoutResults) {
    if (day >= days) continue;
    dropResults(sys, world.codes[day]);
    world.withoutResults.insert(world.codes[day]);
  }
  if (kResultsDamaged < days) {
    damageResults(sys, world.codes[kResultsDamaged]);
    world.resultsDamaged.insert(world.codes[kResultsDamaged]);
  }
  if (kDamaged < days) {
    // Cut short in the middle of its first member.
    const std::string& code = world.codes[kDamaged];
    std::string bytes = testing::readHostFile(archiveHostPath(sys, code));
    fs::resize_file(archiveHostPath(sys, code), bytes.size() / 2);
    world.damaged.insert(code);
  }
  return world;
}

// A second drive with the same delivery and tables.
void copyDrive(const TestSystem& from, TestSystem& to) {
  for (const char* dir : {"JRA-VAN", "TAVI"}) {
    fs::remove_all(fs::path(to.root()) / dir);
    fs::copy(fs::path(from.root()) / dir, fs::path(to.root()) / dir, fs::copy_options::recursive);
  }
}

int batch(const TestSystem& sys, std::vector<std::string> job, int status = 0) {
  job.insert(job.begin(), {"--drive", sys.root()});
  testing::BatchOutcome o = testing::runBatchJob(job);
  EXPECT_EQ(o.status, status) << job[2] << " " << job[3] << ": " << o.err;
  return o.status;
}

// The days `first` to `last` (indices) one by one, as a user would script them.
void oneByOne(const TestSystem& sys, const World& world, bool predict, int first = 0,
              int last = -1) {
  if (last < 0) last = static_cast<int>(world.codes.size()) - 1;
  for (int day = first; day <= last; ++day) {
    const std::string& code = world.codes[day];
    // The archive cut short fails its first job; the user goes on with the
    // next day, as the history job does.
    if (world.damaged.count(code) != 0) {
      batch(sys, {predict ? "predict" : "results", code}, 1);
      continue;
    }
    if (predict) {
      batch(sys, {"predict", code});
      batch(sys, {"bets", "H" + code});
    }
    if (world.withoutResults.count(code) == 0)
      batch(sys, {"results", code}, world.resultsDamaged.count(code) != 0 ? 1 : 0);
  }
}

// Every file the jobs leave: the sheets and betting files, BABA.DAT and the
// work directory, by system path.
std::map<std::string, std::string> filesLeft(const TestSystem& sys) {
  std::map<std::string, std::string> files;
  for (const char* dir : {"TAVI/DATA", "TAVI/WORK"})
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(sys.root()) / dir))
      files[std::string(dir) + "/" + e.path().filename().string()] =
          testing::readHostFile(e.path().string());
  files["TAVI/BABA.DAT"] = sys.readFile("\\TAVI\\BABA.DAT");
  return files;
}

void expectSameFiles(const TestSystem& history, const TestSystem& reference) {
  std::map<std::string, std::string> got = filesLeft(history), want = filesLeft(reference);
  for (const auto& [path, bytes] : want) {
    auto it = got.find(path);
    if (it == got.end()) {
      ADD_FAILURE() << path << " missing";
    } else {
      EXPECT_TRUE(it->second == bytes) << path << " differs";
    }
  }
  for (const auto& [path, bytes] : got)
    EXPECT_TRUE(want.count(path) != 0) << path << " written by history only";
}

struct RangeCase {
  bool predict;
  int first;                        // -1: no --from
  int last;                         // -1: no --to
  int workers = kAutomaticWorkers;  // other than automatic: runHistory in this process
};

// The lines a run tells, as the batch job shows them on standard error.
class TellingProgress : public HistoryProgress {
 public:
  void beforeDay(int, int, std::string_view) override {}
  void afterDay(int, int) override {}
  void message(std::string_view utf8Line) override { told += std::string(utf8Line) + "\n"; }
  void finished() override {}
  std::string told;
};

// The history job as batch mode runs it, or with `workers` decoding ahead
// through runHistory.
testing::BatchOutcome runHistoryJob(const TestSystem& sys, HistoryOptions options, int workers) {
  if (workers == kAutomaticWorkers) {
    std::vector<std::string> args = {"--drive", sys.root(), "history"};
    if (options.predict) args.push_back("--predict");
    if (!options.from.empty()) args.insert(args.end(), {"--from", options.from});
    if (!options.to.empty()) args.insert(args.end(), {"--to", options.to});
    return testing::runBatchJob(args);
  }
  options.workers = workers;
  TellingProgress progress;
  std::FILE* out = std::tmpfile();
  const int status = runHistory(sys.drive, options,
                                {menuStagesOf(1), menuStagesOf(3), menuStagesOf(4)}, progress, out);
  std::string text;
  std::rewind(out);
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  return {status, text, progress.told};
}

class HistoryEquivalence : public ::testing::TestWithParam<RangeCase> {};

TEST_P(HistoryEquivalence, LeavesTheFilesOfTheJobsRunOneByOne) {
  const RangeCase c = GetParam();
  TestSystem history, reference;
  World world = makeWorld(history);
  // One day was converted before the run (the reference converts it again
  // in its turn, as a user would).
  batch(history, {"results", world.codes[kConvertedBefore]});
  copyDrive(history, reference);

  HistoryOptions options;
  options.predict = c.predict;
  if (c.first >= 0) options.from = world.codes[c.first];
  if (c.last >= 0) options.to = world.codes[c.last];
  testing::BatchOutcome o = runHistoryJob(history, options, c.workers);
  oneByOne(reference, world, c.predict, c.first < 0 ? 0 : c.first, c.last);

  expectSameFiles(history, reference);
  const std::string& damaged = world.codes[kDamaged];
  EXPECT_EQ(o.status, 1) << o.out << o.err;
  EXPECT_NE(o.err.find("skipped " + damaged + ": 実行時エラー 57"), std::string::npos) << o.err;
  EXPECT_NE(o.out.find("skipped " + damaged), std::string::npos) << o.out;
  EXPECT_FALSE(history.exists("\\TAVI\\DATA\\H" + damaged + ".DAT"));
  // A damaged results member fails the results only: the day's prediction
  // is written, and its results are reported with the archive and the cause.
  const bool inRange = c.last < 0 || c.last >= kResultsDamaged;
  const std::string& resultsDamaged = world.codes[kResultsDamaged];
  EXPECT_NE(o.out.find(std::string("days skipped: ") + (inRange ? "2" : "1")), std::string::npos)
      << o.out;
  if (inRange) {
    EXPECT_NE(
        o.err.find("skipped " + resultsDamaged +
                   ": 実行時エラー 57: "
                   "読み書きできませんでした (\\JRA-VAN\\" +
                   resultsDamaged + ".LZH: 書庫が壊れています (CRC エラーです - JRA#SEI1.DAT))"),
        std::string::npos)
        << o.err;
    EXPECT_EQ(history.exists("\\TAVI\\DATA\\H" + resultsDamaged + ".DAT"), c.predict);
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, HistoryEquivalence,
                         ::testing::Values(RangeCase{true, -1, -1}, RangeCase{false, -1, -1},
                                           RangeCase{true, 9, 33}, RangeCase{true, -1, -1, 0},
                                           RangeCase{true, 9, 33, 3}),
                         [](const ::testing::TestParamInfo<RangeCase>& param) {
                           const RangeCase& c = param.param;
                           return std::string(c.predict ? "Predict" : "ResultsOnly") +
                                  (c.first >= 0 ? "FromTo" : "AllDays") +
                                  (c.workers == kAutomaticWorkers
                                       ? std::string()
                                       : std::to_string(c.workers) + "Workers");
                         });

TEST(History, TheDamagedDayIsAsIfItWereAbsent) {
  // BABA.DAT and the other sheets of a world whose damaged archive is
  // removed from the delivery are those of the history that skipped it.
  TestSystem history, without;
  World world = makeWorld(history, kDamaged + 3);
  copyDrive(history, without);
  fs::remove(archiveHostPath(without, world.codes[kDamaged]));
  EXPECT_EQ(testing::runBatchJob({"--drive", history.root(), "history", "--predict"}).status, 1);
  EXPECT_EQ(testing::runBatchJob({"--drive", without.root(), "history", "--predict"}).status, 0);
  expectSameFiles(history, without);
}

// An archive far larger than memory (a sparse file) in the middle of the
// run: that day is skipped with an error naming it, the others are done and
// the summary is printed.
TEST(History, AnArchiveTooLargeToReadSkipsItsDay) {
  TestSystem sys;
  World world = makeWorld(sys, 3);
  fs::resize_file(archiveHostPath(sys, world.codes[1]), uint64_t{1} << 40);
  testing::BatchOutcome o = testing::runBatchJob({"--drive", sys.root(), "history", "--predict"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(
      o.err.find("skipped " + world.codes[1] + ": 実行時エラー 7: メモリが足りません (\\JRA-VAN\\" +
                 world.codes[1] + ".LZH: 書庫が大きすぎます)"),
      std::string::npos)
      << o.err;
  EXPECT_NE(o.out.find("days: 3 of 3"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("sheets: 2\n"), std::string::npos) << o.out;
}

TEST(History, ARunOverDaysConvertedBeforeGivesWhatTheJobsGive) {
  // The second run finds every day converted already.
  TestSystem history, reference;
  World world = makeWorld(history, 8);
  copyDrive(history, reference);
  // The first run appends one line per day with results; the second finds
  // each day's line in BABA.DAT already and appends none.
  const std::string appended[] = {"lines appended: 7\n", "lines appended: 0\n"};
  for (int run = 0; run < 2; ++run) {
    testing::BatchOutcome o = testing::runBatchJob({"--drive", history.root(), "history"});
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find(appended[run]), std::string::npos) << run << ": " << o.out;
    oneByOne(reference, world, false);
  }
  expectSameFiles(history, reference);
}

TEST(History, DryRunPrintsThePlanAndWritesNothing) {
  TestSystem sys;
  World world = makeWorld(sys, 8);
  sys.writeFile("\\JRA-VAN\\kisi.lzh", "");
  sys.writeFile("\\JRA-VAN\\9505075.TXT", "");
  const std::map<std::string, std::string> before = filesLeft(sys);
  testing::BatchOutcome o =
      testing::runBatchJob({"--drive", sys.root(), "history", "--predict", "--dry-run"});
  EXPECT_EQ(o.status, 0) << o.err;
  std::string plan;
  for (int day = 0; day < 8; ++day) {
    const std::string& code = world.codes[day];
    plan += code + (day == 5 ? ": predict, bets; no results file\n" : ": predict, bets, results\n");
  }
  EXPECT_EQ(o.out, plan + "days: 8\n");
  EXPECT_TRUE(filesLeft(sys) == before);

  // With the model and the database, their steps too; the database is not
  // made.
  const std::string database = sys.root() + "/history.db";
  o = testing::runBatchJob({"--drive", sys.root(), "history", "--predict", "--model", "--database",
                            database, "--dry-run", "--to", world.codes[0]});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, world.codes[0] +
                       ": predict, probabilities, bets, results, database\n"
                       "days: 1\n"
                       "model: a day's probabilities once the days of earlier dates hold 200 "
                       "judged races; then \\TAVI\\MODEL.DAT of all the days\n"
                       "database: " +
                       database + ", each day after its jobs; the tables after the last day\n");
  EXPECT_TRUE(filesLeft(sys) == before);
  EXPECT_FALSE(std::filesystem::exists(database));
}

TEST(History, UsageErrors) {
  TestSystem sys;
  for (std::vector<std::string> bad :
       {std::vector<std::string>{"--from"}, {"--from", "9"}, {"--to", "950507x"}, {"--all"}}) {
    std::vector<std::string> args = {"--drive", sys.root(), "history"};
    args.insert(args.end(), bad.begin(), bad.end());
    EXPECT_EQ(testing::runBatchJob(args).status, 2) << bad.back();
  }
}

// Raises SIGINT after a given day, as a user's Ctrl-C during that day.
class InterruptAfter : public HistoryProgress {
 public:
  explicit InterruptAfter(int day) : day_(day) {}
  void beforeDay(int, int, std::string_view) override {}
  void afterDay(int done, int) override {
    if (done == day_) ::raise(SIGINT);
  }
  void message(std::string_view) override {}
  void finished() override {}

 private:
  int day_;
};

TEST(History, CtrlCStopsBetweenTwoDays) {
  TestSystem history, reference;
  World world = makeWorld(history, 10);
  copyDrive(history, reference);
  auto stages = menuStagesOf;
  HistoryOptions options;
  options.predict = true;
  InterruptAfter interrupt(4);
  std::FILE* out = std::tmpfile();
  int status =
      runHistory(history.drive, options, {stages(1), stages(3), stages(4)}, interrupt, out);
  EXPECT_EQ(status, kExitHistoryStopped);
  oneByOne(reference, world, true, 0, 3);
  expectSameFiles(history, reference);
  std::rewind(out);
  char text[4096] = {};
  std::fread(text, 1, sizeof text - 1, out);
  std::fclose(out);
  EXPECT_NE(std::string(text).find("stopped: after 4 of 10 days"), std::string::npos) << text;
  // The program's own handling of SIGINT is back.
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// The number on the summary's line `name: N`, or -1.
int summaryCount(const std::string& out, const std::string& name) {
  const std::size_t at = out.find("\n" + name + ": ");
  return at == std::string::npos ? -1 : std::stoi(out.substr(at + name.size() + 3));
}

// The files of \TAVI\DATA\ whose names begin with `letter`, temporary
// files left out.
int filesOf(const TestSystem& sys, char letter) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(sys.hostPath("\\TAVI\\DATA")))
    if (e.path().filename().string()[0] == letter) ++n;
  return n;
}

// After a failed sync or rename, the summary counts what is on the disk:
// the sheets, betting files and probability files under their names, the
// lines of BABA.DAT, and MODEL.DAT only when it is written.
TEST(History, TheSummaryOfARunWhoseSyncOrRenameFailedTellsWhatIsOnTheDisk) {
  TestSystem pristine;
  pristine.writeFile("\\TAVI\\KTIME.DAT",
                     testing::readHostFile(testing::sourcePath("data/KTIME.DAT")));
  sample::SampleOptions world;
  world.drive = pristine.root();
  world.days = 24;
  world.racesPerDay = 12;
  world.method = sample::LzhMethod::kStored;
  sample::generateSample(world);
  struct Fault {
    int sync, rename;  // the Nth to fail, 0 none
  };
  // Runs the job with the fault; the syncs and renames it made.
  auto run = [&](Fault f) {
    TestSystem sys;
    copyDrive(pristine, sys);
    RealFileSystem real;
    testing::FaultyFileSystem faulty(real);
    faulty.failSync = f.sync;
    faulty.failRename = f.rename;
    const Drive drive(faulty, sys.root());
    HistoryOptions options;
    options.predict = options.model = true;
    options.groupDays = 8;
    TellingProgress progress;
    std::FILE* out = std::tmpfile();
    const int status = runHistory(
        drive, options, {menuStagesOf(1), menuStagesOf(3), menuStagesOf(4)}, progress, out);
    std::string text;
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    const std::string what = "sync " + std::to_string(f.sync) + ", rename " +
                             std::to_string(f.rename) + ":\n" + text + progress.told;
    EXPECT_EQ(status, f.sync + f.rename == 0 ? 0 : 1) << what;
    EXPECT_EQ(summaryCount(text, "sheets"), filesOf(sys, 'H')) << what;
    EXPECT_EQ(summaryCount(text, "betting files"), filesOf(sys, 'K')) << what;
    EXPECT_EQ(summaryCount(text, "probability files"), filesOf(sys, 'P')) << what;
    EXPECT_EQ(filesOf(sys, 'P'), filesOf(sys, 'Q')) << what;
    const std::string baba = sys.readFile("\\TAVI\\BABA.DAT");
    EXPECT_EQ(summaryCount(text, "lines appended"),
              static_cast<int>(std::count(baba.begin(), baba.end(), '\n')))
        << what;
    EXPECT_EQ(text.find(", written \\TAVI\\MODEL.DAT") != std::string::npos,
              sys.exists("\\TAVI\\MODEL.DAT"))
        << what;
    if (f.sync + f.rename > 0) {
      EXPECT_FALSE(sys.exists("\\TAVI\\MODEL.DAT")) << what;
      EXPECT_NE(text.find("\nmodel: not written: "), std::string::npos) << what;
    }
    if (f.rename > 0) {
      EXPECT_NE(text.find("\nnot renamed: "), std::string::npos) << what;
    }
    return Fault{faulty.syncs, faulty.renames};
  };
  const Fault clean = run({0, 0});
  // The first sync asks whether the disk syncs as a whole; then one for
  // each of the three groups and one for the renames of the last.
  ASSERT_EQ(clean.sync, 5);
  for (Fault f : {Fault{2, 0}, Fault{3, 0}, Fault{4, 0}, Fault{5, 0}, Fault{0, clean.rename / 3},
                  Fault{0, clean.rename / 2}})
    run(f);
}

}  // namespace
}  // namespace tavi
