// Checks of the tables shipped in data/ and copied by the installer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "common/sjis.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::readHostFile;
using testing::sourcePath;

// An empty string is refused, so a text that passes holds at least one digit and std::stoi can
// read it.
bool allDigits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

// Each line is a record of fixed columns: course 2, tag 2, distance 4, class 2 and time 4. The
// first ten characters together are the key and may occur only once.
TEST(ShippedTablesTest, StandardTimeTableIsWellFormed) {
  const std::set<std::string> classes = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "B1",
                                         "B2", "B3", "B4", "B5", "B6", "B7", "C1", "C2",
                                         "C3", "C4", "D1", "D2", "D3", "D4"};
  const std::string table = readHostFile(sourcePath("data/KTIME.DAT"));
  ASSERT_FALSE(table.empty());
  ASSERT_EQ(table.substr(table.size() - 2), "\r\n");

  std::set<std::string> keys;
  std::map<std::string, std::set<std::string>> surfacesOfCourse;
  std::size_t start = 0;
  int number = 0;
  while (start < table.size()) {
    ++number;
    const std::size_t end = table.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "line " << number << " has no CR LF";
    const std::string line = table.substr(start, end - start);
    start = end + 2;
    SCOPED_TRACE("line " + std::to_string(number) + ": " + line);
    // The fields end at column 14; anything after them is allowed.
    ASSERT_GE(line.size(), 14u);
    // A stray CR or LF would split the record for a reader that accepts either one, and 0x1A is
    // the DOS end-of-file mark, which can cut a text file short.
    ASSERT_EQ(line.find_first_of("\r\n\x1a"), std::string::npos);

    const std::string course = line.substr(0, 2), tag = line.substr(2, 2);
    const std::string distance = line.substr(4, 4), classCode = line.substr(8, 2);
    const std::string time = line.substr(10, 4);
    EXPECT_TRUE(allDigits(course) && course >= "01" && course <= "10");
    EXPECT_TRUE(tag == "S " || tag == "D " || (tag == "SO" && course == "08"));
    // This has to stop the test, because std::stoi below would throw on a text without digits.
    ASSERT_TRUE(allDigits(distance));
    EXPECT_EQ(classes.count(classCode), 1u);
    ASSERT_TRUE(allDigits(time));
    EXPECT_TRUE(keys.insert(line.substr(0, 10)).second) << "duplicate key";
    // Only the first letter is kept, so SO counts as S here.
    surfacesOfCourse[course].insert(tag.substr(0, 1));

    // Winning times of flat races: 11 to 13.5 seconds per 200 m.
    const int metres = std::stoi(distance);
    // The first digit is minutes and the other three are tenths of a second. For 05S 1600A41345
    // the time 1345 gives 600 + 345 = 945 tenths; 94.5 seconds over 8 stretches of 200 m is about
    // 11.8, which is within the limits.
    const int tenths = (time[0] - '0') * 600 + std::stoi(time.substr(1));
    EXPECT_GE(metres, 1000);
    EXPECT_LE(metres, 3600);
    const double perFurlong = tenths / 10.0 / (metres / 200.0);
    EXPECT_GT(perFurlong, 11.0);
    EXPECT_LT(perFurlong, 13.5);
  }
  // Courses run from 01 to 10, so ten different ones mean that none is missing.
  EXPECT_EQ(surfacesOfCourse.size(), 10u);
  for (const auto& [course, surfaces] : surfacesOfCourse)
    EXPECT_EQ(surfaces, (std::set<std::string>{"D", "S"})) << "course " << course;
}

TEST(ShippedTablesTest, TrackVariantTableIsEmpty) {
  EXPECT_EQ(readHostFile(sourcePath("data/BABA.DAT")), "");
}

// The shipped documents are the Shift-JIS, CR LF form of their UTF-8 sources
// (data/make_docs.sh makes them), so an edited source that was not converted
// again shows here.
TEST(ShippedTablesTest, DocumentsMatchTheirSources) {
  for (const char* name : {"TAVIMAN", "TAVIFMT"}) {
    std::string source = readHostFile(sourcePath(std::string("data/doc-src/") + name + ".txt"));
    std::string withCrLf;
    // Every LF becomes CR LF, so the sources are expected to hold bare LF line ends.
    for (char c : source) withCrLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string doc = readHostFile(sourcePath(std::string("data/") + name + ".DOC"));
    EXPECT_EQ(doc, toSjis(withCrLf)) << name;
    // Converting back finds a character that toSjis had to replace. The comparison above can miss
    // it, since the document and the fresh conversion would then hold the same substitute.
    EXPECT_EQ(toUtf8(doc), withCrLf) << name << ": a character without a Shift-JIS form";
  }
}

}  // namespace
}  // namespace tavi
