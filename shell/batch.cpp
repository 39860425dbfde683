#include "shell/batch.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "common/drive.h"
#include "common/drive_lock.h"
#include "common/environment.h"
#include "common/file_system.h"
#include "common/keyboard.h"
#include "common/run_error.h"
#include "shell/job_errors.h"
#include "shell/job_table.h"
#include "shell/main_menu.h"
#include "shell/program.h"

namespace tavi {

namespace {

// One job of the command line: the table's row and its parsed call.
struct Call {
  const Job* job;
  std::vector<std::string> words;  // its name and everything it took, for the lock file
  JobArgs args;
};

// The text of a job for the lock file: its name and arguments.
std::string jobText(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// Takes the drive's lock for a job; false when --no-wait found it taken
// (said on standard error). A lock that cannot be taken at all throws.
bool lockDrive(DriveLock& lock, const Call& call, bool wait) {
  DriveLock::Holder holder;
  auto sayBusy = [&](const DriveLock::Holder& found) {
    holder = found;
    if (wait) std::fprintf(stderr, "tavirune: %s\n", driveBusyText(found).c_str());
  };
  if (lock.acquire(jobText(call.words), wait, sayBusy)) return true;
  std::fprintf(stderr, "tavirune: ドライブは%sが使用中です (--no-wait): %s\n",
               driveHolderText(holder).c_str(), jobText(call.words).c_str());
  return false;
}

// Runs one job as if it were the only one, from its lock to its last file.
// Nothing it throws leaves here: every job ends with an exit status.
int runCall(const Call& call, const Drive& drive, DriveLock& lock, bool verbose, bool wait) {
  const std::string name(call.job->name);
  try {
    if (call.job->drive == DriveUse::kLocks) {
      const bool onlyReads = call.job->onlyReads != nullptr && call.job->onlyReads(call.args);
      if (!onlyReads && !lockDrive(lock, call, wait)) return kExitDriveBusy;
      // A linked directory of the drive ends the job before it touches anything.
      refuseLinkedDirectories(drive);
    }
    int status = call.job->run(JobContext{drive, verbose, wait}, call.args);
    lock.release();
    return status;
  } catch (const RunError& e) {
    printRunError(e);
  } catch (const KeyboardClosed&) {
    std::fprintf(stderr, "tavirune: %s: the job asked for more input than was given\n",
                 name.c_str());
  } catch (const std::bad_alloc&) {
    printJobFailure(name, "out of memory");
  } catch (const std::exception& e) {
    printJobFailure(name, std::string("internal error: ") + e.what());
  }
  lock.release();
  return 1;
}

}  // namespace

int runBatch(int argc, char** argv, FileSystem* fileSystem) {
  std::string root = defaultDriveRoot();
  bool verbose = false;
  bool wait = true;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(batchUsage().c_str(), stdout);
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
    } else if (a == "--drive" || a.starts_with("--drive=")) {
      std::string dir;
      if (a != "--drive")
        dir = a.substr(8);
      else if (i + 1 < argc)
        dir = argv[++i];
      if (dir.empty()) {
        std::fprintf(stderr, "tavirune: --drive needs a directory\n%s", batchUsage().c_str());
        return 2;
      }
      root = dir;
    } else if (a.size() > 1 && a[0] == '-' && words.empty()) {
      std::fprintf(stderr, "tavirune: unknown option %s\n%s", a.c_str(), batchUsage().c_str());
      return 2;
    } else {
      words.push_back(a);
    }
  }
  if (words.empty()) return runInteractive(root.c_str());

  // Several jobs may follow one another; each is checked before any runs.
  std::vector<Call> calls;
  for (std::size_t i = 0; i < words.size();) {
    int nameWords = 1;
    const Job* job = findJob(words, i, &nameWords);
    if (job == nullptr) {
      // The first word of a job of two words ("payouts") is shown that job's usage.
      for (const Job& two : jobTable()) {
        if (!two.name.starts_with(words[i] + " ")) continue;
        std::string given = words[i];
        if (i + 1 < words.size()) given += " " + words[i + 1];
        std::fprintf(stderr, "tavirune: unknown job %s\n%s", given.c_str(), jobUsage(two).c_str());
        return 2;
      }
      // A word after a job's arguments is read as the next job.
      std::string after;
      if (!calls.empty())
        after = " (" + std::string(calls.back().job->name) + " takes " +
                std::to_string(calls.back().job->maxWords) + " argument(s))";
      std::fprintf(stderr, "tavirune: unknown job %s%s\n%s", words[i].c_str(), after.c_str(),
                   batchUsage().c_str());
      return 2;
    }
    Call call{job, {}, {}};
    std::string error;
    const std::size_t start = i + static_cast<std::size_t>(nameWords);
    const int taken = parseJobCall(*job, words, start, &call.args, &error);
    if (taken < 0) {
      // "predict takes 1 argument(s)" names its job already.
      if (error.starts_with(std::string(job->name) + " ")) {
        std::fprintf(stderr, "tavirune: %s\n%s", error.c_str(), jobUsage(*job).c_str());
        return 2;
      }
      return printUsageError(std::string(job->name), error, jobUsage(*job));
    }
    const std::size_t end = start + static_cast<std::size_t>(taken);
    call.words.assign(words.begin() + static_cast<std::ptrdiff_t>(i),
                      words.begin() + static_cast<std::ptrdiff_t>(end));
    calls.push_back(std::move(call));
    i = end;
  }
  bool needsDrive = false;
  for (const Call& call : calls) needsDrive = needsDrive || call.job->drive != DriveUse::kNone;
  if (needsDrive && !isDriveDirectory(root)) return 2;
  RealFileSystem hostFiles;
  Drive drive(fileSystem != nullptr ? *fileSystem : hostFiles, root);
  // Each job holds the drive's lock from its first file to its last; the
  // calculator and show touch neither the work directory nor the tables.
  DriveLock lock(drive);
  for (const Call& call : calls) {
    int status = runCall(call, drive, lock, verbose, wait);
    if (status != 0) return status;
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace tavi
