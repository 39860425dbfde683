/*
 * Tests which names count as leftovers, where a temporary path lies, and that writing a file
 * through the file table clears the old temporaries of that file alone. The process-id cases use
 * real processes, among them this one, which runs, and a child that has ended.
 */
#include "common/temporary_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "common/file_table.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::TestSystem;

// The id of a process that has ended.
long goneProcess() {
  // _exit ends the child without running the test program's exit handlers. The wait is needed too:
  // until it is reaped, an ended child still exists for kill, and its id would not count as gone.
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(TemporaryFiles, LeftoversAreTheProgramsOwnPatternWithoutARunningWriter) {
  const std::string self = std::to_string(::getpid());
  const std::string gone = std::to_string(goneProcess());
  struct Case {
    std::string name;
    bool leftover;
  } cases[] = {
      {".~H9505075.DAT.tmp", true},
      {".~H9505075.DAT." + gone + ".tmp", true},
      {".~H9505075.DAT." + self + ".tmp", false},  // its writer runs
      {".~H9505075.DAT.1.tmp", false},             // init never goes
      {"H9505075.DAT", false},
      {"NOTES.tmp", false},
      // The names of earlier versions' writers.
      {".~JRA#UMAJ.DAT.lha", true},
      {".~UMA.DAT.flush", true},
      {".~KTIME.DAT.copy", true},
      {"UMA.DAT.flush", false},
      {".~.tmp", false},
      {".~.flush", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isLeftoverTemporary(c.name), c.leftover) << c.name;
}

TEST(TemporaryFiles, TheTemporaryOfAPathLiesBesideItUnderTheOneRule) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/TAVI/WORK", "/d/TAVI/.~WORK.tmp"},
      {"/d/TAVI/DATA/H9505075.DAT", "/d/TAVI/DATA/.~H9505075.DAT.tmp"},
      {"/KTIME.DAT", "/.~KTIME.DAT.tmp"},
      {"UMA.DAT", ".~UMA.DAT.tmp"},
  };
  for (const auto& [target, temporary] : cases) {
    EXPECT_EQ(temporaryPathOf(target), temporary) << target;
    // Ties the functions together: a name that is built must also be recognised, or clearing a
    // directory would pass over it.
    const std::string name = temporaryPathOf(target).substr(temporaryPathOf(target).rfind('/') + 1);
    EXPECT_TRUE(hasTemporaryPrefix(name) && isLeftoverTemporary(name)) << name;
  }
  // Two near misses: the suffix without the prefix, and a dot followed by an underscore.
  EXPECT_FALSE(hasTemporaryPrefix("UMA.DAT.tmp"));
  EXPECT_FALSE(hasTemporaryPrefix("._UMA.DAT"));
}

TEST(TemporaryFiles, AWriterRemovesTheLeftoverOfItsTarget) {
  TestSystem sys;
  for (const char* suffix : {".tmp", ".flush", ".copy", ".lha"})
    sys.writeFile(std::string("\\TAVI\\DATA\\.~H9505075.DAT") + suffix, "half a sheet");
  // Differs from the target only in its first letter. It must survive, as a writer clears the
  // names of its own target, not the directory.
  sys.writeFile("\\TAVI\\DATA\\.~K9505075.DAT.tmp", "another file's");
  sys.files.openForWriting(2, "\\TAVI\\DATA\\H9505075.DAT");
  sys.files.writeField(2, "sheet");
  sys.files.closeAll();
  EXPECT_EQ(sys.readFile("\\TAVI\\DATA\\H9505075.DAT"), "sheet");
  for (const char* suffix : {".tmp", ".flush", ".copy", ".lha"})
    EXPECT_FALSE(sys.exists(std::string("\\TAVI\\DATA\\.~H9505075.DAT") + suffix)) << suffix;
  EXPECT_TRUE(sys.exists("\\TAVI\\DATA\\.~K9505075.DAT.tmp"));
}

}  // namespace
}  // namespace tavi
