// The report pages of an arbitrary (hand-edited) sheet with an arbitrary
// betting file against arbitrary results records. Input in three parts, as
// for the evaluation: the sheet's bytes, the betting file's bytes (empty: no
// betting file), the results file's bytes (cut into whole records). Every
// byte of the files reaches the page escaped: the page's "<" and ">" are
// those of its own tags only, and it is valid UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "evaluation/tally.h"
#include "fuzz/harness.h"
#include "report/evaluation_page.h"
#include "report/race_day.h"
#include "report/sheet_page.h"

namespace {

bool validUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t n = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
    i += n;
  }
  return true;
}

void checkPage(const std::string& page) {
  using tavi::fuzz::check;
  std::size_t open = 0, close = 0;
  for (char c : page) {
    open += c == '<';
    close += c == '>';
  }
  check(open == close, "a < or > of the files reached the page unescaped");
  check(page.find("<script") == std::string::npos, "a script in the page");
  check(validUtf8(page), "the page is not UTF-8");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using namespace tavi::fuzz;
  auto parts = splitInput(data, size, 3);
  std::optional<std::vector<std::string>> betting;
  if (!parts[1].empty()) betting = inputLines(parts[1]);
  const DayResults day = dayResultsOf(parts[2]);

  std::vector<std::string> sheet = inputLines(parts[0]);
  SheetEvaluation evaluation = evaluateSheet("H9505075", sheet, betting, day);
  report::RaceDay raceDay = report::readRaceDay("H9505075", sheet, evaluation);
  for (const report::Race& race : raceDay.races) {
    check(race.runners.size() <= 18, "more runners than the table holds");
    for (const report::Pair& p : race.combinations)
      check(p.first < static_cast<int>(race.runners.size()) &&
                p.second < static_cast<int>(race.runners.size()),
            "a combination of no runner");
  }
  checkPage(report::sheetPage(raceDay));

  Evaluation e;
  e.sheets.push_back(evaluation);
  e.figures = aggregate(e.sheets);
  checkPage(report::evaluationPage(e, "", ""));
  return 0;
}
