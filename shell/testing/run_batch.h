// Runs a batch job in-process for tests, with what it prints captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/batch.h"

namespace tavi::testing {

struct BatchOutcome {
  int status;
  std::string out, err;
};

/// `args` are the arguments after the program name.
inline BatchOutcome runBatchJob(std::vector<std::string> args) {
  args.insert(args.begin(), "tavirune");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  int status = runBatch(static_cast<int>(argv.size()), argv.data());
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  return {status, out, err};
}

}  // namespace tavi::testing
