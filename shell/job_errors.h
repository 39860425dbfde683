// How batch jobs tell an error on standard error: one format for every job.
//
//   tavirune: 実行時エラー 53: ファイルが見つかりません (\TAVI\DATA\H9505076.DAT)
//   tavirune: evaluate: --csv needs a value
//   usage: tavirune evaluate [--from CODE] ...
#pragma once

#include <cstdio>
#include <string>

#include "common/drive.h"
#include "common/run_error.h"

namespace tavi {

/// The program's message of a run-time error: for 53 "ファイルが見つかりません",
/// else "予想できないエラーが発生しました。" and what failed.
std::string runErrorMessage(int number);

/// "tavirune: 実行時エラー N: MESSAGE (CONTEXT)" and a newline on standard
/// error; without the parenthesis when the error names nothing.
void printRunError(const RunError& e);

/// "tavirune: JOB: WHAT" and the job's usage line, for a usage error.
/// Returns 2, the exit status of a usage error.
int printUsageError(const std::string& job, const std::string& what, const std::string& usage);

/// "tavirune: JOB: WHAT" for a job that failed otherwise. Returns 1.
int printJobFailure(const std::string& job, const std::string& what);

/// Writes an output named on the command line (writeHostOutput: "-" is
/// standard output). Returns false, with the error told (printRunError),
/// when it cannot be written.
bool writeHostFile(const Drive& drive, const std::string& path, const std::string& text);

/// The outcome of a job that reports (report, status, error, runError): the
/// report on `reportTo` (standard output, or standard error when the job
/// wrote a file there), then the run-time error that ended it or, for
/// another failure, its error on standard error. Returns its status.
template <typename Outcome>
int printOutcome(const std::string& job, const Outcome& outcome, std::FILE* reportTo = stdout) {
  std::fputs(outcome.report.c_str(), reportTo);
  if (outcome.runError)
    printRunError(*outcome.runError);
  else if (outcome.status != 0)
    printJobFailure(job, outcome.error);
  return outcome.status;
}

}  // namespace tavi
