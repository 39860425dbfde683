// The day reader hands out, with any number of workers, what reading each
// archive on its own gives, in the order of the codes.
#include "common/day_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/command_interpreter.h"
#include "common/lha_extract.h"
#include "common/paths.h"
#include "common/testing/lzh_writer.h"
#include "common/testing/test_system.h"
#include "common/text.h"

namespace tavi {
namespace {

using testing::TestSystem;

// Length and letter both depend on the day: day 0 has 500 times a, day 13 has 981 times n. A day
// handed out in the wrong place therefore differs in its bytes.
std::string dayArchive(int day) {
  const std::string text(static_cast<std::size_t>(500 + 37 * day), static_cast<char>('a' + day));
  return lzhArchive({{"JRA#DEN1.DAT", "card " + text, {}},
                     {"JRA#UMAJ.DAT", "horses " + text, {}},
                     {"JRA#SEI1.DAT", "results " + text, {}}},
                    LzhMethod::kLh5);
}

// A delivery with the cases a day reader meets: good days, a missing
// archive, one cut short, a file that is no archive, a member held twice
// (the second in small letters), and a code asked for twice.
struct Delivery {
  std::vector<std::string> codes;
};

Delivery deliver(TestSystem& sys) {
  Delivery d;
  for (int day = 0; day < 14; ++day) {
    // Starting at 10 keeps the day part at two digits, so the codes run from 9505010 to 9505023,
    // all of one length.
    const std::string code = "95050" + std::to_string(10 + day);
    d.codes.push_back(code);
    const std::string path = meetingArchivePath(code);
    // The code is already in the list, so the reader is asked for a file that does not exist.
    if (day == 3) continue;  // missing
    std::string bytes = dayArchive(day);
    if (day == 5) bytes.resize(bytes.size() / 2);
    if (day == 7) bytes = "no archive at all";
    if (day == 9)
      bytes = lzhArchive({{"JRA#SEI1.DAT", "first", {}}, {"jra#sei1.dat", "second", {}}},
                         LzhMethod::kLh5);
    sys.writeFile(path, bytes);
  }
  // Repeats a good day as the fifteenth code, long after its first reading.
  d.codes.push_back(d.codes[2]);
  sys.writeFile(kJockeyArchivePath, lzhArchive({{"JRA#KISI.DAT", "jockeys", {}}}, LzhMethod::kLh5));
  return d;
}

void expectSameArchive(const LhaArchiveData& got, const LhaArchiveData& want,
                       const std::string& code) {
  EXPECT_EQ(got.found, want.found) << code;
  EXPECT_EQ(got.readable, want.readable) << code;
  EXPECT_EQ(got.failed, want.failed) << code;
  // ASSERT leaves this helper only, not the calling test; it keeps the loop below from indexing
  // past a shorter list.
  ASSERT_EQ(got.members.size(), want.members.size()) << code;
  for (std::size_t i = 0; i < want.members.size(); ++i) {
    EXPECT_EQ(got.members[i].name, want.members[i].name) << code;
    // Compares inside EXPECT_TRUE so that a failure names the member without printing hundreds of
    // bytes.
    EXPECT_TRUE(got.members[i].data == want.members[i].data) << code << " " << want.members[i].name;
  }
}

TEST(DayReader, HandsOutEachDayAsReadingItAloneGivesWithAnyNumberOfWorkers) {
  TestSystem sys;
  const Delivery d = deliver(sys);
  TaskPool shared(3);  // a job's pool, with a task of its own under way
  Task<int> other = shared.run([] { return 1; });
  // The negative entry stands for the shared pool: with options.pool set the reader ignores
  // options.workers, and the absolute value, 3, is the thread count expected of that pool.
  for (int workers : {kNoWorkers, 1, 3, kMaxWorkers, -3}) {
    DayReaderOptions options;
    options.workers = workers;
    if (workers < 0) options.pool = &shared;
    workers = std::abs(workers);
    DayReader reader(sys.drive, d.codes, options);
    EXPECT_EQ(reader.workers(), workers);
    DecodedDay day;
    for (const std::string& code : d.codes) {
      ASSERT_TRUE(reader.next(&day)) << workers << " workers, " << code;
      EXPECT_EQ(day.code, code);
      // The expected value is read afresh on this thread while workers may still be decoding later
      // days.
      expectSameArchive(day.archive, readLhaArchive(sys.drive, meetingArchivePath(code)), code);
      EXPECT_EQ(day.decoded, nullptr);
    }
    EXPECT_FALSE(reader.next(&day)) << workers << " workers";
    // Asked again, since the end must hold and not be reported just once.
    EXPECT_FALSE(reader.next(&day)) << workers << " workers";
    expectSameArchive(reader.jockeyArchive(), readLhaArchive(sys.drive, kJockeyArchivePath),
                      "KISI");
  }
  // The readers that borrowed the pool must leave it running and its other task untouched.
  EXPECT_EQ(other.get(), 1);
}

TEST(DayReader, MemberIsTheLastGoodCopyWhateverItsCase) {
  TestSystem sys;
  const Delivery d = deliver(sys);
  DayReaderOptions options;
  options.workers = 2;
  DayReader reader(sys.drive, d.codes, options);
  DecodedDay day;
  // Stops at the day whose archive holds the results twice; the reader is then dropped with later
  // days still pending.
  while (reader.next(&day) && day.code != d.codes[9]) {
  }
  ASSERT_NE(day.member("JRA#SEI1.DAT"), nullptr);
  // Both copies are good, so the later one wins, although its name is in small letters and the one
  // asked for in capitals.
  EXPECT_EQ(day.member("JRA#SEI1.DAT")->data, "second");
  EXPECT_EQ(day.member("JRA#DEN1.DAT"), nullptr);
}

TEST(DayReader, DecodesOnlyTheMembersAskedForAndSeesNoOtherDamage) {
  TestSystem sys;
  const Delivery d = deliver(sys);
  // The first day's race card fails its CRC; its results are sound.
  std::string damaged = lzhArchive(
      {{"JRA#DEN1.DAT", "card text", {}}, {"jra#sei1.dat", "results", {}}}, LzhMethod::kStored);
  // A stored member keeps its bytes as they are in the archive, so the text can be found and one
  // letter changed while the recorded CRC stays the same.
  damaged[damaged.find("card text")] = 'C';
  sys.writeFile(meetingArchivePath(d.codes[0]), damaged);
  for (int workers : {kNoWorkers, 3}) {
    DayReaderOptions options;
    options.workers = workers;
    options.members = {"JRA#SEI1.DAT"};
    DayReader reader(sys.drive, d.codes, options);
    DecodedDay day;
    for (const std::string& code : d.codes) {
      ASSERT_TRUE(reader.next(&day)) << code;
      LhaArchiveData want = readLhaArchive(sys.drive, meetingArchivePath(code));
      // Builds the expected day from a full read by taking out the members that were not asked
      // for.
      std::erase_if(want.members, [](const LhaMemberData& m) {
        return !equalsIgnoringAsciiCase(m.name, "JRA#SEI1.DAT");
      });
      // The full read counts the damaged race card as one failure. The filtered reader never
      // decodes that member, so its count must be 0.
      if (code == d.codes[0]) {
        EXPECT_EQ(want.failed, 1);
        want.failed = 0;
      }
      expectSameArchive(day.archive, want, code);
    }
    EXPECT_FALSE(reader.next(&day));
  }
}

// Runs the same extractions on two systems with equal files: one decodes for each command, the
// other has an LHA command backed by the memo. Equal screens and files with no decode counted show
// that the kept archives were used.
TEST(DayReader, KeptArchivesSpareTheMemoTheirDecoding) {
  TestSystem plain, kept;
  const Delivery d = deliver(plain);
  deliver(kept);
  LhaMemo memo;
  kept.commands.registerBuiltin("LHA", lhaCommandWith(memo));
  DayReaderOptions options;
  options.workers = 3;
  // The members carry names alone here; the bytes for the extraction come from the decoded
  // archive.
  options.withData = false;
  options.keepDecoded = true;
  DayReader reader(kept.drive, d.codes, options);
  DecodedDay day;
  int keptDays = 0;
  while (reader.next(&day)) {
    EXPECT_TRUE(day.archive.members.empty() || day.archive.members[0].data.empty());
    if (!day.decoded) continue;
    ++keptDays;
    // Has to come before the command runs, or the memo would have to decode the archive itself.
    memo.keep(day.decoded);
    const std::string command = lhaExtractCommand(meetingArchivePath(day.code), "\\TAVI\\WORK\\");
    plain.commands.run(command);
    kept.commands.run(command);
    EXPECT_EQ(kept.screen.textUtf8(), plain.screen.textUtf8()) << day.code;
  }
  // Fifteen codes less the missing day; the repeated day counts twice.
  EXPECT_EQ(keptDays, 14);  // every file there is, also the damaged ones
  EXPECT_EQ(memo.decodes(), 0);
  for (const char* file : {"\\TAVI\\WORK\\JRA#DEN1.DAT", "\\TAVI\\WORK\\JRA#SEI1.DAT"})
    EXPECT_EQ(kept.readFile(file), plain.readFile(file)) << file;
}

// Passes when each reader's destructor returns without a hang or crash. The tasks hold a pointer
// to the reader, so none may outlive it. With 4 workers the window is 8 days: after 1 or 5 days
// taken, 7 are still ahead, and with 0 taken no task was begun.
TEST(DayReader, EndsCleanlyWhenDroppedWithDaysAhead) {
  TestSystem sys;
  const Delivery d = deliver(sys);
  for (int taken : {0, 1, 5}) {
    DayReaderOptions options;
    options.workers = 4;
    DayReader reader(sys.drive, d.codes, options);
    DecodedDay day;
    for (int i = 0; i < taken; ++i) ASSERT_TRUE(reader.next(&day));
  }
}

}  // namespace
}  // namespace tavi
