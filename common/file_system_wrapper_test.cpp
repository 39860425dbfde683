#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/file_system.h"
#include "common/testing/faulty_file_system.h"
#include "common/testing/killed_file_system.h"
#include "common/testing/probe_file_system.h"
#include "common/testing/recording_file_system.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::ProbeFileSystem;

// Each wrapper, with nothing to inject, hands every operation to the same
// operation of the file system beneath: none falls back to a default of
// FileSystem (the shared and unsynced forms by way of the plain ones, or
// ENOSYS for a sync or an exchange), which would change what the callers
// above it do.
TEST(FileSystemWrapper, EveryWrapperHandsEachOperationToTheSameOneBeneath) {
  const std::vector<std::pair<const char*, std::function<std::unique_ptr<FileSystem>(FileSystem&)>>>
      wrappers = {
          {"FileSystemWrapper",
           [](FileSystem& t) { return std::make_unique<FileSystemWrapper>(t); }},
          {"FaultyFileSystem",
           [](FileSystem& t) { return std::make_unique<testing::FaultyFileSystem>(t); }},
          {"RecordingFileSystem",
           [](FileSystem& t) { return std::make_unique<testing::RecordingFileSystem>(t); }},
          {"KilledFileSystem",
           [](FileSystem& t) { return std::make_unique<testing::KilledFileSystem>(t, 0); }},
      };
  for (const auto& [wrapperName, make] : wrappers) {
    for (const testing::Operation& op : testing::everyOperation("/d/F.DAT", "/d/G.DAT")) {
      SCOPED_TRACE(std::string(wrapperName) + "::" + op.name);
      ProbeFileSystem probe;
      std::unique_ptr<FileSystem> wrapper = make(probe);
      op.call(*wrapper);
      EXPECT_EQ(probe.calls, std::vector<std::string>{op.name});
    }
  }
}

// The forms of a write that do not come by way of writeNewFile or writeAt
// are still the writes that fail or that the process dies in.
TEST(FileSystemWrapper, TheSharedAndUnsyncedWritesAreFaultedAsThePlainOnes) {
  testing::TestSystem sys;
  RealFileSystem real;
  const std::string path = sys.hostPath("\\TAVI\\DATA\\F.DAT");
  auto bytes = std::make_shared<const std::string>("abcdefgh");

  testing::FaultyFileSystem faulty(real);
  faulty.failWrite = 1;
  EXPECT_EQ(faulty.writeNewShared(path, bytes, false, false), EIO);
  EXPECT_FALSE(sys.exists("\\TAVI\\DATA\\F.DAT"));  // not left behind
  faulty.spaceLeft = 3;
  EXPECT_EQ(faulty.writeNewShared(path, bytes, false, false), ENOSPC);
  EXPECT_FALSE(sys.exists("\\TAVI\\DATA\\F.DAT"));

  sys.writeFile("\\TAVI\\DATA\\F.DAT", "0123");
  {
    testing::KilledFileSystem killed(real, 1);
    EXPECT_EQ(killed.writeAtWithoutSync(path, 4, "abcdefgh"), EIO);
    EXPECT_EQ(sys.readFile("\\TAVI\\DATA\\F.DAT"), "0123abcd");  // dies half-way
    EXPECT_EQ(killed.syncFileSystems({path}), EIO);
  }
  const std::string other = sys.hostPath("\\TAVI\\DATA\\G.DAT");
  testing::KilledFileSystem killed(real, 1);
  EXPECT_EQ(killed.writeNewShared(other, bytes, false, false), EIO);
  EXPECT_EQ(sys.readFile("\\TAVI\\DATA\\G.DAT"), "abcd");
  EXPECT_EQ(killed.writeNewShared(path + ".2", bytes, false, false), EIO);
  EXPECT_FALSE(sys.exists("\\TAVI\\DATA\\F.DAT.2"));  // dead: nothing more
}

TEST(RecordingFileSystem, AWriteIsLoggedUnderTheNameItEndsUpWith) {
  testing::TestSystem sys;
  sys.makeDirectory("\\TAVI\\NEW");
  RealFileSystem real;
  testing::RecordingFileSystem recording(real);
  const std::string work = sys.hostPath("\\TAVI\\WORK"), fresh = sys.hostPath("\\TAVI\\NEW");
  ASSERT_EQ(recording.writeNewShared(fresh + "/.~A.tmp", std::make_shared<const std::string>("a"),
                                     false, false),
            0);
  ASSERT_EQ(recording.renameFile(fresh + "/.~A.tmp", fresh + "/A.DAT"), 0);
  ASSERT_EQ(recording.writeAtWithoutSync(work + "/B.DAT", 0, "b"), 0);
  ASSERT_EQ(recording.exchangeEntries(fresh, work), 0);
  ASSERT_EQ(recording.writes.size(), 2u);
  EXPECT_EQ(recording.writes[0].path, work + "/A.DAT");
  EXPECT_EQ(recording.writes[1].path, fresh + "/B.DAT");
  EXPECT_FALSE(recording.writes[0].synced || recording.writes[1].synced);
  ASSERT_EQ(recording.syncFileSystems({work}), 0);
  EXPECT_TRUE(recording.writes[0].synced && recording.writes[1].synced);
}

}  // namespace
}  // namespace tavi
