#include "installer/drive_mapping.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/run_error.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::TestSystem;

TEST(DriveDirectoryTest, OnlyOneLetterOrDigitNamesAVariable) {
  MapEnvironment env({{"TAVI_DRIVE_A", "/drives/a"},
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
      // "a" names TAVI_DRIVE_a, which is not set; E is set but empty.
      {"a", std::nullopt},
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
  MapEnvironment env{{{"TAVI_DRIVE_A", sys.root()}}};
};

TEST_F(DriveHostPathTest, MapsPathsOntoTheDriveDirectory) {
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
      {"A:\\", std::nullopt},
      {"\\TAVI", std::nullopt},
      {"B:\\TAVI", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(driveHostPath(c.path, sys.drive.fileSystem(), env), c.expected) << c.path;
}

TEST_F(DriveHostPathTest, MakeDirectoryReports75ForExistingNamesAnd76ForTheRest) {
  sys.makeDirectory("\\tavi");
  sys.writeFile("\\JRA-VAN", "a file");
  MapEnvironment missing({{"TAVI_DRIVE_M", sys.root() + "/no-such-drive"}});
  struct Case {
    const char* path;
    const Environment& env;
    int error;
  } cases[] = {
      {"A:\\TAVI", env, kErrPathFileAccess},      // exists as "tavi"
      {"A:\\JRA-VAN", env, kErrPathFileAccess},   // a file of that name
      {"A:\\DATA\\WORK", env, kErrPathNotFound},  // parent missing
      {"A::\\TAVI", env, kErrPathNotFound},      {"B:\\TAVI", env, kErrPathNotFound},
      {"M:\\TAVI", missing, kErrPathNotFound},
  };
  for (const Case& c : cases) {
    try {
      makeDriveDirectory(c.path, sys.drive.fileSystem(), c.env);
      ADD_FAILURE() << c.path << " was created";
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), c.error) << c.path;
    }
  }

  makeDriveDirectory("A:\\TAVI\\WORK", sys.drive.fileSystem(), env);
  EXPECT_TRUE(sys.exists("\\tavi\\WORK"));
  EXPECT_FALSE(sys.exists("\\TAVI\\WORK"));
}

}  // namespace
}  // namespace tavi
