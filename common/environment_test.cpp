/*
 * Tests the lookup of drive directories and paths with fake variables, so the process's own
 * environment plays no part. The path tests let drive A stand for the root of a TestSystem, whose
 * real directories show how names are matched. The default root is tested by adding one source
 * after another to the same environment.
 */
#include "common/environment.h"

#include <gtest/gtest.h>

#include "common/testing/fake_environment.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::FakeEnvironment;
using testing::TestSystem;

TEST(DriveDirectoryTest, OnlyOneLetterOrDigitNamesAVariable) {
  // The last two variables are traps: a lookup that merely appended the drive text to the prefix
  // would find values for "" and "A:". Both must give nullopt because the text is not exactly one
  // letter or digit.
  FakeEnvironment env({{"TAVI_DRIVE_A", "/drives/a"},
                       {"TAVI_DRIVE_3", "/drives/3"},
                       {"TAVI_DRIVE_E", ""},
                       {"TAVI_DRIVE_", "/drives/none"},
                       {"TAVI_DRIVE_A:", "/drives/colon"}});
  struct Case {
    const char* drive;
    std::optional<std::string> expected;
  } cases[] = {
      {"A", "/drives/a"},
      {"3", "/drives/3"},
      // A letter names its drive in either case; E is set but empty.
      {"a", "/drives/a"},
      {"B", std::nullopt},
      {"E", std::nullopt},
      {"", std::nullopt},
      {"A:", std::nullopt},
      {"AB", std::nullopt},
      {"-", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(driveDirectory(c.drive, env), c.expected) << "drive text '" << c.drive << "'";
}

class DriveHostPathTest : public ::testing::Test {
 protected:
  TestSystem sys{false};
  // Declared after sys, since members are initialized in order and this one needs sys.root().
  FakeEnvironment env{{{"TAVI_DRIVE_A", sys.root()}}};
};

TEST_F(DriveHostPathTest, MapsPathsOntoTheDriveDirectory) {
  // Only this lower-case directory is made, so "\TAVI\WORK" takes the existing spelling for its
  // first part and keeps its own for WORK.
  sys.makeDirectory("\\tavi");
  struct Case {
    const char* path;
    std::optional<std::string> expected;
  } cases[] = {
      {"A:\\JRA-VAN", sys.root() + "/JRA-VAN"},
      {"A:\\TAVI\\WORK", sys.root() + "/tavi/WORK"},  // existing names match without case
      {"A::\\TAVI", std::nullopt},
      {"A:TAVI", std::nullopt},
      {"A:\\..\\TAVI", std::nullopt},
      {"A:\\", sys.root()},
      {"A:", sys.root()},
      {"\\TAVI", std::nullopt},
      {"B:\\TAVI", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(driveHostPath(c.path, sys.drive.fileSystem(), env), c.expected) << c.path;
}

TEST(DefaultDriveRootTest, TaviDriveElseTheCurrentDirectory) {
  FakeEnvironment env;
  EXPECT_EQ(defaultDriveRoot(env), ".");
  env.setCurrentDirectory("/work/here");
  EXPECT_EQ(defaultDriveRoot(env), "/work/here");
  // Set but empty must still fall through to the current directory.
  env.set("TAVI_DRIVE", "");
  EXPECT_EQ(defaultDriveRoot(env), "/work/here");
  env.set("TAVI_DRIVE", "/drives/d");
  EXPECT_EQ(defaultDriveRoot(env), "/drives/d");
}

}  // namespace
}  // namespace tavi
