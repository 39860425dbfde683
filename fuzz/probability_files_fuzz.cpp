// The P and Q files of a day (input split in two). The first part is read as
// a P file and as a Q file: a text that is none gives an error naming a line
// of it, a row that reads holds finite numbers in range. The second part
// makes a day's races (runners with names of any bytes and win chances down
// to the smallest); the files written for them read back, row for row, as
// the runners and chances they were written from: a race's probabilities add
// up to exactly 1, none below a millionth, every fair odds finite.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "model/probability_files.h"

namespace {

using namespace tavi;

void checkError(std::string_view text, const std::string& error) {
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  const std::size_t n = fuzz::errorLine(error);
  fuzz::check(n >= 1 && n <= lines, "the error names no line of the file: " + error);
}

long microsOf(double p) { return std::lround(p * 1e6); }

// Races from bytes: a byte of runners (0 to 18), a byte of the first one's
// number (the others follow it, a race gives each number once), then for
// each runner a byte of its name's length and the name, and two bytes of
// its weight (mantissa and a power of two down to 2^-1000).
std::vector<RaceChances> racesOf(std::string_view bytes) {
  std::vector<RaceChances> races;
  auto next = [&bytes]() -> unsigned {
    if (bytes.empty()) return 0;
    const unsigned b = static_cast<unsigned char>(bytes[0]);
    bytes.remove_prefix(1);
    return b;
  };
  while (!bytes.empty() && races.size() < 12) {
    RaceChances race;
    char number[8];
    std::snprintf(number, sizeof number, "%02zu", races.size() + 1);
    race.race = number;
    const unsigned runners = next() % 19;
    const unsigned firstNumber = next();
    double total = 0;
    for (unsigned i = 0; i < runners; ++i) {
      RunnerChance r;
      std::snprintf(number, sizeof number, "%02u", (firstNumber + i) % 18 + 1);
      r.horseNumber = number;
      const std::size_t length = std::min<std::size_t>(next() % 24, bytes.size());
      r.horseName = std::string(bytes.substr(0, length));
      bytes.remove_prefix(length);
      const unsigned mantissa = next();
      const unsigned power = next();
      r.probability = std::ldexp(double(mantissa + 1), -int(power * 4));
      r.sheetRank = int(i + 1);
      total += r.probability;
      race.runners.push_back(std::move(r));
    }
    for (RunnerChance& r : race.runners) r.probability /= total;
    races.push_back(std::move(race));
  }
  return races;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi::fuzz;
  if (size > 1 << 16) return 0;
  auto parts = splitInput(data, size, 2);

  std::string error;
  if (auto rows = parseProbabilityFile(parts[0], &error)) {
    for (const ProbabilityRow& r : *rows)
      check(std::isfinite(r.probability) && r.probability >= 0 && r.probability <= 1 &&
                std::isfinite(r.fairOdds) && r.fairOdds >= 1 && r.modelRank >= 1 &&
                r.sheetRank >= 0,
            "a P row read out of range");
  } else {
    checkError(parts[0], error);
  }
  if (auto rows = parsePairFile(parts[0], &error)) {
    for (const PairRow& r : *rows)
      check(std::isfinite(r.probability) && r.probability >= 0 && r.probability <= 1 &&
                r.position >= 1 && r.position <= 6,
            "a Q row read out of range");
  } else {
    checkError(parts[0], error);
  }

  const std::vector<RaceChances> races = racesOf(parts[1]);
  const std::string code = "9505075";
  const std::string pText = probabilityFileText(code, races);
  const std::string qText = pairFileText(code, races);
  auto pRows = parseProbabilityFile(pText, &error);
  check(pRows.has_value(), "a P file written does not read: " + error);
  auto qRows = parsePairFile(qText, &error);
  check(qRows.has_value(), "a Q file written does not read: " + error);

  std::size_t at = 0;
  for (const RaceChances& race : races) {
    long total = 0;
    for (const RunnerChance& runner : race.runners) {
      check(at < pRows->size(), "a P file written lacks a runner");
      const ProbabilityRow& row = (*pRows)[at++];
      check(row.meetingCode == code && row.race == race.race &&
                row.horseNumber == runner.horseNumber && row.horseName == runner.horseName &&
                row.sheetRank == runner.sheetRank,
            "a P row reads back as another runner");
      const long micros = microsOf(row.probability);
      check(micros >= 1 && std::isfinite(row.fairOdds) && row.fairOdds <= 1e6,
            "a P row written with a probability below a millionth");
      total += micros;
    }
    if (!race.runners.empty()) check(total == 1000000, "a race's probabilities do not add up to 1");
  }
  check(at == pRows->size(), "a P file written has rows of no runner");

  std::map<std::string, int> pairsOfRace;
  for (const PairRow& row : *qRows) {
    check(row.meetingCode == code, "a Q row reads back with another meeting code");
    const int position = ++pairsOfRace[row.race];
    check(row.position == position, "a Q file's positions are not 1, 2, 3 ... in each race");
  }
  for (const RaceChances& race : races) {
    const std::size_t n = race.runners.size();
    const int expected = int(std::min<std::size_t>(6, n * (n - (n > 0)) / 2));
    check(pairsOfRace[race.race] == expected, "a Q file written lacks pairs of a race");
  }
  return 0;
}
