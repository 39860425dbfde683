#include "shell/report_job.h"

#include <cstdio>
#include <optional>

#include "common/file_system.h"
#include "common/host_output.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/task_pool.h"
#include "history/group_commit.h"
#include "history/stat_cache.h"
#include "report/report_files.h"

namespace tavi {

// The pages are made durable as the history job makes its files: each new
// page takes its name only once its group's bytes are on the disk. The
// disk's answers to stat are kept for a group (the names of a directory
// listed for the run: the drive is locked), so the spellings of a page's
// name and its leftover temporary names are looked up once, in a listing.
std::vector<std::string> writeIndexPages(const Drive& drive, int workers) {
  GroupCommitFileSystem grouped(drive.fileSystem());
  StatCache stats(grouped);
  const Drive cachedDrive(stats, drive.root());
  auto fail = [](int err) {
    throw RunError(writeErrorNumber(err), std::string(report::kIndexPagePath));
  };
  report::IndexWriting how;
  how.workers = workers;
  how.commit = [&] {
    if (int err = grouped.commit(); err != 0) fail(err);
    // The bytes kept of the files read and written go with their group.
    stats.forgetStats();
  };
  std::vector<std::string> written = report::writeReportIndex(cachedDrive, how);
  if (int err = grouped.syncPublished(); err != 0) fail(err);
  return written;
}

int runReportJob(const JobContext& context, const JobArgs& args) {
  std::vector<std::string> written;
  if (args.has("--index")) {
    written = writeIndexPages(context.drive, workersOfThreads(args.count("--threads", 0)));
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
