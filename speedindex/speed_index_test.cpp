/*
 * Pins the speed index arithmetic and its fixed-width texts with rows of literal inputs and
 * results. The loops use EXPECT and stream the row's input, so a wrong row is named and the rest
 * still run.
 */
#include "speedindex/speed_index.h"

#include <gtest/gtest.h>

#include "common/sjis.h"

namespace tavi {
namespace {

TEST(SpeedIndex, DistanceFactorByTextComparison) {
  struct Case {
    const char* distance;
    real factor;
  };
  // Text order decides, not numeric value: a space sorts below every digit, so four blanks rank
  // before "1200" and get 1.5.
  const Case cases[] = {{"1000", 1.5f}, {"1200", 1.5f}, {"1201", 1.0f}, {"1999", 1.0f},
                        {"2000", 0.5f}, {"3200", 0.5f}, {"    ", 1.5f}, {"0800", 1.5f}};
  for (const Case& c : cases) EXPECT_EQ(distanceFactor(c.distance), c.factor) << c.distance;
}

TEST(SpeedIndex, RoundsHalvesToEven) {
  struct Case {
    real standard, past, factor, variant;
    int expected;
  };
  // (700 - 703) x 1.5 + 80 = 75.5 goes up to 76, while (700 - 701) x 1.5 + 80 = 78.5 goes down to
  // 78; rounding halves up or truncating would fail one of the two.
  const Case cases[] = {
      {945, 950, 1.0f, 0, 75},    {945, 950, 1.0f, 5, 80},  // the worked example
      {700, 703, 1.5f, 0, 76},    {700, 701, 1.5f, 0, 78},  // 75.5 and 78.5
      {1205, 1200, 0.5f, 0, 82},                            // 82.5
      {700, 700, 1.0f, 0.2f, 80}, {700, 700, 1.0f, -0.6f, 79},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(speedIndex(c.standard, c.past, c.factor, c.variant), c.expected)
        << c.standard << " " << c.past << " " << c.factor << " " << c.variant;
  }
}

TEST(SpeedIndex, BeyondSixteenBitsIsClamped) {
  // (0 - 30000) x 1.5 + 80 = -44920 lies below the 16-bit range; in the last case the product,
  // 5.1e38, is beyond even a float.
  EXPECT_EQ(speedIndex(0, 30000, 1.5f, 0), -32768);
  EXPECT_EQ(speedIndex(99999, 0, 1.5f, 0), 32767);
  EXPECT_EQ(speedIndex(3.4e38f, 0, 1.5f, 0), 32767);
}

TEST(SpeedIndex, TextsAreRightAlignedAndKeepTheirWidths) {
  struct Case {
    int index;
    const char* text;
  };
  const Case cases[] = {
      {102, "S 102"},  {85, "S  85"},    {5, "S   5"},    {0, "S   0"},
      {-3, "S  -3"},   {-15, "S -15"},   {-100, "S-100"}, {999, "S 999"},
      {1000, "S 999"}, {32767, "S 999"}, {-999, "S-999"}, {-32768, "S-999"},
  };
  for (const Case& c : cases) EXPECT_EQ(speedIndexText("S", c.index), c.text) << c.index;
  EXPECT_EQ(speedIndexText("D", 80), "D  80");
  EXPECT_EQ(speedIndexText(" ", 80), "   80");
}

TEST(SpeedIndex, TrackVariantTexts) {
  struct Case {
    real variant;
    const char* text;
  };
  // -0.4 rounds to zero and must print without a minus sign.
  const Case cases[] = {
      {100, " 100"},  {12, "  12"},   {0, "   0"},     {5, "   5"},    {-3, "  -3"},
      {-15, " -15"},  {-100, "-100"}, {2.5f, "   2"},  {3.5f, "   4"}, {-0.4f, "   0"},
      {0.2f, "   0"}, {1e6f, " 999"}, {-1e6f, "-999"},
  };
  for (const Case& c : cases) EXPECT_EQ(trackVariantText(c.variant), c.text) << c.variant;
}

TEST(SpeedIndex, WeightCorrectionComparesWithTheNewerRace) {
  EXPECT_FLOAT_EQ(weightCorrection("560", "550"), 2.0f);
  EXPECT_FLOAT_EQ(weightCorrection("540", "560"), -4.0f);
  // A blank weight counts as 0: (0 - 550) x 0.2 = -110.
  EXPECT_FLOAT_EQ(weightCorrection("   ", "550"), -110.0f);
  EXPECT_EQ(noStandardTimeMark(), sj("未   "));
  EXPECT_EQ(noPastTimeMark(), sj("休   "));
}

}  // namespace
}  // namespace tavi
