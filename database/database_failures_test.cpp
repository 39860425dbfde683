// What a failed sync or a full disk leaves of the database: the job fails
// naming the file that failed, a database written in place keeps every day
// whole or absent, and a new database leaves no file of its build behind.
// SQLite's own syncs and writes fail through a VFS of the tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "common/testing/test_system.h"
#include "database/database_import.h"
#include "database/sqlite.h"
#include "database/testing/faulty_vfs.h"
#include "sample/generator.h"

namespace tavi::db {
namespace {

using tavi::testing::TestSystem;
namespace fs = std::filesystem;

// A world of `days` days of `races` races.
std::vector<std::string> makeWorld(TestSystem& sys, int days, int races) {
  sys.writeFile("\\TAVI\\KTIME.DAT",
                tavi::testing::readHostFile(tavi::testing::sourcePath("data/KTIME.DAT")));
  sample::SampleOptions options;
  options.drive = sys.root();
  options.days = days;
  options.racesPerDay = races;
  return sample::generateSample(options).meetingCodes;
}

// Runs the job; the RunError it throws, or none (number 0).
RunError import(TestSystem& sys, const std::string& path, const std::string& to = {}) {
  ImportOptions options;
  options.databasePath = path;
  options.to = to;
  std::FILE* out = std::tmpfile();
  try {
    importHistory(sys.drive, options, sys.clock, {}, out);
  } catch (const RunError& e) {
    std::fclose(out);
    return e;
  }
  std::fclose(out);
  return RunError(0);
}

std::string integrity(const std::string& path) {
  Connection c(path);
  Statement s(c, "PRAGMA integrity_check");
  return s.step() ? s.text(0) : "";
}

// Each sync of a run into a database in place fails in its turn: those of
// the checkpoints during the run (the log passes 8 MiB), of a commit, and
// of the last checkpoint, at the end. Each fails the job, though the syncs
// after it succeed: the pages a failed sync did not write may be lost, and
// no later sync writes them again.
TEST(DatabaseFailures, EveryFailedSyncOfADatabaseWrittenInPlaceFailsTheJob) {
  TestSystem sys;
  const std::vector<std::string> codes = makeWorld(sys, 100, 12);
  // A database of the first day; the run under test adds the others in
  // place, through the write-ahead log.
  const std::string first = sys.root() + "/first.db";
  ASSERT_EQ(import(sys, first, codes[0]).number(), 0);
  testing::FaultyVfs vfs;
  int failed = 0;
  bool checkpointFailed = false;
  for (int nth = 1;; ++nth) {
    const std::string path = sys.root() + "/in-place.db";
    for (const char* end : {"", "-wal", "-shm"}) fs::remove(path + end);
    fs::copy_file(first, path);
    vfs.failSync(nth);
    const RunError e = import(sys, path);
    if (!vfs.failed()) {
      EXPECT_EQ(e.number(), 0) << e.context();
      break;
    }
    ++failed;
    EXPECT_EQ(e.number(), kErrDeviceIo) << "sync " << nth;
    EXPECT_TRUE(e.context().starts_with(path + ": ")) << "sync " << nth << ": " << e.context();
    checkpointFailed =
        checkpointFailed || e.context().starts_with(path + ": a checkpoint of the write-ahead log");
    vfs.failSync(0);
    EXPECT_EQ(integrity(path), "ok") << "sync " << nth;
  }
  EXPECT_GT(failed, 1);
  EXPECT_TRUE(checkpointFailed);
}

TEST(DatabaseFailures, AFailedNewDatabaseLeavesItsFileEmptyAndNoBuildBeside) {
  TestSystem sys;
  makeWorld(sys, 3, 2);
  testing::FaultyVfs vfs;
  const std::string path = sys.root() + "/new.db";
  // Each write of the build fails in its turn, then each sync (SQLite
  // syncs a new database's schema; the rest is synced once, at the end).
  for (const bool sync : {false, true}) {
    int failed = 0;
    for (int nth = 1;; ++nth) {
      const std::string what = (sync ? "sync " : "write ") + std::to_string(nth);
      if (sync)
        vfs.failSync(nth);
      else
        vfs.failWrite(nth);
      const RunError e = import(sys, path);
      if (!vfs.failed()) {
        EXPECT_EQ(e.number(), 0) << what << ": " << e.context();
        break;
      }
      ++failed;
      EXPECT_EQ(e.number(), sync ? kErrDeviceIo : kErrDiskFull) << what << ": " << e.context();
      EXPECT_TRUE(e.context().starts_with(buildingPathOf(path) + ": "))
          << what << ": " << e.context();
      for (const char* beside : {"-new", "-new-journal", "-new-wal", "-new-shm", "-wal"})
        EXPECT_FALSE(fs::exists(path + beside)) << what << ": " << beside;
      EXPECT_EQ(fs::file_size(path), 0u) << what;
    }
    EXPECT_GT(failed, 0) << (sync ? "syncs" : "writes");
    EXPECT_EQ(integrity(path), "ok");
    fs::remove(path);
  }
}

}  // namespace
}  // namespace tavi::db
