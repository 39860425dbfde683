// The batch jobs in one table: each job's name, the words and options it
// takes, whether it uses and locks the drive, its lines of --help and the
// function that runs it. Batch mode reads the command line through it with
// one option parser, so every job takes `--opt value` and `--opt=value`
// alike and says a usage error the same way.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/drive.h"

namespace tavi {

/// What an option's value must be; checked before any job runs.
enum class OptionValue {
  kNone,          // a flag: --install
  kText,          // any word that is not empty: --out FILE
  kMeetingBound,  // a meeting code or its first digits (isMeetingBound)
  kCount,         // a whole number from 1 to 9999
};

struct JobOption {
  std::string_view name;  // with its dashes: "--from"
  OptionValue value;
};

/// The words and options of one call of a job, as the parser read them.
struct JobArgs {
  std::vector<std::string> words;  // the words that are no option, in order
  std::map<std::string, std::string, std::less<>> options;  // "--from" -> "9504"; a flag -> ""

  bool has(std::string_view option) const { return options.contains(option); }
  /// The option's value; empty when it was not given.
  std::string value(std::string_view option) const;
  /// The value of a kCount option, or `otherwise` when it was not given.
  int count(std::string_view option, int otherwise) const;
};

/// How a job uses the drive. Batch mode takes the drive's lock for a job
/// that changes it, from its first file to its last.
enum class DriveUse {
  kNone,   // the calculator: no drive at all
  kReads,  // reads files only and holds no lock (show)
  kLocks,  // holds the lock while it runs
};

struct JobContext {
  const Drive& drive;
  bool verbose;      // --verbose: print every line a stage showed on an error
  bool wait = true;  // without --no-wait: wait for a lock another process holds
};

/// Runs a job whose call was parsed and checked; returns its exit status
/// (0, 1 for a run-time error, 2 for a usage error found late). A RunError
/// or any other exception that leaves it is caught and printed by the caller.
using JobFunction = int (*)(const JobContext&, const JobArgs&);

struct Job {
  std::string_view name = {};      // one or two words: "predict", "payouts check"
  std::string_view synopsis = {};  // what follows the name in the usage: "CODE"
  std::string_view help = {};      // lines of --help, each ending in \n
  int minWords = 0;                // the words it takes that are no options
  int maxWords = 0;
  bool restOfLine = false;  // options and words up to the end of the command line
  std::vector<JobOption> options = {};
  DriveUse drive = DriveUse::kLocks;
  /// For a job of kLocks, true for a call that only reads the drive and
  /// writes nothing, not even the lock file (history --dry-run): it holds no
  /// lock, as a job of kReads.
  bool (*onlyReads)(const JobArgs&) = nullptr;
  JobFunction run = nullptr;
  /// Further checks of a call; returns what is wrong, or an empty text.
  std::string (*check)(const JobArgs&) = nullptr;
};

/// Every batch job, in the order of --help.
const std::vector<Job>& jobTable();

/// The job named by `words` from `at` on (a two-word name first), or null.
/// `*nameWords` is set to the words its name takes.
const Job* findJob(const std::vector<std::string>& words, std::size_t at, int* nameWords);

/// Reads the call of `job` from words[at..] (after its name). A job of
/// restOfLine takes every word to the end; others take exactly their words.
/// Returns the words it took, or -1 with `*error` set on a usage error.
int parseJobCall(const Job& job, const std::vector<std::string>& words, std::size_t at,
                 JobArgs* args, std::string* error);

/// What is wrong when two of a job's outputs `--csv`, `--json` and `--html`
/// name the same file or both standard output; empty when nothing.
std::string checkOutputsDiffer(const JobArgs& args);

/// "usage: tavirune JOB SYNOPSIS" of one job.
std::string jobUsage(const Job& job);

/// The whole text of --help.
std::string batchUsage();

}  // namespace tavi
