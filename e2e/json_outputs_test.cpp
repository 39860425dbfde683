// Every JSON output of the program, parsed by a JSON library of its own and
// held to the keys its scripts read: evaluate --json (with the model's
// figures, the returns and races without payouts) and tally --json, on a
// generated season run through history --predict --model.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/paths.h"
#include "common/testing/test_system.h"
#include "sample/generator.h"
#include "shell/testing/run_batch.h"

namespace tavi {
namespace {

using Json = nlohmann::ordered_json;
using Keys = std::vector<std::string>;
using testing::readHostFile;
using testing::runBatchJob;
using testing::TestSystem;

// Takes `a` by value, so joining never changes the shared key constants below. The order of the
// operands matters: expectObject compares in sequence, so `Keys{"key", "label"} + kTally`
// describes rows that begin with key and label.
Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Relies on Json being ordered_json, which keeps the members in the order of the text. With the
// default nlohmann::json the keys would come back sorted, and the order checks would say nothing
// about what was written.
Keys keysOf(const Json& object) {
  Keys keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// `value` is an object of exactly `keys`, in that order.
void expectObject(const Json& value, const Keys& keys, const std::string& where) {
  // A failed ASSERT leaves only this helper; the caller goes on to its next check. `where` is thus
  // the one hint in the log as to which part of the document was wrong.
  ASSERT_TRUE(value.is_object()) << where;
  EXPECT_EQ(keysOf(value), keys) << where;
}

// `value` is a list of objects of `keys`; false when it is empty.
bool expectList(const Json& value, const Keys& keys, const std::string& where) {
  // EXPECT rather than ASSERT because gtest's fatal assertions return without a value and do not
  // compile in a function returning bool.
  EXPECT_TRUE(value.is_array()) << where;
  for (std::size_t i = 0; i < value.size(); ++i)
    expectObject(value[i], keys, where + "[" + std::to_string(i) + "]");
  // An empty list passes the loop without a single key being compared. Callers wrap the call in
  // EXPECT_TRUE so that a list with no rows fails instead of passing unseen.
  return !value.empty();
}

Json parsedFile(const std::string& path) {
  const std::string text = readHostFile(path);
  // The writer ends its object with a newline, so a file cut off before its end is reported with
  // its path before the parser sees it.
  EXPECT_TRUE(text.ends_with("}\n")) << path;
  return Json::parse(text);  // throws on text that is no JSON
}

// Used twice: alone for the "all" object, and after key and label for the rows of the by_* lists,
// which makes 14 keys a row.
const Keys kTally = {"races",
                     "top_wins",
                     "top_win_rate",
                     "random_win_rate",
                     "top_in_first_three",
                     "top_in_first_three_rate",
                     "random_first_three_rate",
                     "pair_hits",
                     "pair_hit_rate",
                     "random_pair_rate",
                     "mean_winner_rank",
                     "random_mean_winner_rank"};
const Keys kModel = {"races",
                     "sheets_with_probabilities",
                     "races_without_probabilities",
                     "stale_p_files",
                     "top_wins",
                     "top_win_rate",
                     "sheet_top_wins",
                     "sheet_top_win_rate",
                     "random_top_win_rate",
                     "top_win_difference",
                     "top_win_difference_ci",
                     "bootstrap_resamples",
                     "pair_races",
                     "pair_hits",
                     "sheet_pair_hits",
                     "log_loss",
                     "uniform_log_loss",
                     "index_log_loss",
                     "brier",
                     "uniform_brier",
                     "index_brier",
                     "calibration_slope",
                     "calibration_slope_ci",
                     "calibration",
                     "blend_races",
                     "market_log_loss",
                     "blend_log_loss",
                     "blend_model_log_loss",
                     "blend_minus_market",
                     "blend_minus_market_ci",
                     "blend_calibration",
                     "blend_calibration_ci",
                     "combinations"};
// Both the names of members and a list to loop over: they stand in the middle of "returns" and at
// the end of its group rows, and each one's object is then held to kBetTally. A bet added here is
// at once demanded in all those places.
const Keys kBets = {"top_win",       "top_place",    "model_top_win", "model_top_place",
                    "favourite_win", "quinella_six", "value_win",     "blend_value_win"};
const Keys kBetTally = {"stake",    "payout",  "return",   "hits",     "races",
                        "hit_rate", "tickets", "refunded", "return_ci"};
// The 13 counts of a tally, held by each row after its key and label and by "total" without them.
const Keys kCounts = {"starts",
                      "first",
                      "second",
                      "third",
                      "others",
                      "win_rate",
                      "top2_rate",
                      "top3_rate",
                      "win_return",
                      "place_return",
                      "starts_with_payouts",
                      "win_paid_yen",
                      "place_paid_yen"};

// Meant for an evaluation whose range has probabilities, payouts and at least one race without
// payouts: it demands a model object and non-empty lists, so a narrower range fails here even when
// its JSON is well formed.
void expectEvaluation(const Json& e) {
  expectObject(e,
               {"from",
                "to",
                "sheets",
                "sheets_with_results",
                "sheets_without_archive",
                "sheets_without_results_file",
                "races",
                "evaluated",
                "no_result",
                "no_winner",
                "unranked",
                "records_not_on_sheet",
                "all",
                "by_surface",
                "by_course",
                "by_class",
                "by_field_size",
                "by_margin",
                "model",
                "returns",
                "tickets"},
               "evaluate");
  expectObject(e["tickets"],
               {"days", "days_with_payouts", "days_with_sample_payouts", "payouts_source",
                "tickets", "stake", "payout", "return", "hits", "refunded", "refunded_yen",
                "unsettled", "bad_lines", "by_bet", "by_month"},
               "tickets");
  expectObject(e["all"], kTally, "all");
  for (const char* list : {"by_surface", "by_course", "by_class", "by_field_size", "by_margin"})
    EXPECT_TRUE(expectList(e[list], Keys{"key", "label"} + kTally, list)) << list;

  const Json& model = e["model"];
  expectObject(model, kModel, "model");
  // Two ends of an interval. A null has size 0 in this library, so this also fails when no
  // interval was worked out.
  EXPECT_EQ(model["top_win_difference_ci"].size(), 2u);
  EXPECT_TRUE(
      expectList(model["calibration"], {"predicted", "observed", "runners"}, "calibration"));

  const Json& returns = e["returns"];
  // 8 keys, then the 8 of kBets, then 10 more: 26 in all, in exactly this order.
  expectObject(
      returns,
      Keys{"races", "races_without_payouts", "days_with_payouts", "days_with_sample_payouts",
           "payouts_source", "days_with_p_file", "bad_lines", "bootstrap_samples"} +
          kBets +
          Keys{"days_with_odds", "blend_value_win_by_odds", "flat_bankroll",
               "quarter_kelly_bankroll", "by_month", "by_course", "by_class", "by_field_size",
               "without_payouts", "by_bet_type"},
      "returns");
  EXPECT_TRUE(
      expectList(returns["blend_value_win_by_odds"],
                 {"odds", "stake", "payout", "return", "hits", "races", "tickets", "refunded"},
                 "blend_value_win_by_odds"));
  for (const char* bank : {"flat_bankroll", "quarter_kelly_bankroll"})
    expectObject(returns[bank],
                 {"start", "final_bank", "tickets", "days", "largest_drawdown",
                  "largest_drawdown_share", "bank_by_day"},
                 bank);
  EXPECT_EQ(returns["payouts_source"], "sample");
  for (const std::string& bet : kBets) {
    expectObject(returns[bet], kBetTally, "returns." + bet);
    // A bet without tickets must still have its return_ci key, through kBetTally, but the two ends
    // are asked for only when something was staked.
    if (returns[bet]["tickets"] != 0) {
      EXPECT_EQ(returns[bet]["return_ci"].size(), 2u) << bet;
    }
  }
  for (const char* list : {"by_month", "by_course", "by_class", "by_field_size"}) {
    const Json& groups = returns[list];
    EXPECT_TRUE(expectList(groups, Keys{"key", "label", "races"} + kBets, list)) << list;
    // expectList has compared only the names in each group; this goes one level down, into the
    // object under each bet.
    for (const Json& group : groups)
      for (const std::string& bet : kBets) expectObject(group[bet], kBetTally, list + bet);
  }
  // Non-empty because the test deletes the last day's payouts file before evaluating.
  EXPECT_TRUE(expectList(returns["without_payouts"], {"meeting_code", "race", "reason"},
                         "without_payouts"));
}

TEST(JsonOutputs, EveryJsonOutputParsesWithTheKeysScriptsRead) {
  TestSystem sys;
  sys.writeFile(kStandardTimesPath, readHostFile(testing::sourcePath("data/KTIME.DAT")));
  sample::SampleOptions options;
  options.drive = sys.root();
  // The model gives a day probabilities only once the days of earlier dates hold 200 judged races,
  // so the season must be long enough for later days to get there. Much shorter, and "model" would
  // not be an object.
  options.days = 30;
  options.method = sample::LzhMethod::kStored;
  const std::vector<std::string> codes = sample::generateSample(options).meetingCodes;
  // Has to come before the evaluation: the sheets and probabilities that evaluate reads are
  // written here.
  testing::BatchOutcome o = runBatchJob({"--drive", sys.root(), "history", "--predict", "--model"});
  ASSERT_EQ(o.status, 0) << o.err;
  // A day without its payouts file gives races without payouts.
  std::filesystem::remove(sys.hostPath(payoutPath(codes.back())));

  const std::string evaluation = sys.root() + "/e.json";
  o = runBatchJob({"--drive", sys.root(), "evaluate", "--json", evaluation});
  ASSERT_EQ(o.status, 0) << o.err;
  expectEvaluation(parsedFile(evaluation));

  // A range without probabilities has no model object.
  o = runBatchJob({"--drive", sys.root(), "evaluate", "--to", codes.front(), "--json", evaluation});
  // The second evaluation writes to the same path as the first, so a failed job must stop the test
  // before the older file is parsed in its place.
  ASSERT_EQ(o.status, 0) << o.err;
  // The first day has no earlier dates, hence 0 judged races against the 200 needed. A null and an
  // absent key both satisfy this check, since operator[] on a non-const object adds a missing key
  // as null.
  EXPECT_TRUE(parsedFile(evaluation)["model"].is_null());

  for (const char* by : {"jockey", "course", "month"}) {
    // One file for each grouping, so no tally can be mistaken for the one before it.
    const std::string tally = sys.root() + "/" + by + ".json";
    o = runBatchJob({"--drive", sys.root(), "tally", by, "--json", tally});
    ASSERT_EQ(o.status, 0) << o.err;
    const Json t = parsedFile(tally);
    expectObject(t,
                 {"by", "from", "to", "course", "surface", "class", "min_starts", "days",
                  "days_with_results", "days_with_payouts", "days_with_sample_payouts",
                  "payouts_source", "rows", "rows_left_out", "total"},
                 by);
    EXPECT_EQ(t["by"], by);
    EXPECT_TRUE(expectList(t["rows"], Keys{"key", "label"} + kCounts, by)) << by;
    expectObject(t["total"], kCounts, std::string(by) + ".total");
  }
}

}  // namespace
}  // namespace tavi
