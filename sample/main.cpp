// tavisample: writes a sample world of JRA-VAN archives into a drive
// directory (see generator.h and README.md).
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "sample/generator.h"

// Turns the command line into options, runs the generator and prints its totals with the time
// taken. The exit status is 0 after a finished run or a request for help, 1 when an exception ends
// the run, and 2 when the options are rejected.
int main(int argc, char** argv) {
  using namespace tavi::sample;
  SampleOptions options;
  const std::string error =
      parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), &options);
  // The text "help" is a request, not a failure: the usage then goes to stdout without a message.
  if (!error.empty()) {
    if (error != "help") std::fprintf(stderr, "tavisample: %s\n", error.c_str());
    std::fputs(usageText().c_str(), error == "help" ? stdout : stderr);
    return error == "help" ? 0 : 2;
  }
  // At 40 days the generator's lines are still printed; at 41 the callback drops them.
  const bool listDays = options.days <= 40;
  try {
    // A steady clock keeps the duration right if the system time is changed meanwhile.
    const auto start = std::chrono::steady_clock::now();
    const SampleSummary summary = generateSample(options, [&](const std::string& line) {
      if (listDays) std::printf("%s\n", line.c_str());
    });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%zu race days (%s to %s), %lld races, %lld runners, %d horses, %d jockeys\n"
        "standard times: %s\nwritten to %s/JRA-VAN in %.2f s\n",
        summary.meetingCodes.size(), summary.meetingCodes.front().c_str(),
        summary.meetingCodes.back().c_str(), summary.races, summary.starts, summary.horses,
        summary.jockeys, summary.standardTimes.c_str(), options.drive.c_str(), seconds);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavisample: %s\n", e.what());
    return 1;
  }
  return 0;
}
