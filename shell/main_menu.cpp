/*
 * Draws the menu, reads a number and runs the stages its table row lists, over and over until 10
 * is entered. menuPass does one round: it takes the drive's lock if the choice needs it, runs the
 * stages, and on an exception closes the open files before the lock goes back. A RunError then
 * reaches mainMenu, which shows it through errorTrap and starts the next round; other exceptions
 * leave the loop. Screen, files and drive are shared by all of this through the Runtime.
 */
#include "shell/main_menu.h"

#include <cstdio>

#include "betting/calculate_bets.h"
#include "calculator/index_calculator.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "common/text.h"
#include "import/convert_horse_file.h"
#include "import/convert_race_card.h"
#include "import/extract_meeting_archive.h"
#include "import/merge_jockey_data.h"
#include "model/probability_stage.h"
#include "results/convert_results.h"
#include "sheet/write_prediction_sheet.h"
#include "shell/editor_commands.h"
#include "speedindex/compute_speed_indices.h"

namespace tavi {

namespace {

// Row and column count character cells from 1. A full-width character fills two cells, which is
// why the item for 10 starts at column 41 and its neighbours at 43: the last digits then stand
// below each other.
struct MenuText {
  int row, column;
  const char* text;
};

constexpr MenuText kMenuTexts[] = {
    {7, 10, "１　予想実行"},          {9, 10, "２　予想編集"},
    {11, 10, "３　買い目計算"},       {13, 10, "４  成績データ変換"},
    {15, 10, "５  基準タイム編集"},   {7, 43, "６　指数電卓"},
    {9, 43, "７　買い目チェック"},    {11, 43, "８　"},
    {13, 43, "９　ごみデータ削除"},   {15, 41, "１０　終了"},
    {19, 18, "番号を入力して下さい"},
};

// Where the menu tells what the last choice wrote: below the frames.
constexpr int kStatusRow = 23;
constexpr int kStatusColumn = 10;

// The three boxes with their shadows, in drawing order.
constexpr Frame kMenuFrames[] = {
    {40, 17, 550, 58, 7, false},   {45, 58, 555, 65, 7, true},   {550, 25, 555, 65, 7, true},
    {40, 80, 550, 260, 7, false},  {45, 260, 555, 267, 7, true}, {550, 88, 555, 267, 7, true},
    {40, 277, 550, 318, 7, false}, {45, 318, 555, 325, 7, true}, {550, 285, 555, 325, 7, true},
};

}  // namespace

// 8 and 10 have no row: 8 is an empty item and runs nothing, and 10 is handled by menuPass. Within
// a row the stages run from left to right.
const DispatchTable& menuDispatchTable() {
  static const DispatchTable table = {
      {1,
       {extractMeetingArchive, convertHorseFile, convertRaceCard, mergeJockeyData,
        computeSpeedIndices, writePredictionSheet, writeWinProbabilities}},
      {2, {editPredictionSheets}},
      {3, {calculateBets}},
      {4, {convertResults}},
      {5, {editStandardTimes}},
      {6, {indexCalculator}},
      {7, {editBettingFiles}},
      {9, {deleteWorkFiles}},
  };
  return table;
}

// Returns the first matching row only. Both results refer to static objects, so the caller may
// keep the reference.
const std::vector<Stage>& menuStagesOf(int choice) {
  for (const DispatchEntry& entry : menuDispatchTable())
    if (entry.choice == choice) return entry.stages;
  static const std::vector<Stage> none;
  return none;
}

void drawMenuScreen(Runtime& rt) {
  Console& c = rt.console;
  c.clearScreen();
  c.moveCursor(3, 8);
  c.setColour(7);
  c.show(sj("競馬予想支援　【　ＴＡＶＩ ＲＵＮＥ ！　】Ver3.21"));
  for (const Frame& f : kMenuFrames) {
    if (f.filled)
      c.fillFrame(f.x1, f.y1, f.x2, f.y2, f.colour);
    else
      c.drawFrame(f.x1, f.y1, f.x2, f.y2, f.colour);
  }
  for (const MenuText& t : kMenuTexts) {
    c.moveCursor(t.row, t.column);
    c.show(sj(t.text));
  }
  // The remainders keep each part to its width, so the text takes 10 characters plus the
  // terminator and fits the buffer. From column 58 it fills the cells up to 67.
  Date today = rt.clock.today();
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", today.year % 10000, today.month % 100,
                today.day % 100);
  c.moveCursor(3, 58);
  c.show(date);
  if (!c.status().empty()) {
    c.moveCursor(kStatusRow, kStatusColumn);
    c.show(c.status());
  }
}

// Compares as floating-point numbers without rounding, so 1.5 matches no row. The loop does not
// stop at a match: a table with two rows for one choice would run both. A stage that throws
// abandons the stages after it.
void dispatchChoice(Runtime& rt, real choice, const DispatchTable& table) {
  for (const DispatchEntry& d : table) {
    if (choice != static_cast<real>(d.choice)) continue;
    for (Stage stage : d.stages) stage(rt);
  }
}

namespace {

// Uses the same exact comparison as dispatchChoice, so that an entry which runs nothing is not
// refused because of the drive's directories.
bool isMenuChoice(real choice, const DispatchTable& table) {
  for (const DispatchEntry& d : table)
    if (choice == static_cast<real>(d.choice)) return true;
  return false;
}

}  // namespace

// The editor choices 2 and 7 and the calculator run without the lock, so an editor left open does
// not block other processes.
bool choiceLocksDrive(real choice) {
  return choice == 1 || choice == 3 || choice == 4 || choice == 5 || choice == 9;
}

namespace {

// Holds the drive's lock for one menu choice.
class ChoiceLock {
 public:
  ChoiceLock(Runtime& rt, DriveLock* lock, real choice) : lock_(lock) {
    if (lock_ == nullptr || !choiceLocksDrive(choice)) {
      // A null lock_ also tells the destructor that there is nothing to give back.
      lock_ = nullptr;
      return;
    }
    Console& c = rt.console;
    // The callback draws who holds the drive and calls present(), so that the notice is put on the
    // screen while this process waits. It holds the console by reference, for use during the wait.
    lock_->acquire("menu " + std::to_string(static_cast<int>(choice)), /*wait=*/true,
                   [&c](const DriveLock::Holder& holder) {
                     c.clearScreen();
                     c.moveCursor(10, 10);
                     c.show(sj(driveBusyText(holder)));
                     c.present();
                   });
  }
  // Runs during the unwinding of a failed stage too, so every way out of the choice gives the lock
  // back.
  ~ChoiceLock() {
    if (lock_ != nullptr) lock_->release();
  }
  // A copy would release the same lock a second time.
  ChoiceLock(const ChoiceLock&) = delete;
  ChoiceLock& operator=(const ChoiceLock&) = delete;

 private:
  DriveLock* lock_;
};

}  // namespace

bool menuPass(Runtime& rt, const DispatchTable& table, DriveLock* lock) {
  drawMenuScreen(rt);
  rt.console.clearStatus();  // shown once: the next choice starts without it
  rt.console.moveCursor(19, 45);
  real choice = rt.console.askNumber("");
  {
    // The block ends the lock's life before the check for 10 and the return to the menu, so it is
    // never held while a choice is awaited. `held` stands outside the try, so the handler still
    // runs under the lock.
    ChoiceLock held(rt, lock, choice);
    try {
      // Every choice but the calculator opens files of the drive.
      if (choice != 6 && isMenuChoice(choice, table)) refuseLinkedDirectories(rt.drive);
      dispatchChoice(rt, choice, table);
    } catch (...) {
      // What the abandoned stage left open is committed while the lock is
      // still held.
      rt.files.closeAllQuietly();
      throw;
    }
  }
  // Checked after the dispatch, which does nothing for 10 as long as the table has no such row.
  if (choice == 10) {
    rt.console.clearScreen();
    rt.console.present();
    return false;
  }
  return true;
}

void errorTrap(Runtime& rt, int errorNumber, std::string_view context) {
  // What the abandoned stage left open is closed (and what it wrote kept), so
  // the next stage can open its files under the same numbers.
  rt.files.closeAllQuietly();
  Console& c = rt.console;
  // Clears the text only; frames already on the screen stay.
  c.clearText();
  c.moveCursor(10, 10);
  if (errorNumber == kErrFileNotFound) {
    c.show(sj("ファイルが見つかりません"));
    c.beep();
  } else {
    c.show(sj("予想できないエラーが発生しました。"));
  }
  // Every error waits for a key, so that none passes for success.
  c.moveCursor(12, 10);
  c.show(sj("処理を中止します。　何かキーを押して下さい。"));
  // Columns 10 to 79 of a row: a longer text is cut.
  auto detail = [&c](int row, std::string_view text) {
    constexpr std::size_t kWidth = 70;
    c.moveCursor(row, 10);
    c.show(text.size() > kWidth ? cutToWidth(text, kWidth) : Text(text));
  };
  if (!context.empty()) detail(14, context);
  if (errorNumber != kErrFileNotFound)
    detail(15,
           sj("実行時エラー " + std::to_string(errorNumber) + ": " + runErrorCause(errorNumber)));
  // If the keyboard has ended, the exception from here is raised inside mainMenu's handler and
  // therefore leaves the loop.
  c.readKey();
}

void mainMenu(Runtime& rt, const DispatchTable& table, DriveLock* lock) {
  bool started = false;
  for (;;) {
    try {
      // The first clearing stands inside the try, so an error in it reaches the trap as well.
      // `started` is set last, so a failed start is tried again.
      if (!started) {
        rt.console.clearScreen();
        rt.console.setColour(7);
        started = true;
      }
      if (!menuPass(rt, table, lock)) return;
    } catch (const RunError& e) {
      errorTrap(rt, e.number(), e.context());
    }
  }
}

}  // namespace tavi
