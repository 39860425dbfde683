// The tallies against the same questions asked of the history database in
// SQL, on a generated world predicted by history --predict --model (sheets
// and P files) whose payouts files are the generator's but for one day left
// without, with the user's marks and tickets on some days (a bad line in
// each file): every condition's rows, the counts and the yen paid, key by
// key; the database holds every good mark and ticket.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/paths.h"
#include "common/testing/test_system.h"
#include "database/database_import.h"
#include "database/sqlite.h"
#include "evaluation/evaluate.h"
#include "evaluation/evaluation_output.h"
#include "marks/marks_file.h"
#include "payouts/race_fields.h"
#include "results/day_results.h"
#include "sample/generator.h"
#include "shell/testing/run_batch.h"
#include "tally/start_reader.h"
#include "tally/tally_table.h"

namespace tavi {
namespace {

using testing::TestSystem;

// The starts of the database, one row each with the value of every
// condition, as docs/database.md asks for them.
constexpr const char* kStarts = R"sql(
WITH starts AS (
  SELECT ra.race_id, ru.horse_number, re.finish, ra.date, ra.course, ra.surface, ra.distance,
         ra.class_code, ru.jockey_code, pr.sheet_rank, pr.model_rank, mk.mark,
         (SELECT count(*) FROM runners f WHERE f.race_id = ra.race_id) AS field_size,
         (SELECT p.popularity FROM payouts p WHERE p.race_id = ra.race_id AND p.bet = 'odds'
            AND p.combination = printf('%02d', ru.horse_number)) AS popularity,
         EXISTS (SELECT 1 FROM payouts p WHERE p.race_id = ra.race_id) AS paid,
         (SELECT coalesce(sum(p.yen), 0) FROM payouts p WHERE p.race_id = ra.race_id
            AND p.bet = 'win' AND p.combination = printf('%02d', ru.horse_number)) AS win_yen,
         (SELECT coalesce(sum(p.yen), 0) FROM payouts p WHERE p.race_id = ra.race_id
            AND p.bet = 'place' AND p.combination = printf('%02d', ru.horse_number)) AS place_yen
  FROM results re
  JOIN runners ru USING (race_id, horse_number)
  JOIN races ra USING (race_id)
  LEFT JOIN predictions pr USING (race_id, horse_number)
  LEFT JOIN marks mk USING (race_id, horse_number)
  WHERE re.finish IS NOT NULL)
)sql";

constexpr const char* kCounts = R"sql(
SELECT key, count(*), sum(finish = 1), sum(finish = 2), sum(finish = 3), sum(finish > 3),
       sum(paid), sum(win_yen * paid), sum(place_yen * paid)
FROM (SELECT *, %s AS key FROM starts) GROUP BY key
)sql";

// The key of each condition in SQL.
const std::map<tally::TallyBy, std::string> kKeySql = {
    {tally::TallyBy::kJockey, "jockey_code"},
    {tally::TallyBy::kCourse, "course"},
    {tally::TallyBy::kSurface, "coalesce(surface, 'none')"},
    {tally::TallyBy::kDistance,
     "CASE WHEN distance IS NULL OR distance <= 0 THEN 'none' WHEN distance <= 1400 THEN "
     "'0-1400' WHEN distance <= 1800 THEN '1401-1800' WHEN distance <= 2400 THEN '1801-2400' "
     "ELSE '2401-' END"},
    {tally::TallyBy::kClass, "coalesce(class_code, 'none')"},
    {tally::TallyBy::kFieldSize,
     "CASE WHEN field_size <= 8 THEN '1-8' WHEN field_size <= 12 THEN '9-12' ELSE '13-18' END"},
    {tally::TallyBy::kPopularity, "coalesce(CAST(popularity AS TEXT), 'none')"},
    {tally::TallyBy::kMonth, "substr(date, 1, 7)"},
    {tally::TallyBy::kSheetRank, "coalesce(CAST(sheet_rank AS TEXT), 'none')"},
    {tally::TallyBy::kModelRank, "coalesce(CAST(model_rank AS TEXT), 'none')"},
    {tally::TallyBy::kMark, "coalesce(mark, 'none')"},
};

constexpr int kMarkedDays = 6;

// The marks of a day: horse k of every race the k-th mark, for the first six
// horses; and a line of a horse no race has.
std::string marksOf(const std::vector<RaceField>& races) {
  std::string text = "race,horse_number,mark\n";
  for (const RaceField& race : races)
    for (int k = 1; k <= 6 && race.hasRunner(k); ++k)
      text += race.race + "," + std::to_string(k) + "," + std::string(kMarks[k - 1]) + "\n";
  return text + "01,19,◎\n";
}

// The tickets of a day: in every race 1,000 yen on horse 1 to win, 200 on
// horse 2 to place and 100 on the quinella 01-02; and a stake not in
// hundreds.
std::string ticketsOf(const std::vector<RaceField>& races) {
  std::string text = "race,bet,combination,stake\n";
  for (const RaceField& race : races)
    text += race.race + ",win,01,1000\n" + race.race + ",place,02,200\n" + race.race +
            ",quinella,01-02,100\n";
  return text + "01,win,03,150\n";
}

using Counts = std::vector<long long>;  // starts, 1st, 2nd, 3rd, others, paid, win and place yen

Counts countsOf(const tally::TallyCounts& c) {
  return {c.starts, c.first, c.second, c.third, c.others, c.startsPaid, c.winYen, c.placeYen};
}

class TallyWorld : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sys_ = new TestSystem;
    sys_->writeFile("\\TAVI\\KTIME.DAT",
                    testing::readHostFile(testing::sourcePath("data/KTIME.DAT")));
    sample::SampleOptions options;
    options.drive = sys_->root();
    options.seed = 41;
    // Enough races before the last days for the model to be fitted.
    options.days = 26;
    options.racesPerDay = 10;
    codes_ = new std::vector<std::string>(sample::generateSample(options).meetingCodes);
    testing::BatchOutcome o =
        testing::runBatchJob({"--drive", sys_->root(), "history", "--predict", "--model"});
    ASSERT_EQ(o.status, 0) << o.err;
    // One day without payouts: its starts count, its returns do not.
    std::filesystem::remove(sys_->root() + "/TAVI/PAYOUT/" + (*codes_)[3] + ".CSV");
    for (int d = 0; d < kMarkedDays; ++d) {
      const std::string& code = (*codes_)[static_cast<std::size_t>(d)];
      const std::vector<RaceField> races = raceFieldsOf(readDayResults(sys_->drive, code), code);
      sys_->writeFile(marksPath(code), marksOf(races));
      sys_->writeFile(ticketsPath(code), ticketsOf(races));
    }
    path_ = new std::string(sys_->root() + "/history.db");
    db::ImportOptions import;
    import.databasePath = *path_;
    std::FILE* out = std::tmpfile();
    ASSERT_EQ(db::importHistory(sys_->drive, import, sys_->clock, {}, out), 0);
    std::fclose(out);
  }
  static void TearDownTestSuite() {
    delete sys_;
    delete codes_;
    delete path_;
  }

  static std::map<std::string, Counts> byTally(tally::TallyBy by) {
    tally::Tallier tallier(by, {});
    tally::readStarts(sys_->drive, {}, {}, tally::sourcesFor(by),
                      [&](const tally::Start& s) { tallier.add(s); });
    std::map<std::string, Counts> rows;
    for (const tally::TallyRow& row : tallier.table().rows) rows[row.key] = countsOf(row.counts);
    rows["(total)"] = countsOf(tallier.table().total);
    return rows;
  }

  static std::map<std::string, Counts> bySql(const std::string& key) {
    db::Connection c(*path_);
    char query[2048];
    std::snprintf(query, sizeof query, kCounts, key.c_str());
    db::Statement s(c, std::string(kStarts) + query);
    std::map<std::string, Counts> rows;
    Counts total(8, 0);
    while (s.step()) {
      Counts counts;
      for (int i = 1; i <= 8; ++i) counts.push_back(s.integer(i));
      for (std::size_t i = 0; i < 8; ++i) total[i] += counts[i];
      rows[s.text(0)] = counts;
    }
    rows["(total)"] = total;
    return rows;
  }

  static TestSystem* sys_;
  static std::vector<std::string>* codes_;
  static std::string* path_;
};
TestSystem* TallyWorld::sys_ = nullptr;
std::vector<std::string>* TallyWorld::codes_ = nullptr;
std::string* TallyWorld::path_ = nullptr;

TEST_F(TallyWorld, EveryConditionEqualsTheDatabasesCount) {
  for (const auto& [by, key] : kKeySql) {
    const std::map<std::string, Counts> tallied = byTally(by);
    EXPECT_EQ(tallied, bySql(key)) << tally::byKey(by);
    EXPECT_GT(tallied.size(), 2u) << tally::byKey(by);
  }
}

TEST_F(TallyWorld, TheDatabaseHoldsEveryGoodMarkAndTicket) {
  db::Connection c(*path_);
  long long runners = 0, races = 0;
  for (int d = 0; d < kMarkedDays; ++d) {
    const std::string& code = (*codes_)[static_cast<std::size_t>(d)];
    for (const RaceField& race : raceFieldsOf(readDayResults(sys_->drive, code), code)) {
      ++races;
      runners += std::min(6, race.fieldSize());
    }
  }
  EXPECT_EQ(c.integer("SELECT count(*) FROM marks"), runners);
  EXPECT_EQ(c.integer("SELECT count(*) FROM marks WHERE mark = '◎'"), races);
  EXPECT_EQ(c.integer("SELECT count(*) FROM tickets"), 3 * races);
  EXPECT_EQ(c.integer("SELECT sum(stake) FROM tickets"), 1300 * races);
  // The bad line of each file is counted as left out.
  EXPECT_EQ(c.integer("SELECT sum(records) FROM import_refusals WHERE reason = 'bad_line' AND "
                      "archive LIKE '%MARKS%'"),
            kMarkedDays);
  EXPECT_EQ(c.integer("SELECT sum(records) FROM import_refusals WHERE reason = 'bad_line' AND "
                      "archive LIKE '%TICKETS%'"),
            kMarkedDays);
}

TEST_F(TallyWorld, AChangedMarksFileBringsItsDayAloneUpToDate) {
  const std::string& code = (*codes_)[0];
  const std::string before = sys_->readFile(marksPath(code));
  const std::int64_t marks = db::Connection(*path_).integer("SELECT count(*) FROM marks");
  sys_->writeFile(marksPath(code), "race,horse_number,mark\n01,01,◎\n");
  auto import = [&] {
    db::ImportOptions options;
    options.databasePath = *path_;
    db::ImportSummary summary;
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(db::importHistory(sys_->drive, options, sys_->clock, {}, out, &summary), 0);
    std::fclose(out);
    return summary;
  };
  const db::ImportSummary changed = import();
  EXPECT_EQ(changed.imported, 1);
  const std::int64_t firstDay = [&] {
    db::Connection c(*path_);
    return c.integer("SELECT count(*) FROM marks");
  }();
  sys_->writeFile(marksPath(code), before);
  EXPECT_EQ(import().imported, 1);
  EXPECT_LT(firstDay, marks);
  EXPECT_EQ(db::Connection(*path_).integer("SELECT count(*) FROM marks"), marks);
}

// The tickets' stake and payout counted in SQL from the tickets and the
// payouts: a ticket of a race with payouts on horses that all finished.
TEST_F(TallyWorld, EvaluateSettlesTheTicketsAsTheirFilesAndThePayoutsCountThem) {
  const Evaluation evaluation = evaluate(sys_->drive);
  db::Connection c(*path_);
  db::Statement s(c, R"sql(
    SELECT count(*), sum(t.stake), sum(coalesce(p.yen, 0) * t.stake / 100),
           sum(p.yen IS NOT NULL)
    FROM tickets t
    LEFT JOIN payouts p ON p.race_id = t.race_id AND p.bet = t.bet
      AND p.combination = t.combination
    WHERE EXISTS (SELECT 1 FROM payouts x WHERE x.race_id = t.race_id)
      AND NOT EXISTS (SELECT 1 FROM results r WHERE r.race_id = t.race_id
        AND r.finish IS NULL AND r.horse_number IN (CAST(substr(t.combination, 1, 2) AS INTEGER),
                                                    CAST(substr(t.combination, 4, 2) AS INTEGER))))sql");
  ASSERT_TRUE(s.step());
  const TicketLedger& t = evaluation.tickets;
  EXPECT_EQ(t.days, kMarkedDays);
  EXPECT_EQ(t.all.tickets - t.all.refunded - t.all.unsettled, s.integer(0));
  EXPECT_EQ(t.all.stake, s.integer(1));
  EXPECT_EQ(t.all.payout, s.integer(2));
  EXPECT_EQ(t.all.hits, s.integer(3));
  EXPECT_GT(t.all.hits, 0);
  // The day without payouts leaves its tickets unsettled.
  EXPECT_EQ(t.all.unsettled, c.integer("SELECT count(*) FROM tickets t WHERE NOT EXISTS "
                                       "(SELECT 1 FROM payouts x WHERE x.race_id = t.race_id)"));
  EXPECT_GT(t.all.unsettled, 0);
  ASSERT_EQ(t.bad.size(), static_cast<std::size_t>(kMarkedDays));
  EXPECT_EQ(t.bad[0].file, ticketsPath((*codes_)[0]));
  const std::string firstFile = sys_->readFile(ticketsPath((*codes_)[0]));
  EXPECT_EQ(t.bad[0].line, std::count(firstFile.begin(), firstFile.end(), '\n'));  // the last
  ASSERT_EQ(t.byBet.size(), 3u);

  // Nothing else of the evaluation changes with the tickets.
  const std::string with = evaluationJson(evaluation, "", "");
  std::filesystem::rename(sys_->root() + "/TAVI/TICKETS", sys_->root() + "/TICKETS.away");
  const std::string without = evaluationJson(evaluate(sys_->drive), "", "");
  std::filesystem::rename(sys_->root() + "/TICKETS.away", sys_->root() + "/TAVI/TICKETS");
  const std::size_t cut = with.find("\n  \"tickets\": ");
  ASSERT_NE(cut, std::string::npos);
  EXPECT_EQ(with.substr(0, cut), without.substr(0, without.find("\n  \"tickets\": ")));
  EXPECT_NE(without.find("\"tickets\": {\n    \"days\": 0"), std::string::npos) << without;
}

// The pages link to one another, and the index shows the top pick's return
// that evaluate gives for the same races.
TEST_F(TallyWorld, ThePagesLinkToOneAnotherAndTheIndexShowsTheReturns) {
  const std::string data = sys_->root() + "/TAVI/DATA/";
  for (const std::vector<std::string>& job :
       {std::vector<std::string>{"evaluate", "--html", data + "EVALUATE.html"},
        {"tally", "jockey", "--html", data + "TALLY-JOCKEY.html"},
        {"report", "--index"},
        {"tally", "mark", "--html", sys_->root() + "/elsewhere.html"}}) {
    std::vector<std::string> args = {"--drive", sys_->root()};
    args.insert(args.end(), job.begin(), job.end());
    testing::BatchOutcome o = testing::runBatchJob(args);
    ASSERT_EQ(o.status, 0) << o.err;
  }
  const std::string index = testing::readHostFile(data + "INDEX.html");
  EXPECT_NE(index.find("<nav class=\"pages\"><a href=\"EVALUATE.html\">評価</a><a "
                       "href=\"TALLY-JOCKEY.html\">集計 jockey</a></nav>"),
            std::string::npos);
  const std::string sheet = testing::readHostFile(data + sheetNameFor((*codes_)[0]) + ".html");
  EXPECT_NE(sheet.find("<a href=\"INDEX.html\">予想紙の一覧</a>"), std::string::npos);
  EXPECT_NE(testing::readHostFile(data + "TALLY-JOCKEY.html")
                .find("<a href=\"INDEX.html\">予想紙の一覧</a><a href=\"EVALUATE.html\">評価</a>"),
            std::string::npos);
  EXPECT_NE(testing::readHostFile(sys_->root() + "/elsewhere.html")
                .find("<a href=\"TAVI/DATA/INDEX.html\">予想紙の一覧</a>"),
            std::string::npos);

  const Returns& returns = evaluate(sys_->drive).returns;
  const ReturnTally& top = returns.all.of(ReturnBet::kTopWin);
  char expected[128];
  std::snprintf(expected, sizeof expected, "%d レースで 本命の単勝回収率 %.1f%%",
                static_cast<int>(top.tickets), 100 * top.returnRate());
  EXPECT_NE(index.find(expected), std::string::npos) << expected;
  EXPECT_NE(index.find("サンプル"), std::string::npos);
}

TEST_F(TallyWorld, ReturnsCountOnlyTheStartsOfRacesWithPayouts) {
  const Counts total = byTally(tally::TallyBy::kCourse).at("(total)");
  EXPECT_GT(total[5], 0);
  EXPECT_LT(total[5], total[0]);
  // Every paid race has one winner or more, so some yen to win came back.
  EXPECT_GT(total[6], 0);
  EXPECT_GT(total[7], 0);
}

}  // namespace
}  // namespace tavi
