/*
 * Gathers the host paths of the pages, from the index run or from one sheet, and prints them after
 * the writing has returned, so a throw leaves standard output empty.
 */
#include "shell/report_job.h"

#include <cstdio>
#include <optional>

#include "report/report_files.h"

namespace tavi {

int runReportJob(const JobContext& context, const JobArgs& args) {
  std::vector<std::string> written;
  if (args.has("--index")) {
    written = report::writeReportIndex(context.drive);
  } else {
    std::optional<std::string> out;
    if (args.has("--out")) out = args.value("--out");
    written.push_back(report::writeSheetReport(context.drive, args.words[0], out));
  }
  for (const std::string& path : written) std::printf("%s\n", path.c_str());
  return 0;
}

}  // namespace tavi
