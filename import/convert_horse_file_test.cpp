#include "import/convert_horse_file.h"

#include <gtest/gtest.h>

#include "common/run_error.h"
#include "common/sjis.h"
#include "common/testing/test_system.h"
#include "import/test_records.h"

namespace tavi {
namespace {

using testing::d;
using testing::horseRecord;
using testing::TestSystem;

constexpr const char* kHorseFile = "\\TAVI\\WORK\\JRA#UMAJ.DAT";
constexpr const char* kUma = "\\TAVI\\WORK\\UMA.DAT";

// Past-race group k of UMA.DAT in its own column order: time before date,
// track code before distance, the tag kept apart.
std::string expectedGroup(int k) {
  return "c" + d(k) + "y" + d(k) + std::string(1, static_cast<char>('A' + k - 1)) +
         std::string(1, static_cast<char>('a' + k - 1)) + "s" + d(k)  // course .. spare3
         + "1" + d(k) + "2" + d(k)                                    // time
         + "0" + d(k) + "1" + d(k)                                    // date
         + "t" + d(k)                                                 // track code
         + "1" + d(k) + "00"                                          // distance
         + "5" + d(k) + "5"                                           // weight carried
         + "SPARE4_" + d(k) + "s5" + d(k) + "f" + d(k) + d(k);        // spares, figure
}

std::string expectedLine(const std::string& horseId, const std::string& name) {
  return horseId + name + expectedGroup(1) + expectedGroup(2) + expectedGroup(3) + "g1g2g3\r\n";
}

TEST(ConvertHorseFileTest, ThreeRecordsGiveThreeLinesInOrder) {
  TestSystem sys;
  // A Shift-JIS name shorter than its field keeps the filler after it.
  const std::string name1 = sj("サクラ") + std::string(30, '~');
  const std::string name2 = std::string(36, 'B');
  const std::string name3 = sj("ライスシャワー") + std::string(22, ' ');
  sys.writeFile(kHorseFile, horseRecord("95100001", name1) + horseRecord("95100002", name2) +
                                horseRecord("95100003", name3));
  convertHorseFile(sys.runtime());

  const std::string expected = expectedLine("95100001", name1) + expectedLine("95100002", name2) +
                               expectedLine("95100003", name3);
  EXPECT_EQ(sys.readFile(kUma), expected);
  EXPECT_EQ(expectedLine("95100001", name1).size(), 167u + 2u);
  EXPECT_FALSE(sys.exists(kHorseFile));
  EXPECT_EQ(sys.screen.rowUtf8(10), std::string(9, ' ') + "競走馬データを変換中です。");

  // The input is gone: a second run without a new extraction fails.
  try {
    convertHorseFile(sys.runtime());
    FAIL() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number(), kErrFileNotFound);
  }
  sys.files.closeAllQuietly();
  EXPECT_EQ(sys.readFile(kUma), expected);
}

TEST(ConvertHorseFileTest, EmptyFileAndCtrlZEndTheLoop) {
  for (const std::string& input :
       {std::string(), horseRecord("95100001", std::string(36, 'N')) + "\x1a"}) {
    TestSystem sys;
    sys.writeFile(kHorseFile, input);
    sys.writeFile(kUma, "old contents\r\n");
    convertHorseFile(sys.runtime());
    EXPECT_EQ(sys.readFile(kUma).size(), input.empty() ? 0u : 169u);
    EXPECT_FALSE(sys.exists(kHorseFile));
  }
}

TEST(ConvertHorseFileTest, ErrorsLeaveTheFilesAsTheStageFoundOrWroteThem) {
  {
    TestSystem sys;  // missing input: UMA.DAT untouched
    sys.writeFile(kUma, "old\r\n");
    try {
      convertHorseFile(sys.runtime());
      FAIL() << "no error";
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), kErrFileNotFound);
    }
    sys.files.closeAllQuietly();
    EXPECT_EQ(sys.readFile(kUma), "old\r\n");
  }
  {
    TestSystem sys;  // a record cut short: 62, the lines before it stay
    const std::string whole = horseRecord("95100001", std::string(36, 'N'));
    sys.writeFile(kHorseFile, whole + whole.substr(0, 1000));
    try {
      convertHorseFile(sys.runtime());
      FAIL() << "no error";
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), kErrInputPastEnd);
    }
    sys.files.closeAllQuietly();  // as the error trap does
    EXPECT_EQ(sys.readFile(kUma), expectedLine("95100001", std::string(36, 'N')));
    EXPECT_TRUE(sys.exists(kHorseFile));
  }
}

}  // namespace
}  // namespace tavi
