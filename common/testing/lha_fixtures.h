// The members of the LHA archive fixtures of import/testdata/ (one archive
// per method and header level, and damaged copies), as
// import/testdata/make_fixtures.sh writes them.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tavi::testing {

/// `count` lines of `format`, each with its number (from 1).
inline std::string numberedLines(const char* format, int count) {
  std::string text;
  char line[64];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(line, sizeof line, format, i);
    text += line;
  }
  return text;
}

inline const std::string kFixtureHorses = numberedLines("horse %03d data line ABCDEFGHIJ\r\n", 100);
inline const std::string kFixtureInner = numberedLines("inner %03d\r\n", 50);
inline const std::string kFixtureJockeys = numberedLines("jockey %03d\r\n", 60);

/// The names of the entries of a host directory, in no order.
inline std::vector<std::string> namesIn(const std::string& hostDirectory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(hostDirectory))
    names.push_back(entry.path().filename().string());
  return names;
}

}  // namespace tavi::testing
