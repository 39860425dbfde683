#include "history/stat_cache.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/testing/probe_file_system.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::ProbeFileSystem;

// Every operation reaches the disk; a stat asked again is answered from
// what was kept, unless an operation between changed the path, or a path
// above it, or the path was renamed or exchanged from elsewhere.
TEST(StatCache, KeepsAStatUntilThePathOrADirectoryAboveItChanges) {
  const std::set<std::string> changes = {"writeNewFile",      "writeAt",         "truncateFile",
                                         "renameFile",        "removeFile",      "makeDirectory",
                                         "removeDirectory",   "exchangeEntries", "writeNewShared",
                                         "writeAtWithoutSync"};
  struct Case {
    const char* what;
    std::string path, other;  // what the operation is asked of
  };
  const Case cases[] = {{"the path", "/d/F.DAT", "/d/G.DAT"},
                        {"the directory above", "/d", "/e"},
                        {"the path as the second of two", "/d/G.DAT", "/d/F.DAT"}};
  for (const Case& c : cases) {
    for (const testing::Operation& op : testing::everyOperation(c.path, c.other)) {
      SCOPED_TRACE(std::string(op.name) + " on " + c.what);
      ProbeFileSystem probe;
      StatCache stats(probe);
      stats.stat("/d/F.DAT");
      stats.stat("/d/F.DAT");
      op.call(stats);
      stats.stat("/d/F.DAT");
      const std::string name = op.name;
      const bool takesTwo = name == "renameFile" || name == "exchangeEntries";
      const bool forgets = changes.count(name) != 0 && (c.path != "/d/G.DAT" || takesTwo);
      std::vector<std::string> expected = {"stat"};
      if (name != "stat" || c.path != "/d/F.DAT") expected.push_back(name);  // else kept
      if (forgets) expected.push_back("stat");
      EXPECT_EQ(probe.calls, expected);
    }
  }
}

TEST(StatCache, AChangeMadeBesideItIsSeenAfterForget) {
  testing::TestSystem sys;
  RealFileSystem disk;
  StatCache stats(disk);
  const std::string sheet = sys.hostPath("\\TAVI\\DATA") + "/H.DAT";
  EXPECT_FALSE(stats.stat(sheet).exists);
  sys.writeFile("\\TAVI\\DATA\\H.DAT", "abc");
  EXPECT_FALSE(stats.stat(sheet).exists);  // kept from before
  stats.forget();
  EXPECT_EQ(stats.stat(sheet).size, 3u);
}

}  // namespace
}  // namespace tavi
