#include "shell/menu_jobs.h"

#include <cstdio>
#include <string>
#include <vector>

#include "betting/calculate_bets.h"
#include "calculator/index_calculator.h"
#include "common/headless_system.h"
#include "common/keyboard.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/screen.h"
#include "common/sjis.h"
#include "model/probability_stage.h"
#include "shell/job_errors.h"
#include "shell/main_menu.h"

namespace tavi {

namespace {

// Every line the job showed (the rows that left the screen, then the
// screen's own non-blank rows), for --verbose.
void printShown(const std::vector<Text>& left, const Screen& screen) {
  for (const Text& row : left) std::fprintf(stderr, "  | %s\n", toUtf8(row).c_str());
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string row = screen.rowUtf8(r);
    if (!row.empty()) std::fprintf(stderr, "  | %s\n", row.c_str());
  }
}

// A menu choice run with the keys typed ahead; its files, keyboard and
// screen are its own.
struct MenuRun : HeadlessSystem {
  bool verbose;
  std::vector<Text> shown;  // rows that left the screen, for --verbose

  MenuRun(const Drive& d, bool v) : HeadlessSystem(d), verbose(v) {
    files.setActivityHook([this] { console.update(); });
    if (verbose) screen.keepLeavingRows(&shown);
  }

  /// Runs the choice; returns the exit status (the error on standard error).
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

// Runs choice 1 or 3 and prints the files it wrote in the data directory.
int runWritingDataFiles(const JobContext& context, real choice, const std::string& answer) {
  MenuRun run(context.drive, context.verbose);
  run.keyboard.type(answer + "\r");
  int status = run.run(choice);
  if (status == 0)
    for (const std::string& p : run.files.writtenUnder(kDataDirectory))
      std::printf("%s\n", p.c_str());
  if (status == 0 && run.rt.outcome.modelNotUsed) {
    std::fprintf(stderr, "tavirune: %s\n", toUtf8(run.console.status()).c_str());
    if (!run.rt.outcome.modelNotUsedDetail.empty())
      std::fprintf(stderr, "tavirune: model not used: %s\n",
                   run.rt.outcome.modelNotUsedDetail.c_str());
  }
  return status;
}

}  // namespace

int runPredictJob(const JobContext& context, const JobArgs& args) {
  return runWritingDataFiles(context, 1, args.words[0]);
}

int runBetsJob(const JobContext& context, const JobArgs& args) {
  const std::string sheet = sheetNameOfTyped(args.words[0]);
  if (namesItsOwnBettingFile(sheet)) {
    std::fprintf(stderr, "tavirune: %s\n", toUtf8(ownBettingFileMessage(sheet)).c_str());
    return 1;
  }
  return runWritingDataFiles(context, 3, sheet);
}

int runResultsJob(const JobContext& context, const JobArgs& args) {
  MenuRun run(context.drive, context.verbose);
  run.keyboard.type(args.words[0] + "\r\r");
  int status = run.run(4);
  // A line appended before a later step failed (the results file could not
  // be removed) is told as well: it is in BABA.DAT.
  using DayLine = StageOutcome::DayLine;
  const StageOutcome& outcome = run.rt.outcome;
  if (outcome.dayLine == DayLine::kAppended || outcome.dayLine == DayLine::kReplaced) {
    const std::string host = run.drive.hostPath(kTrackVariantsPath).value_or("");
    std::printf(
        "%s: %s%s\n", host.c_str(), toUtf8(outcome.dayLineText).c_str(),
        outcome.dayLine == DayLine::kReplaced ? " (replaced the earlier values of the day)" : "");
    return status;
  }
  if (status != 0) return status;
  if (outcome.dayLine == DayLine::kConvertedBefore) {
    std::printf("converted before: nothing appended\n");
  } else {
    std::printf("no results: nothing appended\n");
  }
  return status;
}

int runIndexJob(const JobContext&, const JobArgs& args) {
  double v[4];
  for (int i = 0; i < 4; ++i) v[i] = textValue(args.words[static_cast<std::size_t>(i)]);
  real index = static_cast<real>(calculatorIndex(v[0], v[1], v[2], v[3]));
  std::printf("%s\n", numberText(index).c_str());
  return 0;
}

int runCleanJob(const JobContext& context, const JobArgs&) {
  MenuRun run(context.drive, context.verbose);
  run.keyboard.type("Y\r");
  return run.run(9);
}

// `file` is a system path, or without a separator the name of a file of the
// data directory as bets takes it (H9505075 for \TAVI\DATA\H9505075.DAT).
int runShowJob(const JobContext& context, const JobArgs& args) {
  const std::string& file = args.words[0];
  FileTable files(context.drive);
  const bool byName = file.find_first_of("\\/") == std::string::npos;
  try {
    files.openForReading(1, byName
                                ? sheetPath(withoutSheetExtension(sheetNameOfTyped(toSjis(file))))
                                : toSjis(file));
    std::string text;
    while (!files.atEnd(1)) text += toUtf8(files.readLine(1)) + "\n";
    files.closeAll();
    std::fputs(text.c_str(), stdout);
    return 0;
  } catch (const RunError& e) {
    files.closeAllQuietly();
    printRunError(RunError(e.number(), toSjis(file)));
    return 1;
  }
}

}  // namespace tavi
