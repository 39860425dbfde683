/*
 * Turns errors into lines on standard error and into exit statuses. The printers for usage errors
 * and failed jobs return 2 and 1, so a job can end by returning the call itself, while
 * writeHostFile turns a thrown RunError into a printed line and false.
 */
#include "shell/job_errors.h"

#include <cstdio>

#include "common/host_output.h"
#include "common/sjis.h"

namespace tavi {

std::string runErrorMessage(int number) {
  if (number == kErrFileNotFound) return "ファイルが見つかりません";
  std::string cause = runErrorCause(number);
  // The separating space comes only with a cause, so none is left dangling.
  return "予想できないエラーが発生しました。" + (cause.empty() ? "" : " " + cause);
}

void printRunError(const RunError& e) {
  std::fprintf(stderr, "tavirune: 実行時エラー %d: %s", e.number(),
               runErrorMessage(e.number()).c_str());
  if (!e.context().empty()) std::fprintf(stderr, " (%s)", toUtf8(e.context()).c_str());
  std::fprintf(stderr, "\n");
}

int printUsageError(const std::string& job, const std::string& what, const std::string& usage) {
  std::fprintf(stderr, "tavirune: %s: %s\n%s", job.c_str(), what.c_str(), usage.c_str());
  return 2;
}

int printJobFailure(const std::string& job, const std::string& what) {
  std::fprintf(stderr, "tavirune: %s: %s\n", job.c_str(), what.c_str());
  return 1;
}

bool writeHostFile(const Drive& drive, const std::string& path, const std::string& text) {
  // Only a RunError becomes false; other exceptions pass on to the caller.
  try {
    writeHostOutput(drive, path, text);
    return true;
  } catch (const RunError& e) {
    printRunError(e);
    return false;
  }
}

}  // namespace tavi
