#include "import/extract_meeting_archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/lha_extract.h"
#include "common/sjis.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::TestSystem;

TEST(ExtractMeetingArchiveTest, UsesTheFirstSevenBytesOfTheEntry) {
  const struct {
    const char* typed;
    const char* command;
  } cases[] = {
      {"9505075", "LHA E \\JRA-VAN\\9505075.LZH \\TAVI\\WORK\\"},
      {"950507512", "LHA E \\JRA-VAN\\9505075.LZH \\TAVI\\WORK\\"},
      {"95050", "LHA E \\JRA-VAN\\95050.LZH \\TAVI\\WORK\\"},
      {"", "LHA E \\JRA-VAN\\.LZH \\TAVI\\WORK\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TestSystem sys;
    sys.keyboard.type(std::string(c.typed) + "\r");
    extractMeetingArchive(sys.runtime());
    EXPECT_THAT(sys.commands.history(), ElementsAre(c.command));
    // The prompt at row 10, column 10, the entry directly behind it.
    EXPECT_EQ(sys.screen.rowUtf8(10), std::string(9, ' ') + "開催コード＝" + c.typed);
  }
}

TEST(ExtractMeetingArchiveTest, ExtractsTheDayIntoTheWorkDirectory) {
  TestSystem sys;
  sys.writeFile("\\JRA-VAN\\9505075.LZH",
                testing::readHostFile(testing::sourcePath("import/testdata/9505075.LZH")));
  sys.keyboard.type("9505075\r");
  extractMeetingArchive(sys.runtime());
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\JRA#UMAJ.DAT"));
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\JRA#DEN1.DAT"));
  EXPECT_EQ(sys.screen.rowUtf8(11), "展開しました - JRA#UMAJ.DAT");
}

TEST(ExtractMeetingArchiveTest, ACodeThatLeavesTheArchiveDirectoryRunsNothing) {
  // Each would put a path, a drive or another word into the command line.
  for (const char* code : {"..\\TAVI", "../X", "A\\B", "A:X", "C:", "..", "A B"}) {
    SCOPED_TRACE(code);
    TestSystem sys;
    sys.keyboard.type(std::string(code) + "\r");
    extractMeetingArchive(sys.runtime());
    EXPECT_THAT(sys.commands.history(), IsEmpty());
    EXPECT_EQ(sys.screen.row(11).substr(0, lhaArchiveNotFoundMessage("").size()),
              lhaArchiveNotFoundMessage(""));
  }
  // Control bytes, typed as character keys, are refused too.
  for (const char* control : {"\x01", "\t"}) {
    TestSystem sys;
    sys.keyboard.push(Key::character("A"));
    sys.keyboard.push(Key::character(control));
    sys.keyboard.push(Key::enter());
    extractMeetingArchive(sys.runtime());
    EXPECT_THAT(sys.commands.history(), IsEmpty());
    EXPECT_EQ(sys.screen.rowUtf8(11), "LHA: 書庫が見つかりません - \\JRA-VAN\\A?.LZH");
  }
}

TEST(ExtractMeetingArchiveTest, SafeCodes) {
  EXPECT_TRUE(isSafeMeetingCode("9505075"));
  EXPECT_TRUE(isSafeMeetingCode(""));
  EXPECT_TRUE(isSafeMeetingCode("KISI"));
  EXPECT_FALSE(isSafeMeetingCode("a/b"));
  EXPECT_FALSE(isSafeMeetingCode("x..y"));
  EXPECT_FALSE(isSafeMeetingCode("x\x7f"));
}

}  // namespace
}  // namespace tavi
