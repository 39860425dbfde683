#include "viewer/file_viewer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/sjis.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using ::testing::ElementsAre;
using testing::TestSystem;

// Keeps the whole screen, as UTF-8 text, each time it is shown.
class ShotDisplay : public Display {
 public:
  void present(const Screen& screen) override { shots.push_back(screen.textUtf8()); }
  void beep() override {}
  void suspend() override {}
  void resume() override {}
  std::vector<std::string> shots;
};

TEST(ViewerLines, SplitsAtLineEndsAndStopsAtCtrlZ) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\n\r\n\x1A"
       "junk\r\n",
       {"a", ""}},
      {"a\tb\x01\x7F"
       "c\rd",
       {"a       b  c d"}},
      {sj("競馬") + "\r\n", {sj("競馬")}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(viewerLines(c.bytes), c.lines) << c.bytes;
}

TEST(MatchingFiles, NamesTheFilesOfAPatternInOrder) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\DATA\\H9505075.DAT", "");
  sys.writeFile("\\TAVI\\DATA\\h9504228.dat", "");
  sys.writeFile("\\TAVI\\DATA\\K9505075.DAT", "");
  sys.makeDirectory("\\TAVI\\DATA\\HDIR.DAT");
  EXPECT_THAT(matchingFiles(sys.drive, "\\TAVI\\DATA\\H*.DAT"),
              ElementsAre("\\TAVI\\DATA\\H9505075.DAT", "\\TAVI\\DATA\\h9504228.dat"));
  EXPECT_THAT(matchingFiles(sys.drive, "\\TAVI\\KTIME.DAT"), ElementsAre("\\TAVI\\KTIME.DAT"));
  EXPECT_TRUE(matchingFiles(sys.drive, "\\TAVI\\DATA\\Z*.DAT").empty());
  EXPECT_TRUE(matchingFiles(sys.drive, "\\TAVI\\NONE.DAT").empty());
  EXPECT_TRUE(matchingFiles(sys.drive, "\\TAVI\\..\\*.*").empty());
}

// Two sheets: the first of 30 lines with full-width text in aligned
// columns, the second of one line; keys page, scroll, change files and quit.
TEST(FileViewer, PagesScrollsAndMovesBetweenFiles) {
  TestSystem sys;
  std::string first;
  for (int i = 1; i <= 30; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", i);
    first += std::string("@") + number + sj(" サニータイガー     西村均 [09]") + "\r\n";
  }
  sys.writeFile("\\TAVI\\DATA\\H9505063.DAT", first);
  sys.writeFile("\\TAVI\\DATA\\H9505075.DAT", "RCNO    01R\r\n\x1A");
  ShotDisplay display;
  Console console(sys.screen, sys.keyboard, display);
  sys.keyboard.type(" kn");
  sys.keyboard.push(Key::moving(Key::Kind::kDown));  // nothing below a short file
  sys.keyboard.type("pGq");
  viewFiles(console, sys.drive, matchingFiles(sys.drive, "\\TAVI\\DATA\\H*.DAT"));
  EXPECT_TRUE(sys.keyboard.empty());
  ASSERT_EQ(display.shots.size(), 7u);

  auto rows = [](int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) {
      char number[8];
      std::snprintf(number, sizeof number, "%02d", i);
      text += std::string("@") + number + " サニータイガー     西村均 [09]\n";
    }
    return text;
  };
  const std::string keys = "q:戻る Space:次頁 b:前頁 ↑↓:1行 ←→:左右 n/p:次/前のファイル\n";
  EXPECT_EQ(display.shots[0],
            "\\TAVI\\DATA\\H9505063.DAT  (1/2)  1-23/30行\n" + rows(1, 23) + keys);
  // A page on shows the last full page; a line back moves one line.
  EXPECT_EQ(display.shots[1],
            "\\TAVI\\DATA\\H9505063.DAT  (1/2)  8-30/30行\n" + rows(8, 30) + keys);
  EXPECT_EQ(display.shots[2],
            "\\TAVI\\DATA\\H9505063.DAT  (1/2)  7-29/30行\n" + rows(7, 29) + keys);
  const std::string second =
      "\\TAVI\\DATA\\H9505075.DAT  (2/2)  1-1/1行\nRCNO    01R\n" + std::string(22, '\n') + keys;
  EXPECT_EQ(display.shots[3], second);
  EXPECT_EQ(display.shots[4], second);
  // Back to the first file, at its top; G goes to its end.
  EXPECT_EQ(display.shots[5], display.shots[0]);
  EXPECT_EQ(display.shots[6], display.shots[1]);
  EXPECT_EQ(sys.screen.textUtf8(), std::string(kScreenRows, '\n'));
}

TEST(FileViewer, LongLinesScrollSidewaysAndUnreadableFilesSaySo) {
  TestSystem sys;
  // 90 bytes: a full-width character cut by the right edge shows as spaces.
  std::string line = std::string(79, 'a') + sj("馬") + std::string(9, 'z');
  sys.writeFile("\\TAVI\\DATA\\K1.DAT", line + "\r\n");
  sys.makeDirectory("\\TAVI\\DATA\\K2.DAT");
  ShotDisplay display;
  Console console(sys.screen, sys.keyboard, display);
  sys.keyboard.type("llhq");
  viewFiles(console, sys.drive, {"\\TAVI\\DATA\\K1.DAT", "\\TAVI\\DATA\\K2.DAT"});
  ASSERT_EQ(display.shots.size(), 4u);
  auto row2 = [&](std::size_t shot) {
    std::size_t start = display.shots[shot].find('\n') + 1;
    return display.shots[shot].substr(start, display.shots[shot].find('\n', start) - start);
  };
  EXPECT_EQ(row2(0), std::string(79, 'a'));
  EXPECT_EQ(row2(1), std::string(71, 'a') + "馬" + std::string(7, 'z'));
  EXPECT_EQ(row2(2), std::string(69, 'a') + "馬" + std::string(9, 'z'));  // the end of the line
  EXPECT_EQ(row2(3), std::string(77, 'a') + "馬z");

  sys.keyboard.type("q");
  display.shots.clear();
  viewFiles(console, sys.drive, {"\\TAVI\\DATA\\K2.DAT"});
  ASSERT_EQ(display.shots.size(), 1u);
  EXPECT_NE(display.shots[0].find("このファイルは読み込めません。"), std::string::npos);
}

}  // namespace
}  // namespace tavi
