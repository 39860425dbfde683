/*
 * Drives the whole installer dialogue with scripted keys and checks the screens, the directories
 * made, the COPY commands run and the files that end up on temporary drive directories. A test
 * types its keys first; runInstaller then reads them through the fixture's console, while the
 * recording display and file system keep what happened on the way. SourceDirectory stands for the
 * place the installer is started in and must be filled before a run that is to copy anything. An
 * empty keyboard at the end shows that the dialogue asked for exactly the keys that were scripted.
 * The error trap is also tested by itself at the end.
 */
#include "installer/installer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "common/sjis.h"
#include "common/testing/fake_environment.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using ::testing::ElementsAre;
using testing::FakeEnvironment;
using ::testing::IsEmpty;
using testing::TestSystem;

// The screen as it was each time it was shown (before every wait for a key),
// as UTF-8 rows; consecutive identical screens are kept once.
class RecordingDisplay : public Display {
 public:
  using Shot = std::array<std::string, kScreenRows + 1>;  // rows 1..25
  // Slot 0 of a shot stays empty so that the indexes are the console's row numbers. Only the
  // latest shot is compared, so a screen that comes back after a different one is recorded again.
  void present(const Screen& screen) override {
    Shot shot;
    for (int row = 1; row <= kScreenRows; ++row) shot[row] = screen.rowUtf8(row);
    if (shots.empty() || shots.back() != shot) shots.push_back(shot);
  }
  void beep() override { ++beeps; }
  void suspend() override {}
  void resume() override {}

  std::vector<Shot> shots;
  int beeps = 0;
};

// Records the directories made, then makes them.
class RecordingFileSystem : public RealFileSystem {
 public:
  // The path is noted before the call, so an attempt that fails because the directory exists is
  // recorded too.
  int makeDirectory(const std::string& path) override {
    made.push_back(path);
    return RealFileSystem::makeDirectory(path);
  }
  std::vector<std::string> made;
};

// The directory the installer is started in, with the shipped files; it is
// the environment's current directory for the lifetime of the object.
class SourceDirectory {
 public:
  // mkdtemp writes the final name over the X's in dir_ itself, so the path given to the
  // environment afterwards is the real one. The environment is held by reference and must outlive
  // this object.
  explicit SourceDirectory(FakeEnvironment& env) : env_(env) {
    dir_ = (std::filesystem::temp_directory_path() / "tavi-source-XXXXXX").string();
    if (::mkdtemp(dir_.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    env_.setCurrentDirectory(dir_);
  }
  ~SourceDirectory() {
    // The environment forgets the directory before it is deleted, and the error_code form of
    // remove_all keeps the destructor from throwing.
    env_.setCurrentDirectory(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void remove(const std::string& name) { std::filesystem::remove(dir_ + "/" + name); }
  void write(const std::string& name, const std::string& bytes, bool executable = false) {
    std::string path = dir_ + "/" + name;
    // Deleting first makes a new file with default permissions; writing over the old one would
    // keep its executable bit.
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << bytes;
    if (executable)
      std::filesystem::permissions(path, std::filesystem::perms::owner_exec,
                                   std::filesystem::perm_options::add);
  }
  // The tests lean on these exact bytes: BABA.DAT is empty, so an installed BABA.DAT counts as
  // changed as soon as it holds anything.
  void writeShippedFiles() {
    write("tavirune", "#!/bin/sh\n", true);
    write("KTIME.DAT", "05S 1600A41345\r\n");
    write("BABA.DAT", "");
    write("TAVIMAN.DOC", "manual\r\n");
    write("TAVIFMT.DOC", "formats\r\n");
  }

 private:
  FakeEnvironment& env_;
  std::string dir_;
};

// A system whose drive directory stands for drive A, with a console that
// records every screen shown, and the pauses.
class InstallerTest : public ::testing::Test {
 protected:
  InstallEnd run(std::string_view keys) {
    // All keys are queued before the dialogue starts; when they run out at a question, the read
    // throws KeyboardClosed. The pause given here returns at once instead of waiting, and notes
    // row 10, where showHint has just put the hint.
    sys.keyboard.type(keys);
    return runInstaller(rt, env, [this] {
      ++pauses;
      hints.push_back(screen.rowUtf8(10));
    });
  }

  // The screens shown while the error trap waited for its key.
  std::vector<RecordingDisplay::Shot> trapScreens() const {
    // Only the branch for errors 53 and 75 writes this text on row 12, so screens of an unexpected
    // error are not found here.
    std::vector<RecordingDisplay::Shot> found;
    for (const auto& shot : display.shots)
      if (shot[12].find("処理を続行します。　何かキーを押して下さい") != std::string::npos)
        found.push_back(shot);
    return found;
  }

  bool driveIsEmpty() const { return std::filesystem::is_empty(sys.root()); }

  // The order of these members matters, since they are initialised from top to bottom: sys takes
  // the address of fs, console takes screen, the keyboard and display, env needs the root of sys,
  // and rt refers to nearly all of them. Moving one above something it uses would hand out an
  // object not yet constructed.
  RecordingFileSystem fs;
  TestSystem sys{false, &fs};
  Screen screen;
  RecordingDisplay display;
  Console console{screen, sys.keyboard, display};
  FakeEnvironment env{{{"TAVI_DRIVE_A", sys.root()}}};
  CommandInterpreter commands{sys.drive, console, sys.external, env};
  Runtime rt{sys.drive, sys.files, console, commands, sys.clock};
  int pauses = 0;
  std::vector<std::string> hints;
};

// The expected cursor is two columns right of where each question placed its input, because a
// question mark and a space come first: 12 gives 14, 35 gives 37 and 25 gives 27. The drive
// question starts at column 5 and its 14 double-width characters fill columns 5 to 32, which
// leaves two blanks before the question mark at 35.
TEST_F(InstallerTest, DialogueScreens) {
  // Each script stops at a question, so the screen is left as it was asked.
  struct Case {
    const char* keys;
    std::vector<std::pair<int, std::string>> rows;
    int cursorColumn;
  } cases[] = {
      {"",
       {{2, " これよりＴＡＶＩ　ＲＵＮＥ　！のインストールを開始します。"},
        {4, " 準備が良ければ'Y'、中止するなら'N'を押して下さい。"},
        {6, "  Y or N = ?"}},
       14},
      {"Y\r", {{3, "    インストールするドライブは？  ?"}}, 37},
      {"Y\rA\r",
       {{3, "    ドライブ A にインストールします。"},
        {5, "    これでいいですね？  ?"},
        {7, "    はい＝１　いいえ＝２　中止＝３"}},
       27},
  };
  for (const Case& c : cases) {
    sys.keyboard = ScriptedKeyboard();
    // runInstaller catches only RunError, so KeyboardClosed leaves it before the closing
    // clearScreen and the question is still there to be compared.
    EXPECT_THROW(run(c.keys), KeyboardClosed);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(screen.rowUtf8(row), text) << c.keys;
    EXPECT_EQ(screen.cursorColumn(), c.cursorColumn) << c.keys;
  }
  EXPECT_TRUE(driveIsEmpty());
}

// The answer is compared whole, without trimming: a blank before or after the letter, a longer
// word or a bare Return each cost one hint and one pause.
TEST_F(InstallerTest, GoOnAnswersAreExactTexts) {
  struct Case {
    const char* answer;
    int pauses;
  } cases[] = {{"Y", 0}, {"y", 0}, {"yes", 1}, {"", 1}, {" Y", 1}, {"Y ", 1}};
  for (const Case& c : cases) {
    pauses = 0;
    hints.clear();
    // An accepted answer reaches the confirmation, which 3 ends; a wrong one
    // shows the go-on screen again, which N ends.
    std::string keys = std::string(c.answer) + "\r" + (c.pauses == 0 ? "A\r3\r" : "N\r");
    EXPECT_EQ(run(keys), InstallEnd::kStopped) << c.answer;
    // A key left over would mean that the dialogue ended before the script did.
    EXPECT_TRUE(sys.keyboard.empty()) << c.answer;
    EXPECT_EQ(pauses, c.pauses) << c.answer;
    for (const std::string& hint : hints) EXPECT_EQ(hint, "         ＹかＮを押してね！");
  }
  EXPECT_TRUE(driveIsEmpty());
  // sys has a command interpreter of its own beside the one in rt; neither may have run anything.
  EXPECT_THAT(sys.commands.history(), IsEmpty());
  EXPECT_THAT(commands.history(), IsEmpty());
}

TEST_F(InstallerTest, NoEndsWithoutTouchingAnyDrive) {
  for (const char* keys : {"N\r", "n\r"}) {
    EXPECT_EQ(run(keys), InstallEnd::kStopped);
    EXPECT_TRUE(sys.keyboard.empty());
  }
  EXPECT_TRUE(driveIsEmpty());
  EXPECT_THAT(fs.made, IsEmpty());
  EXPECT_THAT(commands.history(), IsEmpty());
  // A cleared screen reads as kScreenRows empty rows, each closed by a newline.
  EXPECT_EQ(screen.textUtf8(), std::string(kScreenRows, '\n'));
}

// After the wrong answer 4 the loop goes back to the drive question, not to the confirmation, so
// the script has to give A a second time before 3 is read as a confirmation.
TEST_F(InstallerTest, ConfirmationThreeEndsAndAWrongAnswerAsksForTheDriveAgain) {
  EXPECT_EQ(run("Y\rA\r4\rA\r3\r"), InstallEnd::kStopped);
  EXPECT_TRUE(sys.keyboard.empty());
  EXPECT_EQ(pauses, 1);
  // The nine blanks are there because the hint is shown from column 10.
  EXPECT_THAT(hints, ElementsAre("         １か２か３を押してね！"));
  EXPECT_TRUE(driveIsEmpty());
  EXPECT_THAT(commands.history(), IsEmpty());
}

TEST_F(InstallerTest, ConfirmationTwoAsksForANewDrive) {
  SourceDirectory source(env);
  source.writeShippedFiles();
  // A second system lends its root directory as drive B; its console and keyboard take no part in
  // the run.
  TestSystem driveB(false);
  env.set("TAVI_DRIVE_B", driveB.root());

  EXPECT_EQ(run("Y\rA\r2\rB\r1\r"), InstallEnd::kInstalled);
  // Answer 2 is a valid choice, so it leads back to the drive question without a hint or a pause.
  EXPECT_EQ(pauses, 0);
  // Drive A was named first but never confirmed, so nothing may have been made on it.
  EXPECT_TRUE(driveIsEmpty());
  EXPECT_TRUE(driveB.exists("\\TAVI\\DOC\\TAVIMAN.DOC"));
  EXPECT_EQ(commands.history().front(), "COPY TAVIRUNE.EXE B:\\TAVI");
}

TEST_F(InstallerTest, InstallsTheTreeAndCopiesOnDriveA) {
  SourceDirectory source(env);
  source.writeShippedFiles();

  EXPECT_EQ(run("Y\rA\r1\r"), InstallEnd::kInstalled);

  const std::string& root = sys.root();
  // The order counts as well as the names: TAVI has to exist before WORK, DATA and DOC can be made
  // inside it.
  EXPECT_THAT(fs.made, ElementsAre(root + "/TAVI", root + "/JRA-VAN", root + "/TAVI/WORK",
                                   root + "/TAVI/DATA", root + "/TAVI/DOC"));
  EXPECT_THAT(commands.history(),
              ElementsAre("COPY TAVIRUNE.EXE A:\\TAVI", "COPY KTIME.DAT A:\\TAVI",
                          "COPY BABA.DAT A:\\TAVI", "COPY TAVI*.DOC A:\\TAVI\\DOC"));
  // The command names TAVIRUNE.EXE, but the host file behind that name is tavirune. It has to
  // arrive under the host name and still be executable.
  EXPECT_EQ(sys.readFile("\\TAVI\\tavirune"), "#!/bin/sh\n");
  EXPECT_TRUE(sys.drive.fileSystem().stat(sys.hostPath("\\TAVI\\tavirune")).isExecutable);
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.DAT"), "05S 1600A41345\r\n");
  EXPECT_EQ(sys.readFile("\\TAVI\\BABA.DAT"), "");
  EXPECT_EQ(sys.readFile("\\TAVI\\DOC\\TAVIMAN.DOC"), "manual\r\n");
  EXPECT_EQ(sys.readFile("\\TAVI\\DOC\\TAVIFMT.DOC"), "formats\r\n");
  // On an empty drive no step may raise an error, so the three answers are all the keys that the
  // run needs.
  EXPECT_THAT(trapScreens(), IsEmpty());
  EXPECT_EQ(display.beeps, 0);
  EXPECT_EQ(screen.textUtf8(), std::string(kScreenRows, '\n'));
}

// The letter goes into the COPY command as it was typed, while the mapping to a host directory
// treats a and A alike.
TEST_F(InstallerTest, ALowerCaseDriveLetterNamesTheSameDrive) {
  SourceDirectory source(env);
  source.writeShippedFiles();
  EXPECT_EQ(run("Y\ra\r1\r"), InstallEnd::kInstalled);
  EXPECT_EQ(commands.history().front(), "COPY TAVIRUNE.EXE a:\\TAVI");
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.DAT"), "05S 1600A41345\r\n");
  EXPECT_EQ(sys.readFile("\\TAVI\\DOC\\TAVIMAN.DOC"), "manual\r\n");
  EXPECT_THAT(trapScreens(), IsEmpty());
}

TEST_F(InstallerTest, InstallingAgainCostsAKeyPerDirectoryAndCopiesAChangedTableBeside) {
  SourceDirectory source(env);
  source.writeShippedFiles();
  ASSERT_EQ(run("Y\rA\r1\r"), InstallEnd::kInstalled);
  // The new shipped bytes make the installed KTIME.DAT differ. BABA.DAT is still empty on both
  // sides, so it is copied over without a notice.
  source.write("KTIME.DAT", "05S 1600A41350\r\n");
  // Dropping the shots of the first run leaves only those of the second for trapScreens to find.
  display.shots.clear();

  // Five keys for the directories, one for the notice of the KTIME.DAT kept:
  // the shipped table has changed since, so the installed one is not the
  // shipped one and stays, with the new one beside it.
  EXPECT_EQ(run("Y\rA\r1\rabcdef"), InstallEnd::kInstalled);

  EXPECT_TRUE(sys.keyboard.empty());
  // Only the error trap beeps, once for each existing directory; the notice about the kept table
  // waits for its key silently.
  EXPECT_EQ(display.beeps, 5);
  std::vector<std::string> messages;
  for (const auto& shot : trapScreens()) {
    // The trap writes on rows 10 and 12 and leaves row 8 alone, so each shot still names the step
    // that failed.
    messages.push_back(shot[8]);
    EXPECT_EQ(shot[10], "         ディレクトリが既にあります。");
    EXPECT_EQ(shot[12], "         処理を続行します。　何かキーを押して下さい。");
  }
  EXPECT_THAT(
      messages,
      ElementsAre("         A:\\TAVIを作成します。", "         A:\\JRA-VANを作成します。",
                  "         A:\\TAVI\\WORKを作成します。", "         A:\\TAVI\\DATAを作成します。",
                  "         A:\\TAVI\\DOCを作成します。"));
  // Each run gives four COPY commands, also when a table goes beside the old one, since the target
  // of its command is changed and no command is added.
  EXPECT_EQ(commands.history().size(), 8u);
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.DAT"), "05S 1600A41345\r\n");
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.NEW"), "05S 1600A41350\r\n");
}

TEST_F(InstallerTest, InstallingAgainKeepsEveryTableTheUserHadAndPutsTheShippedOneBeside) {
  SourceDirectory source(env);
  source.writeShippedFiles();
  ASSERT_EQ(run("Y\rA\r1\r"), InstallEnd::kInstalled);
  const std::string shippedKtime = sys.readFile("\\TAVI\\KTIME.DAT");
  const std::string kVariants = "0595050700020014\r\n";   // years of results
  const std::string kEdited = "05S 1600A41345 mine\r\n";  // edited by hand
  sys.writeFile("\\TAVI\\BABA.DAT", kVariants);
  sys.writeFile("\\TAVI\\KTIME.DAT", kEdited);

  // Both tables differ from the shipped ones: each stays, the shipped one
  // goes beside it, and the notice waits for a key.
  display.shots.clear();
  // The keys a to e answer the five existing directories, K the notice for KTIME.DAT and B the one
  // for BABA.DAT.
  ASSERT_EQ(run("Y\rA\r1\rabcdeKB"), InstallEnd::kInstalled);
  EXPECT_TRUE(sys.keyboard.empty());
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.DAT"), kEdited);
  EXPECT_EQ(sys.readFile("\\TAVI\\BABA.DAT"), kVariants);
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.NEW"), shippedKtime);
  EXPECT_EQ(sys.readFile("\\TAVI\\BABA.NEW"), "");
  // Nothing is renamed on the way: the user's table keeps its own name and no backup is made.
  EXPECT_FALSE(sys.exists("\\TAVI\\KTIME.BAK"));
  EXPECT_FALSE(sys.exists("\\TAVI\\BABA.BAK"));
  // The last three commands are the two tables and the documents; stopping one before the end
  // leaves out the documents.
  EXPECT_THAT(
      std::vector<std::string>(commands.history().end() - 3, commands.history().end() - 1),
      ElementsAre("COPY KTIME.DAT A:\\TAVI\\KTIME.NEW", "COPY BABA.DAT A:\\TAVI\\BABA.NEW"));
  std::vector<std::string> notices;
  // The notice is shown wherever the cursor stands after COPY, so its row is not fixed. The search
  // looks for the first and third lines two rows apart below the step message, and joins them to
  // row 8 to show which step they belong to.
  for (const auto& shot : display.shots)
    for (int row = 9; row + 2 <= kScreenRows; ++row)
      if (shot[row + 2] == "何かキーを押して下さい。" &&
          shot[row].find("以前のまま") != std::string::npos)
        notices.push_back(shot[8] + "|" + shot[row] + "|" + shot[row + 1]);
  EXPECT_THAT(
      notices,
      ElementsAre("         KTIME.DATをコピーします。|A:\\TAVI\\KTIME.DAT は以前のままです。|"
                  "新しい表は A:\\TAVI\\KTIME.NEW にコピーしました。",
                  "         BABA.DATをコピーします。|A:\\TAVI\\BABA.DAT は以前のままです。|"
                  "新しい表は A:\\TAVI\\BABA.NEW にコピーしました。"));

  // A table that holds the shipped bytes is copied over as on a first
  // installation: no notice.
  sys.writeFile("\\TAVI\\BABA.DAT", "");
  // KTIME.DAT still holds the edited text, so one key is needed for its notice and none for
  // BABA.DAT.
  ASSERT_EQ(run("Y\rA\r1\rabcdeK"), InstallEnd::kInstalled);
  EXPECT_TRUE(sys.keyboard.empty());
  EXPECT_EQ(commands.history().back(), "COPY TAVI*.DOC A:\\TAVI\\DOC");
  // The plain target directory in the command shows that BABA.DAT was copied over and not put
  // beside.
  EXPECT_EQ(commands.history()[commands.history().size() - 2], "COPY BABA.DAT A:\\TAVI");

  // A source directory without the tables: the installed ones stay where
  // they are.
  sys.writeFile("\\TAVI\\BABA.DAT", kVariants);
  source.remove("KTIME.DAT");
  source.remove("BABA.DAT");
  // With no shipped table to read, copyTable falls back to the plain COPY, which finds no source.
  // That raises no error for the trap, so only the five directory keys are used.
  ASSERT_EQ(run("Y\rA\r1\rabcde"), InstallEnd::kInstalled);
  EXPECT_TRUE(sys.keyboard.empty());
  EXPECT_EQ(sys.readFile("\\TAVI\\BABA.DAT"), kVariants);
  EXPECT_EQ(sys.readFile("\\TAVI\\KTIME.DAT"), kEdited);
}

TEST_F(InstallerTest, AFailedCopyOfATableLeavesTheTableAndTellsNothingMore) {
  SourceDirectory source(env);
  source.writeShippedFiles();
  ASSERT_EQ(run("Y\rA\r1\r"), InstallEnd::kInstalled);
  // The installed table now differs from the empty shipped one, which sends copyTable down the
  // path that copies to BABA.NEW.
  sys.writeFile("\\TAVI\\BABA.DAT", "0595050700020014\r\n");
  // COPY is replaced in the fixture's interpreter by one that fails for BABA.DAT alone, with a
  // message and no exception; the other copies are passed on to copyCommand.
  commands.registerBuiltin("COPY",
                           [this](CommandContext& context, const std::vector<std::string>& args) {
                             if (args[0] == "BABA.DAT")
                               console.show("cannot copy");
                             else
                               copyCommand(context, args);
                           });
  // There is no sixth key, because copyTable reads BABA.NEW back after the copy and returns before
  // the notice when it is not there.
  ASSERT_EQ(run("Y\rA\r1\rabcde"), InstallEnd::kInstalled);
  EXPECT_TRUE(sys.keyboard.empty());
  EXPECT_EQ(sys.readFile("\\TAVI\\BABA.DAT"), "0595050700020014\r\n");
  EXPECT_FALSE(sys.exists("\\TAVI\\BABA.NEW"));
}

TEST_F(InstallerTest, DriveTextsThatNameNoDriveEndBeforeAnythingIsCreated) {
  SourceDirectory source(env);
  source.writeShippedFiles();
  // None of these texts leads to a directory: a letter with a colon, a letter without an
  // environment entry, two letters and an empty answer. The confirmation accepts them all the
  // same, and the first step is what fails.
  for (const char* drive : {"A:", "Q", "AB", ""}) {
    display.shots.clear();
    std::string keys = std::string("Y\r") + drive + "\r1\r";
    EXPECT_EQ(run(keys), InstallEnd::kAborted) << drive;
    EXPECT_TRUE(sys.keyboard.empty()) << drive;
    ASSERT_FALSE(display.shots.empty());
    // The texts were shown for a moment over the first step, then cleared.
    const auto& last = display.shots[display.shots.size() - 2];
    EXPECT_EQ(last[10], "         予想できないエラーが発生しました。") << drive;
    EXPECT_EQ(last[12], "         処理を中止します。") << drive;
  }
  // An unexpected error neither beeps nor waits for a key, unlike 53 and 75.
  EXPECT_EQ(display.beeps, 0);
  EXPECT_TRUE(driveIsEmpty());
  EXPECT_THAT(commands.history(), IsEmpty());
  EXPECT_EQ(screen.textUtf8(), std::string(kScreenRows, '\n'));
}

TEST_F(InstallerTest, MissingDocumentsShowOnlyTheCopyMessage) {
  SourceDirectory source(env);
  source.writeShippedFiles();
  source.remove("TAVIMAN.DOC");
  source.remove("TAVIFMT.DOC");

  // A COPY that matches no file is not a RunError, so the step counts as run and the installation
  // still ends as kInstalled.
  EXPECT_EQ(run("Y\rA\r1\r"), InstallEnd::kInstalled);
  EXPECT_EQ(commands.history().size(), 4u);
  EXPECT_TRUE(sys.exists("\\TAVI\\KTIME.DAT"));
  EXPECT_TRUE(std::filesystem::is_empty(sys.hostPath("\\TAVI\\DOC")));
  EXPECT_EQ(display.beeps, 0);
}

// The first COPY throws an error that the trap does not continue from, so the remaining three
// copies are never tried. The five directories had been made by then, and the installer does not
// take them back.
TEST_F(InstallerTest, ACommandInterpreterThatCannotStartEndsTheInstaller) {
  commands.registerBuiltin("COPY", [](CommandContext&, const std::vector<std::string>&) {
    throw RunError(kErrCommandFailed, "no interpreter");
  });
  EXPECT_EQ(run("Y\rA\r1\r"), InstallEnd::kAborted);
  EXPECT_EQ(commands.history().size(), 1u);
  EXPECT_EQ(fs.made.size(), 5u);
  EXPECT_EQ(display.beeps, 0);
}

TEST(InstallerErrorTrapTest, ShowsTheMessageOfEachError) {
  struct Case {
    int number;
    const char* first;
    const char* second;
    TrapAction action;
  } cases[] = {
      {53, "ファイルが見つかりません", "処理を続行します。　何かキーを押して下さい。",
       TrapAction::kContinue},
      {75, "ディレクトリが既にあります。", "処理を続行します。　何かキーを押して下さい。",
       TrapAction::kContinue},
      {76, "予想できないエラーが発生しました。", "処理を中止します。", TrapAction::kEnd},
      {62, "予想できないエラーが発生しました。", "処理を中止します。", TrapAction::kEnd},
  };
  for (const Case& c : cases) {
    // A new system for each case keeps the keys, beeps and screen rows of one error out of the
    // next.
    TestSystem sys(false);
    // One key is on offer in every case; whether it has been used up tells if the trap waited.
    sys.keyboard.type("x");
    // This puts a step message where install would show it, to check that the trap writes below it
    // without clearing the screen.
    sys.console.moveCursor(8, 10);
    sys.console.show(sj("A:\\TAVIを作成します。"));
    EXPECT_EQ(installerErrorTrap(sys.console, RunError(c.number)), c.action) << c.number;
    const bool waits = c.action == TrapAction::kContinue;
    EXPECT_EQ(sys.screen.rowUtf8(8), "         A:\\TAVIを作成します。") << c.number;
    EXPECT_EQ(sys.screen.rowUtf8(10), std::string(9, ' ') + c.first) << c.number;
    EXPECT_EQ(sys.screen.rowUtf8(12), std::string(9, ' ') + c.second) << c.number;
    EXPECT_EQ(sys.display.beeps, waits ? 1 : 0) << c.number;
    EXPECT_EQ(sys.keyboard.empty(), waits) << c.number;
  }
}

}  // namespace
}  // namespace tavi
