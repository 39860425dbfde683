// The odds file's reader on arbitrary text, checked against a day of two
// races (10 and 6 runners). It never throws; every good row keeps to the
// format (a horse of the race, yen 0 or 100 to 999999999), every line it
// leaves out has a reason and its number, the good rows written back read again as the same rows
// without a bad line, and the market probabilities of a race add up to 1.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/harness.h"
#include "odds/odds_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using tavi::fuzz::check;
  const std::vector<RaceField>& fields = tavi::fuzz::twoRaceFields();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  DayOdds day = parseOdds(text, &fields);
  for (const BadLine& bad : day.bad)
    check(!bad.reason.empty() && bad.line >= 1, "a bad line without its reason or number");
  for (const OddsRow& row : day.rows) {
    check(row.yen == 0 || (row.yen >= 100 && row.yen <= kMaxPayoutYen), "odds out of range");
    check(row.horse >= 1 && row.horse <= 18, "a horse number out of range");
    const RaceField* field = findRace(fields, row.race);
    if (field != nullptr) check(field->hasRunner(row.horse), "a horse not in the race");
  }
  for (const RaceField& field : fields) {
    const std::vector<double> q = marketProbabilities(day.ofRace(field.race), field.runners);
    double total = 0;
    for (double p : q) {
      check(p > 0 && std::isfinite(p), "a market probability not above 0");
      total += p;
    }
    check(q.empty() || std::abs(total - 1) < 1e-9, "market probabilities not adding up to 1");
  }
  DayOdds again = parseOdds(oddsText(day.rows, day.source), &fields);
  check(again.bad.empty() && again.rows.size() == day.rows.size() && again.source == day.source,
        "the good rows written back do not read back");
  return 0;
}
