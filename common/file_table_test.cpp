/*
 * Checks FileTable's reading, writing, appending and deleting, and the path lookup and wildcard
 * matching it relies on. A typical test builds its own TestSystem, stores files through it, works
 * on sys.files by number and then compares what is on the disk. Output reaches the disk at the
 * close, so written contents are compared after close() or closeAll(), except where the old file
 * is meant to be still there. The last test puts a FaultyFileSystem beneath the TestSystem to make
 * commits fail.
 */
#include "common/file_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "common/testing/faulty_file_system.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::runErrorOf;
using testing::TestSystem;

TEST(FileTable, WritesFieldsBackToBackAndNumbersInDisplayForm) {
  TestSystem sys;
  FileTable& f = sys.files;
  f.openForWriting(2, "\\TAVI\\WORK\\OUT.DAT");
  f.writeField(2, "AB");
  f.writeField(2, "CD");
  f.endLine(2);
  f.writeNumber(2, 5);
  f.writeNumber(2, -5);
  f.endLine(2);
  f.closeAll();
  // Fields join without a separator. A number has a sign place in front and a space behind, so 5
  // and -5 give " 5 " and "-5 ", with no doubled space between them.
  EXPECT_EQ(sys.readFile("\\TAVI\\WORK\\OUT.DAT"), "ABCD\r\n 5 -5 \r\n");
}

TEST(FileTable, ReadsBytesAcrossLineEndsAndStopsAtCtrlZ) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\WORK\\IN.DAT",
                "AB\r\nCD\r\nEF\x1A"
                "junk");
  FileTable& f = sys.files;
  f.openForReading(1, "\\TAVI\\WORK\\IN.DAT");
  // Three bytes stop between CR and LF. The next read returns the LF by itself, so the line after
  // it starts cleanly at "CD".
  EXPECT_EQ(f.readBytes(1, 3), "AB\r");
  EXPECT_EQ(f.readBytes(1, 1), "\n");
  EXPECT_EQ(f.readLine(1), "CD");
  EXPECT_FALSE(f.atEnd(1));
  // readLine does not look for Ctrl-Z, so a mark inside a line comes back as part of it. Only
  // atEnd() treats a mark as the end, and here the next byte was "E".
  EXPECT_EQ(f.readLine(1),
            "EF\x1A"
            "junk");
  EXPECT_TRUE(f.atEnd(1));
  EXPECT_EQ(runErrorOf([&] { f.readLine(1); }), kErrInputPastEnd);
  f.closeAll();

  sys.writeFile("\\TAVI\\WORK\\IN.DAT", "A\r\n\x1A");
  f.openForReading(1, "\\TAVI\\WORK\\IN.DAT");
  EXPECT_EQ(f.readLine(1), "A");
  EXPECT_TRUE(f.atEnd(1));
  // One byte, the mark, is left at position 3 of 4, so asking for two fails although atEnd() was
  // already true.
  EXPECT_EQ(runErrorOf([&] { f.readBytes(1, 2); }), kErrInputPastEnd);
  f.closeAll();
}

TEST(FileTable, ReadLineAcceptsBareLineFeedsAndAnUnterminatedLastLine) {
  TestSystem sys;
  // Mixes a bare LF, a CR LF and no terminator at all; none of them may leave a stray CR or an
  // empty extra line.
  sys.writeFile("\\TAVI\\KTIME.DAT", "one\ntwo\r\nthree");
  FileTable& f = sys.files;
  f.openForReading(3, "\\TAVI\\KTIME.DAT");
  EXPECT_EQ(f.readLine(3), "one");
  EXPECT_EQ(f.readLine(3), "two");
  EXPECT_EQ(f.readLine(3), "three");
  EXPECT_TRUE(f.atEnd(3));
}

TEST(FileTable, OpeningErrors) {
  TestSystem sys;
  FileTable& f = sys.files;
  EXPECT_EQ(runErrorOf([&] { f.openForReading(1, "\\TAVI\\WORK\\NONE.DAT"); }), kErrFileNotFound);
  // A path that climbs off the drive looks like a missing file to a reader.
  EXPECT_EQ(runErrorOf([&] { f.openForReading(1, "\\TAVI\\..\\..\\etc\\passwd"); }),
            kErrFileNotFound);
  f.openForWriting(2, "\\TAVI\\WORK\\A.DAT");
  // The number is checked before the path, so the second opening fails although B.DAT could be
  // written, and the first stays open.
  EXPECT_EQ(runErrorOf([&] { f.openForAppending(2, "\\TAVI\\WORK\\B.DAT"); }), kErrFileAlreadyOpen);
  EXPECT_EQ(runErrorOf([&] { f.openForWriting(3, "\\NOWHERE\\A.DAT"); }), kErrPathNotFound);
  f.closeAll();
  // Closing released the number.
  f.openForWriting(2, "\\TAVI\\WORK\\A.DAT");
  f.closeAll();
}

// A file is held whole in memory when read: one larger than its kind may be
// (a sparse file of a terabyte) is error 7 naming it, before any of it is
// read, and the number stays free.
TEST(FileTable, AFileLargerThanItsKindIsRefusedBeforeItIsRead) {
  // The two cases with + 1 sit one byte above their bounds, and between them cover both kinds of
  // file.
  TestSystem sys;
  const struct {
    const char* path;
    uint64_t size;
  } cases[] = {
      {"\\TAVI\\DATA\\H9505075.DAT", uint64_t{1} << 40},
      {"\\TAVI\\BABA.DAT", kMaxTextFileBytes + 1},
      {"\\TAVI\\WORK\\JRA#DEN1.DAT", kMaxWorkFileBytes + 1},
  };
  for (const auto& c : cases) {
    sys.writeFile(c.path, "");
    // Sets the length without writing data, which keeps a file of 2^40 bytes cheap to make where
    // sparse files are supported.
    std::filesystem::resize_file(sys.hostPath(c.path), c.size);
    std::string context;
    // Number 1 serves each round: had a refused opening kept it, the next round would get the
    // error for an open number instead.
    EXPECT_EQ(runErrorOf([&] { sys.files.openForReading(1, c.path); }, &context), kErrOutOfMemory)
        << c.path;
    EXPECT_EQ(context, fileTooLargeText(c.path, c.size));
  }
  sys.writeFile("\\TAVI\\BABA.DAT", "05950507 001 002\r\n");
  sys.files.openForReading(1, "\\TAVI\\BABA.DAT");
  sys.files.closeAll();
}

TEST(FileTable, WritingReplacesTheOldFileOnlyWhenClosed) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\DATA\\S.DAT", "old\r\n");
  FileTable& f = sys.files;
  f.openForWriting(2, "\\TAVI\\DATA\\S.DAT");
  f.writeField(2, "new");
  // The new bytes are still in memory, so the disk shows the old version.
  EXPECT_EQ(sys.readFile("\\TAVI\\DATA\\S.DAT"), "old\r\n");
  f.close(2);
  EXPECT_EQ(sys.readFile("\\TAVI\\DATA\\S.DAT"), "new");
}

// Batch mode and the history job report the sheets and betting files a
// stage wrote: files replaced whole under the directory, each once.
TEST(FileTable, WrittenUnderADirectoryListsEachReplacedFileOnce) {
  TestSystem sys;
  FileTable& f = sys.files;
  for (int i = 0; i < 2; ++i) {
    f.openForWriting(2, "\\TAVI\\DATA\\S.DAT");
    f.close(2);
  }
  f.openForWriting(2, "\\TAVI\\WORK\\W.DAT");
  f.close(2);
  f.openForAppending(2, "\\TAVI\\DATA\\A.DAT");
  f.writeField(2, "x");
  f.close(2);
  // Four commits were made. S.DAT was committed twice but is listed once, W.DAT lies in another
  // directory, and A.DAT was appended to, not replaced.
  EXPECT_EQ(f.writtenUnder("\\TAVI\\DATA"),
            std::vector<std::string>{sys.hostPath("\\TAVI\\DATA\\S.DAT")});
}

TEST(FileTable, NamesMatchWithoutCaseAndNewNamesKeepTheirs) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\WORK\\jra#umaj.dat", "x");
  FileTable& f = sys.files;
  f.openForReading(1, "\\TAVI\\WORK\\JRA#UMAJ.DAT");
  EXPECT_EQ(f.readBytes(1, 1), "x");
  // The directories exist and are found in spite of the lower case; the new file keeps the
  // spelling it was opened with.
  f.openForWriting(2, "\\tavi\\work\\UMA.DAT");
  f.closeAll();
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\UMA.DAT"));
}

TEST(FileTable, AppendingStartsOnALineOfItsOwnBeforeAClosingCtrlZ) {
  // Each pair is the file before and after appending "L" and a line end. For "A" with two marks
  // the write starts at offset 1 and holds CR LF, the new line and both marks again.
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"", "L\r\n"},         {"A\r\n", "A\r\nL\r\n"},         {"A", "A\r\nL\r\n"},
      {"A\r", "A\r\nL\r\n"}, {"A\r\n\x1A", "A\r\nL\r\n\x1A"}, {"A\x1A\x1A", "A\r\nL\r\n\x1A\x1A"},
  };
  for (const Case& c : cases) {
    // A new system for each round, so no earlier contents are appended to.
    TestSystem sys;
    sys.writeFile("\\TAVI\\BABA.DAT", c.before);
    sys.files.openForAppending(2, "\\TAVI\\BABA.DAT");
    sys.files.writeField(2, "L");
    sys.files.endLine(2);
    sys.files.closeAll();
    EXPECT_EQ(sys.readFile("\\TAVI\\BABA.DAT"), c.after) << c.before;
  }
  TestSystem sys;
  // Closing without having written anything must still leave a file, an empty one.
  sys.files.openForAppending(2, "\\TAVI\\DATA\\NEW.DAT");
  sys.files.closeAll();
  EXPECT_EQ(sys.readFile("\\TAVI\\DATA\\NEW.DAT"), "");
}

TEST(FileTable, DoesNotWriteThroughASymlink) {
  TestSystem sys;
  // A second root stands for a place off the drive that the link points to.
  TestSystem outside;
  outside.writeFile("\\victim.txt", "keep");
  ASSERT_EQ(::symlink(outside.hostPath("\\victim.txt").c_str(),
                      sys.hostPath("\\TAVI\\WORK\\UMA.DAT").c_str()),
            0);
  // The opening succeeds, as it refuses just directories; the link is detected when the commit
  // examines the file.
  sys.files.openForAppending(2, "\\TAVI\\WORK\\UMA.DAT");
  sys.files.writeField(2, "x");
  EXPECT_EQ(runErrorOf([&] { sys.files.closeAll(); }), kErrPathFileAccess);
  // The failed close released number 2, so it can be used again. This time the rename replaces the
  // link itself, and the file behind it keeps its text.
  sys.files.openForWriting(2, "\\TAVI\\WORK\\UMA.DAT");
  sys.files.writeField(2, "x");
  sys.files.closeAll();
  EXPECT_EQ(outside.readFile("\\victim.txt"), "keep");
  EXPECT_EQ(sys.readFile("\\TAVI\\WORK\\UMA.DAT"), "x");
}

TEST(FileTable, DeletesByWildcardAndReportsNoMatchAs53) {
  TestSystem sys;
  for (const char* name : {"UMA.DAT", "UMA1.DAT", "KISYU.DAT", "README"})
    sys.writeFile(std::string("\\TAVI\\WORK\\") + name, "x");
  sys.files.deleteFiles("\\TAVI\\WORK\\UMA*.DAT");
  EXPECT_FALSE(sys.exists("\\TAVI\\WORK\\UMA.DAT"));
  EXPECT_FALSE(sys.exists("\\TAVI\\WORK\\UMA1.DAT"));
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\KISYU.DAT"));
  // The pattern without wildcards matched a file earlier, but that one is already deleted, and
  // deleting nothing is an error.
  EXPECT_EQ(runErrorOf([&] { sys.files.deleteFiles("\\TAVI\\WORK\\UMA.DAT"); }), kErrFileNotFound);
  // "*.*" takes README too, which has no dot, but does not reach KTIME.DAT one directory up.
  sys.files.deleteFiles("\\TAVI\\WORK\\*.*");
  EXPECT_FALSE(sys.exists("\\TAVI\\WORK\\README"));
  EXPECT_TRUE(sys.exists("\\TAVI\\KTIME.DAT"));
}

TEST(Wildcards, MatchLikeDos) {
  EXPECT_TRUE(wildcardMatch("*.*", "README"));
  EXPECT_TRUE(wildcardMatch("H*.DAT", "h9505075.dat"));
  EXPECT_FALSE(wildcardMatch("H*.DAT", "K9505075.DAT"));
  EXPECT_TRUE(wildcardMatch("TAVI*.DOC", "TAVIMAN.DOC"));
  EXPECT_TRUE(wildcardMatch("UMA?.DAT", "UMA2.DAT"));
  // The question mark needs a character to stand for, and UMA.DAT has none between "UMA" and the
  // dot.
  EXPECT_FALSE(wildcardMatch("UMA?.DAT", "UMA.DAT"));
}

TEST(Drive, MatchesExistingNamesInAnyCase) {
  TestSystem sys;
  // Four letters allow 16 spellings, the ten of the next name 1024, so the two names exercise both
  // ways of searching.
  sys.writeFile("\\TAVI\\DATA\\h9505075.Dat", "few letters: every spelling is tried");
  sys.writeFile("\\TAVI\\WORK\\Jra#Umaj.dat", "many letters: the directory is listed");
  EXPECT_EQ(*sys.drive.hostPath("\\TAVI\\DATA\\H9505075.DAT"),
            sys.root() + "/TAVI/DATA/h9505075.Dat");
  EXPECT_EQ(*sys.drive.hostPath("\\tavi\\work\\JRA#UMAJ.DAT"),
            sys.root() + "/TAVI/WORK/Jra#Umaj.dat");
  // A name that matches nothing comes back as it was asked for, which is what lets new files be
  // created.
  EXPECT_EQ(*sys.drive.hostPath("\\TAVI\\DATA\\K9505075.DAT"),
            sys.root() + "/TAVI/DATA/K9505075.DAT");
}

TEST(Drive, KeepsEveryPathOnTheDrive) {
  TestSystem sys;
  // In turn: a parent step, a dot component, a drive letter, an empty component and a control
  // character.
  for (const char* bad : {"\\TAVI\\..\\x", "\\TAVI\\.\\x", "C:\\x", "\\TAVI\\\\x", "\\a\x01"})
    EXPECT_FALSE(sys.drive.hostPath(bad).has_value()) << bad;
  EXPECT_EQ(*sys.drive.hostPath("\\TAVI\\WORK\\"), sys.root() + "/TAVI/WORK");
  // Forward slashes and a missing leading one are accepted, and the path is still taken from the
  // root.
  EXPECT_EQ(*sys.drive.hostPath("tavi/work/X"), sys.root() + "/TAVI/WORK/X");
}

TEST(Drive, ReadsAFileWholeOrNothing) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\DATA\\p9505075.csv", "a,b\r\n");
  // The path differs in case from the stored name. A missing file, a directory and a path off the
  // drive give no value, as opposed to an empty string.
  EXPECT_EQ(sys.drive.readFile("\\TAVI\\DATA\\P9505075.CSV"), "a,b\r\n");
  for (const char* none : {"\\TAVI\\DATA\\Q9505075.CSV", "\\TAVI\\DATA", "\\TAVI\\..\\x"})
    EXPECT_FALSE(sys.drive.readFile(none)) << none;
}

}  // namespace
}  // namespace tavi

namespace tavi {
namespace {

using testing::FaultyFileSystem;
using testing::TestSystem;

TEST(FileTableFaults, AFailedCommitKeepsTheOldFileAndIsAnError) {
  // A 1 makes the first write or rename fail and 0 leaves it alone; a space of 3 is too small for
  // either text written below, and -1 sets no limit.
  struct Case {
    const char* what;
    int failWrite, failRename;
    int64_t space;
    int error;
  } cases[] = {
      {"write", 1, 0, -1, kErrDeviceIo},
      {"rename", 0, 1, -1, kErrDeviceIo},
      {"full disk", 0, 0, 3, kErrDiskFull},
  };
  for (const Case& c : cases) {
    RealFileSystem real;
    FaultyFileSystem faulty(real);
    TestSystem sys(true, &faulty);
    sys.writeFile("\\TAVI\\DATA\\H1.DAT", "old sheet\r\n");
    sys.writeFile("\\TAVI\\BABA.DAT", "0595050700020014\r\n");
    // The faults are set after the starting files are stored, so they strike the commits under
    // test.
    faulty.failWrite = c.failWrite;
    faulty.failRename = c.failRename;
    faulty.spaceLeft = c.space;
    sys.files.openForWriting(2, "\\TAVI\\DATA\\H1.DAT");
    sys.files.writeField(2, "new sheet");
    EXPECT_EQ(runErrorOf([&] { sys.files.close(2); }), c.error) << c.what;
    EXPECT_EQ(sys.readFile("\\TAVI\\DATA\\H1.DAT"), "old sheet\r\n") << c.what;

    // The counters start over so that "first write" means the append's own write, and the space is
    // set again for it.
    faulty.writes = faulty.renames = 0;
    faulty.spaceLeft = c.space;
    sys.files.openForAppending(2, "\\TAVI\\BABA.DAT");
    sys.files.writeField(2, "0595051400030015");
    sys.files.endLine(2);
    int err = runErrorOf([&] { sys.files.close(2); });
    // Appending makes no rename, so the rename row has no error to expect here.
    if (c.failRename == 0) {
      EXPECT_EQ(err, c.error) << c.what;
    }
    std::string baba = sys.readFile("\\TAVI\\BABA.DAT");
    // Either the old line alone or both lines complete: the three bytes that still fit must not
    // stay behind as a fragment.
    EXPECT_TRUE(baba == "0595050700020014\r\n" ||
                baba == "0595050700020014\r\n0595051400030015\r\n")
        << c.what << ": " << baba;
    std::vector<DirectoryEntry> left;
    real.listDirectory(sys.hostPath("\\TAVI\\DATA"), &left);
    // H1.DAT is the one file that belongs in this directory, so a second entry would be a leftover
    // temporary.
    EXPECT_EQ(left.size(), 1u) << c.what << ": no temporary file stays";
  }
}

}  // namespace
}  // namespace tavi
