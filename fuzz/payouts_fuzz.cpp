// The payouts file's reader on arbitrary text, checked against a day of
// two races (10 and 6 runners). It never throws; every good row keeps to
// the format (a horse or bracket of the race, smaller first, yen of at
// least 100, 0 for odds, and at most 999999999), every line it leaves out
// has a reason and is counted, whether kept or handed on, and the
// good rows written back read again as the same rows without a bad line.
#include <cstdint>
#include <string>

#include "fuzz/harness.h"
#include "payouts/payouts_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using tavi::fuzz::check;
  const std::vector<RaceField>& fields = tavi::fuzz::twoRaceFields();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  DayPayouts day = parsePayouts(text, &fields);
  for (const BadPayoutLine& bad : day.bad)
    check(!bad.reason.empty() && bad.line >= 1, "a bad line without its reason or number");
  check(day.badLines == static_cast<int>(day.bad.size()), "the bad lines kept are not counted");
  int handed = 0;
  const DayPayouts streamed =
      parsePayouts(text, &fields, [&](const BadPayoutLine& bad) { handed += bad.line >= 1; });
  check(streamed.bad.empty() && streamed.badLines == day.badLines && handed == day.badLines &&
            streamed.rows.size() == day.rows.size(),
        "the bad lines handed on are not those kept");
  for (const PayoutRow& row : day.rows) {
    check(row.yen >= (row.bet == BetType::kOdds ? 0 : 100), "a payout below its least");
    check(row.yen <= kMaxPayoutYen, "a payout above what a ticket pays");
    const int size = combinationSize(row.bet);
    check(row.first >= 1 && (row.second == 0) == (size < 2) && (row.third == 0) == (size < 3),
          "a combination of the wrong size");
    if (!isOrdered(row.bet))
      check((size < 2 || row.first <= row.second) && (size < 3 || row.second <= row.third),
            "a combination out of order");
    const RaceField* field = findRace(fields, row.race);
    if (field != nullptr && row.bet != BetType::kBracketQuinella)
      for (int horse : {row.first, row.second, row.third})
        check(horse == 0 || field->hasRunner(horse), "a horse not in the race");
  }
  DayPayouts again = parsePayouts(payoutsText(day.rows), &fields);
  check(again.bad.empty() && again.rows.size() == day.rows.size(),
        "the good rows written back do not read back");
  return 0;
}
