/*
 * Drives writeHostOutput, checkHostOutput and driveFileNamedBy against a real directory tree that
 * stands for the drive. The fixture fills the tree with the drive's own files and an OUT directory
 * for the user's; a test then adds links, a FIFO or failures and looks at both the error number
 * and what is left on disk. Paths given to the functions under test are host paths built from
 * sys.root(), while sys.readFile and sys.writeFile take the drive's backslash names for the same
 * files. The tests count on a host file system that tells upper from lower case.
 */
#include "common/host_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/run_error.h"
#include "common/testing/faulty_file_system.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::TestSystem;

// The run-time error number of writing `bytes` to `path`; 0 when written.
int writeError(const Drive& drive, const std::string& path, const std::string& bytes = "out") {
  // Only RunError becomes a number; any other exception leaves the helper and fails the test that
  // called it.
  try {
    writeHostOutput(drive, path, bytes);
    return 0;
  } catch (const RunError& e) {
    return e.number();
  }
}

// A drive with one of each of its own files, each holding its own name.
class HostOutput : public ::testing::Test {
 protected:
  HostOutput() {
    // Contents that differ from file to file let expectOwnFilesUntouched notice one file written
    // over another, not just a lost one.
    for (const char* path : kOwnFiles) sys.writeFile(path, path);
    sys.makeDirectory("\\OUT");
  }

  static constexpr const char* kOwnFiles[] = {
      "\\TAVI\\KTIME.DAT",          "\\TAVI\\BABA.DAT",           "\\TAVI\\BABA.BA1",
      "\\TAVI\\TAVIRUNE.LCK",       "\\TAVI\\MODEL.DAT",          "\\TAVI\\MODEL.BAK",
      "\\TAVI\\DATA\\H9505075.DAT", "\\TAVI\\DATA\\K9505075.DAT", "\\TAVI\\DATA\\P9505075.CSV",
      "\\TAVI\\DATA\\Q9505075.CSV", "\\TAVI\\DATA\\C9505075.CSV", "\\TAVI\\PAYOUT\\9505075.CSV",
      "\\TAVI\\ODDS\\9505075.CSV",  "\\TAVI\\MARKS\\9505075.CSV", "\\TAVI\\TICKETS\\9505075.CSV",
      "\\JRA-VAN\\9505075.LZH",     "\\TAVI\\WORK\\UMA.DAT",
  };

  void expectOwnFilesUntouched() {
    for (const char* path : kOwnFiles) EXPECT_EQ(sys.readFile(path), path);
  }

  TestSystem sys;
};

TEST_F(HostOutput, TheDrivesOwnFilesAreRefusedByAnyNameThatLeadsToThem) {
  const std::string root = sys.root();
  std::filesystem::create_directory_symlink(root + "/TAVI", root + "/OUT/linked");
  std::filesystem::create_symlink(root + "/TAVI/BABA.DAT", root + "/OUT/variants.json");
  // Several of these files do not exist, such as H9912311.DAT, BABA.B10 and PAYOUT/9912311.CSV: a
  // name the drive would take for its own is refused before there is any file to compare with.
  const std::string refused[] = {
      root + "/TAVI/KTIME.DAT",
      root + "/TAVI/ktime.dat",  // a new name the drive would take for the table
      root + "/TAVI/BABA.DAT",
      root + "/TAVI/baba.ba1",
      root + "/TAVI/BABA.B10",
      root + "/TAVI/TAVIRUNE.LCK",
      root + "/TAVI/DATA/H9505075.DAT",
      root + "/TAVI/DATA/k9505075.dat",
      root + "/TAVI/DATA/H9912311.DAT",
      root + "/JRA-VAN/9505075.LZH",
      root + "/JRA-VAN/page.html",
      root + "/TAVI/WORK/UMA.DAT",
      root + "/TAVI/DATA/../KTIME.DAT",
      root + "/OUT/linked/KTIME.DAT",
      root + "/OUT/variants.json",  // a link to BABA.DAT
      root + "/TAVI/MODEL.DAT",
      root + "/TAVI/model.ba2",
      root + "/TAVI/DATA/p9505075.csv",  // beside P9505075.CSV, the drive's file
      root + "/TAVI/DATA/Q9912311.CSV",
      root + "/TAVI/DATA/C9505075.CSV",
      root + "/TAVI/PAYOUT/9505075.CSV",
      root + "/TAVI/PAYOUT/../PAYOUT/9505075.csv",
      root + "/TAVI/PAYOUT/9912311.CSV",
      root + "/TAVI/ODDS/9505075.CSV",
      root + "/TAVI/MARKS/9505075.CSV",
      root + "/TAVI/TICKETS/9912311.CSV",
      root + "/TAVI/doc",  // where a directory of the drive goes (none yet)
      root + "/JRA-VAN",
      root + "/OUT/linked/DATA/../PAYOUT/9505075.CSV",
      root + "/OUT/model.json",  // a link to where MODEL.BA1 would be made
  };
  // The link dangles, as no MODEL.BA1 exists, so its target has to be worked out from the link
  // itself. It must be in place before the loop reaches model.json, the last path of the list.
  std::filesystem::create_symlink(root + "/TAVI/MODEL.BA1", root + "/OUT/model.json");
  for (const std::string& path : refused) {
    EXPECT_EQ(writeError(sys.drive, path), kErrPathFileAccess) << path;
    // A refusal must not leave a second, lower-case table beside KTIME.DAT, so this is looked at
    // after every path.
    EXPECT_FALSE(std::filesystem::exists(root + "/TAVI/ktime.dat")) << path;
  }
  EXPECT_FALSE(std::filesystem::exists(root + "/TAVI/doc"));
  EXPECT_FALSE(std::filesystem::exists(root + "/TAVI/MODEL.BA1"));
  expectOwnFilesUntouched();
  // A rename over the link would have put a regular file in its place and left BABA.DAT unchanged,
  // which the contents alone would not show.
  EXPECT_TRUE(std::filesystem::is_symlink(root + "/OUT/variants.json"));

  // Beside them, the pages and anything else of the user's.
  const std::string written[] = {
      root + "/TAVI/DATA/H9505075.html", root + "/TAVI/KTIME.NEW",
      root + "/TAVI/BABA.TXT",           root + "/page.html",
      root + "/TAVI/DATA/evaluate.csv",  root + "/TAVI/PAYOUT/notes.txt",
      root + "/TAVI/MODEL.JSON",
  };
  // Lying in a directory of the drive is not enough to be refused: H9505075.html shares its
  // directory and stem with H9505075.DAT and is still written.
  for (const std::string& path : written) {
    EXPECT_EQ(writeError(sys.drive, path, "page"), 0) << path;
    EXPECT_EQ(testing::readHostFile(path), "page") << path;
  }
}

// A file of the drive under a second name of the user's is the drive's
// file: written in place (as the database is), it would be destroyed.
TEST_F(HostOutput, ASecondNameOfADriveFileIsTheDrivesFile) {
  const std::string root = sys.root();
  // A hard link has neither a telling name nor a target to follow; only the identity of the file
  // itself shows that it is BABA.DAT.
  std::filesystem::create_hard_link(root + "/TAVI/BABA.DAT", root + "/OUT/variants.db");
  EXPECT_EQ(driveFileNamedBy(sys.drive, root + "/OUT/variants.db"), "\\TAVI\\BABA.DAT");
  EXPECT_EQ(writeError(sys.drive, root + "/OUT/variants.db"), kErrPathFileAccess);
  sys.writeFile("\\OUT\\mine.db", "mine");
  // Having two names is no reason for refusal by itself: mine.db has two as well, but neither
  // belongs to the drive.
  std::filesystem::create_hard_link(root + "/OUT/mine.db", root + "/OUT/also.db");
  EXPECT_EQ(driveFileNamedBy(sys.drive, root + "/OUT/also.db"), std::nullopt);
  expectOwnFilesUntouched();
}

TEST_F(HostOutput, ThePathIsTheExactPathNamed) {
  const std::string lower = sys.root() + "/OUT/notes.txt";
  sys.writeFile("\\OUT\\notes.txt", "the user's notes");
  ASSERT_EQ(writeError(sys.drive, sys.root() + "/OUT/NOTES.TXT", "page"), 0);
  // Both spellings now exist side by side, each with its own contents, so the write neither
  // replaced nor followed the lower-case file.
  EXPECT_EQ(sys.readFile("\\OUT\\notes.txt"), "the user's notes");
  EXPECT_EQ(sys.readFile("\\OUT\\NOTES.TXT"), "page");
  // A directory of another case is another directory: there is none.
  EXPECT_EQ(writeError(sys.drive, sys.root() + "/out/page.html"), kErrPathNotFound);
  EXPECT_FALSE(sys.exists("\\OUT\\page.html"));
}

TEST_F(HostOutput, WhatIsNoRegularFileIsRefusedAtOnce) {
  const std::string fifo = sys.root() + "/OUT/page.html";
  // Opening a FIFO for writing normally blocks until a reader comes, and there is none here: a
  // write that opened it would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(writeError(sys.drive, fifo), kErrPathFileAccess);
  struct stat st;
  // lstat looks at the name itself, to prove that the FIFO was not replaced by a regular file
  // through the rename.
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(writeError(sys.drive, sys.root() + "/OUT"), kErrPathFileAccess);
  // The trailing slash changes the error: "/OUT" has the name OUT and is found to be a directory,
  // while "/OUT/" has an empty name and is refused for that.
  EXPECT_EQ(writeError(sys.drive, sys.root() + "/OUT/"), kErrBadFileName);
  EXPECT_EQ(writeError(sys.drive, sys.root() + "/OUT/.."), kErrBadFileName);
}

// Checked before a job's work, a path is refused as the write would refuse
// it, and nothing is written.
TEST_F(HostOutput, TheCheckRefusesWhatTheWriteWouldRefuse) {
  const std::string root = sys.root();
  // This link leads to the user's directory, so a path through it is accepted, unlike one through
  // a link to TAVI.
  std::filesystem::create_directory_symlink(root + "/OUT", root + "/linked");
  ASSERT_EQ(::mkfifo((root + "/OUT/fifo").c_str(), 0644), 0);
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {root + "/TAVI/BABA.DAT", kErrPathFileAccess},
      {root + "/OUT", kErrPathFileAccess},
      {root + "/OUT/fifo", kErrPathFileAccess},
      {root + "/OUT/", kErrBadFileName},
      {root + "/none/page.html", kErrPathNotFound},
      {root + "/OUT/page.html", 0},
      {root + "/linked/page.html", 0},
  };
  for (const auto& c : cases) {
    int error = 0;
    try {
      checkHostOutput(sys.drive, c.path);
    } catch (const RunError& e) {
      error = e.number();
    }
    EXPECT_EQ(error, c.error) << c.path;
    // Both accepted paths, direct and through the link, lead to this one file, so one look covers
    // them.
    EXPECT_FALSE(std::filesystem::exists(root + "/OUT/page.html")) << c.path;
    // Accepted paths are not written here: writing "/OUT/page.html" would create the file that the
    // next case expects to be absent.
    if (c.error != 0) {
      EXPECT_EQ(writeError(sys.drive, c.path), c.error) << c.path;
    }
  }
  expectOwnFilesUntouched();
}

TEST_F(HostOutput, AFailedWriteLeavesTheEarlierFileWholeAndNoTemporary) {
  const std::string earlier(4000, 'e');
  sys.writeFile("\\OUT\\e.json", earlier);
  // A leftover with the name of a temporary file for e.json; the listing at the end shows that a
  // later writer cleared it away.
  sys.writeFile("\\OUT\\.~e.json.flush", "left by a killed writer");
  testing::FaultyFileSystem faulty(sys.drive.fileSystem());
  faulty.spaceLeft = 100;
  // Same root as sys.drive but with the faults in between, so sys.readFile still reads the
  // directory undisturbed.
  Drive full(faulty, sys.root());
  // 3000 bytes do not fit in the 100 left, so this write fails before its rename.
  EXPECT_EQ(writeError(full, sys.root() + "/OUT/e.json", std::string(3000, 'n')), kErrDiskFull);
  EXPECT_EQ(sys.readFile("\\OUT\\e.json"), earlier);
  faulty.spaceLeft = -1;
  // Counted from the renames made so far, so that it is the very next one that fails, after the
  // new bytes have been written in full.
  faulty.failRename = faulty.renames + 1;
  EXPECT_EQ(writeError(full, sys.root() + "/OUT/e.json", "new"), kErrDeviceIo);
  EXPECT_EQ(sys.readFile("\\OUT\\e.json"), earlier);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(sys.root() + "/OUT"))
    names.push_back(e.path().filename().string());
  // Exactly one entry may remain, so the unspecified order of the directory iterator does not
  // matter.
  EXPECT_EQ(names, std::vector<std::string>{"e.json"});
}

}  // namespace
}  // namespace tavi
