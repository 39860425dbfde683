/*
 * Checks makeDriveDirectory against a temporary drive reached through a fake environment variable:
 * first the error number for each kind of failure, then one successful creation.
 */
#include "installer/drive_mapping.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/run_error.h"
#include "common/testing/fake_environment.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::FakeEnvironment;
using testing::TestSystem;

class MakeDriveDirectoryTest : public ::testing::Test {
 protected:
  TestSystem sys{false};
  // Must be declared after sys, whose root() it uses during initialization.
  FakeEnvironment env{{{"TAVI_DRIVE_A", sys.root()}}};
};

TEST_F(MakeDriveDirectoryTest, Reports75ForExistingNamesAnd76ForTheRest) {
  sys.makeDirectory("\\tavi");
  sys.writeFile("\\JRA-VAN", "a file");
  // Drive M is configured, but its host directory does not exist; drive B below has no variable at
  // all.
  FakeEnvironment missing({{"TAVI_DRIVE_M", sys.root() + "/no-such-drive"}});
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
      // Reached only when the call did not throw.
      ADD_FAILURE() << c.path << " was created";
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), c.error) << c.path;
    }
  }

  // The parent is found as the existing "tavi", so WORK is made inside it and no second directory
  // "TAVI" appears.
  makeDriveDirectory("A:\\TAVI\\WORK", sys.drive.fileSystem(), env);
  EXPECT_TRUE(sys.exists("\\tavi\\WORK"));
  EXPECT_FALSE(sys.exists("\\TAVI\\WORK"));
}

}  // namespace
}  // namespace tavi
