/*
 * Turns the text of an odds file into rows and rows back into text. parseOdds leaves the walk over
 * the lines to readDayFileRows and gives it two callbacks: one takes the fields of a line through
 * readRow and then holds the row against the day's races and the rows before it, the other looks
 * for the sample mark among the comments. The string the row callback returns is its verdict:
 * empty for a good row, otherwise the reason the line is bad. marketProbabilities works on the row
 * pointers that ofRace hands out.
 */
#include "odds/odds_file.h"

#include <algorithm>
#include <set>
#include <utility>

#include "common/csv.h"
#include "common/paths.h"
#include "common/text.h"

namespace tavi {

namespace {

constexpr int kMaxHorse = 18;
constexpr long long kLeastOdds = 100;
constexpr std::size_t kMaxYenDigits = 9;  // kMaxPayoutYen
constexpr std::size_t kMaxPopularityDigits = 3;
const std::vector<std::string_view> kColumns = {"race", "horse_number", "yen", "popularity"};

// A whole number of at most `maxDigits` digits after its leading zeros.
std::optional<long long> wholeNumber(std::string_view text, std::size_t maxDigits) {
  if (!isDigits(text)) return std::nullopt;
  // For zeros alone find_first_not_of gives npos, so min removes the whole text and the loop below
  // leaves 0.
  text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
  // Counted after the zeros are gone, so "0000000350" passes as 350, and the limit keeps the sum
  // below from overflowing.
  if (text.size() > maxDigits) return std::nullopt;
  long long value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

// A field as a reason quotes it, cut to kShownBytes (a UTF-8 character kept whole).
std::string quoted(std::string_view field) {
  if (field.size() <= kShownLineBytes) return "\"" + std::string(field) + "\"";
  std::size_t cut = kShownLineBytes;
  while (cut > 0 && (static_cast<unsigned char>(field[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + std::string(field.substr(0, cut)) + "...\"";
}

// Writes the last two digits alone: 7 gives "07", but 112 would give "12", so a value must lie in
// 0 to 99 to read back as itself.
std::string twoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

// The row of one line's fields, or the reason it is bad.
std::string readRow(const std::vector<std::string_view>& fields, OddsRow* row) {
  if (fields.size() != kColumns.size())
    return std::to_string(fields.size()) + " fields, not the 4 of " + std::string(kOddsHeader);
  std::optional<long long> race = wholeNumber(fields[0], 2);
  // wholeNumber overlooks leading zeros, so the length of the field is tested as well: "001" is 1
  // by value and still refused.
  if (!race || *race < 1 || fields[0].size() > 2)
    return "race " + quoted(fields[0]) + " is not a race number";
  // Brought to two digits so that "1" and "01" are one race to the duplicate test, findRace and
  // ofRace.
  row->race = twoDigits(static_cast<int>(*race));
  std::optional<long long> horse = wholeNumber(fields[1], 2);
  if (!horse || *horse < 1 || *horse > kMaxHorse || fields[1].size() > 2)
    return "horse_number " + quoted(fields[1]) + " is not a horse number 1 to 18";
  row->horse = static_cast<int>(*horse);
  std::optional<long long> yen = wholeNumber(fields[2], kMaxYenDigits);
  // Digits without a value mean a number too long, which gets its own reason. "1000000000" stops
  // here, while "1.5" goes on to the next test.
  if (!yen && isDigits(fields[2]))
    return "yen " + quoted(fields[2]) + " is above " + std::to_string(kMaxPayoutYen);
  if (!yen || (*yen != 0 && *yen < kLeastOdds))
    return "yen " + quoted(fields[2]) + " is neither 0 (no odds) nor a whole number of at least " +
           std::to_string(kLeastOdds);
  row->yen = *yen;
  if (!fields[3].empty()) {
    std::optional<long long> popularity = wholeNumber(fields[3], kMaxPopularityDigits);
    if (!popularity || *popularity < 1)
      return "popularity " + quoted(fields[3]) + " is not a whole number of at least 1";
    row->popularity = static_cast<int>(*popularity);
  }
  return "";
}

}  // namespace

// Spells out the names of kColumns a second time: a column changed in one must be changed in the
// other.
const std::string_view kOddsHeader = "race,horse_number,yen,popularity";

// The pointers lead into `rows`, so they hold only while this DayOdds lives and its rows are not
// changed.
std::vector<const OddsRow*> DayOdds::ofRace(std::string_view race) const {
  std::vector<const OddsRow*> out;
  for (const OddsRow& row : rows)
    if (row.race == race) out.push_back(&row);
  return out;
}

std::vector<double> marketProbabilities(const std::vector<const OddsRow*>& rows,
                                        const std::vector<int>& horses) {
  std::vector<double> out;
  double total = 0;
  for (int horse : horses) {
    auto row =
        std::find_if(rows.begin(), rows.end(), [&](const OddsRow* r) { return r->horse == horse; });
    if (row == rows.end() || (*row)->yen <= 0) return {};
    // Yen is the return on 100, so 100 / yen is 1 / odds: 200 and 400 yen give 0.5 and 0.25, total
    // 0.75, and end as 2/3 and 1/3.
    out.push_back(100.0 / static_cast<double>((*row)->yen));
    total += out.back();
  }
  // The total is above 0 whenever there is something to divide, since rows of 0 yen have already
  // returned; with no horses the loop does nothing.
  for (double& q : out) q /= total;
  return out;
}

DayOdds parseOdds(std::string_view text, const std::vector<RaceField>* fields) {
  DayOdds day;
  std::set<std::pair<std::string, int>> seen;
  std::set<std::string> missingRaces;
  day.bad = readDayFileRows(
      text, kColumns,
      [&](const std::vector<std::string_view>& values, int line) {
        OddsRow row;
        row.line = line;
        if (std::string reason = readRow(values, &row); !reason.empty()) return reason;
        const RaceField* field = fields ? findRace(*fields, row.race) : nullptr;
        if (field != nullptr && !field->hasRunner(row.horse))
          return "horse " + std::to_string(row.horse) + " is not in race " + row.race;
        // Comes after the other tests, so a bad row does not claim its horse: "01,03,99,1"
        // followed by "01,03,350,1" leaves the second as a good row.
        if (!seen.insert({row.race, row.horse}).second)
          return "a second row of race " + row.race + " horse " + twoDigits(row.horse);
        // The set lets a missing race into the list once, at its first good row; the row itself is
        // still kept.
        if (fields != nullptr && field == nullptr && missingRaces.insert(row.race).second)
          day.racesNotInResults.push_back(row.race);
        day.rows.push_back(std::move(row));
        return std::string();
      },
      [&](std::string_view comment) {
        if (comment == kSamplePayoutsMark) day.source = PayoutSource::kSample;
      });
  return day;
}

DayOdds readDayOdds(const DayFileDirectory& directory, std::string_view meetingCode,
                    const DayResults* results) {
  return readListedDay<DayOdds>(directory, meetingCode, results, parseOdds);
}

std::string oddsText(const std::vector<OddsRow>& rows, PayoutSource source) {
  std::string text;
  CsvWriter csv(text);
  csv.record({kColumns.begin(), kColumns.size()});
  // The mark goes below the header because the reader takes a first line that is not the header as
  // bad.
  if (source == PayoutSource::kSample) text += std::string(kSamplePayoutsMark) + "\n";
  for (const OddsRow& row : rows) {
    csv.field(row.race).field(twoDigits(row.horse)).number(row.yen);
    csv.field(row.popularity > 0 ? std::to_string(row.popularity) : std::string()).endRecord();
  }
  return text;
}

void writeDayOdds(const Drive& drive, std::string_view meetingCode,
                  const std::vector<OddsRow>& rows, PayoutSource source) {
  writeDayFile(drive, kOddsDirectory, oddsPath(meetingCode), oddsText(rows, source));
}

}  // namespace tavi
