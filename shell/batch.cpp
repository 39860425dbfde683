#include "shell/batch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "betting/calculate_bets.h"
#include "calculator/index_calculator.h"
#include "common/clock.h"
#include "common/command_interpreter.h"
#include "common/console.h"
#include "common/display.h"
#include "common/drive.h"
#include "common/drive_lock.h"
#include "common/environment.h"
#include "common/file_system.h"
#include "common/file_table.h"
#include "common/headless_system.h"
#include "common/keyboard.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/screen.h"
#include "common/sjis.h"
#include "shell/evaluate_job.h"
#include "shell/history_job.h"
#include "shell/main_menu.h"
#include "shell/program.h"
#include "shell/report_job.h"
#include "shell/standard_times_job.h"

namespace tavi {

namespace {

constexpr const char kUsage[] =
    "usage: tavirune [--drive DIR] [--verbose] JOB ARGS... [JOB ARGS...]...\n"
    "  without a job: the interactive menu; several jobs run one after another\n"
    "  in one process, as if run one by one, until one fails\n"
    "jobs:\n"
    "  predict CODE      unpack \\JRA-VAN\\CODE.LZH and write the prediction sheet (menu 1)\n"
    "  bets SHEET        write the betting file of \\TAVI\\DATA\\SHEET.DAT (menu 3)\n"
    "  results CODE      append the day's track variants to \\TAVI\\BABA.DAT (menu 4)\n"
    "  index STANDARD TIME DISTANCE CORRECTION\n"
    "                    one speed index, times typed as 1345 for 1:34.5 (menu 6)\n"
    "  clean             empty \\TAVI\\WORK without asking (menu 9)\n"
    "  show FILE         print a Shift-JIS file of the drive, e.g. \\TAVI\\DATA\\H9505075.DAT\n"
    "  show SHEET        the same for a sheet or betting file by name: H9505075, K9505075\n"
    "  standard-times [--from CODE] [--to CODE] [--min-races N] [--out FILE] [--install]\n"
    "                    a standard-time table from the winners of the days' results, compared\n"
    "                    with \\TAVI\\KTIME.DAT, written to FILE or installed (takes the rest)\n"
    "  evaluate [--from CODE] [--to CODE] [--csv FILE] [--json FILE] [--html FILE]\n"
    "                    hit rates of the sheets against their days' results, beside random\n"
    "                    picks (takes the rest)\n"
    "  history [--from CODE] [--to CODE] [--predict] [--dry-run]\n"
    "                    every race day of \\JRA-VAN\\ in date order: with --predict its\n"
    "                    sheet and betting file (menu 1, 3), then its results (menu 4)\n"
    "  report SHEET [--out FILE] | report --index\n"
    "                    the sheet as a page, \\TAVI\\DATA\\SHEET.html or the host file FILE; or\n"
    "                    every sheet's page and \\TAVI\\DATA\\INDEX.html (takes the rest)\n"
    "  CODE of --from and --to: a meeting code or its first digits down to the year,\n"
    "                    in date order, both included (--from 9912 --to 0001)\n"
    "options:\n"
    "  --drive DIR       the drive directory (default: $TAVI_DRIVE, else the current directory)\n"
    "  --verbose         on errors, print every line the job showed (the archiver's too)\n"
    "  --no-wait         when another process is using the drive, fail at once (exit 3)\n"
    "                    instead of waiting for it\n"
    "  --help, --version\n";

// The program's message and, for an error other than 53, what failed.
std::string errorMessage(int number) {
  if (number == kErrFileNotFound) return "ファイルが見つかりません";
  std::string cause = runErrorCause(number);
  return "予想できないエラーが発生しました。" + (cause.empty() ? "" : " " + cause);
}

// Every line the job showed (the rows that left the screen, then the
// screen's own non-blank rows), for --verbose.
void printShown(const std::vector<Text>& left, const Screen& screen) {
  for (const Text& row : left) std::fprintf(stderr, "  | %s\n", toUtf8(row).c_str());
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string row = screen.rowUtf8(r);
    if (!row.empty()) std::fprintf(stderr, "  | %s\n", row.c_str());
  }
}

// "tavirune: 実行時エラー 61: ... (context)" on standard error.
void printRunError(const RunError& e) {
  std::fprintf(stderr, "tavirune: 実行時エラー %d: %s", e.number(),
               errorMessage(e.number()).c_str());
  if (!e.context().empty()) std::fprintf(stderr, " (%s)", toUtf8(e.context()).c_str());
  std::fprintf(stderr, "\n");
}

// Runs one job with the given keys typed ahead; returns the exit status.
struct Job : HeadlessSystem {
  bool verbose;

  std::vector<Text> shown;  // rows that left the screen, for --verbose

  Job(const Drive& d, bool v) : HeadlessSystem(d), verbose(v) {
    files.setActivityHook([this] { console.update(); });
    if (verbose) screen.keepLeavingRows(&shown);
  }

  int run(real choice) {
    try {
      dispatchChoice(rt, choice);
      files.closeAll();
      return 0;
    } catch (const RunError& e) {
      files.closeAllQuietly();
      printRunError(e);
    } catch (const KeyboardClosed&) {
      files.closeAllQuietly();
      std::fprintf(stderr, "tavirune: the job asked for more input than was given\n");
    }
    if (verbose) printShown(shown, screen);
    return 1;
  }
};

// `file` is a system path, or without a separator the name of a file of the
// data directory as bets takes it (H9505075 for \TAVI\DATA\H9505075.DAT).
int show(const Drive& drive, const std::string& file) {
  FileTable files(drive);
  const bool byName = file.find_first_of("\\/") == std::string::npos;
  try {
    files.openForReading(1, byName ? sheetPath(toSjis(file)) : toSjis(file));
    std::string text;
    while (!files.atEnd(1)) text += toUtf8(files.readLine(1)) + "\n";
    files.closeAll();
    std::fputs(text.c_str(), stdout);
    return 0;
  } catch (const RunError& e) {
    std::fprintf(stderr, "tavirune: 実行時エラー %d: %s (%s)\n", e.number(),
                 errorMessage(e.number()).c_str(), file.c_str());
    return 1;
  }
}

// The text of a job for the lock file: its name and arguments.
std::string jobText(const std::vector<std::string>& call) {
  std::string text;
  for (const std::string& word : call) text += (text.empty() ? "" : " ") + word;
  return text;
}

// Takes the drive's lock for a job; false when --no-wait found it taken
// (said on standard error).
bool lockDrive(DriveLock& lock, const std::vector<std::string>& call, bool wait) {
  auto sayWaiting = [](const DriveLock::Holder& holder) {
    std::fprintf(stderr, "tavirune: %s\n", driveBusyText(holder).c_str());
  };
  if (lock.acquire(jobText(call), wait, sayWaiting)) return true;
  std::fprintf(stderr, "tavirune: ドライブは他のプロセスが使用中です (--no-wait): %s\n",
               jobText(call).c_str());
  return false;
}

constexpr int kRestOfLine = 1000;  // a job with options takes the rest of the command line

// The number of arguments a job takes; -1 for a name that is no job.
int jobArity(const std::string& job) {
  if (job == "predict" || job == "bets" || job == "results" || job == "show") return 1;
  if (job == "index") return 4;
  if (job == "clean") return 0;
  if (job == "standard-times" || job == "evaluate" || job == "history" || job == "report")
    return kRestOfLine;
  return -1;
}

// Runs one job, `call` being its name and its arguments, as if it were the
// only one: it has a file table, keyboard and screen of its own.
int runJob(const Drive& drive, bool verbose, const std::vector<std::string>& call) {
  const std::string& job = call[0];
  if (job == "index") {
    double v[4];
    for (int i = 0; i < 4; ++i) v[i] = textValue(call[i + 1]);
    real index = static_cast<real>(calculatorIndex(v[0], v[1], v[2], v[3]));
    std::printf("%s\n", numberText(index).c_str());
    return 0;
  }
  if (job == "show") return show(drive, call[1]);
  if (job == "standard-times") return runStandardTimesJob(drive, {call.begin() + 1, call.end()});
  if (job == "evaluate") return runEvaluateJob(drive, {call.begin() + 1, call.end()});
  if (job == "history") return runHistoryJob(drive, {call.begin() + 1, call.end()});
  if (job == "report") return runReportJob(drive, {call.begin() + 1, call.end()});

  if (job == "bets" && namesItsOwnBettingFile(call[1])) {
    std::fprintf(stderr, "tavirune: %s\n", toUtf8(ownBettingFileMessage(call[1])).c_str());
    return 1;
  }
  Job run(drive, verbose);
  if (job == "predict" || job == "bets") {
    run.keyboard.type(call[1] + "\r");
    int status = run.run(job == "predict" ? 1 : 3);
    if (status == 0)
      for (const std::string& p : run.files.writtenUnder(kDataDirectory))
        std::printf("%s\n", p.c_str());
    return status;
  }
  if (job == "results") {
    run.keyboard.type(call[1] + "\r\r");
    int status = run.run(4);
    if (status == 0) {
      bool any = false;
      for (const FileTable::Commit& c : run.files.commits()) {
        if (c.mode != FileTable::Mode::kAppend || c.bytes.empty()) continue;
        std::string line = c.bytes;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        std::printf("%s: %s%s\n", c.hostPath.c_str(), toUtf8(line).c_str(),
                    run.console.statusOutcome() == "replaced"
                        ? " (replaced the earlier values of the day)"
                        : "");
        any = true;
      }
      if (!any && run.console.statusOutcome() == "converted-before")
        std::printf("converted before: nothing appended\n");
      else if (!any)
        std::printf("no results: nothing appended\n");
    }
    return status;
  }
  // clean
  run.keyboard.type("Y\r");
  return run.run(9);
}

}  // namespace

int runBatch(int argc, char** argv) {
  std::string root = defaultDriveRoot();
  bool verbose = false;
  bool wait = true;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--version") {
      std::puts("tavirune 3.21");
      return 0;
    }
    if (a == "--verbose") {
      verbose = true;
    } else if (a == "--no-wait") {
      wait = false;
    } else if (a == "--drive" && i + 1 < argc) {
      root = argv[++i];
    } else if (a.rfind("--drive=", 0) == 0) {
      root = a.substr(8);
    } else if (a.size() > 1 && a[0] == '-' && args.empty()) {
      std::fprintf(stderr, "tavirune: unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    } else {
      args.push_back(a);
    }
  }
  if (args.empty()) return runInteractive(root.c_str());

  // Several jobs may follow one another; each is checked before any runs.
  std::vector<std::vector<std::string>> calls;
  for (std::size_t i = 0; i < args.size();) {
    const std::string& job = args[i];
    int n = jobArity(job);
    if (n < 0) {
      // A word after a job's arguments is read as the next job.
      std::string after;
      if (!calls.empty())
        after = " (" + calls.back()[0] + " takes " + std::to_string(jobArity(calls.back()[0])) +
                " argument(s))";
      std::fprintf(stderr, "tavirune: unknown job %s%s\n%s", job.c_str(), after.c_str(), kUsage);
      return 2;
    }
    if (n == kRestOfLine) n = static_cast<int>(args.size() - i - 1);
    if (args.size() - i - 1 < static_cast<std::size_t>(n)) {
      std::fprintf(stderr, "tavirune: %s takes %d argument(s)\n%s", job.c_str(), n, kUsage);
      return 2;
    }
    if (job == "index") {
      for (std::size_t k = i + 1; k <= i + 4; ++k) {
        if (!isNumberEntry(args[k])) {
          std::fprintf(stderr, "tavirune: not a number: %s\n", args[k].c_str());
          return 2;
        }
      }
    }
    calls.emplace_back(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + n + 1);
    i += static_cast<std::size_t>(n) + 1;
  }
  bool needsDrive = false;
  for (const auto& call : calls) needsDrive = needsDrive || call[0] != "index";
  if (needsDrive && !isDriveDirectory(root)) return 2;
  RealFileSystem fs;
  Drive drive(fs, root);
  // Each job holds the drive's lock from its first file to its last; the
  // calculator and show touch neither the work directory nor the tables.
  DriveLock lock(drive);
  for (const auto& call : calls) {
    bool usesDrive = call[0] != "index" && call[0] != "show";
    if (usesDrive && !lockDrive(lock, call, wait)) return kExitDriveBusy;
    // A linked directory of the drive ends every job that uses the drive
    // before it touches anything.
    try {
      if (usesDrive) refuseLinkedDirectories(drive);
    } catch (const RunError& e) {
      printRunError(e);
      return 1;
    }
    int status = runJob(drive, verbose, call);
    lock.release();
    if (status != 0) return status;
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace tavi
