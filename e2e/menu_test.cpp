// The main road through the menu, as a user types it: the results of an
// earlier day (choice 4), the day's prediction (choice 1), its betting file
// (choice 3) and, after the races, the day's results (choice 4), on a drive
// holding real LZH archives. The files written are compared byte for byte
// with the expected ones under testdata/expected/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/testing/test_system.h"
#include "shell/main_menu.h"

namespace tavi {
namespace {

using testing::readHostFile;
using testing::sourcePath;
using testing::TestSystem;

std::string fixture(const std::string& name) {
  return readHostFile(sourcePath("e2e/testdata/" + name));
}

// Compares a written file with its expected copy; with TAVI_UPDATE_EXPECTED
// set, writes the expected copy instead.
void expectFile(const TestSystem& sys, const std::string& systemPath, const std::string& expected) {
  std::string actual = sys.readFile(systemPath);
  std::string path = sourcePath("e2e/testdata/expected/" + expected);
  if (std::getenv("TAVI_UPDATE_EXPECTED") != nullptr) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(actual, readHostFile(path)) << systemPath;
}

TEST(Menu, ResultsPredictionBetsAndResultsAgain) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\KTIME.DAT", fixture("KTIME.DAT"));
  for (const char* archive : {"9504233.LZH", "9505075.LZH", "KISI.LZH"})
    sys.writeFile(std::string("\\JRA-VAN\\") + archive, fixture(archive));

  sys.keyboard.type("4\r9504233\r");  // an earlier day the horses ran on
  sys.keyboard.type("1\r9505075\r");  // the day's prediction
  sys.keyboard.type("3\rH9505075\r");
  sys.keyboard.type("4\r9505075\r");  // the day, once raced
  sys.keyboard.type("10\r");
  mainMenu(sys.runtime());

  EXPECT_TRUE(sys.keyboard.empty());
  expectFile(sys, "\\TAVI\\DATA\\H9505075.DAT", "H9505075.DAT");
  expectFile(sys, "\\TAVI\\DATA\\K9505075.DAT", "K9505075.DAT");
  expectFile(sys, "\\TAVI\\BABA.DAT", "BABA.DAT");
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\KISYU.DAT"));
  for (const char* work : {"UMA.DAT", "UMA1.DAT", "UMA2.DAT", "UMA3.DAT", "JRA#SEI1.DAT"})
    EXPECT_FALSE(sys.exists(std::string("\\TAVI\\WORK\\") + work)) << work;
  EXPECT_EQ(sys.commands.history(),
            (std::vector<std::string>{"LHA E \\JRA-VAN\\9504233.LZH \\TAVI\\WORK\\",
                                      "LHA E \\JRA-VAN\\9505075.LZH \\TAVI\\WORK\\",
                                      "LHA E \\JRA-VAN\\KISI.LZH \\TAVI\\WORK\\",
                                      "LHA E \\JRA-VAN\\9505075.LZH \\TAVI\\WORK\\"}));
}

}  // namespace
}  // namespace tavi
