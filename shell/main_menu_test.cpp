/*
 * Drives the menu with scripted keys against a test screen, keyboard and drive, then checks what
 * was drawn, which stages ran and whether all keys were used. Small recording or failing stages
 * replace the real ones where only dispatch, locking or error handling matters; the editor tests
 * use the real table. They report through global vectors, so a test that reads one must clear it
 * first. A script that runs out raises KeyboardClosed, which several tests use to stop at a chosen
 * screen and look at it.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/run_error.h"
#include "common/sjis.h"
#include "common/testing/test_system.h"
#include "shell/editor_commands.h"

namespace tavi {
namespace {

using testing::TestSystem;

// The marks of the stages in the order they ran; it outlives a test, hence the clear() calls.
std::vector<int> ran;
void stageA(Runtime&) { ran.push_back(1); }
void stageB(Runtime&) { ran.push_back(2); }
void failWith53(Runtime&) { throw RunError(kErrFileNotFound, "test"); }
void failWith62(Runtime&) { throw RunError(kErrInputPastEnd, "test"); }
// Leaves numbers 1 and 2 open and a field written, as a stage does that breaks off halfway.
void openAndFail(Runtime& rt) {
  rt.files.openForReading(1, "\\TAVI\\KTIME.DAT");
  rt.files.openForWriting(2, "\\TAVI\\WORK\\PART.DAT");
  rt.files.writeField(2, "part");
  throw RunError(kErrInputPastEnd, "test");
}
// Opens the same numbers again, which succeeds only if the failed stage's files were closed; the
// mark 3 is set once everything has worked.
void openAgain(Runtime& rt) {
  rt.files.openForReading(1, "\\TAVI\\KTIME.DAT");
  rt.files.openForWriting(2, "\\TAVI\\WORK\\PART.DAT");
  rt.files.closeAll();
  ran.push_back(3);
}

// In rows 3 and 4 stageA stands behind the failing stage, so a mark in `ran` would show that the
// row went on after the error. The numbers 5 and 6 do not have their meaning from the real menu
// here.
const DispatchTable kTable = {{1, {stageA, stageB}},
                              {3, {failWith53, stageA}},
                              {4, {failWith62, stageA}},
                              {5, {openAndFail}},
                              {6, {openAgain}}};

TEST(MainMenu, ScreenCellForCell) {
  TestSystem sys;
  drawMenuScreen(sys.runtime());
  const char* expected[] = {
      "",
      "",
      "       競馬予想支援　【　ＴＡＶＩ ＲＵＮＥ ！　】Ver3.21 1995-05-07",
      "",
      "",
      "",
      "         １　予想実行                     ６　指数電卓",
      "",
      "         ２　予想編集                     ７　買い目チェック",
      "",
      "         ３　買い目計算                   ８　",
      "",
      "         ４  成績データ変換               ９　ごみデータ削除",
      "",
      "         ５  基準タイム編集             １０　終了",
      "",
      "",
      "",
      "                 番号を入力して下さい",
  };
  // Row 19 holds the last text; the rows below it must be empty, including the status row, since
  // no stage has left a status.
  for (int row = 1; row <= kScreenRows; ++row)
    EXPECT_EQ(sys.screen.rowUtf8(row), row <= 19 ? expected[row - 1] : "") << "row " << row;
  // Nine frames are three boxes, each an outline and two filled shadow strips. Checking the first
  // and the last also pins the drawing order.
  ASSERT_EQ(sys.screen.frames().size(), 9u);
  EXPECT_EQ(sys.screen.frames()[0], (Frame{40, 17, 550, 58, 7, false}));
  EXPECT_EQ(sys.screen.frames()[8], (Frame{550, 285, 555, 325, 7, true}));
  // The title ends at column 56, the date fills 58 to 67.
  EXPECT_EQ(sys.screen.cell(3, 56), '1');
  EXPECT_EQ(sys.screen.cell(3, 58), '1');
  EXPECT_EQ(sys.screen.cell(3, 67), '7');
}

// What counts is the number entered, not its spelling: "01", "1.0" and "+1" all run row 1. An
// empty entry matches no row. In "abc\r1" the first entry is no number and is asked for again
// within the same pass, so the 1 after it decides.
TEST(MainMenu, DispatchComparesTheChoiceExactly) {
  struct Case {
    const char* typed;
    std::vector<int> stages;
  } cases[] = {
      {"1", {1, 2}}, {"01", {1, 2}}, {"1.0", {1, 2}}, {"+1", {1, 2}},     {"1.5", {}},
      {"8", {}},     {"", {}},       {"-1", {}},      {"abc\r1", {1, 2}},
  };
  for (const Case& c : cases) {
    TestSystem sys;
    ran.clear();
    sys.keyboard.type(std::string(c.typed) + "\r");
    EXPECT_TRUE(menuPass(sys.runtime(), kTable));
    EXPECT_EQ(ran, c.stages) << c.typed;
    // Nothing may be left over, or the next prompt would read keys meant for this one.
    EXPECT_TRUE(sys.keyboard.empty()) << c.typed;
  }
}

TEST(MainMenu, PromptStandsAtRow19Column45AndTenEndsTheProgram) {
  TestSystem sys;
  sys.keyboard.type("8\r");
  menuPass(sys.runtime(), kTable);
  // Index 44 is column 45, where the prompt's question mark and the echoed entry begin.
  EXPECT_EQ(sys.screen.row(19).substr(44, 3), "? 8");
  sys.keyboard.type("10\r");
  mainMenu(sys.runtime(), kTable);
  // Choice 10 leaves a cleared screen: 25 rows that hold nothing but their line ends.
  EXPECT_EQ(sys.screen.textUtf8(), std::string(25, '\n'));
}

TEST(MainMenu, CtrlDIsAnEmptyEntryAndDoesNotEndTheProgram) {
  TestSystem sys;
  ran.clear();
  // At the menu prompt, then at the key wait of the error trap.
  sys.keyboard.type(
      "\x04"
      "3\r\x04"
      "1\r10\r");
  // The script runs in this order: Ctrl-D gives an entry that runs nothing, 3 fails, the second
  // Ctrl-D answers the trap's key wait, 1 runs stageA and stageB, and 10 ends the loop. The string
  // literals are split because a digit right after \x04 would be read as part of the hexadecimal
  // escape.
  mainMenu(sys.runtime(), kTable);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_TRUE(sys.keyboard.empty());
}

TEST(ErrorTrap, FileNotFoundBeepsAndWaitsForAKey) {
  TestSystem sys;
  ran.clear();
  sys.keyboard.type("3\r");
  sys.keyboard.push(Key::character("x"));
  // 3 fails with error 53, x answers the trap, and the menu then finds no more keys.
  // KeyboardClosed is no RunError, so it passes through mainMenu.
  EXPECT_THROW(mainMenu(sys.runtime(), kTable), KeyboardClosed);  // the script ends at the menu
  EXPECT_TRUE(ran.empty());  // the rest of the row is abandoned
  EXPECT_EQ(sys.display.beeps, 1);
  TestSystem trap;
  // Drawn before the error to show that the trap clears text but no frames.
  trap.console.drawFrame(0, 0, 10, 10, 7);
  trap.keyboard.push(Key::character("x"));
  errorTrap(trap.runtime(), kErrFileNotFound);
  EXPECT_EQ(trap.screen.rowUtf8(10), "         ファイルが見つかりません");
  EXPECT_EQ(trap.screen.rowUtf8(12), "         処理を中止します。　何かキーを押して下さい。");
  EXPECT_TRUE(trap.keyboard.empty());
  EXPECT_EQ(trap.screen.frames().size(), 1u);  // frames stay
}

TEST(ErrorTrap, EveryErrorWaitsForAKeyAndNamesTheFileAndWhatFailed) {
  TestSystem sys;
  sys.keyboard.type("x");
  errorTrap(sys.runtime(), kErrDiskFull, "\\TAVI\\BABA.DAT");
  EXPECT_EQ(sys.screen.rowUtf8(10), "         予想できないエラーが発生しました。");
  EXPECT_EQ(sys.screen.rowUtf8(12), "         処理を中止します。　何かキーを押して下さい。");
  EXPECT_EQ(sys.screen.rowUtf8(14), "         \\TAVI\\BABA.DAT");
  EXPECT_EQ(sys.screen.rowUtf8(15), "         実行時エラー 61: ディスクに空きがありません");
  EXPECT_TRUE(sys.keyboard.empty());
  EXPECT_EQ(sys.display.beeps, 0);

  // The missing file of error 53 below the texts; a long context is cut
  // at the frame's edge.
  TestSystem missing;
  missing.keyboard.type("x");
  errorTrap(missing.runtime(), kErrFileNotFound, "\\JRA-VAN\\9912311.LZH");
  EXPECT_EQ(missing.screen.rowUtf8(14), "         \\JRA-VAN\\9912311.LZH");
  EXPECT_EQ(missing.screen.rowUtf8(15), "");
  missing.keyboard.type("x");
  // 100 characters become 70, which fill columns 10 to 79.
  errorTrap(missing.runtime(), kErrDeviceIo, std::string(100, 'X'));
  EXPECT_EQ(missing.screen.rowUtf8(14), "         " + std::string(70, 'X'));
}

TEST(ErrorTrap, ClosesWhatTheAbandonedStageLeftOpen) {
  TestSystem sys;
  ran.clear();
  // 5 opens both files and fails, x answers the trap, 6 opens the same numbers again and 10 ends
  // the loop.
  sys.keyboard.type("5\rx6\r10\r");
  mainMenu(sys.runtime(), kTable);
  EXPECT_EQ(ran, std::vector<int>{3});  // no error 55 on the numbers 1 and 2
  EXPECT_TRUE(sys.exists("\\TAVI\\WORK\\PART.DAT"));
}

// Whether another process could take the drive's lock now.
bool driveFree(Runtime& rt) {
  // A second DriveLock on the same drive plays the other process. It does not wait, as the menu's
  // lock may be held by this very thread and waiting for it would never end.
  DriveLock probe(rt.drive);
  return probe.acquire("probe", /*wait=*/false);
}
std::vector<bool> freeDuringStage;
// Runs inside the choice, so it records the state of the lock at that moment: false means the menu
// holds it.
void noteLock(Runtime& rt) { freeDuringStage.push_back(driveFree(rt)); }
void noteLockAndFail(Runtime& rt) {
  noteLock(rt);
  throw RunError(kErrInputPastEnd, "test");
}

TEST(MainMenu, AChoiceHoldsTheDrivesLockOnlyWhileItRuns) {
  TestSystem sys;
  // One choice that locks and succeeds, one that locks and fails, and the calculator's number,
  // which takes no lock.
  const DispatchTable table = {{1, {noteLock}}, {4, {noteLockAndFail}}, {6, {noteLock}}};
  DriveLock lock(sys.drive);
  freeDuringStage.clear();
  sys.keyboard.type("1\r");
  ASSERT_TRUE(menuPass(sys.runtime(), table, &lock));
  EXPECT_TRUE(driveFree(sys.runtime())) << "given back for the wait at the menu";
  // An error gives it back too; the calculator does not take it.
  sys.keyboard.type("4\rx6\r10\r");
  mainMenu(sys.runtime(), table, &lock);
  // Choices 1 and 4 find the drive taken, 6 finds it free. The result spans both calls, since the
  // vector is cleared only at the start of the test.
  EXPECT_EQ(freeDuringStage, (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(driveFree(sys.runtime()));
}

TEST(EditorCommands, HandTheirCommandLines) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\WORK\\UMA.DAT", "x");
  sys.writeFile("\\TAVI\\DATA\\H9505075.DAT", "sheet\r\n");
  sys.writeFile("\\TAVI\\DATA\\K9505075.DAT", "bets\r\n");
  // Each editor choice is followed by the command to start, and 9 by the confirmation Y. Choices 2
  // and 7 need the sheet and the bet file written above, because without a match no command would
  // be run.
  sys.keyboard.type("2\rED\r7\rED\r5\rvi -R\r9\rY\r10\r");
  mainMenu(sys.runtime());
  std::vector<std::string> expected = {"ED \\TAVI\\DATA\\H*.DAT", "ED \\TAVI\\DATA\\K*.DAT",
                                       "vi -R \\TAVI\\KTIME.DAT", "DEL \\TAVI\\WORK\\*.*"};
  EXPECT_EQ(sys.commands.history(), expected);
  EXPECT_FALSE(sys.exists("\\TAVI\\WORK\\UMA.DAT"));
  EXPECT_TRUE(sys.exists("\\TAVI\\KTIME.DAT"));
}

TEST(EditorCommands, AnEmptyOrBlankCommandOpensTheViewerAndRunsNothing) {
  TestSystem sys;
  // With an empty command the shell would run a sheet that has the execute
  // bit (as on a FAT mount): nothing is handed to it.
  sys.writeFile("\\TAVI\\DATA\\H9505075.DAT", "#!/bin/sh\r\n");
  sys.writeFile("\\TAVI\\DATA\\K9505075.DAT", "bets\r\n");
  sys.writeFile("\\TAVI\\KTIME.DAT", "05S 1600A41345\r\n");
  struct Case {
    const char* keys;
    const char* header;
    const char* firstLine;
  } cases[] = {
      {"2\r\r", "\\TAVI\\DATA\\H9505075.DAT  (1/1)  1-1/1行", "#!/bin/sh"},
      {"7\r   \r", "\\TAVI\\DATA\\K9505075.DAT  (1/1)  1-1/1行", "bets"},
      {"5\r\t\r", "\\TAVI\\KTIME.DAT  (1/1)  1-1/1行", "05S 1600A41345"},
  };
  // Each row is the menu choice, a command that is empty or only blanks, and then no further key,
  // so the viewer is still on the screen when the exception arrives.
  for (const Case& c : cases) {
    sys.keyboard.type(c.keys);
    // The script ends in the viewer, which stays on the screen.
    EXPECT_THROW(menuPass(sys.runtime()), KeyboardClosed) << c.keys;
    EXPECT_EQ(sys.screen.rowUtf8(1), c.header);
    EXPECT_EQ(sys.screen.rowUtf8(2), c.firstLine);
  }
  // With q the viewer is left and the menu goes on to 10. The two empty histories then cover the
  // rows above as well, as all of them ran on the same system.
  sys.keyboard.type("2\r\rq10\r");
  mainMenu(sys.runtime());
  EXPECT_TRUE(sys.keyboard.empty());
  EXPECT_TRUE(sys.commands.history().empty());
  EXPECT_TRUE(sys.external.lines.empty());
}

// An editor that is not installed exits 127 after its "not found", which
// the menu would draw over at once: the status is shown until a key.
TEST(EditorCommands, ACommandThatFailsIsToldWithItsStatus) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\DATA\\H9505075.DAT", "sheet\r\n");
  sys.external.status = 127;
  // The script ends at the key wait after the failed command, so the message is still there to be
  // read.
  sys.keyboard.type("2\rnano\r");
  EXPECT_THROW(mainMenu(sys.runtime()), KeyboardClosed);
  EXPECT_EQ(sys.screen.rowUtf8(8), "         コマンドが終了状態 127 で終わりました: nano");
  EXPECT_EQ(sys.screen.rowUtf8(10), "         何かキーを押して下さい。");

  sys.external.status = 0;
  sys.keyboard.type("x2\rvi\r10\r");
  mainMenu(sys.runtime());
  EXPECT_TRUE(sys.keyboard.empty());  // no key wait after a good run
}

TEST(EditorCommands, NoMatchingFileIsToldInsteadOfOpened) {
  TestSystem sys;
  // Both ways into the files are tried: 2 with an editor command and, after x has answered the
  // first notice, 7 with an empty one. The script ends at the second notice, which is why row 8
  // names the K files.
  sys.keyboard.type("2\rED\rx7\r\r");
  EXPECT_THROW(mainMenu(sys.runtime()), KeyboardClosed);
  EXPECT_EQ(sys.screen.rowUtf8(8), "         \\TAVI\\DATA\\K*.DAT に当たるファイルがありません。");
  EXPECT_EQ(sys.screen.rowUtf8(10), "         何かキーを押して下さい。");
  EXPECT_TRUE(sys.commands.history().empty());
}

TEST(EditorCommands, EmptyingTheWorkDirectoryRemovesLeftoverTemporaryFiles) {
  TestSystem sys;
  const std::string gone = ".~H9505075.DAT.999999999.tmp";  // no such process
  // Carries the number of the test's own process, which is surely alive, so the file counts as
  // still being written and must stay.
  const std::string living = ".~K9505075.DAT." + std::to_string(::getpid()) + ".tmp";
  // NOTES.tmp has the ending but not the leading ".~", so it is not taken for a leftover.
  for (const std::string& name : {gone, living, std::string("NOTES.tmp")})
    sys.writeFile("\\TAVI\\DATA\\" + name, "x");
  // A leftover without a process number, and outside the data directory, goes as well, while
  // BABA.DAT itself must survive.
  sys.writeFile("\\TAVI\\.~BABA.DAT.tmp", "x");
  sys.writeFile("\\TAVI\\WORK\\UMA.DAT", "x");
  sys.keyboard.type("Y\r");
  deleteWorkFiles(sys.runtime());
  EXPECT_FALSE(sys.exists("\\TAVI\\DATA\\" + gone));
  EXPECT_FALSE(sys.exists("\\TAVI\\.~BABA.DAT.tmp"));
  EXPECT_FALSE(sys.exists("\\TAVI\\WORK\\UMA.DAT"));
  EXPECT_TRUE(sys.exists("\\TAVI\\DATA\\" + living));
  EXPECT_TRUE(sys.exists("\\TAVI\\DATA\\NOTES.tmp"));
  EXPECT_TRUE(sys.exists("\\TAVI\\BABA.DAT"));
}

TEST(EditorCommands, PromptAndEntryPositions) {
  TestSystem sys;
  // menuPass is called once instead of mainMenu, so no new menu is drawn over the prompt before
  // row 5 is read.
  sys.keyboard.type("5\rvi\r");
  ASSERT_TRUE(menuPass(sys.runtime()));
  // The screen of the editor prompt stays until the menu is drawn again.
  EXPECT_EQ(sys.screen.rowUtf8(5), "         エデイタの起動コマンドを入力して下さい。    ? vi");
}

}  // namespace
}  // namespace tavi
