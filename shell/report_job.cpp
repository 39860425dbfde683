#include "shell/report_job.h"

#include <cstdio>
#include <optional>

#include "common/host_output.h"
#include "common/paths.h"
#include "report/report_files.h"

namespace tavi {

int runReportJob(const JobContext& context, const JobArgs& args) {
  std::vector<std::string> written;
  if (args.has("--index")) {
    written = report::writeReportIndex(context.drive);
  } else {
    std::optional<std::string> out;
    if (args.has("--out")) out = args.value("--out");
    const std::string path =
        report::writeSheetReport(context.drive, sheetNameOfTyped(args.words[0]), out);
    // A page on standard output is all that goes there.
    if (!isStandardOutput(path)) written.push_back(path);
  }
  for (const std::string& path : written) std::printf("%s\n", path.c_str());
  return 0;
}

}  // namespace tavi
