/*
 * Drives the viewer with queued keys and compares the pages it shows, next to direct tests of line
 * splitting, pattern matching and file order. The keys are queued before viewFiles starts, and the
 * viewer shows one page before each key it reads, so a page's index in the recorded list follows
 * from counting keys. The script must end with q, which makes viewFiles return.
 */
#include "viewer/file_viewer.h"

#include "viewer/file_order.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "common/sjis.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using ::testing::ElementsAre;
using testing::TestSystem;

// Keeps the whole screen, as UTF-8 text, each time it is shown.
class ShotDisplay : public Display {
 public:
  // The text is copied at once, since the viewer reuses the same Screen for its next page.
  void present(const Screen& screen) override { shots.push_back(screen.textUtf8()); }
  void beep() override {}
  void suspend() override {}
  void resume() override {}
  std::vector<std::string> shots;
};

TEST(ViewerLines, SplitsAtLineEndsAndStopsAtCtrlZ) {
  // In the mixed case the tab fills bytes 1 to 7, so b lands at index 8; the two control bytes and
  // the lone CR become one space each. The literal is broken after \x7F because the c that follows
  // would be read as another hex digit.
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
  // Written with the later day first, so the expected order cannot come from the order of
  // creation.
  sys.writeFile("\\TAVI\\DATA\\H9505075.DAT", "");
  sys.writeFile("\\TAVI\\DATA\\h9504228.dat", "");
  sys.writeFile("\\TAVI\\DATA\\K9505075.DAT", "");
  // The name fits the pattern, so it is being a directory that keeps it out.
  sys.makeDirectory("\\TAVI\\DATA\\HDIR.DAT");
  EXPECT_THAT(matchingFiles(sys.drive, "\\TAVI\\DATA\\H*.DAT"),
              ElementsAre("\\TAVI\\DATA\\h9504228.dat", "\\TAVI\\DATA\\H9505075.DAT"));
  // The test does not write this file and relies on TestSystem to supply it.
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
    // The full-width characters take two bytes in Shift-JIS, which makes the cells of the screen
    // match the byte columns of the file.
    first += std::string("@") + number + sj(" サニータイガー     西村均 [09]") + "\r\n";
  }
  sys.writeFile("\\TAVI\\DATA\\H9505063.DAT", first);
  sys.writeFile("\\TAVI\\DATA\\H9505075.DAT", "RCNO    01R\r\n\x1A");
  ShotDisplay display;
  Console console(sys.screen, sys.keyboard, display);
  // It opens at the newest; n does not wrap past it.
  sys.keyboard.type("np kn");
  sys.keyboard.push(Key::moving(Key::Kind::kDown));  // nothing below a short file
  sys.keyboard.type("pGq");
  viewFiles(console, sys.drive, matchingFiles(sys.drive, "\\TAVI\\DATA\\H*.DAT"));
  EXPECT_TRUE(sys.keyboard.empty());
  // Nine keys are read, q included, hence nine pages.
  ASSERT_EQ(display.shots.size(), 9u);
  // Drops the opening page and the page after the first n, both of the second file. Index 0 is
  // then the page that follows p.
  display.shots.erase(display.shots.begin(), display.shots.begin() + 2);

  auto rows = [](int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) {
      char number[8];
      std::snprintf(number, sizeof number, "%02d", i);
      text += std::string("@") + number + " サニータイガー     西村均 [09]\n";
    }
    return text;
  };
  const std::string keys =
      "q:戻る Space/b:頁 ↑↓:行 ←→:左右 n/p:次/前 </>:最初/最後 /:コード L:一覧\n";
  // 25 rows less the title and the key list leave 23 lines of text.
  EXPECT_EQ(display.shots[0],
            "\\TAVI\\DATA\\H9505063.DAT  (1/2)  1-23/30行\n" + rows(1, 23) + keys);
  // A page on shows the last full page; a line back moves one line.
  EXPECT_EQ(display.shots[1],
            "\\TAVI\\DATA\\H9505063.DAT  (1/2)  8-30/30行\n" + rows(8, 30) + keys);
  EXPECT_EQ(display.shots[2],
            "\\TAVI\\DATA\\H9505063.DAT  (1/2)  7-29/30行\n" + rows(7, 29) + keys);
  // The title, one line, 22 blank rows and the key list make 25 rows.
  const std::string second =
      "\\TAVI\\DATA\\H9505075.DAT  (2/2)  1-1/1行\nRCNO    01R\n" + std::string(22, '\n') + keys;
  EXPECT_EQ(display.shots[3], second);
  // Down had no effect, as the single line leaves no room to scroll.
  EXPECT_EQ(display.shots[4], second);
  // Back to the first file, at its top; G goes to its end.
  EXPECT_EQ(display.shots[5], display.shots[0]);
  EXPECT_EQ(display.shots[6], display.shots[1]);
  // The viewer clears the screen on leaving, after the last recorded page.
  EXPECT_EQ(sys.screen.textUtf8(), std::string(kScreenRows, '\n'));
}

TEST(FileViewer, LongLinesScrollSidewaysAndUnreadableFilesSaySo) {
  TestSystem sys;
  // 90 bytes: a full-width character cut by the right edge shows as spaces.
  std::string line = std::string(79, 'a') + sj("馬") + std::string(9, 'z');
  sys.writeFile("\\TAVI\\DATA\\K1.DAT", line + "\r\n");
  // A directory under a file's name makes the read fail.
  sys.makeDirectory("\\TAVI\\DATA\\K2.DAT");
  ShotDisplay display;
  Console console(sys.screen, sys.keyboard, display);
  // The viewer opens at the last file, K2, so < is needed to reach K1. The steps right and left
  // then put the left edge at 0, 8, 10 and 2.
  sys.keyboard.type("<llhq");
  viewFiles(console, sys.drive, {"\\TAVI\\DATA\\K1.DAT", "\\TAVI\\DATA\\K2.DAT"});
  ASSERT_EQ(display.shots.size(), 5u);
  EXPECT_NE(display.shots[0].find("このファイルは読み込めません。"), std::string::npos);
  display.shots.erase(display.shots.begin());
  // Takes the text between the first and second line ends, the first row of the file's contents.
  auto row2 = [&](std::size_t shot) {
    std::size_t start = display.shots[shot].find('\n') + 1;
    return display.shots[shot].substr(start, display.shots[shot].find('\n', start) - start);
  };
  // The character at bytes 79 and 80 would need an 81st cell, so its first half is blank, and the
  // expected text has no trailing space.
  EXPECT_EQ(row2(0), std::string(79, 'a'));
  // From byte 8 on, 71 letters, the two-cell character and 7 more letters fill the 80 cells.
  EXPECT_EQ(row2(1), std::string(71, 'a') + "馬" + std::string(7, 'z'));
  // A second step asks for 16, but 90 bytes in 80 cells allow 10 at most.
  EXPECT_EQ(row2(2), std::string(69, 'a') + "馬" + std::string(9, 'z'));  // the end of the line
  // One step back from 10 gives 2, not 8, as the clamped value is the one kept.
  EXPECT_EQ(row2(3), std::string(77, 'a') + "馬z");

  sys.keyboard.type("q");
  display.shots.clear();
  viewFiles(console, sys.drive, {"\\TAVI\\DATA\\K2.DAT"});
  ASSERT_EQ(display.shots.size(), 1u);
  EXPECT_NE(display.shots[0].find("このファイルは読み込めません。"), std::string::npos);

  // A sheet far larger than memory (sparse) is not read at all, and the
  // next file still shows.
  sys.writeFile("\\TAVI\\DATA\\K3.DAT", "");
  std::filesystem::resize_file(sys.hostPath("\\TAVI\\DATA\\K3.DAT"), uint64_t{1} << 40);
  sys.keyboard.type("nq");
  display.shots.clear();
  viewFiles(console, sys.drive, {"\\TAVI\\DATA\\K3.DAT", "\\TAVI\\DATA\\K1.DAT"});
  ASSERT_FALSE(display.shots.empty());
  EXPECT_NE(display.shots.back().find(std::string(79, 'a')), std::string::npos);
}

TEST(FileOrder, SheetsGoByRaceDayAcrossTheCenturyAndNamesFindThem) {
  // The two files without a usable code, KTIME and HNOTES, are given out of order to show that
  // they go last and by name.
  const std::vector<std::string> files = inRaceDayOrder({
      "\\TAVI\\KTIME.DAT",
      "\\TAVI\\DATA\\H0001055.DAT",
      "\\TAVI\\DATA\\h9912315.dat",
      "\\TAVI\\DATA\\H9912311.DAT",
      "\\TAVI\\DATA\\H9505075.DAT",
      "\\TAVI\\DATA\\HNOTES.DAT",
  });
  EXPECT_THAT(files, ElementsAre("\\TAVI\\DATA\\H9505075.DAT", "\\TAVI\\DATA\\H9912311.DAT",
                                 "\\TAVI\\DATA\\h9912315.dat", "\\TAVI\\DATA\\H0001055.DAT",
                                 "\\TAVI\\DATA\\HNOTES.DAT", "\\TAVI\\KTIME.DAT"));
  // `found` is an index into the sorted list above. "9912" fits two codes and gives the first, 1;
  // "9" and "H9" are below the minimum lengths for a prefix, and an empty `found` means no match.
  const struct {
    const char* entry;
    std::optional<std::size_t> found;
  } cases[] = {
      {"9912315", 2},  {" h9912315 ", 2}, {"H9912315.DAT", 2}, {"\\tavi\\data\\h0001055.dat", 3},
      {"9912", 1},     {"00", 3},         {"ktime.dat", 5},    {"HNOTES", 4},
      {"9912316", {}}, {"9", {}},         {"99123150", {}},    {"", {}},
      {"H99", 1},      {"H9", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(findFile(files, c.entry), c.found) << c.entry;
}

// Keys that move between files: the newest first, < and >, a code or name
// typed after /, one that is not there, and the list.
TEST(FileViewer, JumpsToTheFirstTheLastANamedOneAndOneFromTheList) {
  TestSystem sys;
  std::vector<std::string> files;
  for (const char* code : {"9912311", "9912315", "0001055", "0001063"}) {
    const std::string path = std::string("\\TAVI\\DATA\\H") + code + ".DAT";
    sys.writeFile(path, std::string("sheet ") + code + "\r\n");
    files.push_back(path);
  }
  ShotDisplay display;
  Console console(sys.screen, sys.keyboard, display);
  // After the slash each digit is an entry key and redraws the prompt, so this line alone accounts
  // for ten pages.
  sys.keyboard.type("<>/9912315");
  sys.keyboard.push(Key::enter());
  // The backspace leaves "H7", which equals no name and is too short for a name prefix, so the
  // search fails.
  sys.keyboard.type("/H77");
  sys.keyboard.push(Key::backspace());
  sys.keyboard.push(Key::enter());
  sys.keyboard.type("L");
  sys.keyboard.push(Key::moving(Key::Kind::kDown));
  sys.keyboard.push(Key::enter());
  sys.keyboard.type("q");
  viewFiles(console, sys.drive, matchingFiles(sys.drive, "\\TAVI\\DATA\\H*.DAT"));
  EXPECT_TRUE(sys.keyboard.empty());
  auto title = [&](std::size_t shot) {
    return display.shots[shot].substr(0, display.shots[shot].find('\n'));
  };
  // The recorded text ends in a line end, which is removed first so that the search finds the one
  // before the bottom row.
  auto last = [&](std::size_t shot) {
    std::string text = display.shots[shot];
    text.pop_back();
    return text.substr(text.rfind('\n') + 1);
  };
  // Pages 0 to 2 come from opening, < and >; 3 to 10 are the first prompt, 11 its result, 12 to 16
  // the second prompt, 17 its failure, 18 and 19 the list, and 20 the chosen file.
  ASSERT_EQ(display.shots.size(), 21u);
  EXPECT_EQ(title(0), "\\TAVI\\DATA\\H0001063.DAT  (4/4)  1-1/1行");
  EXPECT_EQ(title(1), "\\TAVI\\DATA\\H9912311.DAT  (1/4)  1-1/1行");
  EXPECT_EQ(title(2), "\\TAVI\\DATA\\H0001063.DAT  (4/4)  1-1/1行");
  // The prompt ends in a space, which the recorded text does not keep.
  EXPECT_EQ(last(3), "開催コードかファイル名:");
  EXPECT_EQ(last(10), "開催コードかファイル名: 9912315");
  EXPECT_EQ(title(11), "\\TAVI\\DATA\\H9912315.DAT  (2/4)  1-1/1行");
  EXPECT_EQ(last(16), "開催コードかファイル名: H7");  // after a backspace
  // A failed search leaves the same file open and adds its note to the title.
  EXPECT_EQ(title(17), "\\TAVI\\DATA\\H9912315.DAT  (2/4)  1-1/1行  H7 はありません");
  // The list starts at the file shown; Down and Return open the next one.
  EXPECT_EQ(display.shots[18],
            "ファイルの一覧  (2/4)\n"
            "  \\TAVI\\DATA\\H9912311.DAT  1999-12-31\n"
            "> \\TAVI\\DATA\\H9912315.DAT  1999-12-31\n"
            "  \\TAVI\\DATA\\H0001055.DAT  2000-01-05\n"
            "  \\TAVI\\DATA\\H0001063.DAT  2000-01-06\n" +
                std::string(19, '\n') + "Return:開く ↑↓:選ぶ Space/b:頁 </>:最初/最後 q:戻る\n");
  EXPECT_EQ(title(19), "ファイルの一覧  (3/4)");
  EXPECT_EQ(title(20), "\\TAVI\\DATA\\H0001055.DAT  (3/4)  1-1/1行");
}

// A display larger than 80x25: the viewer takes all of it, rows and columns.
class LargeDisplay : public ShotDisplay {
 public:
  // The height comes first: 40 rows of 100 cells.
  TextArea textArea() const override { return {40, 100}; }
  // Pages go to a list of their own, so that an empty `shots` proves the 80x25 path was not taken.
  void presentRows(const std::vector<std::string>& rows, int, int) override {
    pages.push_back(rows);
  }
  std::vector<std::vector<std::string>> pages;
};

TEST(FileViewer, UsesTheWholeOfALargerTerminal) {
  TestSystem sys;
  std::string text;
  // The lines are 98 bytes long, too wide for 80 cells but not for 100, so a row cut at the
  // smaller width would lose the ending checked below.
  for (int i = 1; i <= 50; ++i) text += std::string(95, 'a') + std::to_string(i % 10) + "zz\r\n";
  sys.writeFile("\\TAVI\\DATA\\H9505075.DAT", text);
  LargeDisplay display;
  Console console(sys.screen, sys.keyboard, display);
  sys.keyboard.type(" q");
  viewFiles(console, sys.drive, {"\\TAVI\\DATA\\H9505075.DAT"});
  ASSERT_EQ(display.pages.size(), 2u);
  EXPECT_TRUE(display.shots.empty()) << "the 80x25 screen is not shown";
  const std::vector<std::string>& first = display.pages[0];
  ASSERT_EQ(first.size(), 40u);
  EXPECT_EQ(first[0], "\\TAVI\\DATA\\H9505075.DAT  (1/1)  1-38/50" + sj("行"));
  EXPECT_EQ(first[1], std::string(95, 'a') + "1zz");
  EXPECT_EQ(first[38], std::string(95, 'a') + "8zz");
  // Rows arrive here as Shift-JIS bytes, not UTF-8: two for "q:" and four for the two characters.
  EXPECT_EQ(first[39].substr(0, 6), "q:" + sj("戻る"));
  EXPECT_EQ(display.pages[1][0], "\\TAVI\\DATA\\H9505075.DAT  (1/1)  13-50/50" + sj("行"));
}

}  // namespace
}  // namespace tavi
