/*
 * Takes names apart and builds them again, so that the builders and the parsers cannot drift apart
 * unnoticed. Meeting codes come first, then the sheet names that contain them. Each test ends with
 * or includes near misses that must be refused.
 */
#include "common/paths.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavi {
namespace {

// Every slice of a name is read back from where it was built, so each is
// checked against the name it came from.
TEST(Paths, MeetingCodesAreReadBackIntoTheirSlices) {
  struct Case {
    const char* text;
    const char* course;
    int year;
    const char* monthDay;
    const char* date;
  };
  // The last two rows stand on either side of the century border: 86 is read as 1986, 85 as 2085.
  const Case cases[] = {
      {"9505075", "05", 1995, "0507", "950507"},
      {"9512030", "10", 1995, "1203", "951203"},  // the digit 0 is course 10
      {"0101061", "01", 2001, "0106", "010106"},
      {"8601019", "09", 1986, "0101", "860101"},
      {"8512319", "09", 2085, "1231", "851231"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<MeetingCode> code = MeetingCode::parse(c.text);
    // Stops the test here, since reading an empty optional below would be undefined.
    ASSERT_TRUE(code);
    EXPECT_EQ(code->text(), c.text);
    EXPECT_EQ(code->courseCode(), c.course);
    EXPECT_EQ(code->calendarYear(), c.year);
    EXPECT_EQ(code->monthDay(), c.monthDay);
    EXPECT_EQ(code->date(), c.date);
    EXPECT_EQ(code->raceDayOrder(), raceDayOrder(c.text));
    // The way back: course "10" must shrink to the digit 0 again.
    EXPECT_EQ(meetingCodeFor(c.course, code->year(), c.monthDay), c.text);
  }
  // "95O5075" has a letter O and "950507 " a blank; both are seven bytes long, so only the digit
  // test refuses them.
  for (const char* text : {"950507", "95050755", "95O5075", "", "950507 "})
    EXPECT_FALSE(MeetingCode::parse(text)) << text;
}

TEST(Paths, SheetNamesAreBuiltAndReadBack) {
  std::optional<SheetName> name = SheetName::parse(sheetNameFor("9505075"));
  ASSERT_TRUE(name);
  EXPECT_EQ(name->text(), "H9505075");
  EXPECT_EQ(name->meetingCode().text(), "9505075");
  EXPECT_EQ(SheetName::parse("h9505075")->meetingCode().text(), "9505075");
  // "HX505075" has the right letter and length and fails only when its code is parsed.
  for (const char* text : {"K9505075", "H950507", "H95050750", "HX505075", ""})
    EXPECT_FALSE(SheetName::parse(text)) << text;

  // A name of any bytes still names its betting file and its day.
  EXPECT_EQ(meetingCodeOfSheet("H9505075"), "9505075");
  EXPECT_EQ(meetingCodeOfSheet("HAB"), "AB");
  EXPECT_EQ(bettingPath("H9505075"), "\\TAVI\\DATA\\K9505075.DAT");
  EXPECT_EQ(sheetNameOfFile("H9505075.DAT"), "H9505075");
  EXPECT_EQ(sheetNameOfFile("h9505075.dat"), "h9505075");
  EXPECT_EQ(sheetNameOfFile("H9505075"), "H9505075");
  for (const char* file : {"H9505075.DAT", "h9505075.dat", "H9505075"})
    EXPECT_EQ(SheetName::ofFile(file)->meetingCode().text(), "9505075") << file;
  // Only .DAT is taken off, so the name ending in .CSV stays too long for a sheet name.
  for (const char* file : {"K9505075.DAT", "H9505075.CSV", "H950507.DAT"})
    EXPECT_FALSE(SheetName::ofFile(file)) << file;
}

}  // namespace
}  // namespace tavi
