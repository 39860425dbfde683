/*
 * Runs keepNumberedBackup against drives that are healthy, full or cut off in the middle, and
 * reads back what is left under the backup names. Each test that makes backups builds its own
 * TestSystem, so the numbering starts from the files found there. The fault tests put a failing
 * file system under the drive and check that a backup is either complete or absent.
 */
#include "common/numbered_backup.h"

#include <gtest/gtest.h>

#include "common/run_error.h"
#include "common/sjis.h"
#include "common/testing/faulty_file_system.h"
#include "common/testing/killed_file_system.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::TestSystem;

// 1000 and -1 lie just outside the range and give the empty text rather than an extension.
TEST(NumberedBackup, ExtensionsRunFromBakThroughNineHundredNinetyNine) {
  const std::pair<int, const char*> cases[] = {{0, "BAK"},   {1, "BA1"},  {9, "BA9"},
                                               {10, "B10"},  {99, "B99"}, {100, "100"},
                                               {999, "999"}, {1000, ""},  {-1, ""}};
  for (const auto& [number, extension] : cases)
    EXPECT_EQ(backupExtension(number), extension) << number;
}

TEST(NumberedBackup, EachChangedVersionGetsTheNextNumberAndNoneIsReplaced) {
  TestSystem sys;
  const char* kTable = "\\TAVI\\BABA.DAT";
  sys.writeFile(kTable, "first\r\n");
  bool created = false;
  EXPECT_EQ(keepNumberedBackup(sys.drive, kTable, "BABA", &created), "\\TAVI\\BABA.BAK");
  EXPECT_TRUE(created);

  // The same bytes again: the newest backup already holds them.
  EXPECT_EQ(keepNumberedBackup(sys.drive, kTable, "BABA", &created), "\\TAVI\\BABA.BAK");
  EXPECT_FALSE(created);

  sys.writeFile(kTable, "second\r\n");
  EXPECT_EQ(keepNumberedBackup(sys.drive, kTable, "BABA", &created), "\\TAVI\\BABA.BA1");
  EXPECT_TRUE(created);
  sys.writeFile(kTable, "first\r\n");  // equal to an older backup, not to the newest
  EXPECT_EQ(keepNumberedBackup(sys.drive, kTable, "BABA"), "\\TAVI\\BABA.BA2");

  // BA2 repeats the bytes of BAK because only the newest backup, BA1, was compared.
  EXPECT_EQ(sys.readFile("\\TAVI\\BABA.BAK"), "first\r\n");
  EXPECT_EQ(sys.readFile("\\TAVI\\BABA.BA1"), "second\r\n");
  EXPECT_EQ(sys.readFile("\\TAVI\\BABA.BA2"), "first\r\n");
  EXPECT_EQ(sys.readFile(kTable), "first\r\n");
}

TEST(NumberedBackup, FollowsTheHighestNumberInAnyCaseAndLeavesGapsAlone) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\KTIME.DAT", "now");
  sys.writeFile("\\TAVI\\ktime.b12", "old");
  sys.writeFile("\\TAVI\\KTIME.BA3", "older");
  // BA0 is refused because a number may not begin with zero.
  sys.writeFile("\\TAVI\\KTIME.BA0", "not a backup name");
  sys.writeFile("\\TAVI\\KTIMEX.B50", "another stem");
  // b12 counts in lower case and beats BA3, so the next number is 13; BAK stays unused although it
  // is free.
  EXPECT_EQ(keepNumberedBackup(sys.drive, "\\TAVI\\KTIME.DAT", "KTIME"), "\\TAVI\\KTIME.B13");
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.B13"), "now");
  EXPECT_FALSE(sys.exists("\\TAVI\\KTIME.BAK"));

  // A stem with a backslash is a path of its own.
  sys.makeDirectory("\\TAVI\\OLD");
  // Numbering is separate for each directory and stem, so the copy starts again at BAK.
  EXPECT_EQ(keepNumberedBackup(sys.drive, "\\TAVI\\KTIME.DAT", "\\TAVI\\OLD\\KT"),
            "\\TAVI\\OLD\\KT.BAK");
  EXPECT_EQ(sys.readFile("\\TAVI\\OLD\\KT.BAK"), "now");
}

TEST(NumberedBackup, AMissingFileKeepsNothingAndFailuresAreRunErrors) {
  TestSystem sys;
  // Starts as true so that the check below proves the call cleared it.
  bool created = true;
  EXPECT_EQ(keepNumberedBackup(sys.drive, "\\TAVI\\NONE.DAT", "NONE", &created), "");
  EXPECT_FALSE(created);
  EXPECT_FALSE(sys.exists("\\TAVI\\NONE.BAK"));

  auto errorOf = [&](std::string_view path, std::string_view stem) {
    try {
      keepNumberedBackup(sys.drive, path, stem);
    } catch (const RunError& e) {
      return e.number();
    }
    return 0;
  };
  EXPECT_EQ(errorOf("\\TAVI\\..\\X.DAT", "X"), kErrBadFileName);
  EXPECT_EQ(errorOf("\\TAVI\\BABA.DAT", "\\NOWHERE\\BABA"), kErrPathNotFound);
  // With 999 in use the next number would be 1000, so the call fails though lower numbers are
  // free.
  sys.writeFile("\\TAVI\\BABA.999", "the last name");
  EXPECT_EQ(errorOf("\\TAVI\\BABA.DAT", "BABA"), kErrPathFileAccess);
  // A directory in the file's place is named as one.
  sys.makeDirectory("\\TAVI\\TABLE.DAT");
  std::string context;
  EXPECT_EQ(testing::runErrorOf(
                [&] { keepNumberedBackup(sys.drive, "\\TAVI\\TABLE.DAT", "TABLE"); }, &context),
            kErrPathFileAccess);
  EXPECT_EQ(toUtf8(context), "\\TAVI\\TABLE.DAT: ディレクトリです");
}

TEST(NumberedBackup, AFullDiskLeavesNoPartialBackup) {
  RealFileSystem real;
  testing::FaultyFileSystem faulty(real);
  TestSystem sys(true, &faulty);
  sys.writeFile("\\TAVI\\BABA.DAT", "years of variants");
  // Set only after the table is written, so the table fits and the copy, longer than five bytes,
  // does not.
  faulty.spaceLeft = 5;
  try {
    keepNumberedBackup(sys.drive, "\\TAVI\\BABA.DAT", "BABA");
    ADD_FAILURE() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number(), kErrDiskFull);
  }
  EXPECT_FALSE(sys.exists("\\TAVI\\BABA.BAK"));
  EXPECT_EQ(sys.readFile("\\TAVI\\BABA.DAT"), "years of variants");
}

TEST(NumberedBackup, AKilledBackupIsWholeOrNotThere) {
  // Moves the kill one change later on each pass, until a pass finishes before its kill comes.
  for (int killAt = 1;; ++killAt) {
    SCOPED_TRACE("killed at change " + std::to_string(killAt));
    TestSystem sys;
    sys.writeFile("\\TAVI\\KTIME.DAT", "the user's standard times");
    testing::KilledFileSystem killed(sys.drive.fileSystem(), killAt);
    // The kill applies to this drive alone; sys keeps the plain file system for the checks and the
    // second backup.
    Drive drive(killed, sys.root());
    try {
      keepNumberedBackup(drive, "\\TAVI\\KTIME.DAT", "KTIME");
    } catch (const RunError&) {
    }
    if (!killed.killed()) {
      EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.BAK"), "the user's standard times");
      break;
    }
    // Either state leads to BAK below: a whole backup is found equal and returned, a missing one
    // is written.
    if (sys.exists("\\TAVI\\KTIME.BAK")) {
      EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.BAK"), "the user's standard times");
    }
    // The next backup is whole, and what the killed one left goes.
    EXPECT_EQ(keepNumberedBackup(sys.drive, "\\TAVI\\KTIME.DAT", "KTIME"), "\\TAVI\\KTIME.BAK");
    EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.BAK"), "the user's standard times");
    EXPECT_FALSE(sys.exists("\\TAVI\\.~KTIME.BAK.tmp"));
  }
}

}  // namespace
}  // namespace tavi
