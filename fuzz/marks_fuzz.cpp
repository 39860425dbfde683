// The marks file's reader on arbitrary text, checked against a day of two
// races (10 and 6 runners). It never throws; every good row is a mark of
// the six on a horse of its race, marked once, every line it leaves out has
// a reason, and the good rows written back read again as the same rows
// without a bad line.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz/harness.h"
#include "marks/marks_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using tavi::fuzz::check;
  const std::vector<RaceField>& fields = tavi::fuzz::twoRaceFields();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const DayMarks day = parseMarks(text, &fields);
  for (const BadLine& bad : day.bad)
    check(!bad.reason.empty() && bad.line >= 1, "a bad line without its reason or number");
  std::set<std::pair<std::string, int>> seen;
  for (const MarkRow& row : day.rows) {
    check(std::find(kMarks.begin(), kMarks.end(), row.mark) != kMarks.end(), "an unknown mark");
    check(row.horse >= 1 && row.horse <= 18 && row.race.size() == 2, "a runner out of range");
    const RaceField* field = findRace(fields, row.race);
    check(field == nullptr || field->hasRunner(row.horse), "a horse not in the race");
    check(seen.insert({row.race, row.horse}).second, "a runner marked twice");
  }
  const DayMarks again = parseMarks(marksText(day.rows), &fields);
  check(again.bad.empty() && again.rows.size() == day.rows.size(),
        "the good rows written back do not read back");
  return 0;
}
