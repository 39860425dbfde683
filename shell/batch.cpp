#include "shell/batch.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "calculator/index_calculator.h"
#include "common/clock.h"
#include "common/command_interpreter.h"
#include "common/console.h"
#include "common/display.h"
#include "common/drive.h"
#include "common/file_system.h"
#include "common/file_table.h"
#include "common/keyboard.h"
#include "common/run_error.h"
#include "common/screen.h"
#include "common/sjis.h"
#include "shell/main_menu.h"
#include "shell/program.h"

namespace tavi {

namespace {

constexpr const char kUsage[] =
    "usage: tavirune [--drive DIR] [--verbose] JOB ARGS...\n"
    "  without a job: the interactive menu\n"
    "jobs:\n"
    "  predict CODE      unpack \\JRA-VAN\\CODE.LZH and write the prediction sheet (menu 1)\n"
    "  bets SHEET        write the betting file of \\TAVI\\DATA\\SHEET.DAT (menu 3)\n"
    "  results CODE      append the day's track variants to \\TAVI\\BABA.DAT (menu 4)\n"
    "  index STANDARD TIME DISTANCE CORRECTION\n"
    "                    one speed index, times typed as 1345 for 1:34.5 (menu 6)\n"
    "  clean             empty \\TAVI\\WORK without asking (menu 9)\n"
    "  show FILE         print a Shift-JIS file of the drive, e.g. \\TAVI\\DATA\\H9505075.DAT\n"
    "options:\n"
    "  --drive DIR       the drive directory (default: $TAVI_DRIVE, else the current directory)\n"
    "  --verbose         print the screen of the job (messages of the archiver) on errors\n"
    "  --help, --version\n";

std::string errorMessage(int number) {
  if (number == kErrFileNotFound) return "ファイルが見つかりません";
  return "予想できないエラーが発生しました。";
}

// The screen's non-blank rows, for --verbose.
void printScreen(const Screen& screen) {
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string row = screen.rowUtf8(r);
    if (!row.empty()) std::fprintf(stderr, "  | %s\n", row.c_str());
  }
}

// Runs one job with the given keys typed ahead; returns the exit status.
struct Job {
  const Drive& drive;
  FileTable files;
  ScriptedKeyboard keyboard;
  Screen screen;
  NullDisplay display;
  Console console{screen, keyboard, display};
  RecordingExternalCommands external;
  CommandInterpreter commands{drive, console, external};
  SystemClock clock;
  Runtime rt{drive, files, console, commands, clock};
  bool verbose;

  Job(const Drive& d, bool v) : drive(d), files(d), verbose(v) {}

  int run(real choice) {
    try {
      dispatchChoice(rt, choice);
      files.closeAll();
      return 0;
    } catch (const RunError& e) {
      files.closeAllQuietly();
      std::fprintf(stderr, "tavirune: 実行時エラー %d: %s", e.number(),
                   errorMessage(e.number()).c_str());
      if (!e.context().empty()) std::fprintf(stderr, " (%s)", toUtf8(e.context()).c_str());
      std::fprintf(stderr, "\n");
    } catch (const KeyboardClosed&) {
      files.closeAllQuietly();
      std::fprintf(stderr, "tavirune: the job asked for more input than was given\n");
    }
    if (verbose) printScreen(screen);
    return 1;
  }

  // Host paths committed under a directory of the drive, each once.
  std::vector<std::string> written(std::string_view systemDirectory, FileTable::Mode mode) {
    std::vector<std::string> paths;
    std::set<std::string> seen;
    auto dir = drive.hostPath(systemDirectory);
    for (const FileTable::Commit& c : files.commits()) {
      if (dir && c.hostPath.rfind(*dir + "/", 0) != 0) continue;
      if (mode != FileTable::Mode::kRead && c.mode != mode) continue;
      if (seen.insert(c.hostPath).second) paths.push_back(c.hostPath);
    }
    return paths;
  }
};

int show(const Drive& drive, const std::string& file) {
  FileTable files(drive);
  try {
    files.openForReading(1, toSjis(file));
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

}  // namespace

int runBatch(int argc, char** argv) {
  std::string root = defaultDriveRoot();
  bool verbose = false;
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
  const std::string& job = args[0];
  auto need = [&](std::size_t n) {
    if (args.size() == n + 1) return true;
    std::fprintf(stderr, "tavirune: %s takes %zu argument(s)\n%s", job.c_str(), n, kUsage);
    return false;
  };
  struct stat st;
  if (job != "index" && (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
    std::fprintf(stderr, "tavirune: ドライブのディレクトリがありません: %s\n", root.c_str());
    return 2;
  }
  RealFileSystem fs;
  Drive drive(fs, root);

  if (job == "index") {
    if (!need(4)) return 2;
    double v[4];
    for (int i = 0; i < 4; ++i) {
      if (!isNumberEntry(args[i + 1])) {
        std::fprintf(stderr, "tavirune: not a number: %s\n", args[i + 1].c_str());
        return 2;
      }
      v[i] = textValue(args[i + 1]);
    }
    real index = static_cast<real>(calculatorIndex(v[0], v[1], v[2], v[3]));
    std::printf("%s\n", numberText(index).c_str());
    return 0;
  }
  if (job == "show") {
    if (!need(1)) return 2;
    return show(drive, args[1]);
  }

  Job run(drive, verbose);
  if (job == "predict") {
    if (!need(1)) return 2;
    run.keyboard.type(args[1] + "\r");
    int status = run.run(1);
    if (status == 0)
      for (const std::string& p : run.written("\\TAVI\\DATA", FileTable::Mode::kWrite))
        std::printf("%s\n", p.c_str());
    return status;
  }
  if (job == "bets") {
    if (!need(1)) return 2;
    run.keyboard.type(args[1] + "\r");
    int status = run.run(3);
    if (status == 0)
      for (const std::string& p : run.written("\\TAVI\\DATA", FileTable::Mode::kWrite))
        std::printf("%s\n", p.c_str());
    return status;
  }
  if (job == "results") {
    if (!need(1)) return 2;
    run.keyboard.type(args[1] + "\r\r");
    int status = run.run(4);
    if (status == 0) {
      bool any = false;
      for (const FileTable::Commit& c : run.files.commits()) {
        if (c.mode != FileTable::Mode::kAppend || c.bytes.empty()) continue;
        std::string line = c.bytes;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        std::printf("%s: %s\n", c.hostPath.c_str(), toUtf8(line).c_str());
        any = true;
      }
      if (!any) std::printf("no results: nothing appended\n");
    }
    return status;
  }
  if (job == "clean") {
    if (!need(0)) return 2;
    run.keyboard.type("Y\r");
    return run.run(9);
  }
  std::fprintf(stderr, "tavirune: unknown job %s\n%s", job.c_str(), kUsage);
  return 2;
}

}  // namespace tavi
