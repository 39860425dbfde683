#include "history/stat_cache.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/testing/probe_file_system.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::ProbeFileSystem;

// A probe on which every path exists, so that no look-up lists a directory.
class ProbeOfExistingPaths : public ProbeFileSystem {
 public:
  FileInfo stat(const std::string& path) override {
    ProbeFileSystem::stat(path);
    FileInfo info;
    info.exists = true;
    return info;
  }
};

// The disk, counting the look-ups and removals that reach it.
class CountingDisk : public FileSystemWrapper {
 public:
  CountingDisk() : FileSystemWrapper(disk_) {}
  int stats = 0, removals = 0, listings = 0;
  FileInfo stat(const std::string& path) override {
    ++stats;
    return target().stat(path);
  }
  int removeFile(const std::string& path) override {
    ++removals;
    return target().removeFile(path);
  }
  int listDirectory(const std::string& path, std::vector<DirectoryEntry>* entries) override {
    ++listings;
    return target().listDirectory(path, entries);
  }

 private:
  RealFileSystem disk_;
};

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
      ProbeOfExistingPaths probe;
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

// A name found missing lists its directory once; other names the listing
// lacks, and their removal, are then answered without the disk, until a
// change through the cache makes them, and the day's forgetStats() keeps
// the listing.
TEST(StatCache, AnswersNamesMissingFromTheListingOfTheirDirectory) {
  testing::TestSystem sys;
  CountingDisk disk;
  StatCache stats(disk);
  const std::string data = sys.hostPath("\\TAVI\\DATA");
  sys.writeFile("\\TAVI\\DATA\\OLD.DAT", "old");
  EXPECT_FALSE(stats.stat(data + "/H1.DAT").exists);
  EXPECT_EQ(disk.listings, 1);
  const int stats0 = disk.stats;
  stats.forgetStats();
  for (const char* spelling : {"h1.DAT", "H1.dat", "h1.dat"})
    EXPECT_FALSE(stats.stat(data + "/" + spelling).exists) << spelling;
  EXPECT_EQ(stats.removeFile(data + "/.~H1.DAT.tmp"), ENOENT);
  EXPECT_EQ(disk.stats, stats0);
  EXPECT_EQ(disk.removals, 0);
  EXPECT_EQ(stats.stat(data + "/OLD.DAT").size, 3u);  // a listed name goes to the disk
  EXPECT_EQ(disk.listings, 1);
}

// What the listing kept would answer wrongly if a change through the cache
// were not brought into it: a name made after it was found missing is
// found, a name taken away is missing.
TEST(StatCache, AChangeThroughItIsSeenByTheListing) {
  struct Case {
    const char* what;
    std::function<void(StatCache&, const std::string&)> change;
    const char* name;  // looked up after the change
    bool exists;
  };
  const Case cases[] = {
      {"written",
       [](StatCache& s, const std::string& d) { s.writeNewFile(d + "/NEW", "x", false, false); },
       "NEW", true},
      {"shared",
       [](StatCache& s, const std::string& d) {
         s.writeNewShared(d + "/NEW", std::make_shared<const std::string>("x"), false, false);
       },
       "NEW", true},
      {"renamed to",
       [](StatCache& s, const std::string& d) { s.renameFile(d + "/OLD", d + "/NEW"); }, "NEW",
       true},
      {"renamed from",
       [](StatCache& s, const std::string& d) { s.renameFile(d + "/OLD", d + "/NEW"); }, "OLD",
       false},
      {"removed", [](StatCache& s, const std::string& d) { s.removeFile(d + "/OLD"); }, "OLD",
       false},
      {"directory made", [](StatCache& s, const std::string& d) { s.makeDirectory(d + "/NEW"); },
       "NEW", true},
      {"written below a directory exchanged",
       [](StatCache& s, const std::string& d) {
         s.makeDirectory(d + "/SUB");
         s.makeDirectory(d + "/OTHER");
         s.writeNewFile(d + "/OTHER/NEW", "x", false, false);
         EXPECT_FALSE(s.stat(d + "/SUB/NEW").exists);  // lists SUB
         EXPECT_EQ(s.exchangeEntries(d + "/SUB", d + "/OTHER"), 0);
       },
       "SUB/NEW", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TestSystem sys;
    RealFileSystem disk;
    StatCache stats(disk);
    const std::string data = sys.hostPath("\\TAVI\\DATA");
    sys.writeFile("\\TAVI\\DATA\\OLD", "old");
    EXPECT_FALSE(stats.stat(data + "/NEW").exists);  // lists the directory
    c.change(stats, data);
    stats.forgetStats();
    EXPECT_EQ(stats.stat(data + "/" + c.name).exists, c.exists);
  }
}

// The bytes of a file read are kept until the day's forgetStats() or a
// change through the cache of the file or of a directory above it.
TEST(StatCache, KeepsTheBytesReadUntilTheFileChanges) {
  struct Case {
    const char* what;
    std::function<void(StatCache&, const std::string&)> change;  // of d/F, "ab" before
    const char* after;
  };
  const Case cases[] = {
      {"appended", [](StatCache& s, const std::string& d) { s.writeAt(d + "/F", 2, "c"); }, "abc"},
      {"truncated", [](StatCache& s, const std::string& d) { s.truncateFile(d + "/F", 1); }, "a"},
      {"removed and written",
       [](StatCache& s, const std::string& d) {
         s.removeFile(d + "/F");
         s.writeNewFile(d + "/F", "new", false, false);
       },
       "new"},
      {"renamed over", [](StatCache& s, const std::string& d) { s.renameFile(d + "/G", d + "/F"); },
       "g"},
      {"its directory exchanged",
       [](StatCache& s, const std::string& d) {
         s.makeDirectory(d + "/E");
         s.writeNewFile(d + "/E/F", "e", false, false);
         s.exchangeEntries(d + "/D", d + "/E");
       },
       "e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TestSystem sys;
    RealFileSystem disk;
    StatCache stats(disk);
    const std::string tavi = sys.hostPath("\\TAVI");
    ASSERT_EQ(disk.makeDirectory(tavi + "/D"), 0);
    sys.writeFile("\\TAVI\\D\\F", "ab");
    sys.writeFile("\\TAVI\\D\\G", "g");
    const bool exchanged = std::string(c.what) == "its directory exchanged";
    const std::string d = exchanged ? tavi : tavi + "/D";
    std::string bytes;
    ASSERT_EQ(stats.readFile(tavi + "/D/F", &bytes), 0);
    c.change(stats, d);
    if (exchanged) {
      ASSERT_EQ(stats.readFile(tavi + "/D/F", &bytes), 0);
    } else {
      std::shared_ptr<const std::string> shared;
      ASSERT_EQ(stats.readShared(tavi + "/D/F", &shared), 0);
      bytes = *shared;
    }
    EXPECT_EQ(bytes, c.after);
  }
  testing::TestSystem sys;
  RealFileSystem disk;
  StatCache stats(disk);
  const std::string path = sys.hostPath("\\TAVI") + "/BABA.DAT";
  sys.writeFile("\\TAVI\\BABA.DAT", "ab");
  std::string bytes;
  ASSERT_EQ(stats.readFile(path, &bytes), 0);
  sys.writeFile("\\TAVI\\BABA.DAT", "xyz");  // beside the cache
  ASSERT_EQ(stats.readFile(path, &bytes, 1), 0);
  EXPECT_EQ(bytes, "b");
  stats.forgetStats();
  ASSERT_EQ(stats.readFile(path, &bytes, 1), 0);
  EXPECT_EQ(bytes, "yz");
}

// Bytes written whole are kept as bytes read are, and follow the file's
// rename; a write that fails keeps nothing.
TEST(StatCache, KeepsTheBytesWrittenWholeThroughARename) {
  testing::TestSystem sys;
  RealFileSystem disk;
  StatCache stats(disk);
  const std::string tavi = sys.hostPath("\\TAVI");
  const auto written = std::make_shared<const std::string>("sheet");
  ASSERT_EQ(stats.writeNewShared(tavi + "/.~S.tmp", written, false, false), 0);
  ASSERT_EQ(stats.renameFile(tavi + "/.~S.tmp", tavi + "/S"), 0);
  std::shared_ptr<const std::string> shared;
  ASSERT_EQ(stats.readShared(tavi + "/S", &shared), 0);
  EXPECT_EQ(shared, written);
  EXPECT_EQ(stats.writeNewShared(tavi + "/S", written, false, false), EEXIST);
  sys.writeFile("\\TAVI\\S", "beside");
  ASSERT_EQ(stats.readShared(tavi + "/S", &shared), 0);
  EXPECT_EQ(*shared, "beside");
}

}  // namespace
}  // namespace tavi
