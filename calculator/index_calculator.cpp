/*
 * Runs a prompt loop on the console around a small formula. Each round draws all labels, reads
 * four numbers into an array, passes them on in that order and shows the result until a key is
 * pressed. The formula functions use no console and can be called alone.
 */
#include "calculator/index_calculator.h"

#include "common/sjis.h"

namespace tavi {

namespace {

constexpr real kQuit = 999;

struct Prompt {
  int row;
  const char* text;
};

// The order here is also the argument order of calculatorIndex, so rows can move but entries can't
// change places.
constexpr Prompt kPrompts[] = {
    {5, "基準タイムは？"},
    {7, "走破タイムは？"},
    {9, "距離は　　　？"},
    {11, "馬場補正は　？"},
};

constexpr int kEntryColumn = 30;

}  // namespace

double typedTimeInTenths(double typed) {
  if (typed < 1000) return typed;
  if (typed < 2000) return typed - 400;
  return typed - 800;
}

double calculatorIndex(double standard, double finishing, double distance, double correction) {
  double factor = distance >= 2000 ? 0.5 : distance > 1200 ? 1.0 : 1.5;
  return (typedTimeInTenths(standard) - typedTimeInTenths(finishing)) * factor + 80 + correction;
}

void indexCalculator(Runtime& rt) {
  Console& c = rt.console;
  c.clearScreen();
  for (;;) {
    c.clearScreen();
    c.moveCursor(3, 10);
    c.show(sj("999を入力すると終了します。 "));
    for (const Prompt& p : kPrompts) {
      c.moveCursor(p.row, 10);
      c.show(sj(p.text));
    }
    real entries[4];
    for (int i = 0; i < 4; ++i) {
      c.moveCursor(kPrompts[i].row, kEntryColumn);
      entries[i] = c.askNumber("");
      if (entries[i] == kQuit) return;
    }
    real index = static_cast<real>(calculatorIndex(entries[0], entries[1], entries[2], entries[3]));
    c.moveCursor(14, 10);
    c.show(sj("この馬の指数は ＝ ") + displayForm(index));
    c.moveCursor(16, 10);
    c.show(sj("メモを取り終わったら何かキーを押して下さい。"));
    // The next round starts by clearing the screen, so without this wait the result would vanish
    // at once.
    c.waitKey();
  }
}

}  // namespace tavi
