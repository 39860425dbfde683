// Helpers of the reliability tests: a sandbox directory that holds the test
// drive, so that anything written beside the drive is seen; the day of the
// import fixtures carried through the stages up to any point; running stages
// the way the menu does, through the error trap; and a minimal writer of
// level-0 LHA archives whose member names and methods are free, for hostile
// archives.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/run_error.h"
#include "common/runtime.h"
#include "common/testing/faulty_file_system.h"
#include "common/testing/test_system.h"

namespace tavi::reliability {

/// A directory that holds a test drive, so that a file written outside the
/// drive shows up as an entry of the sandbox.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& path() const { return path_; }
  /// Every path below the sandbox that is not below `drive` (the drive's
  /// root), as relative names.
  std::set<std::string> outsideEntries(const std::string& drive) const;

 private:
  std::string path_;
};

/// A test system inside a sandbox, over a fault-injecting file system that
/// injects nothing until told to.
struct SandboxedSystem {
  SandboxedSystem() : faulty(real), sys(true, &faulty, sandbox.path()) {}
  Sandbox sandbox;  // first: the system is made inside it
  RealFileSystem real;
  testing::FaultyFileSystem faulty;
  testing::TestSystem sys;

  std::set<std::string> outside() const { return sandbox.outsideEntries(sys.root()); }
  /// Faults count from now: the nth write or rename from here on fails.
  void failWriteAfter(int n) { faulty.failWrite = faulty.writes + n; }
  void failRenameAfter(int n) { faulty.failRename = faulty.renames + n; }
  void noFaults() {
    faulty.failWrite = 0;
    faulty.failRename = 0;
    faulty.spaceLeft = -1;
  }
  /// From now on the archiver of `sys` unpacks without faults and without
  /// counting, so that the faults injected strike the stage's own writes.
  void archiverWithoutFaults();
};

/// How far the fixture day (import/testdata/9505075.LZH and KISI.LZH, the
/// shipped KTIME.DAT) is carried before a test.
enum class DayStage {
  kArchives,    // the two archives in \JRA-VAN\, KTIME.DAT installed
  kExtracted,   // + the day's archive unpacked into the work directory
  kHorseFile,   // + UMA.DAT
  kRaceCard,    // + UMA1.DAT
  kJockeys,     // + KISYU.DAT, UMA2.DAT
  kSpeedIndex,  // + UMA3.DAT
  kSheet,       // + \TAVI\DATA\H9505075.DAT, work files gone
};

/// Carries the fixture day up to `stage`, without faults. Fails the test
/// when a stage fails.
void prepareDay(testing::TestSystem& sys, DayStage stage);

constexpr std::string_view kSheetPath = "\\TAVI\\DATA\\H9505075.DAT";
constexpr std::string_view kBettingPath = "\\TAVI\\DATA\\K9505075.DAT";
constexpr std::string_view kVariantsPath = "\\TAVI\\BABA.DAT";
constexpr std::string_view kResultsPath = "\\TAVI\\WORK\\JRA#SEI1.DAT";

/// Runs the stages as a menu choice runs them: the first run-time error
/// goes to the program's error trap (a key is typed for its wait). Returns
/// the error number, or 0 when every stage returned.
int runLikeTheMenu(testing::TestSystem& sys, std::initializer_list<Stage> stages);

/// A results file of the fixture day: course 05, 1995-05-07, one turf and
/// one dirt race with standard times in the shipped KTIME.DAT.
std::string resultsFile();

/// One member of a hand-made archive: any stored name, any 5-byte method
/// (the data is stored as it is).
struct RawMember {
  std::string name;
  std::string data;
  std::string method = "-lh0-";
  uint32_t claimedLength = 0;  // when not 0, the original size the header claims
};

/// Puts the fixture day's archive \JRA-VAN\9505075.LZH in place with
/// `results` as its only member, JRA#SEI1.DAT.
void deliverResults(testing::TestSystem& sys, const std::string& results);

/// A level-0 LHA archive of the members, with correct sizes, CRCs and
/// header checksums, ended by a zero byte.
std::string level0Archive(const std::vector<RawMember>& members);

/// Starts the real program on the drive at host path `root` with the
/// job's words, its standard streams on /dev/null. With `gate`, the child
/// first waits until every write end of that pipe is closed, so that
/// several can be let go at once. Returns its process id.
pid_t startProgram(const std::string& root, const std::vector<std::string>& job,
                   const int gate[2] = nullptr);

/// Waits for the process and returns its wait status.
int waitForProgram(pid_t pid);

}  // namespace tavi::reliability
