/*
 * Generates complete sample worlds on a TestSystem's drive and checks them by reading the archives
 * back at literal byte offsets. The world tests fill in the options, let generateSample write the
 * archives, unpack them with extractAll and cut the resulting strings into fixed-length records
 * and columns. Much of the checking is between files: runners against horse and jockey records,
 * results against race cards, and past-race blocks against the results of earlier days. The
 * DefaultWorld tests share one world, built once and only read, while the other world tests build
 * their own because they change the options. The command-line and calendar tests work without a
 * world.
 */
#include "sample/generator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "common/testing/lzh_writer.h"
#include "common/testing/test_system.h"
#include "sample/calendar.h"
#include "sample/schedule.h"

// The files are checked at the byte offsets the import stages read, written
// out here as numbers so that a slip in the generator's own layout table
// shows.
namespace tavi::sample {
namespace {

using tavi::testing::sourcePath;
using tavi::testing::TestSystem;

// Offsets count from zero. substr shortens a field that runs past the end of the record and throws
// std::out_of_range when the offset itself lies beyond it, so records should be cut to full length
// first.
std::string field(const std::string& record, std::size_t offset, std::size_t width) {
  return record.substr(offset, width);
}

// Empty text is refused explicitly, since find_first_not_of alone would accept it. A blank or
// space-padded number fails as well, so the check also proves that a field was filled to its full
// width.
bool isDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A length mismatch is a non-fatal failure: the whole records are still returned and a partial
// tail is dropped. An empty file passes and gives an empty list, so front() may only be called on
// the result when the file has content.
std::vector<std::string> records(const std::string& file, std::size_t length) {
  EXPECT_EQ(file.size() % length, 0u)
      << "length " << file.size() << " not a multiple of " << length;
  std::vector<std::string> list;
  for (std::size_t at = 0; at + length <= file.size(); at += length)
    list.push_back(file.substr(at, length));
  return list;
}

// The class table of the race card, with the condition code each race type
// takes.
std::string classOf(const std::string& race) {
  // Each age group has its own three-byte condition slot, and the race type selects the one to
  // read. For example, type "12" with "701" at offset 89 forms the key "12701", which is class B1.
  const std::string type = field(race, 80, 2);
  std::string condition;
  if (type == "11") condition = field(race, 86, 3);
  if (type == "12" || type == "13") condition = field(race, 89, 3);
  if (type == "14") condition = field(race, 92, 3);
  static const std::map<std::string, std::string> table = {
      {"11701", "A1"}, {"11702", "A2"}, {"11703", "A3"}, {"11005", "A4"}, {"11009", "A5"},
      {"11015", "A6"}, {"11999", "A7"}, {"12701", "B1"}, {"12702", "B2"}, {"12703", "B3"},
      {"12005", "B4"}, {"12009", "B5"}, {"12015", "B6"}, {"12999", "B7"}, {"13005", "C1"},
      {"13009", "C2"}, {"13015", "C3"}, {"13999", "C4"}, {"14005", "D1"}, {"14009", "D2"},
      {"14015", "D3"}, {"14999", "D4"}};
  // For a type outside 11 to 14 the condition stays empty, so the key is the bare type and matches
  // nothing. Two spaces then mean "no class", and the callers compare against exactly that text.
  auto it = table.find(type + condition);
  return it == table.end() ? "  " : it->second;
}

// Track codes are two digits wide, so comparing them as text gives numeric order. A tag is two
// characters long to fit the table key: course "08" with track "18" gives "SO", while course "05"
// with the same track gives "S ". The empty result marks a track without a tag.
std::string surfaceTag(const std::string& course, const std::string& track) {
  if (track >= "23" && track <= "28") return "D ";
  if (track > "28") return "";
  if (course == "08") return (track == "18" || track == "19" || track == "22") ? "SO" : "S ";
  return "S ";
}

// A small table of standard times: courses 05 and 08 only, two distances
// per track, every class.
std::string fixtureKtime() {
  std::string text = "remark line\r\n";
  const char* classes[] = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "B1", "B2", "B3", "B4",
                           "B5", "B6", "B7", "C1", "C2", "C3", "C4", "D1", "D2", "D3", "D4"};
  // Each track text is course (2), surface tag (2) and distance (4), so substr(4) is the distance.
  // "05S 1600" with A1 becomes the row "05S 1600A11500", and the 1200 rows end in 1100 instead.
  // Eight tracks times 22 classes give 176 rows after the remark line.
  for (const char* track : {"05S 1600", "05S 2400", "05D 1400", "05D 2100", "08S 1200", "08SO2200",
                            "08D 1800", "08D 1200"})
    for (const char* code : classes)
      text += std::string(track) + code +
              (std::string(track).substr(4) == "1200" ? "1100" : "1500") + "\r\n";
  return text;
}

// One race day: its meeting code and the raw contents of its three data files, still to be split
// with records using the length that belongs to each file.
struct Day {
  std::string code;
  std::string horses, card, results;
};

// Extracts every day archive and the jockey archive through the system's
// own LHA command.
struct GeneratedWorld {
  // Keeps the generator's own report next to the extracted data, so that a test can compare the
  // two. The days stand in the order of summary.meetingCodes.
  SampleSummary summary;
  std::vector<Day> days;
  std::string jockeys;
};

// Unpacks every archive into the same work directory, where the file names repeat from day to day.
// Each day must therefore be read into memory before the next archive is extracted.
GeneratedWorld extractAll(TestSystem& sys, const SampleSummary& summary) {
  GeneratedWorld world{summary, {}, {}};
  for (const std::string& code : summary.meetingCodes) {
    sys.runtime().commands.run("LHA E \\JRA-VAN\\" + code + ".LZH \\TAVI\\WORK\\");
    Day day{code, sys.readFile("\\TAVI\\WORK\\JRA#UMAJ.DAT"),
            sys.readFile("\\TAVI\\WORK\\JRA#DEN1.DAT"), sys.readFile("\\TAVI\\WORK\\JRA#SEI1.DAT")};
    // Removing the three files keeps one day's data from being taken for the next day's, should an
    // archive lack a member.
    for (const char* name :
         {"\\TAVI\\WORK\\JRA#UMAJ.DAT", "\\TAVI\\WORK\\JRA#DEN1.DAT", "\\TAVI\\WORK\\JRA#SEI1.DAT"})
      sys.remove(name);
    world.days.push_back(std::move(day));
  }
  sys.runtime().commands.run("LHA E \\JRA-VAN\\KISI.LZH \\TAVI\\WORK\\");
  world.jockeys = sys.readFile("\\TAVI\\WORK\\JRA#KISI.DAT");
  return world;
}

// Options for a world on the system's drive, raced to the shipped table.
SampleOptions optionsFor(const TestSystem& sys) {
  // Only the drive and the table path are set; everything else keeps its default, so each test
  // states just the options it depends on.
  SampleOptions options;
  options.drive = sys.root();
  options.ktime = sourcePath("data/KTIME.DAT");
  return options;
}

// Holds the world made from default options for all tests of the suite. The tests must leave it
// unchanged, as a modification would be seen by those that run later.
class DefaultWorld : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so generation and extraction are paid for once.
  // The system has to exist first because its root is the drive the archives are written to.
  static void SetUpTestSuite() {
    system_ = new TestSystem();
    SampleOptions options;
    options.drive = system_->root();
    options.ktime = sourcePath("data/KTIME.DAT");  // the shipped table
    world_ = new GeneratedWorld(extractAll(*system_, generateSample(options)));
  }
  static void TearDownTestSuite() {
    delete world_;
    delete system_;
  }
  // Static because googletest creates a new fixture object for each test, while the system and the
  // world have to outlive them all. Both are null until SetUpTestSuite has run.
  static TestSystem* system_;
  static GeneratedWorld* world_;
};
TestSystem* DefaultWorld::system_ = nullptr;
GeneratedWorld* DefaultWorld::world_ = nullptr;

TEST_F(DefaultWorld, RacesSixDaysFromTheFourthSaturdayOfAprilWhereItsCoursesRace) {
  // 22 and 23 April 1995 only Fukushima (03) of its courses races; Tokyo
  // (05) and Kyoto (08) open their spring meetings on 29 April.
  EXPECT_EQ(
      world_->summary.meetingCodes,
      (std::vector<std::string>{"9504223", "9504233", "9504295", "9504298", "9504305", "9504308"}));
  // Six days at the default twelve races each.
  EXPECT_EQ(world_->summary.races, 72);
  for (const Day& day : world_->days) {
    const auto cards = records(day.card, 584);
    ASSERT_EQ(cards.size(), 12u);
    for (std::size_t r = 0; r < cards.size(); ++r) {
      // The meeting code is year, month, day and the course's second digit.
      EXPECT_EQ(day.code, field(cards[r], 2, 2) + field(cards[r], 8, 4) + field(cards[r], 1, 1));
      // Race numbers are two digits and follow the record order from 1: index 8 must hold "09" and
      // index 9 must hold "10".
      EXPECT_EQ(field(cards[r], 6, 2), (r < 9 ? "0" : "") + std::to_string(r + 1));
    }
  }
}

TEST_F(DefaultWorld, RaceCardRecordsHaveTheDocumentedFields) {
  // Collected before the cards are read, so that each entry's jockey can be looked up. The horse
  // identifiers below are gathered per day instead, because a runner's record must be in the
  // archive of its own day.
  std::set<std::string> jockeyCodes;
  for (const std::string& jockey : records(world_->jockeys, 1065))
    jockeyCodes.insert(field(jockey, 0, 4));
  std::set<std::string> types, tags;
  int classless = 0;
  for (const Day& day : world_->days) {
    std::set<std::string> horseIds;
    for (const std::string& horse : records(day.horses, 1825)) horseIds.insert(field(horse, 0, 8));
    std::size_t entries = 0;
    for (const std::string& race : records(day.card, 584)) {
      SCOPED_TRACE(day.code + " race " + field(race, 6, 2));
      EXPECT_EQ(field(race, 582, 2), "\r\n");
      const std::string type = field(race, 80, 2);
      types.insert(type);
      const std::string course = field(race, 0, 2), track = field(race, 102, 2);
      const int distance = std::stoi(field(race, 98, 4));
      EXPECT_TRUE(isDigits(field(race, 13, 4)));  // post time
      // The three bytes are U+FFFD, the replacement character, in UTF-8. Finding it means that the
      // name did not convert cleanly, for instance because a double-byte character was cut at the
      // field's end.
      EXPECT_EQ(toUtf8(field(race, 17, 60)).find("\xEF\xBF\xBD"), std::string::npos);
      // Types below "18" are treated as flat races and must have a surface tag; from "18" up the
      // track code must lie above 28. The two-digit codes compare correctly as text.
      if (type < "18") {
        const std::string tag = surfaceTag(course, track);
        tags.insert(tag);
        ASSERT_FALSE(tag.empty()) << track;
        EXPECT_GE(distance, 1000);
        // The upper limit depends on the surface: 2500 for "D " and 3200 for both turf tags.
        EXPECT_LE(distance, tag == "D " ? 2500 : 3200);
        if (classOf(race) == "  ") ++classless;
      } else {
        EXPECT_GT(track, "28");  // jump races: no surface tag
      }
      int runners = 0;
      for (int k = 1; k <= 18; ++k) {
        // Entry k starts at 168 + 23 * (k - 1). The eighteenth starts at 559 and ends at 582,
        // exactly where the CR LF begins.
        const std::string entry = field(race, 168 + 23 * static_cast<std::size_t>(k - 1), 23);
        if (entry == std::string(23, ' ')) continue;
        // runners counts the entries seen so far, so a gap shows at the next filled one: if entry
        // 3 is blank and entry 4 is not, runners is 2 where 3 is expected.
        EXPECT_EQ(runners, k - 1) << "entries must come first, blanks after";
        ++runners;
        EXPECT_TRUE(horseIds.count(field(entry, 1, 8))) << "runner without a horse record";
        EXPECT_TRUE(jockeyCodes.count(field(entry, 14, 4))) << "unknown jockey";
        EXPECT_TRUE(isDigits(field(entry, 11, 3)));
        // The weight is in tenths of a kilogram, so a multiple of 5 means steps of half a
        // kilogram, such as 550 or 555.
        EXPECT_EQ(std::stoi(field(entry, 11, 3)) % 5, 0);
      }
      EXPECT_GE(runners, 8);
      entries += static_cast<std::size_t>(runners);
    }
    // One horse record per runner, in race card order.
    EXPECT_EQ(records(day.horses, 1825).size(), entries);
  }
  // Checked over all days together, since a single day need not offer every race type and surface.
  EXPECT_TRUE(types.count("12") && types.count("13") && types.count("14"));
  EXPECT_TRUE(tags.count("S ") && tags.count("D ") && tags.count("SO"));
  EXPECT_GT(classless, 0) << "some races have conditions outside the class table";
}

TEST_F(DefaultWorld, HorseAndJockeyRecordsHaveTheDocumentedFields) {
  const std::string katakanaLow = "\xE3\x82\xA1", katakanaHigh = "\xE3\x83\xBC";  // ァ .. ー
  for (const Day& day : world_->days) {
    for (const std::string& horse : records(day.horses, 1825)) {
      EXPECT_TRUE(isDigits(field(horse, 0, 8)));
      EXPECT_EQ(field(horse, 1823, 2), "\r\n");
      const std::string name = toUtf8(field(horse, 9, 36));
      // The name is padded to 36 bytes, so it is cut at the first space. When there is none, find
      // returns npos and substr keeps the whole name.
      const std::string trimmed = name.substr(0, name.find(' '));
      ASSERT_FALSE(trimmed.empty());
      // Characters in the katakana range take three bytes each in UTF-8, hence the step of 3.
      // UTF-8 byte order follows code point order, which lets plain string comparison test the
      // range.
      for (std::size_t i = 0; i < trimmed.size(); i += 3) {
        const std::string ch = trimmed.substr(i, 3);
        EXPECT_TRUE(ch >= katakanaLow && ch <= katakanaHigh) << name;
      }
      for (int k = 0; k < 3; ++k) {
        // Past-race blocks follow one another from offset 637, so the three read here start at
        // 637, 773 and 909.
        const std::string block = field(horse, 637 + 136 * static_cast<std::size_t>(k), 136);
        // A horse with fewer past races has blank blocks, which are not an error.
        if (block == std::string(136, ' ')) continue;
        const std::string course = field(block, 0, 2), date = field(block, 10, 4);
        EXPECT_TRUE(course >= "01" && course <= "10") << course;
        EXPECT_TRUE(isDigits(field(block, 2, 2)));
        EXPECT_TRUE(date.substr(0, 2) >= "01" && date.substr(0, 2) <= "12") << date;
        EXPECT_TRUE(isDigits(field(block, 80, 4)) && field(block, 80, 4) != "0000");  // time
        EXPECT_TRUE(isDigits(field(block, 17, 4)));                                   // distance
        EXPECT_TRUE(isDigits(field(block, 21, 2)));                                   // track
        EXPECT_TRUE(isDigits(field(block, 84, 3)));                                   // weight
        EXPECT_TRUE(isDigits(field(block, 75, 2)));                                   // tag
        EXPECT_TRUE(isDigits(field(block, 101, 3)));                                  // figure
      }
    }
  }
  const auto jockeys = records(world_->jockeys, 1065);
  ASSERT_GE(jockeys.size(), 18u);
  // Two bytes wide in Shift_JIS, which is why it is compared with a two-byte field.
  const std::string fullWidthSpace = sj("　");
  std::set<std::string> codes;
  for (const std::string& jockey : jockeys) {
    // insert reports false in second when the code is already in the set. Codes must be unique
    // because race card entries refer to jockeys by code alone.
    EXPECT_TRUE(codes.insert(field(jockey, 0, 4)).second) << "duplicate jockey code";
    EXPECT_TRUE(isDigits(field(jockey, 0, 4)));
    EXPECT_EQ(field(jockey, 15, 2), fullWidthSpace);  // two kanji, full-width space, ...
    EXPECT_EQ(field(jockey, 1063, 2), "\r\n");
  }
}

TEST_F(DefaultWorld, ResultsMatchTheRaceCardAndHaveOneWinnerEach) {
  for (const Day& day : world_->days) {
    const auto cards = records(day.card, 584);
    const auto results = records(day.results, 1323);
    // Must stop the test on a mismatch, because the loop below uses one index for both lists:
    // result r belongs to card r.
    ASSERT_EQ(cards.size(), results.size());
    for (std::size_t r = 0; r < cards.size(); ++r) {
      const std::string& race = cards[r];
      const std::string& result = results[r];
      SCOPED_TRACE(day.code + " race " + field(race, 6, 2));
      EXPECT_EQ(field(result, 1321, 2), "\r\n");
      EXPECT_EQ(field(result, 0, 4), field(race, 0, 4));     // course, year
      EXPECT_EQ(field(result, 8, 4), field(race, 8, 4));     // date
      EXPECT_EQ(field(result, 13, 2), field(race, 80, 2));   // race type
      EXPECT_EQ(field(result, 22, 4), field(race, 98, 4));   // distance
      EXPECT_EQ(field(result, 26, 2), field(race, 102, 2));  // track
      // The results' single condition code gives the race card's class.
      const std::string type = field(race, 80, 2);
      if (type <= "14") {
        std::string card = race;
        // The card has a separate condition slot for each age group, while the results record has
        // one at offset 18. Type 11 is compared with the slot at 86, types 12 and 13 with 89, and
        // type 14 with 92.
        const std::size_t conditionAt = type == "11" ? 86 : type == "14" ? 92 : 89;
        EXPECT_EQ(field(result, 18, 3), field(card, conditionAt, 3));
      }
      int winners = 0, runners = 0;
      std::string winnerTime, slowest = "0000";
      for (int k = 1; k <= 18; ++k) {
        // Runner blocks start at 385 and are 52 bytes long. The eighteenth starts at 1269 and ends
        // at 1321, where the CR LF begins.
        const std::string block = field(result, 385 + 52 * static_cast<std::size_t>(k - 1), 52);
        if (block == std::string(52, ' ')) continue;
        ++runners;
        const std::string time = field(block, 9, 4);
        EXPECT_TRUE(isDigits(time));
        if (field(block, 1, 2) == "01") {
          ++winners;
          winnerTime = time;
        }
        slowest = std::max(slowest, time);
      }
      EXPECT_EQ(winners, 1);
      EXPECT_LE(winnerTime, slowest);
      // Offset 105 of the card holds the declared number of runners, which must equal the filled
      // result blocks.
      EXPECT_EQ(runners, std::stoi(field(race, 105, 2)));
    }
  }
}

// A horse's past races that fall on days of the world are the races it ran
// there: same course, date, distance, track, time and position as in that
// day's results. The races before the first day (the years the world is
// raced through first, or invented) have no archive. Four weeks, so that
// many runners of the last days ran on the first.
TEST(SampleWorld, PastRacesReferToEarlierGeneratedDays) {
  TestSystem sys;
  SampleOptions options = optionsFor(sys);
  options.days = 24;
  const GeneratedWorld world = extractAll(sys, generateSample(options));
  std::map<std::string, std::size_t> dayIndex;  // course + year + MMDD
  for (std::size_t d = 0; d < world.days.size(); ++d) {
    // All races of a day share course, year and date, so the first card is enough to identify it.
    // Offsets 0 to 3 hold course and year, which makes the key for Fukushima on 22 April 1995
    // "03950422".
    const std::string& first = world.days[d].card;
    dayIndex[field(first, 0, 4) + field(first, 8, 4)] = d;
  }
  int toWorldDays = 0;
  for (std::size_t d = 0; d < world.days.size(); ++d) {
    for (const std::string& horse : records(world.days[d].horses, 1825)) {
      for (int k = 0; k < 3; ++k) {
        const std::string block = field(horse, 637 + 136 * static_cast<std::size_t>(k), 136);
        // Blocks run from the most recent race backwards, so the first blank one ends the horse's
        // history.
        if (block == std::string(136, ' ')) break;
        const std::string key = field(block, 0, 4) + field(block, 10, 4);
        auto it = dayIndex.find(key);
        // A race that matches no generated day must predate the world. Year and date are joined as
        // YYMMDD, so text order is date order here: "950415" passes, whereas "950429" would mean a
        // day of the world that has no archive.
        if (it == dayIndex.end()) {
          EXPECT_LT(field(block, 2, 2) + field(block, 10, 4), "950422")
              << "a world day without archive";
          continue;
        }
        // Strictly earlier, since a horse record shows what was known before its race day and so
        // cannot contain that day's own race.
        ASSERT_LT(it->second, d) << "a past race on a later day";
        ++toWorldDays;
        bool found = false;
        const auto cards = records(world.days[it->second].card, 584);
        const auto results = records(world.days[it->second].results, 1323);
        for (std::size_t r = 0; r < results.size() && !found; ++r) {
          for (int b = 1; b <= 18 && !found; ++b) {
            const std::string runner =
                field(results[r], 385 + 52 * static_cast<std::size_t>(b - 1), 52);
            // The horse is found by its identifier at offset 13 of the runner block. The search
            // stops at the first match, and both loops test found for that reason.
            if (field(runner, 13, 8) != field(horse, 0, 8)) continue;
            found = true;
            EXPECT_EQ(field(block, 80, 4), field(runner, 9, 4));      // time
            EXPECT_EQ(field(block, 75, 2), field(runner, 1, 2));      // tag: position
            EXPECT_EQ(field(block, 17, 4), field(cards[r], 98, 4));   // distance
            EXPECT_EQ(field(block, 21, 2), field(cards[r], 102, 2));  // track
            EXPECT_EQ(field(block, 84, 3), field(runner, 25, 3));     // weight
          }
        }
        EXPECT_TRUE(found) << "horse " << field(horse, 0, 8) << " not in the results of " << key;
      }
    }
  }
  // Guards against an empty success: if no past race fell on a generated day, the comparisons
  // above would never run.
  EXPECT_GT(toWorldDays, 20);
}

// The months each course races in, as the JRA's year goes (weekends from 5
// January on; the README's calendar): Sapporo and Hakodate in summer,
// Kokura in winter and summer, the central courses outside high summer.
const std::map<std::string, std::set<int>>& courseMonths() {
  static const std::map<std::string, std::set<int>> months = {
      {"01", {7, 8, 9}},
      {"02", {6, 7}},
      {"03", {3, 4, 6, 7, 10, 11}},
      {"04", {4, 5, 7, 8, 9, 10}},
      {"05", {2, 3, 4, 5, 6, 10, 11}},
      {"06", {1, 2, 3, 4, 9, 10, 11, 12}},
      {"07", {3, 6, 7, 11}},
      {"08", {1, 2, 3, 4, 5, 10, 11}},
      {"09", {3, 4, 5, 6, 9, 10, 11, 12}},
      {"10", {1, 2, 3, 7, 8, 9}},
  };
  return months;
}

// The months a race name may run in when it names a month or a season.
std::set<int> monthsNamed(const std::string& utf8Name) {
  static const std::pair<const char*, std::set<int>> kWords[] = {
      {"睦月", {1}},        {"如月", {2}},     {"弥生", {3}},       {"卯月", {4}},
      {"皐月", {5}},        {"水無月", {6}},   {"文月", {7}},       {"葉月", {8}},
      {"長月", {9}},        {"神無月", {10}},  {"霜月", {11}},      {"師走", {12}},
      {"春", {2, 3, 4, 5}}, {"夏", {6, 7, 8}}, {"秋", {9, 10, 11}}, {"冬", {12, 1, 2}}};
  // An empty set means that the name puts no limit on the month. A matching word replaces the set
  // instead of adding to it, so the last match in table order wins: a name with both 睦月 and 冬 gets
  // December to February.
  std::set<int> months;
  for (const auto& [word, in] : kWords)
    if (utf8Name.find(word) != std::string::npos) months = in;
  return months;
}

// A world at every course through 1995 and into 1996: every race day and
// every past race on a weekend of its course's seasons, two or three
// courses a date and never both central courses of one region, meetings
// numbered from 1 in each year with days 1 to 8 in turn, and every race
// that names a month or season run in it.
TEST(Generator, RacesEachCourseInItsOwnSeasons) {
  TestSystem sys;
  SampleOptions options = optionsFor(sys);
  options.courses = 10;
  options.days = 330;
  options.racesPerDay = 4;
  const GeneratedWorld world = extractAll(sys, generateSample(options));
  ASSERT_EQ(world.days.size(), 330u);
  EXPECT_EQ(world.days.front().code, "9501070");  // Kokura, digit 0, first
  EXPECT_EQ(world.days.back().code.substr(0, 2), "96");

  // Shared by race days and past-race blocks. It returns void, as googletest's ASSERT macros
  // require, and a failed ASSERT leaves only this lambda, so the remaining days are still checked.
  auto checkDay = [](const std::string& course, const std::string& yy, const std::string& mmdd,
                     const std::string& what) {
    // Two-digit years below 50 belong to the 2000s: "95" becomes 1995 and "04" becomes 2004.
    const int year = (yy < "50" ? 2000 : 1900) + std::stoi(yy);
    const int month = std::stoi(mmdd.substr(0, 2));
    const int day = dayNumber({year, month, std::stoi(mmdd.substr(2, 2))});
    // Has to come before the lookup below, because at throws for a course that is not in the
    // table.
    ASSERT_TRUE(courseMonths().count(course)) << what;
    EXPECT_TRUE(courseMonths().at(course).count(month)) << what << ": course " << course;
    EXPECT_TRUE(weekday(day) == 0 || weekday(day) == 6) << what;
  };
  std::map<std::string, std::set<std::string>> coursesOn;  // YYMMDD
  std::map<std::string, std::pair<int, int>> lastMeeting;  // course + year: number, day
  int monthNamed = 0, pastBlocks = 0;
  for (const Day& day : world.days) {
    const std::string card = records(day.card, 584).front();
    const std::string course = field(card, 0, 2), yy = field(card, 2, 2);
    checkDay(course, yy, field(card, 8, 4), day.code);
    coursesOn[yy + field(card, 8, 4)].insert(course);
    // A new entry starts as {0, 0}, so the first meeting of a course in a year must be number 1.
    // The reference writes back into the map when last is assigned further down.
    auto& last = lastMeeting[course + yy];
    const int number = std::stoi(field(card, 4, 1)), meetingDay = std::stoi(field(card, 5, 1));
    // Day 1 opens the next meeting; any other day continues the current one. After {2, 3} the
    // course may go on with {2, 4} or open {3, 1}, and nothing else passes.
    if (meetingDay == 1)
      EXPECT_EQ(number, last.first + 1) << day.code;
    else
      EXPECT_EQ(std::make_pair(number, meetingDay), std::make_pair(last.first, last.second + 1))
          << day.code;
    EXPECT_LE(meetingDay, 8);
    last = {number, meetingDay};
    for (const std::string& race : records(day.card, 584)) {
      const std::set<int> months = monthsNamed(toUtf8(field(race, 17, 60)));
      if (months.empty()) continue;
      ++monthNamed;
      EXPECT_TRUE(months.count(std::stoi(field(race, 8, 2))))
          << toUtf8(field(race, 17, 60)) << " on " << day.code;
    }
    for (const std::string& horse : records(day.horses, 1825))
      for (int k = 0; k < 5; ++k) {
        const std::string block = field(horse, 637 + 136 * static_cast<std::size_t>(k), 136);
        if (block == std::string(136, ' ')) break;
        ++pastBlocks;
        checkDay(field(block, 0, 2), field(block, 2, 2), field(block, 10, 4),
                 "past race of " + field(horse, 0, 8));
      }
  }
  for (const auto& [date, courses] : coursesOn) {
    // Holds for the last date too, so the number of days asked for must not end the world after
    // only one course of a date.
    EXPECT_TRUE(courses.size() == 2 || courses.size() == 3) << date;
    EXPECT_FALSE(courses.count("05") && courses.count("06")) << date;
    EXPECT_FALSE(courses.count("08") && courses.count("09")) << date;
  }
  // Days are visited in date order and numbers only rise, so the last entry of a course and year
  // holds its number of meetings.
  EXPECT_EQ(lastMeeting["0595"].first, 5) << "Tokyo holds five meetings in a year";
  EXPECT_EQ(lastMeeting["0195"].first, 2);
  // These two minimums make sure that the month and calendar checks really had names and past
  // races to work on.
  EXPECT_GT(monthNamed, 50);
  EXPECT_GT(pastBlocks, 1000);
}

// Sapporo and Hakodate race from June to September in every year the
// meeting codes can name, however the weekends fall (in 2008 the first
// weekend began on 5 January of a leap year).
TEST(Generator, TheNorthernCoursesRaceFromJuneToSeptemberInEveryYear) {
  // Covers one hundred years through the calendar functions alone, without generating a world for
  // any of them.
  for (int year = 1986; year <= 2085; ++year)
    for (const RaceDay& day : raceDaysOfYear(year))
      if (day.course == 1 || day.course == 2) {
        const int month = civilDate(day.dayNumber).month;
        EXPECT_TRUE(month >= 6 && month <= 9) << meetingCode(day);
      }
}

TEST(Generator, SameSeedSameBytesOtherSeedOtherBytes) {
  // Each call uses a fresh TestSystem, so equal bytes can only come from equal options and seed
  // and not from files left by an earlier run.
  auto archives = [](uint64_t seed) {
    TestSystem sys;
    SampleOptions options = optionsFor(sys);
    options.seed = seed;
    options.days = 3;
    options.racesPerDay = 4;
    const SampleSummary summary = generateSample(options);
    std::vector<std::string> bytes;
    for (const std::string& code : summary.meetingCodes)
      bytes.push_back(sys.readFile("\\JRA-VAN\\" + code + ".LZH"));
    bytes.push_back(sys.readFile("\\JRA-VAN\\KISI.LZH"));
    return bytes;
  };
  const auto first = archives(42);
  // Compared inside EXPECT_TRUE so that a failure does not print whole binary archives, as
  // EXPECT_EQ would.
  EXPECT_TRUE(first == archives(42));
  const auto other = archives(43);
  ASSERT_EQ(other.size(), first.size());
  // Stops one short of the end because the last element is KISI.LZH; only the race day archives
  // are required to differ between seeds.
  for (std::size_t i = 0; i + 1 < first.size(); ++i) EXPECT_NE(first[i], other[i]) << i;
}

// Only keys of the given table are raced, at the courses it has.
TEST(Generator, RacesOnlyKeysOfTheStandardTimeTable) {
  TestSystem sys;
  sys.writeFile("\\TAVI\\KTIME.DAT", fixtureKtime());
  SampleOptions options = optionsFor(sys);
  // optionsFor has set the shipped table. Clearing the path makes the generator use the fixture
  // just written to the drive.
  options.ktime.clear();  // the drive's installed table
  options.days = 4;
  const GeneratedWorld world = extractAll(sys, generateSample(options));
  std::set<std::string> keys;
  const std::string ktime = fixtureKtime();
  for (std::size_t at = 0; at < ktime.size();) {
    const std::size_t end = ktime.find("\r\n", at);
    // The first ten bytes are course, surface tag, distance and class, as in "05S 1600A1". The
    // remark line adds "remark lin", which no race key can equal.
    keys.insert(ktime.substr(at, 10));
    // Skips the CR LF. The fixture ends with one, so find succeeds for every line and the loop
    // ends exactly at the end of the text.
    at = end + 2;
  }
  std::set<std::string> courses;
  for (const Day& day : world.days) {
    for (const std::string& race : records(day.card, 584)) {
      courses.insert(field(race, 0, 2));
      const std::string cls = classOf(race);
      // Jump races and races without a class have no key in the table, so they are left out of the
      // comparison. Their course has been recorded already.
      if (field(race, 80, 2) >= "18" || cls == "  ") continue;
      const std::string key = field(race, 0, 2) +
                              surfaceTag(field(race, 0, 2), field(race, 102, 2)) +
                              field(race, 98, 4) + cls;
      EXPECT_TRUE(keys.count(key)) << key;
    }
  }
  EXPECT_EQ(courses, (std::set<std::string>{"05", "08"}));
}

TEST(Generator, RefusesToRunWithoutAUsableTable) {
  TestSystem sys;  // its installed KTIME.DAT is empty
  SampleOptions options;
  options.drive = sys.root();
  EXPECT_THROW(generateSample(options), std::invalid_argument);
  options.ktime = sys.root() + "/NO-SUCH.DAT";
  EXPECT_THROW(generateSample(options), std::invalid_argument);
  // The refusal must come before any output: the jockey archive does not exist after either
  // attempt.
  EXPECT_FALSE(sys.exists("\\JRA-VAN\\KISI.LZH"));
}

TEST(Generator, StartsTargetIsMetExactly) {
  TestSystem sys;
  SampleOptions options = optionsFor(sys);
  options.days = 3;
  options.racesPerDay = 10;
  // 457 starts over 30 races cannot be split evenly, as 15 each gives 450. The generator has to
  // vary the field sizes to place the other 7, well below the limit of 30 x 18 = 540.
  options.starts = 30 * 15 + 7;
  const GeneratedWorld world = extractAll(sys, generateSample(options));
  long long entries = 0;
  for (const Day& day : world.days)
    entries += static_cast<long long>(records(day.horses, 1825).size());
  // Checked twice, against the generator's own count and against the horse records actually
  // written, of which there is one per runner.
  EXPECT_EQ(world.summary.starts, options.starts);
  EXPECT_EQ(entries, options.starts);
}

TEST(CommandLine, ParsesOptionsAndRejectsBadOnes) {
  SampleOptions options;
  // parseCommandLine returns an empty string on success and a message otherwise. --stored,
  // --going-by-distance and --handicap take no value, so the argument after them is read as the
  // next option.
  EXPECT_EQ(parseCommandLine({"--drive",
                              "/tmp/x",
                              "--seed",
                              "7",
                              "--days",
                              "288",
                              "--courses",
                              "10",
                              "--races-per-day",
                              "12",
                              "--starts",
                              "47000",
                              "--year",
                              "04",
                              "--ktime",
                              "K.DAT",
                              "--stored",
                              "--jockey-effect",
                              "2",
                              "--going-by-distance",
                              "--handicap"},
                             &options),
            "");
  EXPECT_EQ(options.drive, "/tmp/x");
  EXPECT_EQ(options.seed, 7u);
  EXPECT_EQ(options.days, 288);
  EXPECT_EQ(options.courses, 10);
  EXPECT_EQ(options.starts, 47000);
  EXPECT_EQ(options.year, 4);
  EXPECT_EQ(fullYear(options.year), 2004);
  EXPECT_EQ(fullYear(86), 1986);
  EXPECT_EQ(options.ktime, "K.DAT");
  EXPECT_EQ(options.method, LzhMethod::kStored);
  EXPECT_EQ(options.jockeyEffect, 2.0);
  EXPECT_TRUE(options.goingByDistance && options.handicap);

  // Apart from the first two rows, each starts with a valid --drive, so the refusal must come from
  // what follows. --runners-per-race together with --starts is refused as a pair.
  const std::vector<std::vector<std::string>> bad = {
      {},                                         // no drive
      {"--drive"},                                // missing value
      {"--drive", "d", "--year", "85"},           // year out of range
      {"--drive", "d", "--year", "31"},           //
      {"--drive", "d", "--days", "12001"},        //
      {"--drive", "d", "--courses", "11"},        //
      {"--drive", "d", "--races-per-day", "13"},  //
      {"--drive", "d", "--runners-per-race", "19"},
      {"--drive", "d", "--days", "x"},
      {"--drive", "d", "--runners-per-race", "10", "--starts", "100"},
      {"--drive", "d", "--colour", "red"},
      {"--drive", "d", "--jockey-effect", "6"},
      {"--drive", "d", "--handicap", "yes"},
  };
  for (const auto& args : bad) {
    // A fresh object for every row, so that values parsed from one bad line cannot affect the
    // next.
    SampleOptions o;
    EXPECT_NE(parseCommandLine(args, &o), "") << ::testing::PrintToString(args);
  }
  // An unknown option is named as one, last on the line too.
  SampleOptions o;
  // With nothing after --colour, both messages could apply. The name must be checked before the
  // missing value, or the user would be asked to supply a value for an option that does not exist.
  EXPECT_EQ(parseCommandLine({"--drive", "d", "--colour"}, &o), "unknown option --colour");
  EXPECT_EQ(parseCommandLine({"--drive"}, &o), "missing value after --drive");
}

TEST(Generator, RefusesStartsTheRacesCannotHold) {
  TestSystem sys;
  SampleOptions options = optionsFor(sys);
  options.days = 1;
  options.racesPerDay = 2;
  options.starts = 40;  // more than 2 x 18
  EXPECT_THROW(generateSample(options), std::invalid_argument);
}

}  // namespace
}  // namespace tavi::sample
