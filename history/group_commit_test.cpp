/*
 * Checks the group from both sides: through a Drive built on it, as a stage would read, and
 * through TestSystem or the real file system, which show what the disk holds under each name.
 * Recording and faulty file systems placed underneath tell whether writes were synced and make a
 * chosen sync fail. The cases cover a commit that succeeds, one that fails, the shared and
 * unsynced calls, a file replaced twice, and a disk without a whole sync.
 */
#include "history/group_commit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/drive.h"
#include "common/file_table.h"
#include "common/temporary_files.h"
#include "common/testing/faulty_file_system.h"
#include "common/testing/recording_file_system.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::TestSystem;

// Some tests create kSheet beforehand and none creates kNewSheet, so both a replacement and a new
// name are covered.
const char kSheet[] = "\\TAVI\\DATA\\H9505075.DAT";
const char kNewSheet[] = "\\TAVI\\DATA\\H9505086.DAT";
const char kBaba[] = "\\TAVI\\BABA.DAT";

void writeFile(const Drive& drive, const char* path, const std::string& line) {
  FileTable files(drive);
  files.openForWriting(1, path);
  files.writeField(1, line);
  files.endLine(1);
  files.close(1);
}

void appendLine(const Drive& drive, const std::string& line) {
  FileTable files(drive);
  files.openForAppending(1, kBaba);
  files.writeField(1, line);
  files.endLine(1);
  files.close(1);
}

std::string readThrough(const Drive& drive, const char* path) {
  FileTable files(drive);
  files.openForReading(1, path);
  std::string text(files.contents(1));
  files.close(1);
  return text;
}

// The stages' files through the group: what the stages read back is new,
// what the disk holds under the files' names stays old until the commit,
// which syncs once for the whole group.
TEST(GroupCommit, TheDiskKeepsTheOldFilesUntilOneSyncThenTakesTheNewOnes) {
  TestSystem sys;
  sys.writeFile(kSheet, "old\r\n");
  sys.writeFile(kBaba, "day 1\r\n");
  RealFileSystem real;
  testing::RecordingFileSystem recording(real);
  // The group keeps a reference to the layer below, so that layer must be declared first and
  // destroyed last.
  GroupCommitFileSystem grouped(recording);
  Drive drive(grouped, sys.root());

  writeFile(drive, kSheet, "new");
  writeFile(drive, kNewSheet, "another");
  appendLine(drive, "day 2");
  EXPECT_EQ(readThrough(drive, kSheet), "new\r\n");
  EXPECT_EQ(readThrough(drive, kNewSheet), "another\r\n");
  EXPECT_TRUE(drive.hasFile(kNewSheet));
  EXPECT_EQ(readThrough(drive, kBaba), "day 1\r\nday 2\r\n");
  EXPECT_EQ(sys.readFile(kSheet), "old\r\n");
  EXPECT_FALSE(sys.exists(kNewSheet));
  // No write may be durable yet; the same records must turn synced after commit().
  for (const testing::RecordingFileSystem::Write& w : recording.writes)
    EXPECT_FALSE(w.synced) << w.path;
  // No temporary file shows in a listing.
  std::vector<DirectoryEntry> entries;
  ASSERT_EQ(grouped.listDirectory(sys.hostPath("\\TAVI\\DATA"), &entries), 0);
  std::vector<std::string> names;
  for (const DirectoryEntry& e : entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"H9505075.DAT", "H9505086.DAT"}));

  EXPECT_EQ(grouped.commit(), 0);
  EXPECT_EQ(grouped.syncs(), 1);
  EXPECT_EQ(sys.readFile(kSheet), "new\r\n");
  EXPECT_EQ(sys.readFile(kNewSheet), "another\r\n");
  EXPECT_EQ(sys.readFile(kBaba), "day 1\r\nday 2\r\n");
  for (const testing::RecordingFileSystem::Write& w : recording.writes)
    EXPECT_TRUE(w.synced) << w.path;
  EXPECT_EQ(grouped.syncPublished(), 0);
  EXPECT_EQ(grouped.syncPublished(), 0);
  EXPECT_EQ(grouped.commit(), 0);  // nothing left to sync
  // One sync for the commit and one for the first syncPublished(); the second call and the empty
  // commit add none.
  EXPECT_EQ(grouped.syncs(), 2);
}

TEST(GroupCommit, AFailedSyncLeavesEveryFileAsItWas) {
  TestSystem sys;
  sys.writeFile(kSheet, "old\r\n");
  sys.writeFile(kBaba, "day 1\r\n");
  RealFileSystem real;
  testing::FaultyFileSystem faulty(real);
  GroupCommitFileSystem grouped(faulty);
  // Counted from here, after the constructor has made its probing call, so the sync that fails is
  // the one in commit().
  faulty.failSync = faulty.syncs + 1;
  Drive drive(grouped, sys.root());
  writeFile(drive, kSheet, "new");
  writeFile(drive, kNewSheet, "another");
  appendLine(drive, "day 2");

  EXPECT_EQ(grouped.commit(), EIO);
  EXPECT_EQ(sys.readFile(kSheet), "old\r\n");
  EXPECT_FALSE(sys.exists(kNewSheet));
  EXPECT_EQ(sys.readFile(kBaba), "day 1\r\n");
  std::vector<DirectoryEntry> entries;
  // Asks the disk directly, so a leftover temporary cannot be masked by the group's listing.
  ASSERT_EQ(real.listDirectory(sys.hostPath("\\TAVI\\DATA"), &entries), 0);
  ASSERT_EQ(entries.size(), 1u);  // no temporary file is left
  EXPECT_EQ(entries[0].name, "H9505075.DAT");
}

// The shared and unsynced forms of a read or write are the group's too: a
// file system above that reads without a copy, or appends without a sync,
// sees and leaves what the plain forms would.
TEST(GroupCommit, TheSharedAndUnsyncedFormsGoThroughTheGroup) {
  TestSystem sys;
  sys.writeFile(kSheet, "old\r\n");
  sys.writeFile(kBaba, "day 1\r\n");
  RealFileSystem real;
  testing::FaultyFileSystem faulty(real);
  GroupCommitFileSystem grouped(faulty);
  faulty.failSync = faulty.syncs + 1;
  const std::string sheet = sys.hostPath(kSheet), temp = temporaryPathOf(sheet);
  // Written with a sync asked for, as only such a file enters the group and has its rename held
  // back.
  ASSERT_EQ(grouped.writeNewShared(temp, std::make_shared<const std::string>("new\r\n"), false,
                                   /*sync=*/true),
            0);
  ASSERT_EQ(grouped.renameFile(temp, sheet), 0);
  std::shared_ptr<const std::string> read;
  ASSERT_EQ(grouped.readShared(sheet, &read), 0);
  EXPECT_EQ(*read, "new\r\n");
  EXPECT_EQ(sys.readFile(kSheet), "old\r\n");
  // Offset 7 is the end of "day 1" and its CR LF (5 + 2 bytes), so this is an append, and undoing
  // it cuts the file back to 7 bytes.
  ASSERT_EQ(grouped.writeAtWithoutSync(sys.hostPath(kBaba), 7, "day 2\r\n"), 0);

  EXPECT_EQ(grouped.commit(), EIO);
  EXPECT_EQ(sys.readFile(kSheet), "old\r\n");
  EXPECT_EQ(sys.readFile(kBaba), "day 1\r\n");
  // The rollback also removes a temporary whose rename was still waiting, found through hidden_.
  EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST(GroupCommit, AFileReplacedTwiceInAGroupIsWholeEachTime) {
  // The second version commits the first before it goes to the disk.
  TestSystem sys;
  RealFileSystem real;
  GroupCommitFileSystem grouped(real);
  Drive drive(grouped, sys.root());
  writeFile(drive, kSheet, "first");
  writeFile(drive, kSheet, "second");
  // Writing the second temporary forced a commit, which put the first version in place; the second
  // now waits in its turn.
  EXPECT_EQ(sys.readFile(kSheet), "first\r\n");
  EXPECT_EQ(readThrough(drive, kSheet), "second\r\n");
  EXPECT_EQ(grouped.commit(), 0);
  EXPECT_EQ(sys.readFile(kSheet), "second\r\n");
  // One sync was forced by the second write, the other asked for by the commit above.
  EXPECT_EQ(grouped.syncs(), 2);
}

TEST(GroupCommit, ADiskThatCannotSyncAsAWholeIsSyncedFileByFile) {
  TestSystem sys;
  RealFileSystem real;
  // A decorator that does not pass the sync of a file system on.
  class NoWholeSync : public testing::RecordingFileSystem {
   public:
    using RecordingFileSystem::RecordingFileSystem;
    // The group's constructor probes with an empty list, and this answer turns grouping off.
    int syncFileSystems(const std::vector<std::string>&) override { return ENOSYS; }
  } plain(real);
  GroupCommitFileSystem grouped(plain);
  Drive drive(grouped, sys.root());
  writeFile(drive, kSheet, "new");
  appendLine(drive, "day 1");
  // Without grouping the rename is not held back, so the file is in place before commit().
  EXPECT_EQ(sys.readFile(kSheet), "new\r\n");
  ASSERT_FALSE(plain.writes.empty());
  for (const testing::RecordingFileSystem::Write& w : plain.writes) EXPECT_TRUE(w.synced) << w.path;
  EXPECT_EQ(grouped.commit(), 0);
  EXPECT_EQ(grouped.syncs(), 0);
}

}  // namespace
}  // namespace tavi
