/*
 * Runs command lines through the interpreter of a TestSystem and checks the effects: host lines
 * recorded instead of executed, files present or gone, text on the screen, and errors thrown.
 * Keyboard answers are queued before the command that asks for them, because the command reads
 * them while it runs.
 */
#include "common/command_interpreter.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>

#include "common/run_error.h"
#include "common/sjis.h"
#include "common/testing/faulty_file_system.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::TestSystem;

TEST(CommandInterpreter, OtherCommandsGoToTheShellWithHostPaths) {
  TestSystem sys;
  sys.commands.run("vi \\TAVI\\DATA\\H*.DAT");
  // The leading space must survive, and a path in command position is translated like an argument.
  sys.commands.run(" \\TAVI\\KTIME.DAT");
  // Stops the test here if a line is missing, since the checks below index into the list.
  ASSERT_EQ(sys.external.lines.size(), 2u);
  EXPECT_EQ(sys.external.lines[0], "vi '" + sys.root() + "/TAVI/DATA'/H*.DAT");
  EXPECT_EQ(sys.external.lines[1], " '" + sys.root() + "/TAVI/KTIME.DAT'");
  EXPECT_EQ(sys.commands.history()[0], "vi \\TAVI\\DATA\\H*.DAT");
}

TEST(CommandInterpreter, DelAsksBeforeDeletingEverything) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\WORK\\UMA.DAT", "x");
  sys.keyboard.type("n\r");
  sys.commands.run("DEL \\TAVI\\WORK\\*.*");
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\UMA.DAT"));
  sys.keyboard.type("y\r");
  // The lower-case name must reach the same built-in.
  sys.commands.run("del \\TAVI\\WORK\\*.*");
  EXPECT_FALSE(sys.exists("\\TAVI\\WORK\\UMA.DAT"));
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK"));
  sys.keyboard.type("y\r");
  sys.screen.clear();
  sys.commands.run("DEL \\TAVI\\WORK\\*.*");
  EXPECT_EQ(sys.screen.rowUtf8(2), "削除するファイルがありません。");
}

TEST(CommandInterpreter, DelThatCouldNotDeleteIsAnError) {
  // The error context differs by case: the single file whose removal failed, or the whole pattern
  // when the directory cannot be used.
  struct Case {
    const char* name;
    bool readOnly;
    bool workIsAFile;
    int error;
    const char* context;
  } cases[] = {
      {"read-only drive", true, false, kErrPathFileAccess, "\\TAVI\\WORK\\UMA.DAT"},
      {"work directory a file", false, true, kErrPathNotFound, "\\TAVI\\WORK\\*.*"},
  };
  for (const Case& c : cases) {
    RealFileSystem real;
    testing::FaultyFileSystem fs(real);
    TestSystem sys(true, &fs);
    if (c.workIsAFile) {
      sys.remove("\\TAVI\\WORK");
      sys.writeFile("\\TAVI\\WORK", "x");
    } else {
      sys.writeFile("\\TAVI\\WORK\\UMA.DAT", "x");
    }
    // Set after the files are prepared, so the fault applies to the command under test.
    fs.readOnly = c.readOnly;
    sys.keyboard.type("Y\r");
    try {
      sys.commands.run("DEL \\TAVI\\WORK\\*.*");
      // Without this, a DEL that returned normally would pass unnoticed.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), c.error) << c.name;
      EXPECT_EQ(e.context(), c.context) << c.name;
    }
  }
}

TEST(CommandInterpreter, CopyReplacesAndKeepsTheExecutableBit) {
  TestSystem source(false), target;
  source.writeFile("\\tavirune", "#!/bin/sh\n");
  ::chmod(source.hostPath("\\tavirune").c_str(), 0755);
  source.writeFile("\\KTIME.DAT", "new");
  target.writeFile("\\TAVI\\KTIME.DAT", "old");
  // The source's environment: its drive directory is the current directory.
  source.environment.set("TAVI_DRIVE_Q", target.root());
  // The file on disk is named tavirune, yet the command finds it as TAVIRUNE.EXE, and the copy is
  // checked under the disk name.
  source.commands.run("COPY TAVIRUNE.EXE Q:\\TAVI");
  source.commands.run("COPY KTIME.DAT q:\\TAVI");  // a drive letter in either case
  // No file matches this pattern; the command reports that on the screen and throws nothing.
  source.commands.run("COPY TAVI*.DOC Q:\\TAVI\\DOC");
  struct stat st;
  ASSERT_EQ(::stat(target.hostPath("\\TAVI\\tavirune").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  EXPECT_EQ(target.readFile("\\TAVI\\KTIME.DAT"), "new");
  EXPECT_NE(source.screen.textUtf8().find("ファイルが見つかりません - TAVI*.DOC"),
            std::string::npos);
}

}  // namespace
}  // namespace tavi
