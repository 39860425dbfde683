/*
 * Runs a table of paths through splitHostPath and checks that the two single-part functions agree
 * with it on every row, then checks the joining of a directory and a name.
 */
#include "common/host_path.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

TEST(HostPath, SplitsAtTheLastSlash) {
  const struct {
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"/drive/TAVI/BABA.DAT", "/drive/TAVI", "BABA.DAT"},
      {"TAVI/BABA.DAT", "TAVI", "BABA.DAT"},
      {"/BABA.DAT", "/", "BABA.DAT"},  // the root, not an empty directory
      {"BABA.DAT", ".", "BABA.DAT"},   // a bare name is in the working directory
      {"./BABA.DAT", ".", "BABA.DAT"},
      {"", ".", ""},
      {"/", "/", ""},
      {"/drive/TAVI/", "/drive/TAVI", ""},  // a directory's path has no name
      {"/drive//BABA.DAT", "/drive/", "BABA.DAT"},
      {"../BABA.DAT", "..", "BABA.DAT"},
  };
  for (const auto& c : cases) {
    const HostPathParts parts = splitHostPath(c.path);
    EXPECT_EQ(parts.directory, c.directory) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
    EXPECT_EQ(hostPathDirectory(c.path), c.directory) << c.path;
    EXPECT_EQ(hostPathName(c.path), c.name) << c.path;
  }
  // A slash is added only where the directory does not end in one, so the root does not become
  // "//BABA.DAT".
  EXPECT_EQ(joinHostPath("/", "BABA.DAT"), "/BABA.DAT");
  EXPECT_EQ(joinHostPath("/drive/TAVI", "BABA.DAT"), "/drive/TAVI/BABA.DAT");
  EXPECT_EQ(joinHostPath("/drive/TAVI/", "BABA.DAT"), "/drive/TAVI/BABA.DAT");
  // Splitting "BABA.DAT" and joining the parts gives "./BABA.DAT": the same file, but not the same
  // text.
  EXPECT_EQ(joinHostPath(".", "BABA.DAT"), "./BABA.DAT");
}

}  // namespace
}  // namespace tavi
