/*
 * Writes reports on a TestSystem's drive and checks the files that land on the host. The sheets
 * are built by fileOf and sheetLines from exampleRaces, given to writeSheetReport or
 * writeReportIndex, and the host path they return is read back and searched for pieces of HTML.
 * Each test makes its own TestSystem, so no file carries over from one to the next.
 */
#include "report/report_files.h"

#include <gtest/gtest.h>

#include <string>

#include "common/run_error.h"
#include "common/testing/test_system.h"
#include "report/test_sheets.h"

namespace tavi::report {
namespace {

using testing::readHostFile;
using testing::TestSystem;
using namespace testsheets;

TEST(ReportFilesTest, TheSamePageForTheSameFilesWhereverItIsWritten) {
  TestSystem sys;
  const std::string sheet = fileOf(sheetLines(exampleRaces()));
  sys.writeFile("\\TAVI\\DATA\\H9505075.DAT", sheet);
  std::string first = writeSheetReport(sys.drive, kSheetName, std::nullopt);
  EXPECT_EQ(first, sys.hostPath("\\TAVI\\DATA\\H9505075.html"));
  std::string page = readHostFile(first);
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
  std::string elsewhere = writeSheetReport(sys.drive, kSheetName, sys.root() + "/copy.html");
  EXPECT_EQ(elsewhere, sys.root() + "/copy.html");
  // But for its links to the other pages, which are relative to where it is.
  EXPECT_NE(page.find("<nav class=\"pages\"><a href=\"INDEX.html\">"), std::string::npos);
  // Cuts from the opening nav tag through "</nav>", whose length is the 6 added to the position
  // found. A text without the block comes back unchanged.
  auto withoutLinks = [](std::string text) {
    const std::size_t nav = text.find("<nav class=\"pages\">");
    if (nav != std::string::npos) text.erase(nav, text.find("</nav>", nav) + 6 - nav);
    return text;
  };
  EXPECT_EQ(withoutLinks(readHostFile(elsewhere)), withoutLinks(page));
  // Written again, byte for byte the same; the sheet is only read.
  writeSheetReport(sys.drive, kSheetName, std::nullopt);
  EXPECT_EQ(readHostFile(first), page);
  EXPECT_EQ(sys.readFile("\\TAVI\\DATA\\H9505075.DAT"), sheet);
}

TEST(ReportFilesTest, TheSheetsPageShowsTheUsersMarks) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\DATA\\H9505075.DAT", fileOf(sheetLines(exampleRaces())));
  const std::string withoutMarks =
      readHostFile(writeSheetReport(sys.drive, kSheetName, std::nullopt));
  EXPECT_EQ(withoutMarks.find("自分の印"), std::string::npos);
  // A bad line (a horse of no race) costs only itself.
  sys.writeFile("\\TAVI\\MARKS\\9505075.CSV",
                "race,horse_number,mark\n05,07,◎\n5,3,△\n12,02,×\n05,99,○\n");
  const std::string page = readHostFile(writeSheetReport(sys.drive, kSheetName, std::nullopt));
  EXPECT_NE(page.find("<th>自分の印</th>"), std::string::npos);
  // These marks come from rows written both as "05,07" and as "5,3", so numbers with and without a
  // leading zero must be read alike.
  for (const char* mark : {"◎", "△", "×"})
    EXPECT_NE(page.find(std::string("<td class=\"mark user\">") + mark + "</td>"),
              std::string::npos)
        << mark;
  // The search includes the class "mark user" because the page's own mark column can hold ○ for a
  // horse of the combinations.
  EXPECT_EQ(page.find("<td class=\"mark user\">○</td>"), std::string::npos);
}

TEST(ReportFilesTest, NoSheetOfThatName) {
  TestSystem sys;
  for (const char* name : {"H9505075", "..\\H9505075", ""}) {
    SCOPED_TRACE(name);
    try {
      writeSheetReport(sys.drive, name, std::nullopt);
      // Does not end the loop, so the remaining names are still tried.
      ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), kErrFileNotFound);
    }
  }
  EXPECT_FALSE(sys.exists("\\TAVI\\DATA\\H9505075.html"));
}

TEST(ReportFilesTest, TheIndexLinksEverySheetByDate) {
  TestSystem sys;
  // Course 05 on 7 May and course 08 on 30 April: the later name sorts first.
  sys.writeFile("\\TAVI\\DATA\\H9505075.DAT", fileOf(sheetLines(exampleRaces())));
  std::vector<std::string> april = sheetLines(exampleRaces());
  // Replaces the heading line. Its weekday is blank, yet the index is expected to show （日）, so the
  // weekday cannot come from this text.
  april[1] = sj("京都 ９５ 年 ３ 回 ４ 日目   ４ 月 ３０ 日（　）[0019] TAVI RUNE ! Ver3.20  ");
  sys.writeFile("\\TAVI\\DATA\\H9504308.DAT", fileOf(april));
  sys.writeFile("\\TAVI\\DATA\\K9504308.DAT", "not a sheet\r\n");
  std::vector<std::string> written = writeReportIndex(sys.drive);
  // Two sheets and the index: the K file must not count as a sheet. ASSERT stops here because
  // back() needs a vector that is not empty.
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written.back(), sys.hostPath("\\TAVI\\DATA\\INDEX.html"));
  EXPECT_TRUE(sys.exists("\\TAVI\\DATA\\H9504308.html"));
  std::string index = readHostFile(written.back());
  std::size_t april30 = index.find("href=\"H9504308.html\">1995年4月30日（日） 京都 3回4日目<");
  std::size_t may7 = index.find("href=\"H9505075.html\">1995年5月7日（日） 東京 1回2日目<");
  // npos is the largest size_t, so a missing May link would pass the comparison of positions below
  // if it were not ruled out first.
  ASSERT_NE(april30, std::string::npos);
  ASSERT_NE(may7, std::string::npos);
  EXPECT_LT(april30, may7);
  EXPECT_NE(index.find("結果なし"), std::string::npos);
}

}  // namespace
}  // namespace tavi::report
