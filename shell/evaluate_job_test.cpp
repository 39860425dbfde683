#include "shell/evaluate_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/paths.h"
#include "common/testing/test_system.h"
#include "common/text.h"
#include "evaluation/evaluate.h"
#include "evaluation/evaluation_output.h"
#include "sample/generator.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_reader.h"
#include "shell/testing/run_batch.h"

namespace tavi {
namespace {

using testing::crlfLines;
using testing::readHostFile;
using testing::runBatchJob;
using testing::sourcePath;
using testing::TestSystem;

TEST(EvaluateJob, UsageErrorsAndADriveWithoutResults) {
  TestSystem sys;
  EXPECT_EQ(runBatchJob({"--drive", sys.root(), "evaluate", "--bogus"}).status, 2);
  EXPECT_EQ(runBatchJob({"--drive", sys.root(), "evaluate", "--csv"}).status, 2);
  EXPECT_EQ(runBatchJob({"--drive", sys.root(), "evaluate", "--from", "9505", "9506"}).status, 2);

  // A sheet whose day has no archive.
  sys.writeFile(sheetPath("H9505075"), "=\r\nheader\r\n-\r\n");
  testing::BatchOutcome o =
      runBatchJob({"--drive", sys.root(), "evaluate", "--csv", sys.root() + "/e.csv"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_NE(o.err.find("no sheet in the range had results (1 sheet(s)"), std::string::npos)
      << o.err;
  EXPECT_FALSE(std::filesystem::exists(sys.root() + "/e.csv"));
}

// A season of the sample world, predicted, bet and converted day by day in
// date order as a user would, so that BABA.DAT grows with the season.
class GeneratedSeason : public ::testing::Test {
 protected:
  // Three courses, twenty-four weekends: about 740 flat races. The sheet's
  // top pick wins about 17 % of them (races as uncertain as real ones),
  // twice the random rate: fewer days cannot tell that from chance at the
  // bound below.
  static constexpr int kDays = 72;

  void SetUp() override {
    sys.writeFile(kStandardTimesPath, readHostFile(sourcePath("data/KTIME.DAT")));
    sample::SampleOptions options;
    options.drive = sys.root();
    options.days = kDays;
    options.method = sample::LzhMethod::kStored;
    codes = sample::generateSample(options).meetingCodes;
    for (const std::string& code : codes) {
      testing::BatchOutcome o = runBatchJob(
          {"--drive", sys.root(), "predict", code, "bets", "H" + code, "results", code});
      ASSERT_EQ(o.status, 0) << code << ": " << o.err;
    }
  }

  TestSystem sys;
  std::vector<std::string> codes;
};

// The most hits that picks made without regard to the finish (a broken
// index) reach with probability 1e-6 or more. Such a pick hits race i with
// its random rate p_i independently of the other races, so the hits X are a
// sum of independent Bernoulli variables with mean mu = sum p_i, and
// Bernstein's inequality gives P(X >= mu + t) <= exp(-t^2 / (2 (mu + t/3))).
// t solves t^2 = 2 L (mu + t/3) with L = ln(1e6). The bound grows with the
// square root of the world's races: 72 days give mu near 58 top-pick wins
// and t near 48, so the figures must be more than 1.8 times the random rate.
double chanceBound(double mu) {
  const double L = std::log(1e6);
  return mu + L / 3 + std::sqrt(L * L / 9 + 2 * L * mu);
}

bool isRunnerLine(const std::string& line) {
  return !line.empty() && line[0] == sheetLineKind::kRunner;
}

bool showsAnIndex(const std::string& line) {
  std::string_view number = runnerLineLayout::kSpeedIndexNumber.in(line);
  return number.find_first_of("0123456789") != std::string_view::npos;
}

// The sheets of the drive with the sign of every speed index turned, and
// the betting files removed so that the evaluation ranks the new sheets. In
// a race with an index, a runner without one (a mark, value 0) is given
// -999, last in either order as it is last in the true one; races without
// any index stay as they are, unranked.
void reverseTheIndices(TestSystem& sys, const std::vector<std::string>& codes) {
  for (const std::string& code : codes) {
    const std::string sheet = sheetPath("H" + code);
    std::vector<std::string> lines = crlfLines(sys.readFile(sheet));
    std::size_t blockStart = kSheetOpeningLines;
    for (std::size_t i = blockStart; i < lines.size(); ++i) {
      if (lines[i].empty() || lines[i][0] != sheetLineKind::kRaceSeparator) continue;
      bool anyIndex = false;
      for (std::size_t k = blockStart; k < i; ++k)
        anyIndex = anyIndex || (isRunnerLine(lines[k]) && showsAnIndex(lines[k]));
      for (std::size_t k = blockStart; anyIndex && k < i; ++k) {
        if (!isRunnerLine(lines[k])) continue;
        real index = textValue(runnerLineLayout::kSpeedIndexNumber.in(lines[k]));
        std::string turned = index == 0 ? "-999" : std::to_string(static_cast<int>(-index));
        runnerLineLayout::kSpeedIndexNumber.put(lines[k], padRight("", 4 - turned.size()) + turned);
      }
      blockStart = i + 1;
    }
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    sys.writeFile(sheet, out);
    sys.remove(bettingPath("H" + code));
  }
}

TEST_F(GeneratedSeason, TopPickAndPairBeatRandomPicksAndTheReversedIndexFallsBelowThem) {
  Evaluation e = evaluate(sys.drive);
  const Tally& all = e.figures.all;
  ASSERT_EQ(e.figures.sheetsWithResults, kDays);
  ASSERT_GT(all.races, 600);
  EXPECT_GT(all.topWins, chanceBound(all.randomSum.win))
      << all.topWins << " top-pick wins in " << all.races << " races";
  EXPECT_GT(all.pairHits, chanceBound(all.randomSum.pair))
      << all.pairHits << " pair hits in " << all.races << " races";
  EXPECT_LT(all.meanWinnerRank(), all.random().winnerRank);
  for (const SheetEvaluation& sheet : e.sheets) EXPECT_TRUE(sheet.bettingFileUsed);

  reverseTheIndices(sys, codes);
  Evaluation reversed = evaluate(sys.drive);
  const Tally& r = reversed.figures.all;
  EXPECT_EQ(r.races, all.races);
  EXPECT_LT(r.topWinRate(), r.random().win);
  EXPECT_LT(r.pairHitRate(), r.random().pair);
  EXPECT_GT(r.meanWinnerRank(), r.random().winnerRank);
}

TEST_F(GeneratedSeason, TheJobPrintsTheTableAndWritesCsvAndJson) {
  const std::string csv = sys.root() + "/season.csv";
  const std::string json = sys.root() + "/season.json";
  testing::BatchOutcome o = runBatchJob({"--drive", sys.root(), "evaluate", "--from", codes[1],
                                         "--to", codes[2], "--csv", csv, "--json", json});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out.rfind("sheets 2 (with results 2), races ", 0), 0u) << o.out;
  EXPECT_NE(o.out.find("\nall "), std::string::npos);

  Evaluation two = evaluate(sys.drive, codes[1], codes[2]);
  std::string table = readHostFile(csv);
  EXPECT_EQ(table.rfind("meeting_code,race,field_size,top_pick,top_finish,pair_hit,winner_rank,"
                        "margin,outcome,model_top_pick,model_top_finish,model_pair_hit,"
                        "model_winner_probability,payouts,",
                        0),
            0u);
  std::size_t rows = 0;
  for (char c : table) rows += c == '\n';
  std::size_t expected = 1;
  for (const SheetEvaluation& s : two.sheets) expected += s.races.size() + s.unmatched.size();
  EXPECT_EQ(rows, expected);
  std::string figures = readHostFile(json);
  EXPECT_NE(figures.find("\"from\": \"" + codes[1] + "\""), std::string::npos);
  EXPECT_NE(figures.find("\"sheets_with_results\": 2,"), std::string::npos);
  EXPECT_NE(figures.find("\"evaluated\": " + std::to_string(two.figures.all.races) + ","),
            std::string::npos);

  // "-" is standard output: the file alone goes there, the table to
  // standard error; one output only may go there.
  for (const char* option : {"--csv", "--json"}) {
    o = runBatchJob(
        {"--drive", sys.root(), "evaluate", "--from", codes[1], "--to", codes[2], option, "-"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, readHostFile(option == std::string("--csv") ? csv : json)) << option;
    EXPECT_EQ(o.err.rfind("sheets 2 (with results 2), races ", 0), 0u) << o.err;
    EXPECT_FALSE(std::filesystem::exists("-"));
  }
  o = runBatchJob({"--drive", sys.root(), "evaluate", "--csv", "-", "--html", "-"});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("--csv and --html both name standard output (-)"), std::string::npos)
      << o.err;

  // An output that is one of the drive's files is refused before the sheets
  // are read: nothing is printed, no output written.
  const std::string variants = sys.readFile("\\TAVI\\BABA.DAT");
  std::filesystem::remove(csv);
  o = runBatchJob({"--drive", sys.root(), "evaluate", "--csv", csv, "--json",
                   sys.hostPath("\\TAVI\\BABA.DAT")});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("実行時エラー 75"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("\\TAVI\\BABA.DAT"), std::string::npos) << o.err;
  EXPECT_EQ(sys.readFile("\\TAVI\\BABA.DAT"), variants);
  EXPECT_EQ(o.out, "");
  EXPECT_FALSE(std::filesystem::exists(csv));
}

// A sheet is named by its day's meeting code too, as predict and results
// name the day.
TEST_F(GeneratedSeason, BetsTakesTheMeetingCodeOfTheSheet) {
  const std::string bets = sys.readFile(bettingPath("H" + codes[0]));
  sys.remove(bettingPath("H" + codes[0]));
  testing::BatchOutcome o = runBatchJob({"--drive", sys.root(), "bets", codes[0]});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, sys.hostPath(bettingPath("H" + codes[0])) + "\n");
  EXPECT_EQ(sys.readFile(bettingPath("H" + codes[0])), bets);
}

// The returns against a count of our own: every payouts file of the season
// read line by line here, each judged race's top pick and favourite looked
// up in it.
TEST_F(GeneratedSeason, ReturnsAgreeWithACountFromThePayoutsFiles) {
  Evaluation e = evaluate(sys.drive);
  long long races = 0, topWin = 0, topPlace = 0, favourite = 0, favouriteHits = 0;
  for (const SheetEvaluation& sheet : e.sheets) {
    std::map<std::string, std::vector<std::vector<std::string>>> rows;  // by race
    std::string line;
    std::istringstream file(readHostFile(sys.hostPath(payoutPath(sheet.meetingCode))));
    std::getline(file, line);
    while (std::getline(file, line)) {
      std::vector<std::string> fields;
      std::istringstream cells(line);
      for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
      rows[fields[0]].push_back(fields);
    }
    for (const RaceEvaluation& race : sheet.races) {
      if (race.outcome != RaceOutcome::kEvaluated) continue;
      ++races;
      std::string favourite_horse;
      for (const auto& f : rows[race.raceNumber])
        if (f[1] == "odds" && f[4] == "1") favourite_horse = f[2];
      for (const auto& f : rows[race.raceNumber]) {
        if (f[1] == "win" && f[2] == race.topPick) topWin += std::stoll(f[3]);
        if (f[1] == "place" && f[2] == race.topPick) topPlace += std::stoll(f[3]);
        if (f[1] == "win" && f[2] == favourite_horse) {
          favourite += std::stoll(f[3]);
          ++favouriteHits;
        }
      }
    }
  }
  const Returns& r = e.returns;
  ASSERT_GT(races, 300);
  EXPECT_EQ(r.all.races, races);
  EXPECT_EQ(r.racesWithoutPayouts, 0);
  EXPECT_EQ(r.badLines, 0);
  EXPECT_EQ(r.all.of(ReturnBet::kTopWin).stake(), 100 * races);
  EXPECT_EQ(r.all.of(ReturnBet::kTopWin).payout, topWin);
  EXPECT_EQ(r.all.of(ReturnBet::kTopPlace).payout, topPlace);
  EXPECT_EQ(r.all.of(ReturnBet::kFavouriteWin).payout, favourite);
  EXPECT_EQ(r.all.of(ReturnBet::kFavouriteWin).hits, favouriteHits);
  EXPECT_EQ(r.all.of(ReturnBet::kQuinellaSix).stake(), 600 * races);
  for (ReturnBet bet : {ReturnBet::kTopWin, ReturnBet::kTopPlace, ReturnBet::kFavouriteWin}) {
    const ReturnTally& t = r.all.of(bet);
    EXPECT_LE(t.low, t.returnRate()) << returnBetKey(bet);
    EXPECT_GE(t.high, t.returnRate()) << returnBetKey(bet);
  }
}

// A world of 2005 run through the history job with the model: evaluate's
// figures of each bet of the C files equal a count made from the C files and
// the payouts files (the sample has no dead heats, so a combination the
// finish makes is one the payouts file pays).
TEST(BetTypes, EvaluateCountsAsTheCombinationAndPayoutsFilesDo) {
  TestSystem sys;
  sys.writeFile(kStandardTimesPath, readHostFile(sourcePath("data/KTIME.DAT")));
  sample::SampleOptions options;
  options.drive = sys.root();
  options.days = 40;
  options.year = 5;
  options.method = sample::LzhMethod::kStored;
  sample::generateSample(options);
  const testing::BatchOutcome o =
      runBatchJob({"--drive", sys.root(), "history", "--predict", "--model"});
  ASSERT_EQ(o.status, 0) << o.err;

  const Evaluation e = evaluate(sys.drive);
  struct Count {
    int races = 0, hits = 0;
    double predicted = 0;
    long long payout = 0;
  };
  std::map<std::string, Count> counts;
  auto lines = [](const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream file(text);
    std::string line;
    while (std::getline(file, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> fields;
      std::istringstream cells(line);
      for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
      rows.push_back(fields);
    }
    return rows;
  };
  for (const SheetEvaluation& sheet : e.sheets) {
    const std::string c = sys.hostPath(combinationsPath(sheet.meetingCode));
    if (!std::filesystem::exists(c)) continue;
    const auto paid = lines(readHostFile(sys.hostPath(payoutPath(sheet.meetingCode))));
    for (const RaceEvaluation& race : sheet.races) {
      if (race.outcome != RaceOutcome::kEvaluated) continue;
      for (const auto& row : lines(readHostFile(c))) {
        if (row[1] != race.raceNumber || row[3] != "1") continue;
        Count& count = counts[row[2]];
        ++count.races;
        count.predicted += std::stod(row[5]);
        for (const auto& p : paid)
          if (p[0] == race.raceNumber && p[1] == row[2] && p[2] == row[4]) {
            ++count.hits;
            count.payout += std::stoll(p[3]);
          }
      }
    }
  }
  ASSERT_EQ(e.combinations.bets.size(), 5u);
  for (const BetTypeFigures& b : e.combinations.bets) {
    const Count& count = counts[b.bet];
    EXPECT_GT(count.races, 150) << b.bet;
    EXPECT_EQ(b.races, count.races) << b.bet;
    EXPECT_NEAR(b.predicted, count.predicted, 1e-6) << b.bet;
    EXPECT_EQ(b.hits, count.hits) << b.bet;
    EXPECT_EQ(b.tickets, count.races) << b.bet;
    EXPECT_EQ(b.stake, 100LL * count.races) << b.bet;
    EXPECT_EQ(b.payout, count.payout) << b.bet;
    EXPECT_EQ(b.paidHits, count.hits) << b.bet;
  }
  // The CSV's columns of each race add up to the same.
  const auto csv = lines(evaluationCsv(e));
  const auto& header = csv.front();
  for (const BetTypeFigures& b : e.combinations.bets) {
    const auto at = [&](const std::string& name) {
      return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) -
                                      header.begin());
    };
    const std::size_t hit = at(b.bet + "_hit"), paid = at(b.bet + "_paid");
    ASSERT_LT(paid, header.size()) << b.bet;
    int hits = 0;
    long long payout = 0;
    for (std::size_t r = 1; r < csv.size(); ++r) {
      if (csv[r].size() <= paid) continue;
      hits += csv[r][hit] == "1";
      if (!csv[r][paid].empty()) payout += std::stoll(csv[r][paid]);
    }
    EXPECT_EQ(hits, b.hits) << b.bet;
    EXPECT_EQ(payout, b.payout) << b.bet;
  }
  // Their table says whose payouts the returns are, as every table of returns does.
  EXPECT_NE(evaluationTable(e).find(" days), the returns on the sample's payouts (its own market"),
            std::string::npos);
}

}  // namespace
}  // namespace tavi
