/*
 * Builds the surroundings of the reliability tests: a temporary directory around the drive, a
 * fixture day carried through the import stages, hand-made results and archives, and child
 * processes running the real program. `prepareDay` and `runLikeTheMenu` call the stages inside the
 * test process and turn a `RunError` into a test failure or a returned number. `startProgram`
 * forks and execs instead, and its process id has to go to `waitForProgram` to be reaped.
 * `deliverResults` wraps record text in an archive from `level0Archive`, so a test can feed its
 * own results through the normal unpacking.
 */
#include "reliability/reliability_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/command_interpreter.h"
#include "common/sjis.h"
#include "common/testing/lha_crc.h"
#include "common/testing/record_fixtures.h"
#include "import/convert_horse_file.h"
#include "import/convert_race_card.h"
#include "import/extract_meeting_archive.h"
#include "import/merge_jockey_data.h"
#include "results/result_record.h"
#include "sheet/write_prediction_sheet.h"
#include "shell/main_menu.h"
#include "speedindex/compute_speed_indices.h"

namespace tavi::reliability {

namespace fs = std::filesystem;

Sandbox::Sandbox() {
  // mkdtemp replaces the six X's in the string's own buffer, so `pattern` holds the real name
  // afterwards.
  std::string pattern = (fs::temp_directory_path() / "tavi-sandbox-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = pattern;
}

Sandbox::~Sandbox() {
  // The overload with an error code is used because an exception leaving a destructor would end
  // the whole test run.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::set<std::string> Sandbox::outsideEntries(const std::string& drive) const {
  std::set<std::string> entries;
  // Both this path and those of the walk are normalized, since the comparison below goes by their
  // spelling.
  const fs::path root = fs::path(drive).lexically_normal();
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    fs::path p = it->path().lexically_normal();
    if (p == root) {
      // The drive itself is not listed and the walk does not enter it. What is left are its
      // neighbours, at any depth.
      it.disable_recursion_pending();
      continue;
    }
    entries.insert(p.lexically_relative(path_).string());
  }
  return entries;
}

// The new "LHA" command captures `this`, so it must not be run after this object is gone.
void SandboxedSystem::archiverWithoutFaults() {
  sys.commands.registerBuiltin(
      "LHA", [this](CommandContext& context, const std::vector<std::string>& args) {
        testing::FaultyFileSystem& f = faulty;
        // The limits and the counters are both saved, because clearing the limits does not stop
        // the counting. With `writes` at 3 and `failWrite` at 5, an archiver that writes ten times
        // leaves `writes` at 3 again, and the second write of the stage itself still fails.
        const int failWrite = f.failWrite, failRename = f.failRename;
        const int writes = f.writes, renames = f.renames;
        const int64_t spaceLeft = f.spaceLeft;
        noFaults();
        lhaCommand(context, args);
        f.failWrite = failWrite, f.failRename = failRename;
        f.writes = writes, f.renames = renames;
        f.spaceLeft = spaceLeft;
      });
}

void deliverResults(testing::TestSystem& sys, const std::string& results) {
  sys.writeFile("\\JRA-VAN\\9505075.LZH", level0Archive({{"JRA#SEI1.DAT", results}}));
}

void prepareDay(testing::TestSystem& sys, DayStage stage) {
  sys.writeFile("\\JRA-VAN\\9505075.LZH",
                testing::readHostFile(testing::sourcePath("import/testdata/9505075.LZH")));
  sys.writeFile("\\JRA-VAN\\KISI.LZH",
                testing::readHostFile(testing::sourcePath("import/testdata/KISI.LZH")));
  sys.writeFile("\\TAVI\\KTIME.DAT", testing::readHostFile(testing::sourcePath("data/KTIME.DAT")));
  // The order must follow `DayStage`, whose value is used as the number of stages to run:
  // kArchives is 0 and runs none, kRaceCard is 3 and runs the first three, kSheet is 6 and runs
  // them all.
  const Stage chain[] = {extractMeetingArchive, convertHorseFile,    convertRaceCard,
                         mergeJockeyData,       computeSpeedIndices, writePredictionSheet};
  int steps = static_cast<int>(stage);
  // The day is typed once for the whole chain. At kArchives no stage runs, so nothing is typed and
  // no keys are left over for the test.
  if (steps > 0) sys.keyboard.type("9505075\r");
  for (int i = 0; i < steps; ++i) {
    try {
      chain[i](sys.runtime());
      sys.files.closeAll();
    } catch (const RunError& e) {
      ADD_FAILURE() << "preparing the day: stage " << i << " failed with " << e.number() << " ("
                    << e.context() << ")\n"
                    << sys.screen.textUtf8();
      sys.files.closeAllQuietly();
      return;
    }
  }
}

int runLikeTheMenu(testing::TestSystem& sys, std::initializer_list<Stage> stages) {
  try {
    for (Stage stage : stages) stage(sys.runtime());
    return 0;
  } catch (const RunError& e) {
    // The key has to be queued before the trap is called, as nothing could type it while the trap
    // waits. The stages after the failing one are not run.
    sys.keyboard.type(" ");  // for the wait of the error screen
    errorTrap(sys.runtime(), e.number(), e.context());
    return e.number();
  }
}

namespace {

// A results record: every byte that no field claims is "-".
std::string resultRecord(std::string_view raceType, std::string_view condition,
                         std::string_view distance, std::string_view track,
                         std::string_view winnerTime) {
  // The offset of the line end is also the length of the record before it, so the CR LF lands on
  // its own field.
  std::string r(jvResult::kLineEnd.offset, '-');
  r += "\r\n";
  testing::putExact(r, jvResult::kCourseCode, "05");
  testing::putExact(r, jvResult::kYear, "95");
  testing::putExact(r, jvResult::kRaceDate, "0507");
  testing::putExact(r, jvResult::kRaceTypeCode, raceType);
  testing::putExact(r, jvResult::kConditionCode, condition);
  testing::putExact(r, jvResult::kDistance, distance);
  testing::putExact(r, jvResult::kTrackCode, track);
  // The first runner finishes second and the second one wins, so code that takes the first runner
  // for the winner gets 1299 and not `winnerTime`.
  testing::putExact(r, jvResult::inRunner(1, jvResultRunner::kFinishPosition), "02");
  testing::putExact(r, jvResult::inRunner(1, jvResultRunner::kRaceTime), "1299");
  testing::putExact(r, jvResult::inRunner(2, jvResultRunner::kFinishPosition), "01");
  testing::putExact(r, jvResult::inRunner(2, jvResultRunner::kRaceTime), winnerTime);
  return r;
}

// Appends the low byte first: 0x1EA76000 in 4 bytes becomes 00 60 A7 1E.
void little(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string resultsFile() {
  // 05S 1400A7 has 1216 (736 tenths), 05D 1200C1 has 1122 (682 tenths).
  return resultRecord("11", "999", "1400", "11", "1219") +
         resultRecord("13", "005", "1200", "23", "1118");
}

std::string level0Archive(const std::vector<RawMember>& members) {
  std::string out;
  for (const RawMember& m : members) {
    std::string h;  // from the method on: the bytes the checksum covers
    h += m.method.substr(0, 5);
    little(h, static_cast<uint32_t>(m.data.size()), 4);  // compressed size
    little(h, m.claimedLength != 0 ? m.claimedLength : static_cast<uint32_t>(m.data.size()),
           4);                     // original size
    little(h, 0x1EA76000u, 4);     // 1995-05-07 12:00
    h += static_cast<char>(0x20);  // attribute
    h += static_cast<char>(0);     // header level
    // The name's length and the header's size are one byte each. The other fields take 22 bytes,
    // so a name can have at most 233. The 12 bytes of JRA#SEI1.DAT give a header size of 34.
    h += static_cast<char>(m.name.size());
    h += m.name;
    // The CRC is taken over the real data even when `claimedLength` gives another size.
    little(h, lhaCrc16(m.data), 2);
    unsigned sum = 0;
    // The cast keeps bytes from 0x80 up positive where char is signed. The low byte of the sum is
    // what is stored.
    for (char c : h) sum += static_cast<unsigned char>(c);
    out += static_cast<char>(h.size());
    out += static_cast<char>(sum & 0xFF);
    out += h;
    out += m.data;
  }
  out += '\0';
  return out;
}

pid_t startProgram(const std::string& root, const std::vector<std::string>& job,
                   const int gate[2]) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (gate != nullptr) {
      // The child inherits a copy of the write end and must close it, or its own copy would keep
      // the pipe open and the read below would never see the end. A negative value means that
      // there is none to close.
      if (gate[1] >= 0) ::close(gate[1]);
      char byte;
      while (::read(gate[0], &byte, 1) > 0) {
      }
    }
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<std::string> args = {TAVIRUNE_PATH, "--drive", root};
    args.insert(args.end(), job.begin(), job.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(TAVIRUNE_PATH, argv.data());
    ::_exit(127);
  }
  return pid;
}

int waitForProgram(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  // This is the raw wait status, to be taken apart with WIFEXITED and its relatives, not an exit
  // code.
  return status;
}

}  // namespace tavi::reliability
