// Reading an archive into memory keeps the members extraction would write,
// refuses the rest as extraction does, and writes and shows nothing.
#include "common/lha_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/run_error.h"
#include "common/testing/lha_fixtures.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::kFixtureHorses;
using testing::kFixtureInner;
using testing::kFixtureJockeys;
using testing::namesIn;
using testing::readHostFile;
using testing::sourcePath;
using testing::TestSystem;

// The names and bytes of the members read into memory.
std::vector<std::pair<std::string, std::string>> membersOf(const LhaArchiveData& archive) {
  // LhaMemberData declares no equality operator, while a vector of string pairs can be compared by
  // EXPECT_EQ and printed when it differs. The order is kept, so a comparison also checks the
  // archive's order.
  std::vector<std::pair<std::string, std::string>> members;
  for (const LhaMemberData& m : archive.members) members.emplace_back(m.name, m.data);
  return members;
}

TEST(LhaReadArchiveTest, DecodesTheMembersExtractionWouldWrite) {
  using Members = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* fixture;
    bool readable;
    // Independent of `readable`: bad_crc.lzh is readable with failed 1, its two remaining members
    // still being delivered.
    int failed;
    Members members;
  };
  // Names are expected as stored, so "jra#kisi.dat" stays in lower case. dotdot.lzh shows that an
  // archive can be readable and yield no member.
  const Case cases[] = {
      {"lh7_h2.lzh",
       true,
       0,
       {{"JRA#UMAJ.DAT", kFixtureHorses},
        {"INNER.DAT", kFixtureInner},
        {"jra#kisi.dat", kFixtureJockeys}}},
      {"lh0_h1.lzh",
       true,
       0,
       {{"JRA#UMAJ.DAT", kFixtureHorses},
        {"INNER.DAT", kFixtureInner},
        {"jra#kisi.dat", kFixtureJockeys}}},
      {"bad_crc.lzh", true, 1, {{"INNER.DAT", kFixtureInner}, {"jra#kisi.dat", kFixtureJockeys}}},
      {"bad_method.lzh",
       true,
       1,
       {{"INNER.DAT", kFixtureInner}, {"jra#kisi.dat", kFixtureJockeys}}},
      {"truncated.lzh", true, 1, {{"JRA#UMAJ.DAT", kFixtureHorses}}},
      {"truncated_header.lzh", true, 1, {{"JRA#UMAJ.DAT", kFixtureHorses}}},
      // A stored directory is skipped: the archive is sound.
      {"with_dir.lzh", true, 0, {{"XX", "XX"}, {"INNER.DAT", kFixtureInner}}},
      {"dotdot.lzh", true, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // A new system for each case, so that files or screen text from one archive cannot affect the
    // checks on the next.
    TestSystem sys;
    // Written as DAY.LZH but read below as day.lzh, so the case also depends on the drive matching
    // names without case.
    sys.writeFile("\\JRA-VAN\\DAY.LZH",
                  readHostFile(sourcePath(std::string("import/testdata/") + c.fixture)));
    LhaArchiveData archive = readLhaArchive(sys.drive, "\\JRA-VAN\\day.lzh");
    EXPECT_TRUE(archive.found);
    EXPECT_EQ(archive.readable, c.readable);
    EXPECT_EQ(archive.failed, c.failed);
    // Every case here is readable, so `failed` alone decides the number: with_dir.lzh has 0 and
    // gives 0, truncated.lzh has 1 and gives kErrDeviceIo.
    EXPECT_EQ(lhaArchiveFault("\\JRA-VAN\\DAY.LZH", archive).number,
              c.failed == 0 ? 0 : kErrDeviceIo);
    EXPECT_EQ(membersOf(archive), c.members);
    EXPECT_TRUE(namesIn(sys.hostPath("\\TAVI\\WORK")).empty());
    // The baseline is the screen of an untouched system, so the check need not assume that a new
    // screen is blank.
    EXPECT_EQ(sys.screen.textUtf8(), TestSystem().screen.textUtf8());
  }
}

TEST(LhaReadArchiveTest, MissingAndForeignArchives) {
  TestSystem sys;
  LhaArchiveData missing = readLhaArchive(sys.drive, "\\JRA-VAN\\NONE.LZH");
  EXPECT_FALSE(missing.found);
  EXPECT_FALSE(missing.readable);
  EXPECT_FALSE(readLhaArchive(sys.drive, "\\JRA-VAN").found);  // a directory

  sys.writeFile("\\JRA-VAN\\JUNK.LZH", "this is no archive at all\r\n");
  LhaArchiveData junk = readLhaArchive(sys.drive, "\\JRA-VAN\\JUNK.LZH");
  EXPECT_TRUE(junk.found);
  EXPECT_FALSE(junk.readable);
  EXPECT_TRUE(junk.members.empty());
  // Zero failures do not mean a sound archive: `readable` has to be checked first.
  EXPECT_EQ(junk.failed, 0);
}

}  // namespace
}  // namespace tavi
