/*
 * Runs mergeJockeyData on a test drive and compares the files it leaves byte for byte. Each case
 * delivers a jockey archive, writes UMA1.DAT by hand and runs the stage through runStage, which
 * returns the error number, or 0 on success. The cases cover the code lookup, an empty jockey
 * file, and failures at successive points, where the files left behind show how far the stage got.
 */
#include "import/merge_jockey_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "common/run_error.h"
#include "common/sjis.h"
#include "common/testing/lzh_writer.h"
#include "common/testing/test_system.h"
#include "import/test_records.h"

namespace tavi {
namespace {

using ::testing::ElementsAre;
using testing::jockeyRecord;
using testing::TestSystem;

constexpr const char* kJockeyFile = "\\TAVI\\WORK\\JRA#KISI.DAT";
constexpr const char* kKisyu = "\\TAVI\\WORK\\KISYU.DAT";
constexpr const char* kUma1 = "\\TAVI\\WORK\\UMA1.DAT";
constexpr const char* kUma2 = "\\TAVI\\WORK\\UMA2.DAT";

// The size is taken after conversion to Shift-JIS, so the result is exactly 32 bytes; a name
// already longer than that would make the unsigned count wrap.
std::string name32(const std::string& utf8) {
  std::string n = sj(utf8);
  return n + std::string(32 - n.size(), ' ');
}

// A UMA1.DAT line: head (96), jockey code (4), horse part (161), tags (6).
std::string uma1Line(char head, const std::string& jockeyCode, char horse) {
  // The parts add up to 96 + 4 + 161 + 6 = 267 bytes, 269 with CR LF. Different fill letters for
  // head and horse part reveal a part that is moved or cut wrongly.
  return std::string(96, head) + jockeyCode + std::string(161, horse) + "T1T2T3" + "\r\n";
}

// The jockey archive \JRA-VAN\KISI.LZH holding `jockeys` as JRA#KISI.DAT.
void deliverJockeys(TestSystem& sys, const std::string& jockeys) {
  sys.writeFile("\\JRA-VAN\\KISI.LZH",
                lzhArchive({{"JRA#KISI.DAT", jockeys, {}}}, LzhMethod::kStored));
}

TEST(MergeJockeyDataTest, ReplacesTheJockeyCodeWithTheFirstMatchingName) {
  TestSystem sys;
  // "0001" comes twice with different names, and " 003" has a leading space, to pin down both the
  // choice among duplicates and the exact comparison.
  deliverJockeys(
      sys, jockeyRecord("0001", name32("武豊")) + jockeyRecord("0002", name32("岡部幸雄")) +
               jockeyRecord("0001", name32("二番目")) + jockeyRecord(" 003", name32("空白付き")));
  sys.writeFile(kUma1, uma1Line('a', "0001", 'p') + uma1Line('b', "0002", 'q') +
                           uma1Line('c', "0003", 'r') + uma1Line('d', "0009", 's'));
  ASSERT_EQ(sys.runStage(mergeJockeyData), 0);

  EXPECT_THAT(sys.commands.history(), ElementsAre("LHA E \\JRA-VAN\\KISI.LZH \\TAVI\\WORK\\"));
  // KISYU.DAT keeps both "0001" lines in archive order. Duplicates are settled only in the lookup,
  // where emplace leaves the first entry in place.
  EXPECT_EQ(sys.readFile(kKisyu), "0001" + name32("武豊") + "\r\n" + "0002" + name32("岡部幸雄") +
                                      "\r\n" + "0001" + name32("二番目") + "\r\n" + " 003" +
                                      name32("空白付き") + "\r\n");
  const std::string blank(32, ' ');
  // The name moves behind the horse part instead of taking the code's position: 96 + 161 + 32 + 6
  // = 295 bytes before the line end.
  EXPECT_EQ(sys.readFile(kUma2),
            std::string(96, 'a') + std::string(161, 'p') + name32("武豊") + "T1T2T3\r\n" +
                std::string(96, 'b') + std::string(161, 'q') + name32("岡部幸雄") + "T1T2T3\r\n" +
                // "0003" does not match " 003": the comparison is byte for byte.
                std::string(96, 'c') + std::string(161, 'r') + blank + "T1T2T3\r\n" +
                std::string(96, 'd') + std::string(161, 's') + blank + "T1T2T3\r\n");
  EXPECT_FALSE(sys.exists(kJockeyFile));
  EXPECT_TRUE(sys.exists(kKisyu));
  EXPECT_TRUE(sys.exists(kUma1));
  // Cursor positions count from 1, so column 10 leaves nine spaces before the message.
  EXPECT_EQ(sys.screen.rowUtf8(10), std::string(9, ' ') + "騎手情報を変換中です。");
}

TEST(MergeJockeyDataTest, EmptyJockeyFileGivesBlankNames) {
  TestSystem sys;
  deliverJockeys(sys, "");
  sys.writeFile(kUma1, uma1Line('a', "0001", 'p'));
  ASSERT_EQ(sys.runStage(mergeJockeyData), 0);
  // With no records the read loop never runs, but opening for output has already created the file.
  EXPECT_EQ(sys.readFile(kKisyu), "");
  EXPECT_EQ(sys.readFile(kUma2),
            std::string(96, 'a') + std::string(161, 'p') + std::string(32, ' ') + "T1T2T3\r\n");
  EXPECT_FALSE(sys.exists(kJockeyFile));
}

TEST(MergeJockeyDataTest, ErrorsKeepTheJockeyFile) {
  {
    // KISI.LZH missing: the archiver says so, then 53 naming the archive;
    // a jockey file left from another day is not read instead.
    TestSystem sys;
    sys.writeFile(kJockeyFile, jockeyRecord("0001", name32("武豊")));
    sys.writeFile(kUma1, uma1Line('a', "0001", 'p'));
    std::string context;
    EXPECT_EQ(sys.runStage(mergeJockeyData, &context), kErrFileNotFound);
    EXPECT_EQ(context, "\\JRA-VAN\\KISI.LZH");
    EXPECT_THAT(sys.screen.rowUtf8(11), ::testing::HasSubstr("KISI.LZH"));
    EXPECT_FALSE(sys.exists(kJockeyFile));
    // The failure comes while unpacking, before either output file is opened.
    EXPECT_FALSE(sys.exists(kKisyu));
    EXPECT_FALSE(sys.exists(kUma2));
  }
  {
    TestSystem sys;  // an archive without the jockey file: the leftover is not read
    sys.writeFile(kJockeyFile, jockeyRecord("0001", name32("武豊")));
    sys.writeFile("\\JRA-VAN\\KISI.LZH", lzhArchive({{"OTHER.DAT", "x", {}}}, LzhMethod::kStored));
    sys.writeFile(kUma1, uma1Line('a', "0001", 'p'));
    std::string context;
    EXPECT_EQ(sys.runStage(mergeJockeyData, &context), kErrFileNotFound);
    // Unpacking succeeds here, so the error names the absent jockey file rather than the archive.
    // It is opened before KISYU.DAT, which therefore is never created.
    EXPECT_EQ(context, kJockeyFile);
    EXPECT_FALSE(sys.exists(kKisyu));
  }
  {
    TestSystem sys;  // a jockey record cut short
    const std::string record = jockeyRecord("0001", name32("武豊"));
    // The file is 1065 + 500 bytes: the first record converts, and the second read runs out of
    // input.
    deliverJockeys(sys, record + record.substr(0, 500));
    sys.writeFile(kUma1, uma1Line('a', "0001", 'p'));
    EXPECT_EQ(sys.runStage(mergeJockeyData), kErrInputPastEnd);
    EXPECT_EQ(sys.readFile(kKisyu), "0001" + name32("武豊") + "\r\n");
    // The jockey file is deleted only as the last step, so any earlier error leaves it in place.
    EXPECT_TRUE(sys.exists(kJockeyFile));
  }
  {
    TestSystem sys;  // a UMA1.DAT line that is not 269 bytes
    deliverJockeys(sys, jockeyRecord("0001", name32("武豊")));
    const std::string line = uma1Line('a', "0001", 'p');
    sys.writeFile(kUma1, line + line.substr(0, 200));
    EXPECT_EQ(sys.runStage(mergeJockeyData), kErrInputPastEnd);
    // Only the first line is there, 295 + 2 bytes. The second has 200 bytes: head and code take
    // 100, and the 161-byte horse part fails. All parts of a line are read before any is written,
    // so no partial line appears.
    EXPECT_EQ(sys.readFile(kUma2).size(), 297u);
    EXPECT_TRUE(sys.exists(kJockeyFile));
  }
}

}  // namespace
}  // namespace tavi
