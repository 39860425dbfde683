// Directories of the drive that are symbolic links to a directory outside
// it: every job and menu choice that uses them is refused with a message
// naming the link, and nothing in the linked directory is read, deleted or
// written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "reliability/reliability_support.h"
#include "shell/main_menu.h"
#include "shell/testing/run_batch.h"

namespace tavi::reliability {
namespace {

namespace fs = std::filesystem;

// Every file below `directory` with its bytes.
std::map<std::string, std::string> contents(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), directory).string()] =
          testing::readHostFile(entry.path().string());
  return files;
}

void writeHost(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct LinkedCase {
  const char* directory;  // below the drive's root
  std::vector<std::string> outsideFiles;
};

const LinkedCase kCases[] = {
    {"TAVI/WORK", {"UMA.DAT", "JRA#UMAJ.DAT", "JRA#SEI1.DAT"}},
    {"TAVI/DATA", {"H9505075.DAT", "K9505075.DAT"}},
    {"JRA-VAN", {"9505075.LZH", "KISI.LZH"}},
};

TEST(LinkedDirectories, EveryJobRefusesThemAndLeavesWhatTheyPointToAlone) {
  for (const LinkedCase& c : kCases) {
    SCOPED_TRACE(c.directory);
    SandboxedSystem s;
    prepareDay(s.sys, DayStage::kArchives);
    std::string outside = s.sandbox.path() + "/elsewhere";
    fs::create_directory(outside);
    for (const std::string& name : c.outsideFiles)
      writeHost(outside + "/" + name,
                name.ends_with(".LZH") ? s.sys.readFile("\\JRA-VAN\\" + name) : "keep " + name);
    std::string linked = s.sys.root() + "/" + c.directory;
    fs::remove_all(linked);
    fs::create_directory_symlink(outside, linked);
    const auto before = contents(outside);
    const std::string baba = s.sys.readFile(kVariantsPath);

    for (std::vector<std::string> job :
         std::vector<std::vector<std::string>>{{"clean"},
                                               {"predict", "9505075"},
                                               {"results", "9505075"},
                                               {"bets", "H9505075"},
                                               {"history"},
                                               {"standard-times"}}) {
      job.insert(job.begin(), {"--drive", s.sys.root()});
      testing::BatchOutcome o = testing::runBatchJob(job);
      EXPECT_EQ(o.status, 1) << job[2];
      EXPECT_NE(o.err.find(std::string(c.directory).substr(0, 4)), std::string::npos) << o.err;
      EXPECT_NE(o.err.find("シンボリックリンク"), std::string::npos) << o.err;
    }
    // The menu: choices 9, 1 and 2 end in the error screen.
    s.sys.keyboard.type("9\rx1\rx2\rx10\r");
    mainMenu(s.sys.runtime());
    EXPECT_EQ(contents(outside), before);
    EXPECT_EQ(s.sys.readFile(kVariantsPath), baba);
    EXPECT_TRUE(fs::is_symlink(linked));
  }
}

TEST(LinkedDirectories, NoPathIsResolvedThroughALinkedDirectory) {
  SandboxedSystem s;
  std::string outside = s.sandbox.path() + "/elsewhere";
  fs::create_directory(outside);
  writeHost(outside + "/KTIME.DAT", "x");
  fs::remove_all(s.sys.root() + "/TAVI");
  fs::create_directory_symlink(outside, s.sys.root() + "/TAVI");
  EXPECT_FALSE(s.sys.drive.hostPath("\\TAVI\\KTIME.DAT"));
  EXPECT_FALSE(s.sys.drive.hostDirectoryAndName("\\TAVI\\*.*"));
  EXPECT_EQ(linkedDriveDirectory(s.sys.drive), "\\TAVI");
  EXPECT_TRUE(s.sys.drive.hostPath("\\TAVI"));  // the link itself, to be refused
}

}  // namespace
}  // namespace tavi::reliability
