#include "common/console.h"

#include <gtest/gtest.h>

#include "common/sjis.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::TestSystem;

TEST(Console, AskNumberRefusesWhatIsNotANumber) {
  TestSystem sys;
  sys.keyboard.type("abc\r12\r");
  sys.console.moveCursor(19, 45);
  EXPECT_EQ(sys.console.askNumber(""), 12);
  EXPECT_EQ(sys.screen.rowUtf8(19), std::string(44, ' ') + "? abc");
  EXPECT_EQ(sys.screen.rowUtf8(20), "再入力してください");
  EXPECT_EQ(sys.screen.rowUtf8(21), "? 12");
  EXPECT_EQ(sys.screen.cursorRow(), 22);
}

TEST(Console, AskTextEchoesAndBackspaceRemovesAWholeCharacter) {
  TestSystem sys;
  sys.keyboard.type("ab競\b\b馬\r");
  sys.console.moveCursor(10, 10);
  Text entry = sys.console.askText(sj("開催コード＝"), true);
  EXPECT_EQ(entry, "a" + sj("馬"));
  EXPECT_EQ(sys.screen.rowUtf8(10), "         開催コード＝a馬");
}

TEST(Console, LongEntriesAreKeptWholeAndShowTheirEnd) {
  TestSystem sys;
  std::string longEntry(40000, '7');
  sys.keyboard.type(longEntry + "\r");
  sys.console.moveCursor(5, 54);
  Text entry = sys.console.askText("");
  EXPECT_EQ(entry.size(), 32767u);
  EXPECT_EQ(sys.screen.rowUtf8(5), std::string(53, ' ') + "? " + std::string(24, '7'));
}

TEST(Console, TheEchoChangesNothingOnTheRowBeyondTheEntry) {
  TestSystem sys;
  Console& c = sys.console;
  c.moveCursor(7, 10);
  c.showInline(sj("走破タイムは？"));
  c.moveCursor(7, 40);
  c.showInline("label");
  // Typed over the label and taken back: what was under the entry returns.
  sys.keyboard.type("123456789\b\b\b\b\b\b\b\r");
  c.moveCursor(7, 1);
  EXPECT_EQ(c.askText(""), "12");
  EXPECT_EQ(sys.screen.rowUtf8(7), "? 12     走破タイムは？" + std::string(16, ' ') + "label");

  // In a frame, the entry stops before the frame's right line (column 69 for
  // the menu's bottom box) and shows its end there; the frame cell and what
  // follows it stay.
  TestSystem menu;
  menu.console.drawFrame(40, 277, 550, 318, 7);
  menu.console.moveCursor(19, 70);
  menu.console.showInline("zz");
  menu.console.moveCursor(19, 45);
  menu.keyboard.type(std::string(30, '1') + "9\r");
  EXPECT_EQ(menu.console.askNumber(""), 1111111111111111111111111111119.0f);
  EXPECT_EQ(entryFieldWidth(menu.screen, 19, 47), 22);
  EXPECT_EQ(menu.screen.row(19).substr(44),
            "? " + std::string(20, '1') + "9" + "  zz" + std::string(9, ' '));
  EXPECT_EQ(entryFieldWidth(menu.screen, 21, 47), 34);  // below the frame
}

TEST(Console, CtrlDIsAnEmptyEntryAtAPromptAndAKeyAtAKeyWait) {
  TestSystem sys;
  Console& c = sys.console;
  sys.keyboard.type("abc\x04\x04\x04");
  c.moveCursor(10, 10);
  EXPECT_EQ(c.askText(sj("開催コード＝"), true), "");
  EXPECT_EQ(sys.screen.rowUtf8(10), "         開催コード＝");
  EXPECT_EQ(c.askNumber(""), 0);
  EXPECT_EQ(c.readKey(), 0x04);
  EXPECT_TRUE(sys.keyboard.empty());
}

TEST(PresentPacer, AChangedScreenAtMostEvery50Milliseconds) {
  using std::chrono::milliseconds;
  const PresentPacer::Clock::time_point t0{milliseconds(1000)};
  PresentPacer pacer;
  EXPECT_FALSE(pacer.due(0, t0));  // nothing changed yet
  EXPECT_TRUE(pacer.due(1, t0));   // the first change is shown at once
  pacer.shown(1, t0);
  struct Case {
    unsigned long version;
    int after;  // milliseconds after the last showing
    bool due;
  } cases[] = {{1, 500, false}, {2, 0, false}, {2, 49, false}, {2, 50, true}, {2, 3000, true}};
  for (const Case& c : cases)
    EXPECT_EQ(pacer.due(c.version, t0 + milliseconds(c.after)), c.due)
        << c.version << " " << c.after;
}

// Counts the updates and presents a display is asked for.
class CountingDisplay : public NullDisplay {
 public:
  void update(const Screen&) override { ++updates; }
  int updates = 0;
};

TEST(Console, TextsAndTheFileTableLetTheDisplayShowProgress) {
  TestSystem sys;
  CountingDisplay display;
  Console console(sys.screen, sys.keyboard, display);
  console.show("a");
  console.showInline("b");
  console.print("c\r\nd");
  console.showNumber(5);
  EXPECT_EQ(display.updates, 4);
  EXPECT_EQ(display.presents, 0);

  display.updates = 0;
  sys.files.setActivityHook([&] { console.update(); });
  sys.files.openForWriting(2, "\\TAVI\\WORK\\OUT.DAT");
  for (int i = 0; i < 600; ++i) sys.files.endLine(2);
  sys.files.closeAll();
  EXPECT_EQ(display.updates, 2 + 600 / 256);  // opening, closing, every 256th line
}

TEST(Screen, WrapsAndScrollsLikeATextScreen) {
  Screen s;
  s.moveCursor(25, 1);
  s.put("top");
  s.moveCursor(25, 80);
  s.put(sj("漢") + "x");  // the double-byte character moves to the next row whole
  EXPECT_EQ(s.rowUtf8(24), "top");
  EXPECT_EQ(s.rowUtf8(25), "漢x");
}

}  // namespace
}  // namespace tavi
