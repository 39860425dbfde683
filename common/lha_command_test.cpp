/*
 * Runs LHA E through the command interpreter of a test system, then compares the files left in the
 * target directory and the lines on the screen with what each archive should give. Archives come
 * from fixture files, from prefixes of them, or from storedArchive, which builds headers byte by
 * byte for cases the fixtures lack. Write failures come from file systems put under the test
 * system, and there the error thrown is checked too. Cases in a loop mostly get a test system of
 * their own, so that files and screen text of one cannot satisfy the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/lha_extract.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "common/testing/faulty_file_system.h"
#include "common/testing/lha_fixtures.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using ::testing::HasSubstr;
using testing::namesIn;
using testing::readHostFile;
using testing::sourcePath;
using testing::TestSystem;
using ::testing::UnorderedElementsAre;

const std::string& kHorses = testing::kFixtureHorses;
const std::string& kInner = testing::kFixtureInner;
const std::string& kJockeys = testing::kFixtureJockeys;

// Each test gets a new system from this fixture. Tests that loop over archives build further ones
// themselves and leave this one unused.
class LhaCommandTest : public ::testing::Test {
 protected:
  // Puts a fixture archive at \JRA-VAN\name and runs the command on it.
  void extract(const std::string& fixture, const std::string& name = "DAY.LZH") {
    // The archive goes through the test system's drive, so the command finds it by the same path
    // it is given below.
    sys.writeFile("\\JRA-VAN\\" + name, readHostFile(sourcePath("import/testdata/" + fixture)));
    sys.commands.run("LHA E \\JRA-VAN\\" + name + " \\TAVI\\WORK\\");
  }
  std::vector<std::string> workNames() { return namesIn(sys.hostPath("\\TAVI\\WORK")); }
  std::string screen() { return sys.screen.textUtf8(); }

  TestSystem sys;
};

// Ten archives of different methods and header levels must give the same three files, so one set
// of expectations serves them all.
TEST_F(LhaCommandTest, ExtractsEveryMethodAndHeaderLevel) {
  for (const char* fixture :
       {"lh0_h1.lzh", "lh5_h0.lzh", "lh5_h1.lzh", "lh5_h2.lzh", "lh6_h0.lzh", "lh6_h1.lzh",
        "lh6_h2.lzh", "lh7_h0.lzh", "lh7_h1.lzh", "lh7_h2.lzh"}) {
    SCOPED_TRACE(fixture);
    TestSystem fresh;
    fresh.writeFile("\\JRA-VAN\\DAY.LZH",
                    readHostFile(sourcePath(std::string("import/testdata/") + fixture)));
    fresh.commands.run("LHA E \\JRA-VAN\\DAY.LZH \\TAVI\\WORK\\");
    // sub/INNER.DAT lands in the directory itself, under its own name.
    EXPECT_THAT(namesIn(fresh.hostPath("\\TAVI\\WORK")),
                UnorderedElementsAre("JRA#UMAJ.DAT", "INNER.DAT", "jra#kisi.dat"));
    EXPECT_EQ(fresh.readFile("\\TAVI\\WORK\\JRA#UMAJ.DAT"), kHorses);
    EXPECT_EQ(fresh.readFile("\\TAVI\\WORK\\INNER.DAT"), kInner);
    EXPECT_EQ(fresh.readFile("\\TAVI\\WORK\\jra#kisi.dat"), kJockeys);
    EXPECT_THAT(fresh.screen.textUtf8(), HasSubstr("3 個のファイルを展開しました。"));
  }
}

// The name already in the directory wins over the member's: jra#kisi.dat from the archive replaces
// the contents of JRA#KISI.DAT and the entry keeps its capitals. Were the target not looked up
// without case, both spellings would stand side by side.
TEST_F(LhaCommandTest, ReplacesAnExistingFileMatchedWithoutCase) {
  sys.writeFile("\\TAVI\\WORK\\JRA#KISI.DAT", "old");
  sys.writeFile("\\TAVI\\WORK\\inner.dat", "old");
  extract("lh5_h2.lzh");
  EXPECT_THAT(workNames(), UnorderedElementsAre("JRA#UMAJ.DAT", "inner.dat", "JRA#KISI.DAT"));
  EXPECT_EQ(sys.readFile("\\TAVI\\WORK\\JRA#KISI.DAT"), kJockeys);
  EXPECT_EQ(sys.readFile("\\TAVI\\WORK\\inner.dat"), kInner);
}

TEST_F(LhaCommandTest, DamagedMembersLeaveEarlierFilesAsTheyWere) {
  struct Case {
    const char* fixture;
    // The bare file name, as it would stand in the directory. The message below shows the stored
    // name instead, which may carry a path such as sub/INNER.DAT.
    const char* refused;               // the member that must not be written
    const char* message;               // part of the line shown for it
    std::vector<std::string> written;  // members extracted besides
  };
  const Case cases[] = {
      {"truncated.lzh",
       "INNER.DAT",
       "データが途中で切れています - sub/INNER.DAT",
       {"JRA#UMAJ.DAT"}},
      {"bad_crc.lzh",
       "JRA#UMAJ.DAT",
       "CRC エラーです - JRA#UMAJ.DAT",
       {"INNER.DAT", "jra#kisi.dat"}},
      {"bad_method.lzh",
       "JRA#UMAJ.DAT",
       "展開できない圧縮形式です (-lh9-) - JRA#UMAJ.DAT",
       {"INNER.DAT", "jra#kisi.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    TestSystem fresh;
    // A file planted under the refused name shows that the refusal comes before anything is
    // replaced.
    fresh.writeFile(std::string("\\TAVI\\WORK\\") + c.refused, "earlier");
    fresh.writeFile("\\JRA-VAN\\DAY.LZH",
                    readHostFile(sourcePath(std::string("import/testdata/") + c.fixture)));
    fresh.commands.run("LHA E \\JRA-VAN\\DAY.LZH \\TAVI\\WORK\\");
    EXPECT_EQ(fresh.readFile(std::string("\\TAVI\\WORK\\") + c.refused), "earlier");
    std::vector<std::string> expected = c.written;
    expected.push_back(c.refused);  // the earlier file, and no temporary file
    std::vector<std::string> names = namesIn(fresh.hostPath("\\TAVI\\WORK"));
    // Both lists are sorted because the order of a directory listing is not part of what is
    // tested.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_THAT(fresh.screen.textUtf8(), HasSubstr(c.message));
  }
}

// A damaged header ends the walk without its clean end, but the members already written stay. Only
// an archive past the total limit has its files taken back.
TEST_F(LhaCommandTest, TruncatedHeaderIsReportedAfterTheGoodMembers) {
  extract("truncated_header.lzh");
  EXPECT_THAT(workNames(), UnorderedElementsAre("JRA#UMAJ.DAT"));
  EXPECT_EQ(sys.readFile("\\TAVI\\WORK\\JRA#UMAJ.DAT"), kHorses);
  EXPECT_THAT(screen(), HasSubstr("LHA: 書庫が壊れています - \\JRA-VAN\\DAY.LZH"));
}

TEST_F(LhaCommandTest, SkipsDirectoryEntriesAndParentNames) {
  // The stored directory is refused, yet the member below it is written straight into WORK, so no
  // sub directory may appear.
  extract("with_dir.lzh");
  EXPECT_THAT(workNames(), UnorderedElementsAre("XX", "INNER.DAT"));
  EXPECT_THAT(screen(), HasSubstr("ディレクトリは展開しません - sub/"));
  EXPECT_FALSE(sys.exists("\\TAVI\\WORK\\sub"));

  TestSystem other;
  other.writeFile("\\TAVI\\DATA\\XX", "keep");
  other.writeFile("\\JRA-VAN\\DOT.LZH", readHostFile(sourcePath("import/testdata/dotdot.lzh")));
  // sub\.. would name \TAVI\DATA itself; nothing may be written anywhere.
  other.commands.run("LHA E \\JRA-VAN\\DOT.LZH \\TAVI\\DATA\\");
  EXPECT_THAT(namesIn(other.hostPath("\\TAVI\\DATA")), UnorderedElementsAre("XX"));
  // The parent is listed as well, since a name ending in .. could put a file one level up, where
  // the listing of DATA would not show it.
  EXPECT_THAT(namesIn(other.hostPath("\\TAVI")),
              UnorderedElementsAre("DATA", "WORK", "DOC", "KTIME.DAT", "BABA.DAT"));
  EXPECT_THAT(other.screen.textUtf8(), HasSubstr("ファイル名が正しくないので飛ばします - sub/.."));
}

// A small LHA writer for members that no fixture holds: stored (-lh0-)
// members under a level-0 or level-1 header with the given OS byte (level 1
// only; level 0 has none). `length` overrides the original size in the
// header when not 0.
struct StoredMember {
  // storedArchive writes this number into the header as given, but adds the fields that follow the
  // CRC only for level 1, so 0 and 1 are the levels it can build.
  int level;
  char os;
  std::string name;
  std::string data;
  // Only the original size is replaced; the compressed size and the CRC still describe data.
  uint32_t length = 0;
};

// Appends the lowest byte first: 300u << 20 is 0x12C00000 and comes out as 00 00 C0 12. At most 4
// bytes may be asked for, as a larger shift of a 32-bit value is undefined.
void putLittle(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The CRC-16 that LHA stores: it starts at 0 and takes the low bit first, with the reversed
// polynomial 0xA001. The single byte 0x01 gives 0xC0C1, and empty data gives 0.
uint16_t crc16(std::string_view data) {
  unsigned crc = 0;
  for (char c : data) {
    // Without the cast a char of 0x80 or more could be sign-extended and set bits above the low
    // byte.
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k) crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xA001u : crc >> 1;
  }
  return static_cast<uint16_t>(crc);
}

std::string storedArchive(const std::vector<StoredMember>& members) {
  std::string out;
  for (const StoredMember& m : members) {
    std::string h = "-lh0-";  // the bytes from the method on, which the checksum covers
    putLittle(h, static_cast<uint32_t>(m.data.size()), 4);  // compressed size
    putLittle(h, m.length != 0 ? m.length : static_cast<uint32_t>(m.data.size()), 4);
    putLittle(h, 0x1EA76000u, 4);  // 1995-05-07 12:00
    h += static_cast<char>(0x20);
    h += static_cast<char>(m.level);
    // The length counts a NUL and the comment behind it when the name holds them, which is how the
    // comment cases get their bytes into the header.
    h += static_cast<char>(m.name.size());
    h += m.name;
    putLittle(h, crc16(m.data), 2);
    if (m.level == 1) {
      h += m.os;
      putLittle(h, 0, 2);  // no extended header
    }
    // The sum is taken once the header is complete, including the level 1 fields, and before the
    // size and the sum itself, which it does not cover.
    unsigned sum = 0;
    for (char c : h) sum += static_cast<unsigned char>(c);
    // The size has to fit one byte. The fixed fields take 22 bytes at level 0 and 25 at level 1,
    // so INNER.DAT gives 31 or 34, and names may have up to 233 or 230 bytes.
    out += static_cast<char>(h.size());
    out += static_cast<char>(sum & 0xFF);
    out += h + m.data;
  }
  // A zero where the next header size would stand is the end mark; without it the walk would meet
  // the bare end of the data instead.
  return out + '\0';
}

// A file as a Macintosh archiver stores it: a MacBinary header, the data
// fork and, when given, a resource fork, each padded to 128 bytes.
std::string macBinary(const std::string& name, const std::string& dataFork,
                      const std::string& resourceFork = "") {
  std::string header(128, '\0');
  // The name's length comes first and the name follows from byte 2. It must not pass 63 bytes, or
  // it would run into the type written at byte 65.
  header[1] = static_cast<char>(name.size());
  header.replace(2, name.size(), name);
  header.replace(65, 8, "TEXTttxt");
  // Fork lengths are stored high byte first, the opposite of putLittle. The 8 bytes of "resource"
  // become 00 00 00 08 at bytes 87 to 90.
  for (int i = 0; i < 4; ++i) {
    header[83 + i] = static_cast<char>((dataFork.size() >> (24 - 8 * i)) & 0xFF);
    header[87 + i] = static_cast<char>((resourceFork.size() >> (24 - 8 * i)) & 0xFF);
  }
  header[122] = static_cast<char>(129);
  // The outer remainder keeps a fork that already fills whole blocks from gaining another: 8 bytes
  // get 120 zeros, 128 bytes get none.
  auto padded = [](std::string s) { return s.append((128 - s.size() % 128) % 128, '\0'); };
  return header + padded(dataFork) + (resourceFork.empty() ? "" : padded(resourceFork));
}

// The MacBinary wrapping comes off only when the OS byte is m and the name in its header is the
// member's own; then the data fork alone is written, without padding or resource fork. In the
// other cases the bytes are kept whole. A name ends at its first NUL, and what stands before it
// must be a usable name by itself.
TEST_F(LhaCommandTest, MacintoshMembersAndNamesWithACommentExtract) {
  // Built by count, because a NUL inside a plain literal would end the string there when it is
  // converted.
  const std::string nul(1, '\0');
  struct Case {
    const char* what;
    StoredMember member;
    const char* name;  // the file extracted, or nullptr
    // Holds file contents when name is set and a piece of the refusal when it is nullptr. The
    // oversize case carries 256 bytes but claims 300 MiB, and must be refused for the claimed
    // length rather than as data cut short.
    std::string data;  // its bytes, or what the screen says
  } cases[] = {
      {"MacBinary member",
       {1, 'm', "JRA#UMAJ.DAT", macBinary("JRA#UMAJ.DAT", kHorses)},
       "JRA#UMAJ.DAT",
       kHorses},
      {"MacBinary with a resource fork",
       {1, 'm', "JRA#KISI.DAT", macBinary("JRA#KISI.DAT", kJockeys, "resource")},
       "JRA#KISI.DAT",
       kJockeys},
      {"Macintosh member without MacBinary", {1, 'm', "INNER.DAT", kInner}, "INNER.DAT", kInner},
      {"MacBinary of another name kept whole",
       {1, 'm', "INNER.DAT", macBinary("OTHER.DAT", kInner)},
       "INNER.DAT",
       macBinary("OTHER.DAT", kInner)},
      {"MacBinary header in an MS-DOS member kept whole",
       {1, 'M', "INNER.DAT", macBinary("INNER.DAT", kInner)},
       "INNER.DAT",
       macBinary("INNER.DAT", kInner)},
      {"level 0 name with a comment",
       {0, 0, "JRA#KISI.DAT" + nul + "from the Amiga", kJockeys},
       "JRA#KISI.DAT",
       kJockeys},
      {"level 1 name with a comment",
       {1, 'A', "JRA#KISI.DAT" + nul + "comment", kJockeys},
       "JRA#KISI.DAT",
       kJockeys},
      {"control byte before the comment",
       {0, 0, "A\x01.DAT" + nul + "comment", "a"},
       nullptr,
       "ファイル名が正しくないので飛ばします"},
      {"nothing before the comment",
       {0, 0, nul + "comment", "a"},
       nullptr,
       "ファイル名が正しくないので飛ばします"},
      {"oversize Macintosh member",
       {1, 'm', "JRA#UMAJ.DAT", macBinary("JRA#UMAJ.DAT", "x"), 300u << 20},
       nullptr,
       "ファイルが大きすぎます"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestSystem fresh;
    fresh.writeFile("\\JRA-VAN\\DAY.LZH", storedArchive({c.member}));
    fresh.commands.run("LHA E \\JRA-VAN\\DAY.LZH \\TAVI\\WORK\\");
    if (c.name != nullptr) {
      EXPECT_THAT(namesIn(fresh.hostPath("\\TAVI\\WORK")), UnorderedElementsAre(c.name));
      EXPECT_EQ(fresh.readFile(std::string("\\TAVI\\WORK\\") + c.name), c.data);
      EXPECT_THAT(fresh.screen.textUtf8(), HasSubstr("1 個のファイルを展開しました。"));
    } else {
      EXPECT_TRUE(namesIn(fresh.hostPath("\\TAVI\\WORK")).empty());
      EXPECT_THAT(fresh.screen.textUtf8(), HasSubstr(c.data));
    }
    // Reading the archive into memory keeps the same members.
    LhaArchiveData read = readLhaArchive(fresh.drive, "\\JRA-VAN\\DAY.LZH");
    // An assertion that stops the test, since members[0] is read next and must exist.
    ASSERT_EQ(read.members.size(), c.name != nullptr ? 1u : 0u);
    if (c.name != nullptr) {
      EXPECT_EQ(read.members[0].data, c.data);
    }
  }
}

// These failures are only shown on the screen: none sets a field that the command turns into a
// run-time error, so each run returns normally.
TEST_F(LhaCommandTest, ArchiveAndDirectoryFailuresAreReported) {
  sys.commands.run("LHA E \\JRA-VAN\\NONE.LZH \\TAVI\\WORK\\");
  EXPECT_THAT(screen(), HasSubstr("LHA: 書庫が見つかりません - \\JRA-VAN\\NONE.LZH"));
  // The whole row must equal the text of lhaArchiveNotFoundMessage, so callers can recognise the
  // line by building it themselves.
  EXPECT_EQ(sys.screen.rowUtf8(1), toUtf8(lhaArchiveNotFoundMessage("\\JRA-VAN\\NONE.LZH")));

  // Cleared between steps so that a message left by an earlier command cannot match.
  sys.screen.clear();
  sys.writeFile("\\JRA-VAN\\JUNK.LZH", "this is no archive at all\r\n");
  sys.commands.run("LHA E \\JRA-VAN\\JUNK.LZH \\TAVI\\WORK\\");
  EXPECT_THAT(screen(), HasSubstr("LHA: LHA の書庫ではありません - \\JRA-VAN\\JUNK.LZH"));

  sys.screen.clear();
  // Puts a good archive in place for the two commands that follow, and fills WORK with its three
  // files.
  extract("lh5_h1.lzh");
  sys.screen.clear();
  sys.commands.run("LHA E \\JRA-VAN\\DAY.LZH \\TAVI\\NOWHERE\\");
  EXPECT_THAT(screen(), HasSubstr("LHA: 展開先のディレクトリがありません - \\TAVI\\NOWHERE\\"));
  EXPECT_FALSE(sys.exists("\\TAVI\\NOWHERE"));

  sys.screen.clear();
  sys.commands.run("LHA X \\JRA-VAN\\DAY.LZH \\TAVI\\WORK\\");
  EXPECT_THAT(screen(), HasSubstr("LHA: 使い方"));
  // These are the files of the earlier good run, still there after the usage line was shown.
  EXPECT_THAT(workNames(), UnorderedElementsAre("JRA#UMAJ.DAT", "INNER.DAT", "jra#kisi.dat"));
}

// Cuts the archive at each length from 0 to one byte short of whole. A missing file is acceptable
// at any cut; a partial one, or a leftover temporary file, is not.
TEST(LhaCommandPrefixTest, EveryPrefixOfAnArchiveGivesWholeFilesOrNone) {
  for (const char* fixture : {"lh5_h0.lzh", "lh6_h1.lzh", "lh7_h2.lzh"}) {
    const std::string archive = readHostFile(sourcePath(std::string("import/testdata/") + fixture));
    TestSystem sys;
    for (std::size_t length = 0; length < archive.size(); ++length) {
      SCOPED_TRACE(std::string(fixture) + " cut to " + std::to_string(length));
      // The system is shared by the cuts of one fixture, so WORK is made anew; otherwise files
      // from a shorter cut would remain and be checked again.
      sys.remove("\\TAVI\\WORK");
      sys.makeDirectory("\\TAVI\\WORK");
      sys.writeFile("\\JRA-VAN\\CUT.LZH", archive.substr(0, length));
      sys.commands.run("LHA E \\JRA-VAN\\CUT.LZH \\TAVI\\WORK\\");
      for (const std::string& name : namesIn(sys.hostPath("\\TAVI\\WORK"))) {
        const std::string bytes = sys.readFile("\\TAVI\\WORK\\" + name);
        if (name == "JRA#UMAJ.DAT")
          EXPECT_EQ(bytes, kHorses);
        else if (name == "INNER.DAT")
          EXPECT_EQ(bytes, kInner);
        else if (name == "jra#kisi.dat")
          EXPECT_EQ(bytes, kJockeys);  // only the end mark is cut off
        else
          ADD_FAILURE() << "unexpected file " << name;
      }
    }
  }
}

// Fails every rename into place of the member `name`.
class FailingRenameFileSystem : public RealFileSystem {
 public:
  // Fails after the temporary file has been written, which is the moment when a leftover could
  // remain. The length is tested first because the subtraction would wrap round for a path shorter
  // than failFor.
  int renameFile(const std::string& from, const std::string& to) override {
    if (to.size() >= failFor.size() &&
        to.compare(to.size() - failFor.size(), failFor.size(), failFor) == 0)
      return EIO;
    return RealFileSystem::renameFile(from, to);
  }
  // The leading slash makes the whole last component match, so a name that merely ends in
  // INNER.DAT is renamed as usual.
  std::string failFor = "/INNER.DAT";
};

TEST(LhaCommandFaultTest, AFailedWriteIsTheWritesErrorAndKeepsTheOldFile) {
  // The rename of the second member fails: the earlier file stays, no
  // temporary is left, and the extraction stops there with the error of
  // the write, naming the member.
  FailingRenameFileSystem fs;
  // The file system is declared first so that it outlives the test system that uses it.
  TestSystem sys(true, &fs);
  sys.writeFile("\\TAVI\\WORK\\INNER.DAT", "earlier");
  sys.writeFile("\\JRA-VAN\\DAY.LZH", readHostFile(sourcePath("import/testdata/lh5_h0.lzh")));
  try {
    sys.commands.run("LHA E \\JRA-VAN\\DAY.LZH \\TAVI\\WORK\\");
    // Reached only when the command returns without throwing.
    ADD_FAILURE() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number(), kErrDeviceIo);
    // The context is the path on the drive with the bare file name, while the screen shows the
    // stored name sub/INNER.DAT.
    EXPECT_EQ(e.context(), "\\TAVI\\WORK\\INNER.DAT");
  }
  EXPECT_EQ(sys.readFile("\\TAVI\\WORK\\INNER.DAT"), "earlier");
  // The first member stays although the extraction failed, and the third is missing because
  // nothing after the failed one is tried.
  EXPECT_THAT(namesIn(sys.hostPath("\\TAVI\\WORK")),
              UnorderedElementsAre("JRA#UMAJ.DAT", "INNER.DAT"));
  EXPECT_THAT(sys.screen.textUtf8(), HasSubstr("書き込めません - sub/INNER.DAT"));

  // A full disk is error 61 of the member that did not fit.
  RealFileSystem real;
  testing::FaultyFileSystem full(real);
  // Too little for the first member, so the extraction stops there.
  full.spaceLeft = 100;
  TestSystem small(true, &full);
  small.writeFile("\\JRA-VAN\\DAY.LZH", readHostFile(sourcePath("import/testdata/lh5_h0.lzh")));
  try {
    // No backslash at the end this time; the command adds it, and the path in the error below
    // comes out the same way.
    small.commands.run("LHA E \\JRA-VAN\\DAY.LZH \\TAVI\\WORK");
    ADD_FAILURE() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number(), kErrDiskFull);
    EXPECT_EQ(e.context(), "\\TAVI\\WORK\\JRA#UMAJ.DAT");
  }
  // Neither a partial member nor its temporary file may be left behind on the full disk.
  EXPECT_TRUE(namesIn(small.hostPath("\\TAVI\\WORK")).empty());
}

}  // namespace
}  // namespace tavi
