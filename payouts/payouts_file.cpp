/*
 * Turns the text of a day's payouts file into checked rows and writes rows back as the same kind
 * of text. PayoutDirectory::read finds the file by meeting code, readPayoutsFile loads it under a
 * size limit, and parsePayouts takes it line by line: readRow checks the fields alone, then
 * notInRace and notAsFinished check the row against the day's results when there are any. A check
 * answers with a reason, and the empty string means the row passed. Rows that pass have one
 * spelling of race and combination, which the lookups and the test for repeated rows compare
 * exactly.
 */
#include "payouts/payouts_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <tuple>

#include "common/csv.h"
#include "common/file_table.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/text.h"

namespace tavi {

namespace {

constexpr int kWriteFile = 1;
constexpr int kMaxHorse = 18;
constexpr int kMaxBracket = 8;
constexpr long long kLeastPayout = 100;
constexpr std::size_t kFields = 5;
constexpr std::size_t kShownBytes = 80;
constexpr std::size_t kMaxYenDigits = 9;         // kMaxPayoutYen
// Bounds the length only: kMaxPopularity is 18 * 17 * 16 = 4896, so 4897 to 9999 pass this limit
// and are refused by the range check in readRow.
constexpr std::size_t kMaxPopularityDigits = 4;  // kMaxPopularity
constexpr std::string_view kColumns[] = {"race", "bet", "combination", "yen", "popularity"};

constexpr std::pair<BetType, std::string_view> kBetKeys[] = {
    {BetType::kWin, "win"},
    {BetType::kPlace, "place"},
    {BetType::kBracketQuinella, "bracket_quinella"},
    {BetType::kQuinella, "quinella"},
    {BetType::kOdds, "odds"},
    {BetType::kWide, "wide"},
    {BetType::kExacta, "exacta"},
    {BetType::kTrio, "trio"},
    {BetType::kTrifecta, "trifecta"}};

// The places a bet's horses finish in: wide pays any two of the first three.
int placesOfBet(BetType bet) { return bet == BetType::kWide ? 3 : combinationSize(bet); }

// The result is a view into the caller's text and lives no longer than that text.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A whole number of at most `maxDigits` digits, else nullopt.
std::optional<long long> wholeNumber(std::string_view text, std::size_t maxDigits) {
  // The length limit also keeps the sum below from overflowing. It counts leading zeros, so with
  // maxDigits 2 the text "007" is refused although its value is 7.
  if (!isDigits(text) || text.size() > maxDigits) return std::nullopt;
  long long value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

// A field as a reason quotes it, cut to the bytes a line is shown with (a
// character of UTF-8 kept whole), so that a reason is short whatever the line.
std::string quoted(std::string_view field) {
  if (field.size() <= kShownBytes) return "\"" + std::string(field) + "\"";
  // field[cut] is the first byte left out. While it is a continuation byte, the cut would split a
  // character, so it moves back. With 79 ASCII bytes and then a three-byte character, byte 80 is a
  // continuation byte and byte 79 is not, so 79 bytes are kept.
  std::size_t cut = kShownBytes;
  while (cut > 0 && (static_cast<unsigned char>(field[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + std::string(field.substr(0, cut)) + "...\"";
}

// Only the last two digits are kept, so the value must be 0 to 99; the race and horse numbers read
// here have at most two digits.
std::string twoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

}  // namespace

// Writes the numbers into the row as it goes, also when it then returns a reason, and leaves the
// horses a shorter bet lacks untouched. Pass a row whose second and third are 0, since notInRace
// and paid take 0 as no horse.
std::string readCombination(std::string_view text, BetType bet, PayoutRow* row) {
  const int most = bet == BetType::kBracketQuinella ? kMaxBracket : kMaxHorse;
  const char* what = bet == BetType::kBracketQuinella ? "bracket" : "horse";
  const int size = combinationSize(bet);
  int* horses[] = {&row->first, &row->second, &row->third};
  auto number = [&](std::string_view part, int* out) {
    // "3" and "03" both read as 3, so the two spellings count as the same combination when
    // repeated rows are looked for.
    std::optional<long long> value = wholeNumber(part, 2);
    if (!value || *value < 1 || *value > most) return false;
    *out = static_cast<int>(*value);
    return true;
  };
  bool read = true;
  std::string_view rest = text;
  for (int i = 0; i < size && read; ++i) {
    // Each part but the last must end at a dash, and the last takes all that remains. For a trio,
    // "03-05" gives 3, then finds no dash after "05" and fails; for a quinella, "03-05-07" leaves
    // "05-07" as its last part, which is not a number.
    const std::size_t dash = i + 1 < size ? rest.find('-') : std::string_view::npos;
    if (i + 1 < size && dash == std::string_view::npos) read = false;
    if (read) read = number(rest.substr(0, dash), horses[i]);
    if (dash != std::string_view::npos) rest.remove_prefix(dash + 1);
  }
  if (!read) {
    if (size == 1)
      return "combination " + quoted(text) + " is not a " + what + " number 1 to " +
             std::to_string(most);
    return "combination " + quoted(text) + " is not " + (size == 2 ? "two " : "three ") + what +
           " numbers 1 to " + std::to_string(most) + " joined by -";
  }
  const bool sameTwice = row->first == row->second ||
                         (size == 3 && (row->second == row->third || row->first == row->third));
  if (size > 1 && sameTwice && bet != BetType::kBracketQuinella)
    return "combination " + quoted(text) + " names a horse twice";
  // The comparison is strict, so the bracket pair 4-4 passes. Refusing "07-03" here lets paid sort
  // its arguments and compare number by number.
  if (size > 1 && !isOrdered(bet) &&
      (row->first > row->second || (size == 3 && row->second > row->third)))
    return "combination " + quoted(text) + " is not smaller first";
  return "";
}

namespace {

// Why the finish of `field` does not make the combination of `row` (a
// wide, exacta, trio or trifecta), or "". A horse of finishing position p
// in a dead heat of t horses can hold any place from p to p + t - 1; an
// ordered bet needs its k-th horse in place k, an unordered one its horses
// in distinct places within the bet's places. A race whose record gives no
// finishing positions is not checked.
std::string notAsFinished(const PayoutRow& row, const RaceField& field) {
  if (row.bet != BetType::kWide && row.bet != BetType::kExacta && row.bet != BetType::kTrio &&
      row.bet != BetType::kTrifecta)
    return "";
  if (field.placed.empty()) return "";
  const int size = combinationSize(row.bet);
  std::vector<int> horses = {row.first, row.second, row.third};
  horses.resize(static_cast<std::size_t>(size));
  // Two horses tied at position 2 share places 2 and 3: 2 + 2 - 1 = 3.
  auto lastPlace = [&](int position) { return position + field.finishedIn(position) - 1; };
  bool made = true;
  if (isOrdered(row.bet)) {
    // Place k + 1 must lie within the places the horse can hold. If two horses tie for first, each
    // can hold places 1 and 2, so an exacta of the two is accepted in either order.
    for (int k = 0; k < size; ++k) {
      const int position = field.positionOf(horses[static_cast<std::size_t>(k)]);
      made = made && position >= 1 && position <= k + 1 && k + 1 <= lastPlace(position);
    }
  } else {
    // Handing out places from the best position down lets one pass decide. A horse without a
    // position sorts to the front and fails the test position >= 1.
    std::sort(horses.begin(), horses.end(),
              [&](int a, int b) { return field.positionOf(a) < field.positionOf(b); });
    int place = 0;
    for (int horse : horses) {
      const int position = field.positionOf(horse);
      // Each horse takes the lowest place still free that is not before its position. Positions 1,
      // 2, 2 take places 1, 2, 3 and make a trio. For wide, positions 1 and 3 fit, but two horses
      // tied at 3 would take 3 and 4, and 4 is beyond the three places that pay.
      place = std::max(place + 1, position);
      made = made && position >= 1 && place <= lastPlace(position) && place <= placesOfBet(row.bet);
    }
  }
  if (made) return "";
  std::string finish;
  for (int horse : horses)
    finish += (finish.empty() ? "" : ", ") + std::to_string(horse) + " finished " +
              (field.positionOf(horse) > 0 ? std::to_string(field.positionOf(horse))
                                           : std::string("without a position"));
  return std::string(betKey(row.bet)) + " " + combinationText(row) + " is not as race " + row.race +
         " finished (" + finish + ")";
}

}  // namespace

std::string notInRace(const PayoutRow& row, const RaceField& field) {
  if (row.bet == BetType::kBracketQuinella) {
    // The last entry of runners is passed to bracketOf as the field size. With no runners the
    // count below is 0 for every bracket, so the row is refused.
    const int size = field.runners.empty() ? 0 : field.runners.back();
    auto horsesIn = [&](int bracket) {
      int n = 0;
      for (int horse : field.runners) n += bracketOf(horse, size) == bracket;
      return n;
    };
    for (int bracket : {row.first, row.second})
      if (horsesIn(bracket) == 0)
        return "bracket " + std::to_string(bracket) + " has no runner in race " + row.race;
    // A pair within one bracket needs two different horses, so a bracket with a single runner
    // cannot make it.
    if (row.first == row.second && horsesIn(row.first) < 2)
      return "bracket " + std::to_string(row.first) + " has one runner in race " + row.race;
    return "";
  }
  for (int horse : {row.first, row.second, row.third})
    if (horse != 0 && !field.hasRunner(horse))
      return "horse " + std::to_string(horse) + " is not in race " + row.race;
  return "";
}

namespace {

// The yen of a row of `bet`, or the reason it is bad. Leading zeros aside,
// a yen of more than nine digits is above what any ticket pays.
std::string readYen(std::string_view text, BetType bet, long long* yen) {
  const long long least = bet == BetType::kOdds ? 0 : kLeastPayout;
  if (isDigits(text)) {
    // Zeros in front do not count toward the nine digits: "0000000350" is read as 350. A text of
    // zeros alone becomes empty here and is read as 0, which only an odds row may have.
    const std::string_view significant =
        text.substr(std::min(text.find_first_not_of('0'), text.size()));
    if (significant.size() > kMaxYenDigits)
      return "yen " + quoted(text) + " is above " + std::to_string(kMaxPayoutYen) +
             ": no 100-yen ticket pays so much";
    *yen = wholeNumber(significant.empty() ? "0" : significant, kMaxYenDigits).value_or(0);
    // A number below the least falls through to the last reason: "50" is refused for win but
    // accepted for odds.
    if (*yen >= least) return "";
  }
  return "yen " + quoted(text) + " is not a whole number of at least " + std::to_string(least);
}

// The row of one line's fields, or the reason it is bad.
std::string readRow(const std::vector<std::string_view>& fields, PayoutRow* row) {
  if (fields.size() != kFields)
    return std::to_string(fields.size()) +
           " fields, not the 5 of race,bet,combination,yen,popularity";
  // Any number from 1 to 99 passes; whether the day had such a race is looked up later in
  // parsePayouts.
  std::optional<long long> race = wholeNumber(fields[0], 2);
  if (!race || *race < 1) return "race " + quoted(fields[0]) + " is not a race number";
  // "3" becomes "03", the form that findRace, ofRace and the set of seen rows compare.
  row->race = twoDigits(static_cast<int>(*race));
  std::optional<BetType> bet = betOfKey(fields[1]);
  if (!bet) return "unknown bet " + quoted(fields[1]);
  // The bet must be set before the next two checks: it decides how many numbers the combination
  // has, their range and order, and the least yen.
  row->bet = *bet;
  std::string reason = readCombination(fields[2], row->bet, row);
  if (!reason.empty()) return reason;
  reason = readYen(fields[3], row->bet, &row->yen);
  if (!reason.empty()) return reason;
  // An empty field leaves popularity at 0, which payoutsText writes as an empty field again.
  if (!fields[4].empty()) {
    std::optional<long long> popularity = wholeNumber(fields[4], kMaxPopularityDigits);
    if (!popularity || *popularity < 1 || *popularity > kMaxPopularity)
      return "popularity " + quoted(fields[4]) + " is not a whole number from 1 to " +
             std::to_string(kMaxPopularity);
    row->popularity = static_cast<int>(*popularity);
  }
  return "";
}

}  // namespace

// Depends on row.bet for the number of parts, so the bet must be set first. A row that
// readCombination accepted gives text that it accepts again.
std::string combinationText(const PayoutRow& row) {
  const int size = combinationSize(row.bet);
  std::string text = twoDigits(row.first);
  if (size >= 2) text += "-" + twoDigits(row.second);
  if (size >= 3) text += "-" + twoDigits(row.third);
  return text;
}

int combinationSize(BetType bet) {
  switch (bet) {
    case BetType::kBracketQuinella:
    case BetType::kQuinella:
    case BetType::kWide:
    case BetType::kExacta:
      return 2;
    case BetType::kTrio:
    case BetType::kTrifecta:
      return 3;
    // Win, place and odds name one horse. A new bet of two or three horses needs its own case, or
    // it would be read as a single number.
    default:
      return 1;
  }
}

bool isOrdered(BetType bet) { return bet == BetType::kExacta || bet == BetType::kTrifecta; }

const std::string_view kPayoutHeader = "race,bet,combination,yen,popularity";
const std::string_view kSamplePayoutsMark = "# source: sample";

std::string_view betKey(BetType bet) {
  for (const auto& [type, key] : kBetKeys)
    if (type == bet) return key;
  return "";
}

std::optional<BetType> betOfKey(std::string_view key) {
  for (const auto& [type, name] : kBetKeys)
    if (name == key) return type;
  return std::nullopt;
}

// The pointers refer to elements of rows: they are valid only while this object lives and rows is
// not changed. The race must be given with two digits, as "03".
std::vector<const PayoutRow*> DayPayouts::ofRace(std::string_view race) const {
  std::vector<const PayoutRow*> out;
  for (const PayoutRow& row : rows)
    if (row.race == race) out.push_back(&row);
  return out;
}

bool DayPayouts::hasRace(std::string_view race) const {
  return std::any_of(rows.begin(), rows.end(), [&](const PayoutRow& r) { return r.race == race; });
}

// The race is not compared, so pass the rows of one race, as ofRace gives them.
long long paid(const std::vector<const PayoutRow*>& rows, BetType bet, int first, int second,
               int third) {
  // Puts the horses in the order the rows store them: a trio asked as 11, 3, 7 is looked up as 3,
  // 7, 11. Only the numbers the bet uses are sorted and the rest become 0, so the zeros of a
  // shorter bet do not move to the front.
  if (!isOrdered(bet)) {
    int horses[] = {first, second, third};
    const auto size = static_cast<std::ptrdiff_t>(combinationSize(bet));
    std::sort(horses, horses + size);
    first = horses[0];
    second = size >= 2 ? horses[1] : 0;
    third = size >= 3 ? horses[2] : 0;
  }
  long long total = 0;
  for (const PayoutRow* row : rows)
    if (row->bet == bet && row->first == first && row->second == second && row->third == third)
      total += row->yen;
  return total;
}

const PayoutRow* oddsOf(const std::vector<const PayoutRow*>& rows, int horse) {
  for (const PayoutRow* row : rows)
    if (row->bet == BetType::kOdds && row->first == horse) return row;
  return nullptr;
}

DayPayouts parsePayouts(std::string_view text, const std::vector<RaceField>* fields,
                        const BadPayoutLineSink& eachBad) {
  DayPayouts day;
  auto leftOut = [&](BadPayoutLine line) {
    ++day.badLines;
    if (eachBad)
      eachBad(line);
    else
      day.bad.push_back(std::move(line));
  };
  day.resultsChecked = fields != nullptr;
  // Only rows that passed the earlier checks are entered, so a refused row does not make a later
  // good one count as a repeat.
  std::set<std::tuple<std::string, BetType, int, int, int>> seen;
  std::set<std::string> missingRaces;
  // A line end always ends a row: a stray quote costs its own line only.
  CsvReader reader(text, true);
  std::vector<std::string_view> values;
  bool empty = true;
  while (reader.next()) {
    empty = false;
    const int number = static_cast<int>(reader.line());
    auto bad = [&](std::string reason) {
      // The cut is by bytes and can fall inside a UTF-8 character, so whoever shows this text must
      // allow for a broken last character.
      leftOut({number, std::string(reader.text().substr(0, kShownBytes)), std::move(reason)});
    };
    values.clear();
    for (std::string_view value : reader.fields()) values.push_back(trimmed(value));
    if (number == 1) {
      // Compares lengths as well as names, so a header with a column missing or added does not
      // match; blanks around the names are already gone.
      if (std::equal(values.begin(), values.end(), std::begin(kColumns), std::end(kColumns)))
        continue;
      bad("the first line is not the header " + std::string(kPayoutHeader));
      // A file without its header: its first line may still be a row.
    }
    const std::string_view line = trimmed(reader.text());
    if (line.empty()) continue;
    if (line.starts_with('#')) {
      if (line == kSamplePayoutsMark) day.source = PayoutSource::kSample;
      continue;
    }
    PayoutRow row;
    row.line = number;
    // An error of the CSV reader comes first, since the fields of such a line cannot be relied on.
    std::string reason = !reader.error().empty() ? reader.error() : readRow(values, &row);
    if (!reason.empty()) {
      if (number != 1) bad(std::move(reason));
      continue;
    }
    // Stays null without results and also for a race the results lack. Such a row skips both
    // checks against the race and can still be kept.
    const RaceField* field = fields ? findRace(*fields, row.race) : nullptr;
    if (field != nullptr) reason = notInRace(row, *field);
    if (field != nullptr && reason.empty()) reason = notAsFinished(row, *field);
    // insert runs only when no reason was found, and its second value is false when the key is
    // already there. Yen and popularity are not part of the key, so a second row with another
    // payout is refused too.
    if (reason.empty() &&
        !seen.insert({row.race, row.bet, row.first, row.second, row.third}).second)
      reason = "a second row of race " + row.race + " " + std::string(betKey(row.bet)) + " " +
               combinationText(row);
    if (!reason.empty()) {
      bad(std::move(reason));
      continue;
    }
    // The set keeps each race to one entry, while the vector keeps the order in which the rows
    // first name them.
    if (fields != nullptr && field == nullptr && missingRaces.insert(row.race).second)
      day.racesNotInResults.push_back(row.race);
    day.rows.push_back(std::move(row));
  }
  if (empty)  // a file cut short to nothing, not a day without payouts
    leftOut({1, "", "the file is empty: no header " + std::string(kPayoutHeader)});
  return day;
}

int readPayoutsFile(FileSystem& fs, const std::string& hostPath, std::string* text) {
  const FileInfo info = fs.stat(hostPath);
  // A file of exactly the limit is still read. A missing path or a directory goes on to readFile,
  // whose error then tells what is wrong.
  if (info.exists && !info.isDirectory && info.size > kMaxPayoutsFileBytes) return EFBIG;
  return fs.readFile(hostPath, text);
}

std::string payoutsReadError(int err) {
  if (err == EFBIG)
    return "larger than " + std::to_string(kMaxPayoutsFileBytes >> 20) +
           " MiB (a day's payouts are about 10 KB)";
  if (err == EINVAL) return "not a regular file";
  return std::strerror(err);
}

// Lists the directory on each call; a loop over many days should keep one PayoutDirectory instead.
DayPayouts readDayPayouts(const Drive& drive, std::string_view meetingCode,
                          const DayResults* results) {
  return PayoutDirectory(drive).read(meetingCode, results);
}

PayoutDirectory::PayoutDirectory(const Drive& drive)
    : drive_(drive), files_(drive, kPayoutDirectory) {}

DayPayouts PayoutDirectory::read(std::string_view meetingCode, const DayResults* results) const {
  DayPayouts day;
  if (std::optional<ListedDayFile> file = files_.find(meetingCode)) {
    std::string text;
    const int err = readPayoutsFile(drive_.fileSystem(), file->hostPath, &text);
    if (err == 0) {
      std::vector<RaceField> fields;
      if (results != nullptr) fields = raceFieldsOf(*results, meetingCode);
      // The sink that does nothing is needed: without one, parsePayouts would keep the bad lines
      // in memory. They are still counted in badLines.
      day = parsePayouts(text, results != nullptr ? &fields : nullptr, [](const BadPayoutLine&) {});
      day.found = true;
    } else if (err != ENOENT) {
      day.notRead = payoutsReadError(err);
    }
    if (err == 0 || !day.notRead.empty()) {
      // Set after parsing, because the assignment from parsePayouts replaces the whole day. The
      // names are moved out of the listing's entry, so hostPath must be used before this.
      day.fileName = std::move(file->fileName);
      day.duplicates = std::move(file->duplicates);
    }
  }
  // Set last so that it holds on every path, also when there is no file.
  day.meetingCode = std::string(meetingCode);
  return day;
}

std::string payoutsText(const std::vector<PayoutRow>& rows, PayoutSource source) {
  std::string text;
  CsvWriter csv(text);
  csv.record(kColumns);
  if (source == PayoutSource::kSample) text += std::string(kSamplePayoutsMark) + "\n";
  for (const PayoutRow& row : rows) {
    csv.field(row.race).field(betKey(row.bet)).field(combinationText(row)).number(row.yen);
    csv.field(row.popularity > 0 ? std::to_string(row.popularity) : std::string()).endRecord();
  }
  return text;
}

void writeDayPayouts(const Drive& drive, std::string_view meetingCode,
                     const std::vector<PayoutRow>& rows, PayoutSource source) {
  writeDayFile(drive, kPayoutDirectory, payoutPath(meetingCode), payoutsText(rows, source));
}

}  // namespace tavi
