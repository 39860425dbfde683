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
