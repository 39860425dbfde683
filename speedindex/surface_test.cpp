/*
 * Checks the mapping from course and track code to surface on both sides of each boundary,
 * "22"/"23" and "28"/"29", and for the codes that are special at course "08".
 */
#include "speedindex/surface.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

TEST(ClassifySurface, EveryRowOfTheTable) {
  struct Case {
    const char* course;
    const char* track;
    const char* tag;
    const char* letter;
  };
  const Case cases[] = {
      {"05", "10", "S ", "S"}, {"05", "22", "S ", "S"}, {"05", "  ", "S ", "S"},
      {"05", "18", "S ", "S"},  // "SO" belongs to course 08 only
      {"08", "17", "S ", "S"}, {"08", "20", "S ", "S"}, {"08", "21", "S ", "S"},
      {"08", "18", "SO", "S"}, {"08", "19", "SO", "S"}, {"08", "22", "SO", "S"},
      {"08", "10", "S ", "S"}, {"08", "16", "S ", "S"},  // other turf codes of 08
      {"05", "23", "D ", "D"}, {"08", "24", "D ", "D"}, {"05", "28", "D ", "D"},
      {"05", "29", "  ", " "}, {"08", "51", "  ", " "}, {"05", "A1", "  ", " "},
  };
  for (const Case& c : cases) {
    Surface s = classifySurface(c.course, c.track);
    EXPECT_EQ(s, (Surface{c.tag, c.letter})) << c.course << "/" << c.track;
    // The tag sits inside the fixed-width standard-time key, so another width would shift the
    // distance and class code behind it.
    EXPECT_EQ(s.tag.size(), 2u);
    EXPECT_EQ(s.letter.size(), 1u);
  }
}

}  // namespace
}  // namespace tavi
