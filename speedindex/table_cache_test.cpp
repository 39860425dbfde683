/*
 * Compares tables kept by the cache with tables loaded afresh from the same file. One cache lives
 * through a whole sequence of file states, so each step depends on the bytes indexed by the last
 * successful one; the count of whole loads shows whether the cache read on or started over.
 */
#include "speedindex/table_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_error.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::TestSystem;

// BABA.DAT as it changes during a run, and by hand; after each change the
// kept table answers what loading the file afresh answers.
TEST(TableCache, AnswersWhatLoadingTheFileNowWouldAnswer) {
  struct Step {
    const char* what;
    std::string file;
    // A running total, not a count per step. It stays when the file is unchanged or only grew
    // behind a final LF. "appended behind it" raises it to 4 although the old bytes are still a
    // prefix, because they ended without LF; a refused file leaves it alone, since opening fails
    // before anything is indexed.
    int wholeLoads;  // after this step
  } steps[] = {
      {"first load", "05950507 002 014\r\n", 1},
      {"unchanged", "05950507 002 014\r\n", 1},
      {"a line appended", "05950507 002 014\r\n08950514-003 010\r\n", 1},
      {"the same key again", "05950507 002 014\r\n08950514-003 010\r\n05950507 007-001\r\n", 1},
      {"edited by hand", "05950507 009 014\r\n08950514-003 010\r\n", 2},
      {"no last line end", "05950507 009 014\r\n08950514-003 010", 3},
      {"appended behind it", "05950507 009 014\r\n08950514-003 010\r\n03950520 001 001\r\n", 4},
      // A Ctrl-Z that lines follow: both refuse the file.
      {"a Ctrl-Z",
       "05950507 009 014\r\n\x1a"
       "08950514-003 010\r\n",
       4},
      {"a closing Ctrl-Z", "05950507 009 014\r\n08950514-003 010\r\n\x1a", 5},
      {"appended after a closing Ctrl-Z",
       "05950507 009 014\r\n08950514-003 010\r\n\x1a"
       "0\r\n",
       5},
  };
  const std::vector<std::string> keys = {"05950507", "08950514", "03950520"};
  TestSystem sys;
  TableCache cache;
  for (const Step& step : steps) {
    sys.writeFile("\\TAVI\\BABA.DAT", step.file);
    // True only for a Ctrl-Z with bytes behind it: without one, find gives npos, and a closing one
    // sits exactly at size() - 1. Both of those go on to the lookups below.
    if (step.file.find("\x1a") < step.file.size() - 1) {
      std::string keptError, freshError;
      try {
        cache.trackVariants(sys.files);
      } catch (const RunError& e) {
        keptError = std::to_string(e.number()) + " " + e.context();
      }
      try {
        TrackVariantTable::load(sys.files);
      } catch (const RunError& e) {
        freshError = std::to_string(e.number()) + " " + e.context();
      }
      // Also catches a missing exception: keptError would then be empty, and two empty texts would
      // pass the comparison that follows.
      EXPECT_EQ(keptError.substr(0, 3), "75 ") << step.what;
      EXPECT_EQ(keptError, freshError) << step.what;
      EXPECT_EQ(cache.wholeLoads(), step.wholeLoads) << step.what;
      continue;
    }
    // The reference is valid only until the next request to the cache, so it is fetched again in
    // each step.
    const TrackVariantTable& kept = cache.trackVariants(sys.files);
    TrackVariantTable fresh = TrackVariantTable::load(sys.files);
    for (const std::string& key : keys)
      for (const char* surface : {"S", "D"})
        EXPECT_EQ(kept.lookup(key, surface), fresh.lookup(key, surface)) << step.what << " " << key;
    EXPECT_EQ(cache.wholeLoads(), step.wholeLoads) << step.what;
  }
}

TEST(TableCache, AMissingTableIsError53AsForLoad) {
  TestSystem sys;
  sys.remove("\\TAVI\\KTIME.DAT");
  TableCache cache;
  try {
    cache.standardTimes(sys.files);
    FAIL();
  } catch (const RunError& e) {
    EXPECT_EQ(e.number(), 53);
  }
  sys.writeFile("\\TAVI\\KTIME.DAT", "05S 1200A11094\r\n");
  // The failed request must leave the cache usable. The time text "1094" is 1 x 600 + 94 = 694.
  EXPECT_EQ(cache.standardTimes(sys.files).lookup("05S 1200A1"), 694);
}

}  // namespace
}  // namespace tavi
