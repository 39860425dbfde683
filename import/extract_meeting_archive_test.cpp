#include "import/extract_meeting_archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/lha_extract.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "common/testing/lzh_writer.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::TestSystem;

TEST(ExtractMeetingArchiveTest, UsesTheFirstSevenBytesOfTheEntry) {
  const struct {
    const char* typed;
    const char* archive;
  } cases[] = {
      {"9505075", "\\JRA-VAN\\9505075.LZH"},
      {"950507512", "\\JRA-VAN\\9505075.LZH"},
      {"95050", "\\JRA-VAN\\95050.LZH"},
      {"", "\\JRA-VAN\\.LZH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TestSystem sys;
    sys.keyboard.type(std::string(c.typed) + "\r");
    // No such archive: the archiver is run and says so, and the stage stops
    // with error 53 naming the archive.
    std::string context;
    EXPECT_EQ(sys.runStage(extractMeetingArchive, &context), kErrFileNotFound);
    EXPECT_EQ(context, c.archive);
    EXPECT_THAT(sys.commands.history(),
                ElementsAre("LHA E " + std::string(c.archive) + " \\TAVI\\WORK\\"));
    // The prompt at row 10, column 10, the entry directly behind it.
    EXPECT_EQ(sys.screen.rowUtf8(10), std::string(9, ' ') + "開催コード＝" + c.typed);
    EXPECT_EQ(sys.screen.rowUtf8(11), "LHA: 書庫が見つかりません - " + std::string(c.archive));
  }
}

TEST(ExtractMeetingArchiveTest, FilesOfAnotherDayAreNeverReadForThisOne) {
  const std::string horses = "\\TAVI\\WORK\\JRA#UMAJ.DAT";
  const std::string card = "\\TAVI\\WORK\\JRA#DEN1.DAT";
  const std::string results = "\\TAVI\\WORK\\JRA#SEI1.DAT";
  // Left by another day: the two files the chain reads, in any case of
  // letters, go before unpacking; the results file and the work files stay.
  auto leftovers = [&](TestSystem& sys) {
    sys.writeFile("\\TAVI\\WORK\\jra#umaj.dat", "old horses");
    sys.writeFile(card, "old card");
    sys.writeFile(results, "old results");
    sys.writeFile("\\TAVI\\WORK\\KISYU.DAT", "jockeys");
  };
  {
    TestSystem sys;  // the day's archive holds the horse file only
    leftovers(sys);
    sys.writeFile("\\JRA-VAN\\9505076.LZH",
                  lzhArchive({{"JRA#UMAJ.DAT", "new horses", {}}}, LzhMethod::kStored));
    sys.keyboard.type("9505076\r");
    EXPECT_EQ(sys.runStage(extractMeetingArchive), 0);
    EXPECT_EQ(sys.readFile(horses), "new horses");
    EXPECT_FALSE(sys.exists(card));
    EXPECT_EQ(sys.readFile(results), "old results");
    EXPECT_EQ(sys.readFile("\\TAVI\\WORK\\KISYU.DAT"), "jockeys");
  }
  for (const char* code : {"9912311", "..\\X"}) {
    SCOPED_TRACE(code);
    TestSystem sys;  // no archive of that name
    leftovers(sys);
    sys.keyboard.type(std::string(code) + "\r");
    EXPECT_EQ(sys.runStage(extractMeetingArchive), kErrFileNotFound);
    EXPECT_FALSE(sys.exists(horses));
    EXPECT_FALSE(sys.exists(card));
    EXPECT_EQ(sys.readFile(results), "old results");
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

// A file the stage needs that the extraction could not give: a damaged
// archive is error 57 naming the archive and why (not 53 for the missing
// work file), a FIFO 75, a sparse terabyte 7; a sound archive that lacks the
// file leaves it to the stage that reads it.
TEST(ExtractMeetingArchiveTest, AnArchiveThatCannotGiveTheDaysFilesIsTheError) {
  const std::string card = "race card\r\n";
  std::string damaged = lzhArchive({{"JRA#UMAJ.DAT", "horses\r\n", {}}, {"JRA#DEN1.DAT", card, {}}},
                                   LzhMethod::kStored);
  damaged[damaged.find(card)] ^= 0x01;
  const struct {
    const char* what;
    std::string archive;  // empty: a FIFO
    int error;
    const char* context;
  } cases[] = {
      {"damaged member", damaged, kErrDeviceIo,
       "\\JRA-VAN\\9505075.LZH: 書庫が壊れています (CRC エラーです - JRA#DEN1.DAT)"},
      {"no archive", "not an archive", kErrDeviceIo,
       "\\JRA-VAN\\9505075.LZH: 書庫が壊れています (LHA の書庫ではありません)"},
      {"a FIFO", "", kErrPathFileAccess, "\\JRA-VAN\\9505075.LZH: 通常のファイルではありません"},
      {"too large", "sparse", kErrOutOfMemory, "\\JRA-VAN\\9505075.LZH: 書庫が大きすぎます"},
      {"sound, without the race card",
       lzhArchive({{"JRA#UMAJ.DAT", "horses\r\n", {}}}, LzhMethod::kStored), 0, ""},
  };
  for (const auto& c : cases) {
    TestSystem sys;
    const std::string host = sys.hostPath("\\JRA-VAN\\9505075.LZH");
    if (c.archive.empty()) {
      ASSERT_EQ(::mkfifo(host.c_str(), 0600), 0);
    } else if (c.archive == "sparse") {
      sys.writeFile("\\JRA-VAN\\9505075.LZH", "");
      std::filesystem::resize_file(host, uint64_t{1} << 40);
    } else {
      sys.writeFile("\\JRA-VAN\\9505075.LZH", c.archive);
    }
    sys.keyboard.type("9505075\r");
    std::string context;
    EXPECT_EQ(sys.runStage(extractMeetingArchive, &context), c.error) << c.what;
    EXPECT_EQ(toUtf8(context), c.context) << c.what;
  }
}

TEST(ExtractMeetingArchiveTest, ACodeThatLeavesTheArchiveDirectoryRunsNothing) {
  // Each would put a path, a drive or another word into the command line.
  for (const char* code : {"..\\TAVI", "../X", "A\\B", "A:X", "C:", "..", "A B"}) {
    SCOPED_TRACE(code);
    TestSystem sys;
    sys.keyboard.type(std::string(code) + "\r");
    EXPECT_EQ(sys.runStage(extractMeetingArchive), kErrFileNotFound);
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
    EXPECT_EQ(sys.runStage(extractMeetingArchive), kErrFileNotFound);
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
