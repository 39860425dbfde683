#include "shell/evaluate_job.h"

#include <cstdio>
#include <fstream>

#include "common/clock.h"
#include "common/meeting_days.h"
#include "common/progress_bar.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "evaluation/evaluate.h"
#include "evaluation/evaluation_output.h"
#include "report/evaluation_page.h"
#include "report/report_files.h"

namespace tavi {

namespace {

struct Options {
  std::string from, to, csv, json, html;
};

bool usageError(const std::string& what) {
  std::fprintf(stderr,
               "tavirune: evaluate: %s\n"
               "usage: tavirune evaluate [--from CODE] [--to CODE] [--csv FILE] [--json FILE]\n"
               "                         [--html FILE]\n",
               what.c_str());
  return false;
}

bool parse(const std::vector<std::string>& args, Options& options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string* value = a == "--from"   ? &options.from
                         : a == "--to"   ? &options.to
                         : a == "--csv"  ? &options.csv
                         : a == "--json" ? &options.json
                         : a == "--html" ? &options.html
                                         : nullptr;
    if (value == nullptr || i + 1 == args.size() || args[i + 1].empty())
      return usageError(a + (value == nullptr ? " is no option" : " needs a value"));
    *value = args[++i];
  }
  for (const std::string* bound : {&options.from, &options.to})
    if (!bound->empty() && !isMeetingBound(*bound))
      return usageError("not a meeting code or its first digits: " + *bound);
  return true;
}

bool writeHostFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (out) return true;
  std::fprintf(stderr, "tavirune: evaluate: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int runEvaluateJob(const Drive& drive, const std::vector<std::string>& args) {
  Options options;
  if (!parse(args, options)) return 2;
  SystemClock clock;
  ProgressBar bar(stderr, clock);
  Evaluation evaluation;
  try {
    evaluation = evaluate(drive, options.from, options.to, bar.callback());
    bar.clear();
  } catch (const RunError& e) {
    bar.clear();
    // A sheet that went away or cannot be read while the sheets are read.
    std::fprintf(stderr, "tavirune: evaluate: 実行時エラー %d (%s)\n", e.number(),
                 toUtf8(e.context()).c_str());
    return 1;
  }
  if (evaluation.figures.sheetsWithResults == 0) {
    std::fprintf(stderr,
                 "tavirune: evaluate: no sheet in the range had results (%d sheet(s) in "
                 "\\TAVI\\DATA\\ in the range; a day's results are JRA#SEI1.DAT in "
                 "\\JRA-VAN\\<code>.LZH)\n",
                 evaluation.figures.sheets);
    return 1;
  }
  std::fputs(evaluationTable(evaluation).c_str(), stdout);
  if (!options.csv.empty() && !writeHostFile(options.csv, evaluationCsv(evaluation))) return 1;
  if (!options.json.empty() &&
      !writeHostFile(options.json, evaluationJson(evaluation, options.from, options.to)))
    return 1;
  if (!options.html.empty()) {
    try {
      report::writeHostPage(drive.fileSystem(), options.html,
                            report::evaluationPage(evaluation, options.from, options.to));
    } catch (const RunError& e) {
      std::fprintf(stderr, "tavirune: evaluate: cannot write %s (run-time error %d)\n",
                   options.html.c_str(), e.number());
      return 1;
    }
  }
  return 0;
}

}  // namespace tavi
