/*
 * Takes MemoryWorkDirectory through load, edits in memory and flush, then compares what is on
 * disk, or which calls got there, with what is expected. The tests on a TestSystem work on real
 * host files and read the result back apart from the object under test. The one on a
 * ProbeFileSystem looks at the names of the calls handed on. In the kill test a KilledFileSystem
 * stands between memory and disk, so that a write-out breaks off at a chosen change.
 */
#include "history/memory_work_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/testing/killed_file_system.h"
#include "common/testing/probe_file_system.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::TestSystem;

// The files of a host directory and their bytes.
std::map<std::string, std::string> filesIn(const std::string& directory) {
  // Keyed by bare name, so that two states compare equal whatever order the host lists them in.
  // The iterator throws when the directory is missing, so a kill that left no WORK cannot pass for
  // an empty one.
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(directory))
    files[e.path().filename().string()] = testing::readHostFile(e.path().string());
  return files;
}

TEST(MemoryWorkDirectory, AKilledWriteOutLeavesTheDirectoryAsFoundOrWhollyTheRuns) {
  const std::map<std::string, std::string> found = {{"CHANGED.DAT", "before"},
                                                    {"GONE.DAT", "gone"},
                                                    {"KEPT.DAT", "kept"},
                                                    {".~UMA.DAT.flush", "left by a killed run"}};
  // The temporary left by a killed run is in `found` but not here, though no step below removes
  // it: a flush that succeeds has to drop it by itself.
  const std::map<std::string, std::string> runs = {
      {"CHANGED.DAT", "after, longer"}, {"KEPT.DAT", "kept"}, {"NEW.DAT", "new"}};
  // No upper bound is needed: once killAt exceeds the changes a whole run makes, the kill does not
  // come and the branch on killed() ends the loop.
  for (int killAt = 1;; ++killAt) {
    SCOPED_TRACE("killed at change " + std::to_string(killAt));
    TestSystem sys;
    for (const auto& [name, bytes] : found) sys.writeFile("\\TAVI\\WORK\\" + name, bytes);
    const std::string work = sys.hostPath("\\TAVI\\WORK");
    RealFileSystem real;
    testing::KilledFileSystem disk(real, killAt);
    auto memory = MemoryWorkDirectory::load(disk, work);
    ASSERT_NE(memory, nullptr);
    ASSERT_EQ(memory->removeFile(work + "/GONE.DAT"), 0);
    ASSERT_EQ(memory->writeAt(work + "/CHANGED.DAT", 0, "after, longer"), 0);
    ASSERT_EQ(memory->writeNewFile(work + "/NEW.DAT", "new", false, false), 0);
    const int err = memory->flush();
    const std::map<std::string, std::string> left = filesIn(work);
    if (!disk.killed()) {
      EXPECT_EQ(err, 0);
      EXPECT_EQ(left, runs);
      EXPECT_FALSE(std::filesystem::exists(sys.hostPath("\\TAVI\\.~WORK.tmp")));
      break;
    }
    // A mix of the two fails, such as the longer CHANGED.DAT beside a GONE.DAT that is still
    // there.
    EXPECT_TRUE(left == found || left == runs);
    // The next run's write-out takes the place of what the killed one left.
    auto next = MemoryWorkDirectory::load(real, work);
    ASSERT_NE(next, nullptr);
    // KEPT.DAT is in both states, so this works whichever one the kill left; "next" is as long as
    // "kept", so the write at 0 replaces all of it.
    ASSERT_EQ(next->writeAt(work + "/KEPT.DAT", 0, "next"), 0);
    ASSERT_EQ(next->flush(), 0);
    EXPECT_EQ(filesIn(work).at("KEPT.DAT"), "next");
    EXPECT_EQ(filesIn(work).count(".~UMA.DAT.flush"), 0u);
    EXPECT_FALSE(std::filesystem::exists(sys.hostPath("\\TAVI\\.~WORK.tmp")));
  }
}

TEST(MemoryWorkDirectory, FlushLeavesOnDiskWhatTheStagesLeftInMemory) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\WORK\\KEPT.DAT", "kept");
  sys.writeFile("\\TAVI\\WORK\\GONE.DAT", "gone");
  sys.writeFile("\\TAVI\\WORK\\CHANGED.DAT", "before");
  RealFileSystem disk;
  const std::string work = sys.hostPath("\\TAVI\\WORK");
  auto memory = MemoryWorkDirectory::load(disk, work);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory->removeFile(work + "/GONE.DAT"), 0);
  EXPECT_EQ(memory->writeAt(work + "/CHANGED.DAT", 0, "after, longer"), 0);
  EXPECT_EQ(memory->writeNewFile(work + "/.~NEW.tmp", "new", false, false), 0);
  EXPECT_EQ(memory->renameFile(work + "/.~NEW.tmp", work + "/NEW.DAT"), 0);
  // Nothing reaches the disk before the flush.
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\GONE.DAT"));
  EXPECT_FALSE(sys.exists("\\TAVI\\WORK\\NEW.DAT"));
  std::string read;
  // Offset 7 passes over the seven bytes of "after, ", so the read has to see the edit that is
  // still only in memory.
  EXPECT_EQ(memory->readFile(work + "/CHANGED.DAT", &read, 7), 0);
  EXPECT_EQ(read, "longer");

  EXPECT_EQ(memory->flush(), 0);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(work))
    names.push_back(e.path().filename().string());
  // The iterator's order is unspecified.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CHANGED.DAT", "KEPT.DAT", "NEW.DAT"}));
  EXPECT_EQ(sys.readFile("\\TAVI\\WORK\\CHANGED.DAT"), "after, longer");
  EXPECT_EQ(sys.readFile("\\TAVI\\WORK\\NEW.DAT"), "new");
}

// A path outside the directory (the directory itself, one beside it, one
// below a file of it) is the disk's: every operation on it is handed on as
// it is. One on a file of the directory never reaches the disk, whichever
// form of it is asked.
TEST(MemoryWorkDirectory, OnlyTheFilesOfTheDirectoryStayInMemory) {
  // "/wx/F.DAT" begins with the characters of "/w": a prefix check without the separator would
  // take it for a file of the directory.
  for (const char* outside : {"/w", "/d/F.DAT", "/wx/F.DAT", "/w/F.DAT/G"}) {
    for (const testing::Operation& op : testing::everyOperation(outside, "/d/G.DAT")) {
      SCOPED_TRACE(std::string(op.name) + " on " + outside);
      testing::ProbeFileSystem probe;
      auto memory = MemoryWorkDirectory::load(probe, "/w");
      ASSERT_NE(memory, nullptr);
      // Drops whatever load() itself called, so that the list holds the calls of the one
      // operation.
      probe.calls.clear();
      op.call(*memory);
      // A listing of the directory itself is the memory's.
      if (std::string(outside) == "/w" && std::string(op.name) == "listDirectory") continue;
      EXPECT_EQ(probe.calls, std::vector<std::string>{op.name});
    }
  }
  // Both names lie in the directory here, so an operation that takes two paths has to stay in
  // memory as well.
  for (const testing::Operation& op : testing::everyOperation("/w/F.DAT", "/w/G.DAT")) {
    if (std::string(op.name) == "syncFileSystems") continue;  // names no file
    SCOPED_TRACE(op.name);
    testing::ProbeFileSystem probe;
    auto memory = MemoryWorkDirectory::load(probe, "/w");
    ASSERT_NE(memory, nullptr);
    probe.calls.clear();
    op.call(*memory);
    EXPECT_TRUE(probe.calls.empty());
  }
}

// load() answers nullptr both for a directory that holds a subdirectory and for one that does not
// exist, so its result has to be checked before use.
TEST(MemoryWorkDirectory, AWorkDirectoryWithMoreThanFilesStaysOnDisk) {
  TestSystem sys;
  sys.makeDirectory("\\TAVI\\WORK\\SUB");
  RealFileSystem disk;
  EXPECT_EQ(MemoryWorkDirectory::load(disk, sys.hostPath("\\TAVI\\WORK")), nullptr);
  EXPECT_EQ(MemoryWorkDirectory::load(disk, sys.hostPath("\\TAVI\\NONE")), nullptr);
}

}  // namespace
}  // namespace tavi
