// The history database against the files it is made from, on a generated
// world through history --predict: the race card's runners, the results'
// places and evaluate's figures found again by SQL; a second run, a run
// killed at random points and run again, and a changed day.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "common/lha_archive.h"
#include "common/testing/lzh_writer.h"
#include "common/testing/test_system.h"
#include "database/database_import.h"
#include "database/day_rows.h"
#include "database/sqlite.h"
#include "evaluation/evaluate.h"
#include "import/convert_horse_file.h"
#include "import/convert_race_card.h"
#include "import/extract_meeting_archive.h"
#include "import/merge_jockey_data.h"
#include "import/work_records.h"
#include "results/day_results.h"
#include "results/result_record.h"
#include "sample/generator.h"
#include "sheet/sheet_lines.h"
#include "shell/testing/run_batch.h"

// Every thread the process starts is counted while it lives: the most alive
// at once, the test's own among them, since the count was last reset.
namespace {
std::atomic<int> threadsAlive{1};
std::atomic<int> mostThreadsAlive{1};

struct CountedStart {
  void* (*start)(void*);
  void* arg;
};

void* countedThread(void* given) {
  const CountedStart start = *static_cast<CountedStart*>(given);
  delete static_cast<CountedStart*>(given);
  const int alive = ++threadsAlive;
  for (int most = mostThreadsAlive;
       alive > most && !mostThreadsAlive.compare_exchange_weak(most, alive);) {
  }
  void* result = start.start(start.arg);
  --threadsAlive;
  return result;
}
}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* arg) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  auto* counted = new CountedStart{start, arg};
  const int status = create(thread, attributes, &countedThread, counted);
  if (status != 0) delete counted;
  return status;
}

namespace tavi {
namespace {

using testing::TestSystem;
namespace fs = std::filesystem;

// At least 7, since a test below changes the days with the indices 3 and 6.
constexpr int kDays = 10;

// A world of kDays days, predicted and raced by the history job with
// `historyArgs` after --predict.
std::vector<std::string> makeWorld(TestSystem& sys,
                                   const std::vector<std::string>& historyArgs = {}) {
  sys.writeFile("\\TAVI\\KTIME.DAT", testing::readHostFile(testing::sourcePath("data/KTIME.DAT")));
  sample::SampleOptions options;
  options.drive = sys.root();
  // A fixed seed gives the same world each time, which the comparison of two separately made
  // worlds at the end of the file relies on.
  options.seed = 29;
  options.days = kDays;
  options.racesPerDay = 8;
  std::vector<std::string> codes = sample::generateSample(options).meetingCodes;
  std::vector<std::string> args = {"--drive", sys.root(), "history", "--predict"};
  args.insert(args.end(), historyArgs.begin(), historyArgs.end());
  testing::BatchOutcome o = testing::runBatchJob(args);
  EXPECT_EQ(o.status, 0) << o.err;
  return codes;
}

int import(TestSystem& sys, const std::string& path, db::ImportSummary* summary = nullptr,
           const std::string& to = {}) {
  db::ImportOptions options;
  options.databasePath = path;
  options.to = to;
  std::FILE* out = std::tmpfile();
  int status = db::importHistory(sys.drive, options, sys.clock, {}, out, summary);
  std::fclose(out);
  return status;
}

// Every table's rows in their order, with the schema and its version.
std::string dump(const std::string& path) {
  db::Connection c(path);
  std::string text = "version " + std::to_string(c.integer("PRAGMA user_version")) + "\n";
  std::vector<std::string> tables;
  {
    db::Statement s(c, "SELECT name, sql FROM sqlite_schema ORDER BY name");
    while (s.step()) {
      text += s.text(1) + "\n";
      if (s.text(1).starts_with("CREATE TABLE")) tables.push_back(s.text(0));
    }
  }
  for (const std::string& table : tables) {
    // In the table's own order, as sqlite3's .dump gives its rows.
    db::Statement rows(c, "SELECT * FROM " + table);
    while (rows.step()) {
      text += table + ":";
      for (int i = 0; i < rows.columns(); ++i)
        text += " " + (rows.isNull(i) ? "NULL" : rows.text(i));
      text += "\n";
    }
  }
  return text;
}

std::int64_t count(const std::string& path, const std::string& sql) {
  db::Connection c(path);
  return c.integer(sql);
}

template <typename... Texts>
std::int64_t countOf(const std::string& path, const std::string& sql, const Texts&... values) {
  db::Connection c(path);
  db::Statement s(c, sql);
  // The fold over the comma operator runs from left to right, so the first value is bound to ?1,
  // the second to ?2 and so on.
  int at = 0;
  (s.bind(++at, values), ...);
  return s.step() ? s.integer(0) : 0;
}

// One world and one imported database serve all the tests of the suite, since making them takes a
// whole history run. The tests may run in any order, so each must leave the delivery and
// history.db with the same content; those that damage or interrupt something work on another drive
// or another database file.
class DatabaseWorld : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sys_ = new TestSystem;
    codes_ = new std::vector<std::string>(makeWorld(*sys_));
    path_ = new std::string(sys_->root() + "/history.db");
    ASSERT_EQ(import(*sys_, *path_), 0);
  }
  static void TearDownTestSuite() {
    delete sys_;
    delete codes_;
    delete path_;
  }
  static TestSystem* sys_;
  static std::vector<std::string>* codes_;
  static std::string* path_;
};
TestSystem* DatabaseWorld::sys_ = nullptr;
std::vector<std::string>* DatabaseWorld::codes_ = nullptr;
std::string* DatabaseWorld::path_ = nullptr;

// The work file UMA2.DAT of a day, made by the import stages of menu choice 1.
std::vector<std::string> uma2Lines(TestSystem& sys, const std::string& code) {
  // The day's code is queued as typed input before the stages run.
  sys.keyboard.type(code + "\r");
  for (Stage stage : {extractMeetingArchive, convertHorseFile, convertRaceCard, mergeJockeyData})
    EXPECT_EQ(sys.runStage(stage), 0) << code;
  std::vector<std::string> lines = testing::crlfLines(sys.readFile(uma2::kPath));
  sys.runStage([](Runtime&) {});
  // The work files are taken away again, so that one day's records cannot be read as those of the
  // next.
  for (const char* file : {"UMA.DAT", "UMA1.DAT", "UMA2.DAT", "KISYU.DAT"})
    sys.remove(std::string(kWorkDirectory) + file);
  return lines;
}

TEST_F(DatabaseWorld, EveryRunnerOfTheRaceCardIsARunnerRow) {
  db::Connection c(*path_);
  db::Statement find(c,
                     "SELECT horse_id, horse_name, ifnull(jockey_name, '') FROM runners "
                     "WHERE race_id = ?1 AND horse_number = ?2");
  std::size_t lines = 0;
  for (const std::string& code : *codes_) {
    for (const std::string& line : uma2Lines(*sys_, code)) {
      ++lines;
      std::string id = db::raceId(*db::isoDate(uma2::kYear.in(line), uma2::kRaceDate.in(line)),
                                  uma2::kCourseCode.in(line),
                                  static_cast<int>(textValue(uma2::kRaceNumber.in(line))));
      find.bind(1, id).bind(2, static_cast<int>(textValue(uma2::kHorseNumber.in(line))));
      ASSERT_TRUE(find.step()) << id << " " << uma2::kHorseNumber.in(line);
      EXPECT_EQ(find.text(0), uma2::kHorseId.in(line));
      EXPECT_EQ(find.text(1), db::fieldText(uma2::kHorseName.in(line))) << id;
      // The jockey as the sheet shows it.
      EXPECT_EQ(find.text(2), db::fieldText(jockeyColumn(uma2::kJockeyName.in(line)))) << id;
      find.reset();
    }
  }
  EXPECT_GT(lines, 0u);
  EXPECT_EQ(c.integer("SELECT count(*) FROM runners"), static_cast<std::int64_t>(lines));
  // Written new, without its foreign keys checked row by row: every row has
  // its parent all the same.
  EXPECT_EQ(c.integer("SELECT count(*) FROM pragma_foreign_key_check"), 0);
}

TEST_F(DatabaseWorld, EveryFinishingPositionOfTheResultsIsInResults) {
  db::Connection c(*path_);
  db::Statement find(c, "SELECT finish FROM results WHERE race_id = ?1 AND horse_number = ?2");
  int places = 0;
  for (const std::string& code : *codes_) {
    DayResults day = readDayResults(sys_->drive, code);
    ASSERT_TRUE(day.hasResults) << code;
    for (const std::string& record : day.records) {
      std::string id =
          db::raceId(*db::isoDate(jvResult::kYear.in(record), jvResult::kRaceDate.in(record)),
                     jvResult::kCourseCode.in(record),
                     static_cast<int>(textValue(jvResult::kRaceNumber.in(record))));
      // A record has a fixed number of runner slots, and the slot's number k is the horse number
      // looked up in the table.
      for (int k = 1; k <= jvResult::kRunnerCount; ++k) {
        std::string_view finish = jvResult::inRunner(k, jvResultRunner::kFinishPosition).in(record);
        // A slot without a finishing position reads as less than 1 and has no place to compare.
        if (textValue(finish) < 1) continue;
        ++places;
        find.bind(1, id).bind(2, k);
        ASSERT_TRUE(find.step()) << id << " " << k;
        EXPECT_EQ(find.integer(0), static_cast<int>(textValue(finish))) << id << " " << k;
        find.reset();
      }
    }
  }
  EXPECT_GT(places, 0);
}

// The top pick's wins and the pair hits of the evaluation, by SQL over the
// bets and the results of the sheets' runners.
TEST_F(DatabaseWorld, SqlOverBetsAndResultsGivesTheFiguresOfEvaluate) {
  Tally all = evaluate(sys_->drive).figures.all;
  // Without a judged race the comparisons below could hold as zero against zero.
  ASSERT_GT(all.races, 0);
  // For each race with a winner, firsts holds the number of runners placed first and the next
  // place after them. Finishes 1, 1, 3 give winners 2 and next 3; finishes 1, 2, 2 give winners 1
  // and next 2. A race in which no predicted runner came first has no row, so joining with firsts
  // leaves it out.
  const std::string places =
      "WITH places AS (SELECT race_id, horse_number, finish FROM predictions "
      "JOIN results USING (race_id, horse_number)), "
      "firsts AS (SELECT race_id, count(*) AS winners, (SELECT min(finish) FROM places q "
      "WHERE q.race_id = p.race_id AND q.finish > 1) AS next FROM places p WHERE finish = 1 "
      "GROUP BY race_id) ";
  EXPECT_EQ(count(*path_, places + "SELECT count(*) FROM bets JOIN firsts USING (race_id) "
                                   "WHERE position = 1"),
            all.races);
  // The condition on position takes the top pick from a single bet of the race, so that a win is
  // not counted again for its other bets.
  EXPECT_EQ(count(*path_,
                  "SELECT count(*) FROM bets b JOIN results r ON r.race_id = b.race_id "
                  "AND r.horse_number = b.top_pick WHERE b.position = 1 AND r.finish = 1"),
            all.topWins);
  // With two or more winners both horses of the pair must be first; with one, the pair must be the
  // winner and a horse of the next place, in either order. After finishes 1, 2, 2 two different
  // pairs hit, and DISTINCT still counts that race once.
  EXPECT_EQ(
      count(*path_,
            places + "SELECT count(DISTINCT b.race_id) FROM bets b "
                     "JOIN firsts f USING (race_id) "
                     "JOIN places x ON x.race_id = b.race_id AND x.horse_number = b.first_horse "
                     "JOIN places y ON y.race_id = b.race_id AND y.horse_number = b.second_horse "
                     "WHERE (f.winners >= 2 AND x.finish = 1 AND y.finish = 1) OR "
                     "(f.winners = 1 AND ((x.finish = 1 AND y.finish = f.next) OR "
                     "(y.finish = 1 AND x.finish = f.next)))"),
      all.pairHits);
}

// A race the sheet ranks by no speed index (every runner 未: the first
// days, with no track variants yet) gives its runners no rank and no picks,
// as the betting calculator and evaluate leave it out; a race it ranks has
// every runner ranked.
TEST_F(DatabaseWorld, OnlyTheRacesTheSheetRanksHaveRanksAndPicks) {
  const std::string picked = "EXISTS (SELECT 1 FROM bets b WHERE b.race_id = p.race_id)";
  EXPECT_EQ(count(*path_,
                  "SELECT count(*) FROM predictions p WHERE sheet_rank IS NOT NULL AND "
                  "NOT " +
                      picked),
            0);
  EXPECT_EQ(
      count(*path_, "SELECT count(*) FROM predictions p WHERE sheet_rank IS NULL AND " + picked),
      0);
  EXPECT_GT(count(*path_, "SELECT count(DISTINCT race_id) FROM predictions p WHERE NOT " + picked),
            0);
}

TEST_F(DatabaseWorld, ASecondRunChangesNothing) {
  const std::string before = testing::readHostFile(*path_);
  const std::string dumped = dump(*path_);
  // The equal dumps would also fit a run that wrote the same rows again; the summary shows that
  // every day was recognised and passed over.
  db::ImportSummary summary;
  ASSERT_EQ(import(*sys_, *path_, &summary), 0);
  EXPECT_EQ(summary.imported, 0);
  EXPECT_EQ(summary.unchanged, kDays);
  EXPECT_EQ(dump(*path_), dumped);
}

// Killed at points spread over a whole run (in the schema, in a day's
// transaction, between days), then run to its end: the database of one
// clean run. Into a new file (built beside it) and into one that holds the
// first half of the days (written in place).
TEST_F(DatabaseWorld, ARunKilledAndRunAgainGivesTheCleanRunsDatabase) {
  const std::string clean = dump(*path_);
  const std::string path = sys_->root() + "/killed.db";
  for (bool halfThere : {false, true}) {
    SCOPED_TRACE(halfThere ? "into the first half of the days" : "into a new file");
    auto prepare = [&] {
      for (const char* end : {"", "-wal", "-shm"}) fs::remove(path + end);
      fs::remove(db::buildingPathOf(path));
      if (halfThere) {
        ASSERT_EQ(import(*sys_, path, nullptr, (*codes_)[kDays / 2 - 1]), 0);
      }
    };
    prepare();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(import(*sys_, path), 0);
    const auto whole = std::chrono::steady_clock::now() - start;
    constexpr int kPoints = 6;
    for (int k = 1; k < kPoints; ++k) {
      prepare();
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        import(*sys_, path);
        _exit(0);
      }
      std::this_thread::sleep_for(whole * k / kPoints);
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      // A new file is empty until the database built beside it is whole.
      if (!halfThere && fs::file_size(path) != 0) {
        EXPECT_EQ(dump(path), clean);
      }
      ASSERT_EQ(import(*sys_, path), 0);
      EXPECT_EQ(dump(path), clean) << "killed after " << k << "/" << kPoints << " of a run";
      EXPECT_FALSE(fs::exists(db::buildingPathOf(path)));
    }
  }
}

// A day whose archive changes (its results taken out) and a day whose
// betting file goes: only their rows change.
TEST_F(DatabaseWorld, AChangedDayReplacesItsRowsAlone) {
  TestSystem copy;
  for (const char* dir : {"JRA-VAN", "TAVI"}) {
    fs::remove_all(fs::path(copy.root()) / dir);
    fs::copy(fs::path(sys_->root()) / dir, fs::path(copy.root()) / dir,
             fs::copy_options::recursive);
  }
  const std::string path = copy.root() + "/history.db";
  fs::copy_file(*path_, path);
  const std::string& raced = (*codes_)[3];
  const std::string& betless = (*codes_)[6];
  LhaArchiveData data = readLhaArchive(copy.drive, meetingArchivePath(raced));
  std::vector<LzhMember> members;
  for (const LhaMemberData& m : data.members)
    if (m.name != jvResult::kFileName) members.push_back({m.name, m.data, {}});
  writeLzhArchive(copy.hostPath(meetingArchivePath(raced)), members, LzhMethod::kLh5);
  copy.remove(bettingPath("H" + betless));

  db::ImportSummary summary;
  ASSERT_EQ(import(copy, path, &summary), 0);
  EXPECT_EQ(summary.imported, 2);
  const std::string ofDay = " WHERE race_id IN (SELECT race_id FROM races WHERE meeting_code = ?1)";
  EXPECT_EQ(countOf(path, "SELECT count(*) FROM results" + ofDay, raced), 0);
  EXPECT_EQ(countOf(path, "SELECT count(*) FROM runners" + ofDay, raced),
            countOf(*path_, "SELECT count(*) FROM runners" + ofDay, raced));
  // The picks are those the betting calculator would write.
  const std::string bets = "SELECT count(*) FROM bets" + ofDay;
  EXPECT_GT(countOf(path, bets, betless), 0);
  EXPECT_EQ(countOf(path, bets, betless), countOf(*path_, bets, betless));
  EXPECT_EQ(countOf(path, bets + " AND from_betting_file", betless), 0);
  EXPECT_EQ(
      countOf(path, "SELECT count(*) FROM imports WHERE archive = ?1", bettingPath("H" + betless)),
      0);
  // Everything of the other days as it was.
  const std::string others =
      "SELECT count(*) FROM results WHERE race_id NOT IN (SELECT race_id FROM races WHERE "
      "meeting_code IN (?1, ?2))";
  EXPECT_EQ(countOf(path, others, raced, betless), countOf(*path_, others, raced, betless));
  // The rows of the days imported again stand where a new database has them.
  const std::string fresh = copy.root() + "/fresh.db";
  ASSERT_EQ(import(copy, fresh), 0);
  EXPECT_EQ(dump(path), dump(fresh));
}

// The history job filling the database as it goes gives the database of the
// database job run after it.
TEST(DatabaseHistory, FillsTheDatabaseOfTheJobRunAfterIt) {
  // Two equal worlds on separate drives: in one the history job imports each day as it goes, in
  // the other a database job imports them all afterwards.
  TestSystem filled, after;
  const std::string path = filled.root() + "/history.db";
  makeWorld(filled, {"--database", path});
  makeWorld(after);
  testing::BatchOutcome o =
      testing::runBatchJob({"--drive", after.root(), "database", after.root() + "/history.db"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(dump(path), dump(after.root() + "/history.db"));
  // The drive as history left it: a database job finds nothing to import.
  o = testing::runBatchJob({"--drive", filled.root(), "database", path});
  // Looks for \"(imported 0, unchanged 10,\": the day's files must look the same to the later job
  // as they did when history imported them, or it would import them again.
  EXPECT_NE(o.out.find("(imported 0, unchanged " + std::to_string(kDays) + ","), std::string::npos)
      << o.out;
}

// Every file a run leaves on the drive under \TAVI\, by path.
std::map<std::string, std::string> driveFiles(const TestSystem& sys) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e :
       fs::recursive_directory_iterator(fs::path(sys.root()) / "TAVI"))
    if (e.is_regular_file() && e.path().filename() != "TAVIRUNE.LCK")
      files[fs::relative(e.path(), sys.root()).string()] = testing::readHostFile(e.path().string());
  return files;
}

// One season job, history --predict --model --database, on one thread, on
// three, on eight and on every core: the same files and the same database,
// and never more than twelve threads alive, the job's own among them.
TEST(DatabaseHistory, ASeasonJobIsTheSameOnAnyNumberOfThreadsWithTwelveAtMost) {
  struct Run {
    std::vector<std::string> threads;
    std::map<std::string, std::string> files = {};
    std::string database = {};
  };
  std::vector<Run> runs = {{{"--threads", "1"}}, {{"--threads", "3"}}, {{"--threads", "8"}}, {{}}};
  for (Run& run : runs) {
    TestSystem sys;
    sys.writeFile("\\TAVI\\KTIME.DAT",
                  testing::readHostFile(testing::sourcePath("data/KTIME.DAT")));
    sample::SampleOptions options;
    options.drive = sys.root();
    options.seed = 31;
    options.days = 48;
    options.racesPerDay = 8;
    sample::generateSample(options);
    const std::string path = sys.root() + "/history.db";
    std::vector<std::string> args = {"--drive", sys.root(),   "history", "--predict",
                                     "--model", "--database", path};
    args.insert(args.end(), run.threads.begin(), run.threads.end());
    mostThreadsAlive = threadsAlive.load();
    const testing::BatchOutcome o = testing::runBatchJob(args);
    const int most = mostThreadsAlive;
    ASSERT_EQ(o.status, 0) << o.err;
    ASSERT_NE(o.out.find("probability files: "), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("probability files: 0\n"), std::string::npos) << o.out;
    EXPECT_LE(most, 12) << o.out;
    if (run.threads == std::vector<std::string>{"--threads", "8"}) {
      EXPECT_GE(most, 9);  // the pool's eight and the job's own
    }
    run.files = driveFiles(sys);
    run.database = dump(path);
  }
  for (std::size_t r = 1; r < runs.size(); ++r) {
    EXPECT_TRUE(runs[r].files == runs[0].files) << r;
    EXPECT_EQ(runs[r].database, runs[0].database) << r;
  }
  EXPECT_EQ(runs[0].files.count("TAVI/MODEL.DAT"), 1u);
}

}  // namespace
}  // namespace tavi
