/*
 * Writes models with modelFileText, reads them back with parseModelFile, and expects either the
 * same values to the last bit or a refusal whose message points at the bad place. The tests start
 * from sampleModel; the refusal cases swap one line of a good text through withLine, or cut or
 * extend it. The expected line numbers therefore depend on what sampleModel holds: one more
 * feature or printable jockey code moves the lines after it.
 */
#include "model/model_file.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavi {
namespace {

WinModel sampleModel() {
  WinModel m;
  m.firstDay = "9504228";
  m.lastDay = "9512240";
  m.days = 3;
  m.races = 250;
  m.runners = 3100;
  m.fit.logLikelihood = -512.0 / 3;
  m.fit.penalty = 1;
  // Thirds, roots and the like have no short decimal form, so a writer that dropped digits would
  // fail the exact comparisons. The coefficients run 0.9, 0.4, 0.15 and turn negative from j = 4
  // (0.0625 - 0.1), which covers signs too.
  for (std::size_t j = 0; j < kFeatureCount; ++j) {
    m.fit.mean.push_back(80 + 1.0 / double(j + 3));
    m.fit.sd.push_back(std::sqrt(double(j + 2)));
    m.fit.coefficient.push_back(std::ldexp(1.0, -int(j)) - 0.1);
  }
  m.jockeys["0123"] = {120, 11};
  m.jockeys[" 45 "] = {3, 0};
  // The code is joined from two pieces because a hex escape takes every hex digit after it:
  // "\xa012" would be read as one escape.
  m.jockeys[std::string("\x82\xa0", 2) + "12"] = {9, 9};  // not printable: left out
  return m;
}

TEST(ModelFile, ReadsBackTheSameModelToTheBit) {
  const WinModel m = sampleModel();
  const std::string text = modelFileText(m);
  std::string error;
  std::optional<WinModel> back = parseModelFile(text, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->firstDay, m.firstDay);
  EXPECT_EQ(back->lastDay, m.lastDay);
  EXPECT_EQ(back->races, 250);
  EXPECT_EQ(back->fit.logLikelihood, m.fit.logLikelihood);
  EXPECT_EQ(back->fit.mean, m.fit.mean);
  EXPECT_EQ(back->fit.sd, m.fit.sd);
  EXPECT_EQ(back->fit.coefficient, m.fit.coefficient);
  // Three jockeys went in and two come back, as the unprintable code is not written.
  EXPECT_EQ(back->jockeys.size(), 2u);
  EXPECT_EQ(back->jockeys.at(" 45 "), (JockeyRecord{3, 0}));
  // Writing the model read back must give the same text, which also covers the fields not compared
  // above, such as days, runners and penalty.
  EXPECT_EQ(modelFileText(*back), text);
  EXPECT_FALSE(back->blend);

  WinModel blended = m;
  blended.exponent = 1.2;
  // The blend's last day equals the model's own, the latest that is accepted; a later one is
  // refused in the test of damaged files.
  blended.blend = BlendModel{812, "9512240", {}};
  blended.blend->fit.mean = {-2.5, -2.75};
  blended.blend->fit.sd = {0.9, 1.1 / 3};
  blended.blend->fit.coefficient = {0.3, 1.0 / 7};
  const std::string withBlend = modelFileText(blended);
  back = parseModelFile(withBlend, &error);
  ASSERT_TRUE(back) << error;
  ASSERT_TRUE(back->blend);
  EXPECT_EQ(back->exponent, 1.2);
  EXPECT_EQ(back->blend->races, 812);
  EXPECT_EQ(back->blend->lastDay, "9512240");
  EXPECT_EQ(back->blend->fit.sd, blended.blend->fit.sd);
  EXPECT_EQ(back->blend->fit.coefficient, blended.blend->fit.coefficient);
  EXPECT_EQ(modelFileText(*back), withBlend);
}

// Replaces the first line that begins with `start` by `line`.
std::string withLine(std::string text, std::string_view start, std::string_view line) {
  // The search begins with the line end before `start`, so a match in the middle of a line does
  // not count. When nothing is found, npos + 1 wraps to 0 and the first line is the one replaced.
  std::size_t at = text.find("\n" + std::string(start)) + 1;
  // The line end itself stays, so a one-line replacement leaves the numbers of the later lines as
  // they were.
  std::size_t end = text.find('\n', at);
  return text.replace(at, end - at, line);
}

TEST(ModelFile, ADamagedFileNamesTheLine) {
  const std::string good = modelFileText(sampleModel());
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "line 1:"},
      {"TAVIRUNE WIN MODEL 2\n", "line 1:"},
      // A day with a CR of its own would write back without it.
      {withLine(good, "last_day", "last_day 9512240\r\r"), "line 3:"},
      // Days that are no race day, or in the wrong order, would mislead the
      // check that the model predicts only days after those it saw.
      {withLine(good, "first_day", "first_day 9513010"), "line 2:"},
      {withLine(good, "last_day", "last_day 9500000"), "line 3:"},
      {withLine(good, "last_day", "last_day 9502300"), "line 3:"},
      {withLine(good, "last_day", "last_day 9504218"), "line 3:"},
      {withLine(good, "days", "days three"), "line 4:"},
      {withLine(good, "days", "days -3"), "line 4:"},
      {withLine(good, "log_likelihood", "log_likelihood nan"), "line 7:"},
      {withLine(good, "penalty", "penalty 1e999"), "line 8:"},
      {withLine(good, "features", "features 15"), "line 9:"},
      {withLine(good, "feature latest_index", "feature best_index 1 2 3"), "line 10:"},
      {withLine(good, "feature best_index", "feature best_index 1 0 3"), "line 11:"},
      {withLine(good, "feature mean_index", "feature mean_index 1 2"), "line 12:"},
      {withLine(good, "feature mean_index", "feature mean_index 1 1e-300 2"), "line 12:"},
      {withLine(good, "feature mean_index", "feature mean_index 1e308 2 3"), "line 12:"},
      {withLine(good, "jockey [0123]", "jockey [0123] 5 6"), "line 28:"},
      {withLine(good, "jockey [0123]", "jockey [0123] -5 0"), "line 28:"},
      {withLine(good, "jockey [0123]", "jockey [ 45 ] 5 1"), "line 28:"},
      // A code the writer leaves out would not read back.
      {withLine(good, "jockey [0123]",
                "jockey [\x8c"
                "N12] 5 1"),
       "line 28:"},
      {good.substr(0, good.size() - 4), "line 29:"},
      {good + "more\n", "line 30:"},
  };
  // The exponent's line and the blend's, after the jockeys' (lines 29 to 33).
  WinModel blended = sampleModel();
  // These values all read back, so that in each case below only the replaced line can be the
  // reason for the refusal.
  blended.exponent = 1.2;
  blended.blend = BlendModel{812, "9512240", {}};
  blended.blend->fit.mean = {-2.5, -2.75};
  blended.blend->fit.sd = {0.9, 1.2};
  blended.blend->fit.coefficient = {0.3, 0.8};
  const std::string blend = modelFileText(blended);
  const struct {
    std::string text;
    std::string error;
  } blendCases[] = {
      {withLine(blend, "exponent", "exponent 0"), "line 29:"},
      {withLine(blend, "exponent", "exponent 11"), "line 29:"},
      {withLine(blend, "exponent", "exponent inf"), "line 29:"},
      {withLine(blend, "blend_races", "blend_races 150"), "line 30:"},            // fewer than 200
      {withLine(blend, "blend_last_day", "blend_last_day 9512249"), "line 31:"},  // after last_day
      {withLine(blend, "blend ln_probability", "blend ln_model -2.5 0.9 0.3"), "line 32:"},
      {withLine(blend, "blend ln_market", "blend ln_market -2.75 0 0.8"), "line 33:"},
      {withLine(blend, "blend ln_market", "blend ln_market -2.75 1e-300 0.8"), "line 33:"},
      {withLine(blend, "blend ln_market", "blend ln_market -2.75 1.2"), "line 33:"},
      {withLine(blend, "blend ln_market", "end"), "line 33:"},
  };
  for (const auto& c : blendCases) {
    std::string error;
    EXPECT_FALSE(parseModelFile(c.text, &error)) << c.error;
    // rfind from position 0 can match only at the very start, which makes this a test for a
    // prefix.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "expected " << c.error << ", got " << error;
  }
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseModelFile(c.text, &error)) << c.error;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "expected " << c.error << ", got " << error;
  }
}

// The place discounts: none written for Harville's, read back to the bit
// otherwise, and refused when they are no powers.
TEST(ModelFile, KeepsThePlaceDiscounts) {
  WinModel m = sampleModel();
  // Discounts left at their defaults write no line at all.
  EXPECT_EQ(modelFileText(m).find("place_discounts"), std::string::npos);
  m.discounts = {0.8612345678901234, 0.7412345};
  const std::string text = modelFileText(m);
  // The leading line end shows that the entry starts a line. Only 14 decimals are matched here;
  // the last digits are left to the comparison after reading back.
  EXPECT_NE(text.find("\nplace_discounts 0.86123456789012"), std::string::npos);
  std::string error;
  std::optional<WinModel> back = parseModelFile(text, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->discounts.second, m.discounts.second);
  EXPECT_EQ(back->discounts.third, m.discounts.third);
  // A zero power, a missing third place, a power that is too large and a word that is no number.
  for (std::string_view bad : {"place_discounts 0 0.7", "place_discounts 0.8",
                               "place_discounts 0.8 11", "place_discounts 0.8 x"}) {
    back = parseModelFile(withLine(text, "place_discounts", bad), &error);
    EXPECT_FALSE(back) << bad;
    EXPECT_NE(error.find("place_discounts must be"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace tavi
