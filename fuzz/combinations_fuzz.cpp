// The C file of a day. The input is read as a C file: a text that is none
// gives an error naming a line of it, a row that reads has a known bet, a
// rank from 1 and a probability from 0 to 1. Its bytes also make a race
// (a byte of runners, 0 to 18, and a byte of each one's chance, down to
// nothing) and two discounts: the file written for it reads back, its place
// chances add up to the places paid and no bet has more than ten rows.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz/harness.h"
#include "model/combinations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using tavi::fuzz::check;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto rows = parseCombinationFile(text, &error)) {
    for (const CombinationRow& row : *rows)
      check(row.rank >= 1 && row.probability >= 0 && row.probability <= 1, "a row out of range");
  } else {
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    const std::size_t n = fuzz::errorLine(error);
    check(n >= 1 && n <= lines, "the error names no line of the file: " + error);
  }

  if (size < 3) return 0;
  const int runners = data[0] % 19;
  RaceChances race;
  race.race = "01";
  double total = 0;
  for (int i = 0; i < runners; ++i) {
    RunnerChance runner;
    runner.horseNumber = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
    runner.probability = 3 + static_cast<std::size_t>(i) < size ? data[3 + i] / 255.0 : 0;
    total += runner.probability;
    race.runners.push_back(runner);
  }
  for (RunnerChance& runner : race.runners)
    runner.probability = total > 0 ? runner.probability / total : 1.0 / runners;
  const PlaceDiscounts discounts{0.2 + data[1] / 255.0 * 1.8, 0.2 + data[2] / 255.0 * 1.8};
  const std::string written = combinationFileText("9505075", {race}, discounts);
  auto back = parseCombinationFile(written, &error, "9505075");
  check(back.has_value(), "the file written does not read back: " + error);
  std::map<std::string, int> counts;
  long places = 0;
  for (const CombinationRow& row : *back) {
    ++counts[row.bet];
    if (row.bet == "place") places += std::lround(row.probability * 1e6);
  }
  check(places == placesPaid(runners) * 1000000L, "the place chances do not add up");
  for (const auto& [bet, count] : counts)
    check(bet == "place" ? count == runners : count <= kCombinationsPerBet, "too many rows");
  return 0;
}
