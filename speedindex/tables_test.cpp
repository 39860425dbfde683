/*
 * Tests both tables at three levels: lines added directly, a comparison with a plain scan of all
 * lines, and files read through the test system's file table. The last level covers end marks,
 * refused files, missing files and loading by key. The key and time-text helpers are checked at
 * the end.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "common/sjis.h"
#include "common/testing/test_system.h"
#include "speedindex/standard_time_table.h"
#include "speedindex/track_variant_table.h"

namespace tavi {
namespace {

using testing::TestSystem;

// Feeds the lines through addLine in order, so the lookup rules can be tested without a file; the
// order of the vector decides which duplicate wins.
StandardTimeTable standardTimes(const std::vector<std::string>& lines) {
  StandardTimeTable table;
  for (const std::string& line : lines) table.addLine(line);
  return table;
}

TrackVariantTable trackVariants(const std::vector<std::string>& lines) {
  TrackVariantTable table;
  for (const std::string& line : lines) table.addLine(line);
  return table;
}

TEST(StandardTimeTable, LookupByExactKeyLastLineWins) {
  struct Case {
    std::vector<std::string> lines;
    std::string key;
    real expected;
  };
  // Times are read by position: "1345" is 1 x 600 + 345 = 945, and " 585" has a blank minutes byte
  // that counts 0. The key "05S1600A4 " is also ten bytes long but differs in their order, so it
  // finds nothing. An empty line does match the empty key, yet holds no time.
  const Case cases[] = {
      {{"05S 1600A41345"}, "05S 1600A4", 945},
      {{"05S 1600A41345"}, "05S1600A4 ", 0},  // the space moved behind the class
      {{"05S 1600A41345", "05S 1600A41350"}, "05S 1600A4", 950},
      {{"05S 1600A41350", "05D 1600A41345"}, "05S 1600A4", 950},
      {{"05S 1200A40585"}, "05S 1200A4", 585},
      {{"05S 1200A4 585"}, "05S 1200A4", 585},
      {{"05S 1200A41345  remarks"}, "05S 1200A4", 945},
      {{"05S 1200A4    "}, "05S 1200A4", 0},                // blank time: missing
      {{"05S 1200A4x012"}, "05S 1200A4", 12},               // non-numeric minutes count 0
      {{"05S 1200A41345", "05S 1200A4"}, "05S 1200A4", 0},  // a later empty time wins
      {{"05S 1200"}, "05S 1200A4", 0},                      // a line shorter than the key
      {{"05S 1200A41345"}, "05S 1200", 0},                  // a key shorter than the field
      {{"05S 1200"}, "05S 1200", 0},                        // matches, but holds no time
      {{"", "x"}, "", 0},
      {{}, "05S 1600A4", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(standardTimes(c.lines).lookup(c.key), c.expected) << c.key;
  }
}

TEST(TrackVariantTable, TurfForLetterSDirtOtherwise) {
  // Behind the 8-byte key come four bytes for turf and four for dirt: "0123" and " 045", then
  // "-012" and " 003". The second line has the same key and replaces both values.
  TrackVariantTable table = trackVariants({"059505070123 045", "05950507-012 003"});
  EXPECT_EQ(table.lookup("05950507", "S"), (TrackVariant{true, -12}));
  EXPECT_EQ(table.lookup("05950507", "D"), (TrackVariant{true, 3}));
  // Any letter other than "S" selects dirt, the empty text included.
  EXPECT_EQ(table.lookup("05950507", ""), (TrackVariant{true, 3}));
  EXPECT_EQ(table.lookup("05950507", " "), (TrackVariant{true, 3}));
  EXPECT_EQ(table.lookup("05950508", "S"), (TrackVariant{false, 0}));
  EXPECT_EQ(table.lookup("0595050", "S"), (TrackVariant{false, 0}));
}

TEST(TrackVariantTable, BlankColumnsAreFoundWithZero) {
  // The found flag keeps a line without values apart from no line at all. The first line ends
  // right behind its key, the second has a blank turf and a non-numeric dirt column, and the third
  // is one byte too short to hold a full key.
  TrackVariantTable table = trackVariants({"05950507", "06950507    abcd", "0795050"});
  EXPECT_EQ(table.lookup("05950507", "S"), (TrackVariant{true, 0}));
  EXPECT_EQ(table.lookup("06950507", "D"), (TrackVariant{true, 0}));
  EXPECT_EQ(table.lookup("07950507", "S"), (TrackVariant{false, 0}));
  EXPECT_EQ(trackVariants({}).lookup("05950507", "S"), (TrackVariant{false, 0}));
}

// The index must answer what a scan of every line, the last match winning,
// answers: compare both over lines of every kind and keys of every length.
TEST(Tables, IndexAgreesWithFullScan) {
  // Both tables get all of these lines, so each also meets lines laid out for the other. For "05S
  // 1600A4" the last match is the line ending in \x1a, not the one with "0000".
  const std::vector<std::string> lines = {
      "05S 1600A41345", "05S 1600A41350",  "05S 1600A4",       "05S 160",          "",
      "05S 1600A4 999", "08SO1800B30958x", "08SO1800B3",       "059505070123 045", "05950507",
      "05950507 -5",    "0595050",         "05950507-012 003", "05S 1600A40000",   "05S 1600A4\x1a",
  };
  // "05S 160", "0595050" and "" equal whole short lines, while "05S 1600A40" and "059505070123"
  // are longer than the key fields and must match nothing, although lines begin with them.
  const std::vector<std::string> keys = {
      "05S 1600A4",  "05S 160",      "",        "08SO1800B3", "05950507", "0595050",
      "05S 1600A40", "059505070123", "nothing",
  };
  StandardTimeTable times = standardTimes(lines);
  TrackVariantTable variants = trackVariants(lines);
  for (const std::string& key : keys) {
    real time = 0;
    TrackVariant turf, dirt;
    for (const std::string& line : lines) {
      // substr gives the whole line when it is shorter than 10 bytes, so a short line matches only
      // a key equal to all of it.
      if (line.substr(0, 10) == key) {
        // The size checks are needed because substr throws when its start lies beyond the end of
        // the line; a column the line does not reach counts as an empty text. Assigning on every
        // match makes the last one win.
        time = static_cast<real>(textValue(line.size() > 10 ? line.substr(10, 1) : "") * 600 +
                                 textValue(line.size() > 11 ? line.substr(11, 3) : ""));
      }
      if (line.substr(0, 8) == key) {
        turf = {true, textValue(line.size() > 8 ? line.substr(8, 4) : "")};
        dirt = {true, textValue(line.size() > 12 ? line.substr(12, 4) : "")};
      }
    }
    EXPECT_EQ(times.lookup(key), time) << key;
    EXPECT_EQ(variants.lookup(key, "S"), turf) << key;
    EXPECT_EQ(variants.lookup(key, "D"), dirt) << key;
  }
}

TEST(Tables, LoadReadsTheFileToItsEndAndClosesIt) {
  TestSystem sys;
  // If reading went on behind the Ctrl-Z, the last line would win with "1400", which is 1000
  // instead of 950.
  sys.writeFile("\\TAVI\\KTIME.DAT",
                "05S 1600A41345 first\r\n05S 1600A41350\r\n\x1a"
                "05S 1600A41400\r\n");
  // The last line has no line end and must still be read: its 100 replaces the 123 of the line
  // before.
  sys.writeFile("\\TAVI\\BABA.DAT", "059505070123 045\r\n05950507 100 010");
  StandardTimeTable times = StandardTimeTable::load(sys.files);
  TrackVariantTable variants = TrackVariantTable::load(sys.files);
  EXPECT_EQ(times.lookup("05S 1600A4"), 950);  // nothing after the Ctrl-Z
  EXPECT_EQ(variants.lookup("05950507", "S"), (TrackVariant{true, 100}));
  // Both numbers are free again.
  sys.files.openForReading(kStandardTimesFileNumber, kStandardTimesPath);
  sys.files.openForReading(kTrackVariantsFileNumber, kTrackVariantsPath);
  sys.files.closeAll();
}

// A Ctrl-Z in BABA.DAT that lines follow would hide them from every
// lookup: the table is refused, naming the mark's line and byte, by the
// full load and the load of a day's keys alike. KTIME.DAT stops there, as
// above.
TEST(Tables, TrackVariantsWithLinesBehindACtrlZAreRefused) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\BABA.DAT",
                "05950430 001 002\r\n\x1a"
                "05950507 100 010\r\n");
  for (bool forKeys : {false, true}) {
    try {
      if (forKeys)
        TrackVariantTable::loadFor(sys.files, {"05950507"});
      else
        TrackVariantTable::load(sys.files);
      // ADD_FAILURE records the failure and goes on, so the other way of loading is still tried.
      ADD_FAILURE() << forKeys;
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), kErrPathFileAccess);
      EXPECT_EQ(toUtf8(e.context()),
                "\\TAVI\\BABA.DAT: 2 行目 (19 バイト目) にファイルの終わりの印 "
                "(Ctrl-Z) があります。後ろの行は読まれません");
    }
  }
  // The file number is free again, and a closing run of Ctrl-Z is no error.
  sys.writeFile("\\TAVI\\BABA.DAT", "05950507 100 010\r\n\x1a\x1a");
  EXPECT_EQ(TrackVariantTable::load(sys.files).lookup("05950507", "S"), (TrackVariant{true, 100}));
}

TEST(Tables, LoadForTheDaysKeysAnswersThemAsAFullLoad) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\KTIME.DAT", "05S 1600A41345\r\n05D 1200B31100\r\n05S 1600A41350\r\n");
  sys.writeFile("\\TAVI\\BABA.DAT", "05950507-012 003\r\n06950507 001 002\r\n");
  // "08SO1600A4" is asked for but not in the file, and "05D 1200B3" is in the file but not asked
  // for; both must read as missing.
  StandardTimeTable times = StandardTimeTable::loadFor(sys.files, {"05S 1600A4", "08SO1600A4"});
  TrackVariantTable variants = TrackVariantTable::loadFor(sys.files, {"05950507"});
  EXPECT_EQ(times.lookup("05S 1600A4"), 950);
  EXPECT_EQ(times.lookup("08SO1600A4"), 0);
  EXPECT_EQ(times.lookup("05D 1200B3"), 0);  // in the file, not asked for
  EXPECT_EQ(variants.lookup("05950507", "S"), (TrackVariant{true, -12}));
  // A line left out at loading answers like a key the file never had: not found, value 0.
  EXPECT_EQ(variants.lookup("06950507", "S"), TrackVariant{});
}

TEST(Tables, MissingFileIsError53) {
  TestSystem sys;
  sys.remove("\\TAVI\\KTIME.DAT");
  sys.remove("\\TAVI\\BABA.DAT");
  // The unary plus turns each lambda into a plain function pointer. Two lambdas have different
  // types, and the braced list needs one common type to loop over.
  for (auto load : {+[](FileTable& f) { StandardTimeTable::load(f); },
                    +[](FileTable& f) { TrackVariantTable::load(f); }}) {
    try {
      load(sys.files);
      ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), kErrFileNotFound);
    }
  }
}

TEST(Tables, KeysAreBuiltFromTheirParts) {
  EXPECT_EQ(standardTimeKey("08", "SO", "1600", "A4"), "08SO1600A4");
  EXPECT_EQ(standardTimeKey("05", "D ", "1200", "B3"), "05D 1200B3");
  EXPECT_EQ(trackVariantKey("05", "95", "0507"), "05950507");
  EXPECT_EQ(timeTextTenths("1345"), 945);
  EXPECT_EQ(timeTextTenths("    "), 0);
  // The written form reads back as the same time.
  for (int tenths : {0, 585, 945, 1200, 5999})
    EXPECT_EQ(timeTextTenths(tenthsTimeText(tenths)), tenths);
  EXPECT_EQ(tenthsTimeText(945), "1345");
  EXPECT_EQ(tenthsTimeText(585), "0585");
  // 6000 tenths is 10:00.0, whose minutes need two digits; 5999, written "9599", is the longest
  // time that fits.
  EXPECT_EQ(tenthsTimeText(6000), "");
  EXPECT_EQ(tenthsTimeText(-1), "");
}

}  // namespace
}  // namespace tavi
