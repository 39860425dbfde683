// The four import stages of menu choice 1 in their order, on a day's archive
// and a jockey archive as the data service delivers them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/sjis.h"
#include "common/testing/test_system.h"
#include "import/convert_horse_file.h"
#include "import/convert_race_card.h"
#include "import/extract_meeting_archive.h"
#include "import/merge_jockey_data.h"
#include "import/work_records.h"

namespace tavi {
namespace {

using testing::crlfLines;
using testing::readHostFile;
using testing::sourcePath;
using testing::TestSystem;

// Pads to a width counted in Shift-JIS bytes, not characters: "武豊" takes 4 bytes, so a width of 32
// adds 28 spaces. The text must fit the width, because the unsigned subtraction would wrap around
// for a longer one.
std::string padded(const std::string& utf8, std::size_t width) {
  std::string s = sj(utf8);
  return s + std::string(width - s.size(), ' ');
}

TEST(ImportChainTest, ADayFromArchivesToUma2) {
  TestSystem sys;
  for (const char* archive : {"9505075.LZH", "KISI.LZH"})
    sys.writeFile(std::string("\\JRA-VAN\\") + archive,
                  readHostFile(sourcePath(std::string("import/testdata/") + archive)));
  // Queued before the stages start, since they run to completion on this thread and nothing could
  // type later.
  sys.keyboard.type("9505075\r");
  Runtime& rt = sys.runtime();
  // The order matters: a UMA1.DAT line embeds a complete UMA.DAT record, and mergeJockeyData reads
  // UMA1.DAT.
  extractMeetingArchive(rt);
  convertHorseFile(rt);
  convertRaceCard(rt);
  mergeJockeyData(rt);

  const std::vector<std::string> lines = crlfLines(sys.readFile("\\TAVI\\WORK\\UMA2.DAT"));
  // Must stop the test on a mismatch, because the loop below indexes expected by line number and a
  // fifth line would read past its end.
  ASSERT_EQ(lines.size(), 4u);
  // One row per runner, not per horse: 95100001 runs in two races and appears twice. An empty
  // jockeyName stands for 32 blanks.
  const struct {
    const char* horseId;
    const char* horseName;
    const char* jockeyName;
    const char* classCode;
    const char* horseNumber;
    const char* time1;  // the first past race's time
  } expected[] = {
      {"95100001", "サクラスター", "武豊", "A7", "01", "1115"},
      {"95100002", "ビワハヤヒデ", "岡部幸雄", "A7", "02", "1215"},
      {"95100003", "ライスシャワー", "", "C1", "01", "1315"},
      {"95100001", "サクラスター", "武豊", "C1", "02", "1115"},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string& line = lines[i];
    const auto& e = expected[i];
    EXPECT_EQ(line.size(), uma2::kLength);
    EXPECT_EQ(uma2::kCourseCode.in(line), "05");
    EXPECT_EQ(uma2::kClassCode.in(line), e.classCode);
    EXPECT_EQ(uma2::kHorseNumber.in(line), e.horseNumber);
    EXPECT_EQ(uma2::kHorseId.in(line), e.horseId);
    EXPECT_EQ(uma2::kHorseName.in(line), padded(e.horseName, 36));
    EXPECT_EQ(uma2::kJockeyName.in(line), padded(e.jockeyName, 32));
    // inGroup turns an offset within a group into one within the line: group 3 starts at 140 + 2 *
    // 39 = 218, so its distance is at 236.
    EXPECT_EQ(inGroup(uma2::pastGroup(1), pastRace::kCourseCode).in(line), "04");
    EXPECT_EQ(inGroup(uma2::pastGroup(1), pastRace::kTime).in(line), e.time1);
    EXPECT_EQ(inGroup(uma2::pastGroup(3), pastRace::kDistance).in(line), "1800");
    EXPECT_EQ(uma2::kPastTags.in(line), "G1G2G3");
  }
  for (const char* gone : {"JRA#UMAJ.DAT", "JRA#DEN1.DAT", "JRA#KISI.DAT"})
    EXPECT_FALSE(sys.exists(std::string("\\TAVI\\WORK\\") + gone)) << gone;
  for (const char* kept : {"UMA.DAT", "UMA1.DAT", "KISYU.DAT"})
    EXPECT_TRUE(sys.exists(std::string("\\TAVI\\WORK\\") + kept)) << kept;
}

}  // namespace
}  // namespace tavi
