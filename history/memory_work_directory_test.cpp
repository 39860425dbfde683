#include "history/memory_work_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::TestSystem;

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
  EXPECT_EQ(memory->readFile(work + "/CHANGED.DAT", &read, 7), 0);
  EXPECT_EQ(read, "longer");

  EXPECT_EQ(memory->flush(), 0);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(work))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CHANGED.DAT", "KEPT.DAT", "NEW.DAT"}));
  EXPECT_EQ(sys.readFile("\\TAVI\\WORK\\CHANGED.DAT"), "after, longer");
  EXPECT_EQ(sys.readFile("\\TAVI\\WORK\\NEW.DAT"), "new");
}

TEST(MemoryWorkDirectory, AWorkDirectoryWithMoreThanFilesStaysOnDisk) {
  TestSystem sys;
  sys.makeDirectory("\\TAVI\\WORK\\SUB");
  RealFileSystem disk;
  EXPECT_EQ(MemoryWorkDirectory::load(disk, sys.hostPath("\\TAVI\\WORK")), nullptr);
  EXPECT_EQ(MemoryWorkDirectory::load(disk, sys.hostPath("\\TAVI\\NONE")), nullptr);
}

}  // namespace
}  // namespace tavi
