/*
 * Writes a day's probabilities and likeliest pairs as CSV text and reads both kinds back with
 * checks on every row. The writer turns each race's probabilities into whole millionths through
 * writtenMicros and derives the odds and expected values from those, so the columns of a row agree
 * with each other. The pairs are computed by harvillePair from the unrounded probabilities. Both
 * readers go through parseRows, which checks header and field count before a row function looks at
 * the values; parseProbabilityFile then checks the rows against each other.
 */
#include "model/probability_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <set>
#include <span>

#include "common/csv.h"
#include "common/output_text.h"
#include "model/file_fields.h"

namespace tavi {

namespace {

// Limits what the writer puts out and what parsePairFile accepts as a position. The reader's
// message spells the 6 out, so it has to change along with this.
constexpr int kPairsPerRace = 6;
using Columns = std::span<const std::string_view>;
// The order is also that of the fields in probabilityFileText and of the indices in
// parseProbabilityFile; the three change together.
constexpr std::string_view kProbabilityColumns[] = {
    "meeting_code",  "race",       "horse_number", "horse_name",         "probability",
    "fair_odds",     "model_rank", "sheet_rank",   "market_probability", "blend_probability",
    "expected_value"};
// A file of the columns before the blend's (written by an earlier version).
constexpr std::size_t kColumnsWithoutBlend = 8;
constexpr std::string_view kPairColumns[] = {"meeting_code", "race", "position", "combination",
                                             "probability"};

// With one decimal, rounded as printf's %.1f rounds.
std::string oneDecimal(double value) {
  // The largest double has 309 digits before the point, so sign, point and decimal still fit.
  char digits[400];
  return std::string(
      digits,
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1).ptr);
}

// The whole field must be one finite number. On failure `*value` may already have been
// overwritten, so callers use it only after true.
bool readNumber(std::string_view text, double* value) {
  if (text.empty() || text.size() > 40) return false;
  // Both round correctly: from_chars, the quicker, reads the writer's
  // numbers; strtod what a hand-edited file may hold besides (a sign, spaces).
  const char* last = text.data() + text.size();
  // from_chars also reads "inf" and "nan", which isfinite turns away.
  if (auto [ptr, ec] = std::from_chars(text.data(), last, *value); ec == std::errc() && ptr == last)
    return std::isfinite(*value);
  // strtod needs a terminated string, which a view into the file's text is not.
  const std::string copy(text);
  char* end = nullptr;
  *value = std::strtod(copy.c_str(), &end);
  // Anything left after the number refuses the field: " 0.5" reads, "0.5 " does not.
  return end == copy.c_str() + copy.size() && std::isfinite(*value);
}

std::string joined(Columns columns) {
  std::string text;
  for (std::string_view column : columns) text += (text.empty() ? "" : ",") + std::string(column);
  return text;
}

// Reads the rows of `text` under the header of `columns` through `readRow`,
// which says what is wrong with a row or nothing.
template <typename Row, typename ReadRow>
std::optional<std::vector<Row>> parseRows(std::string_view text, Columns columns, ReadRow readRow,
                                          std::string* error,
                                          std::vector<std::size_t>* rowLines = nullptr,
                                          std::size_t leastColumns = 0) {
  CsvReader reader(text);
  auto isHeader = [&](Columns wanted) {
    return std::equal(reader.fields().begin(), reader.fields().end(), wanted.begin(), wanted.end());
  };
  if (!reader.next()) {
    *error = "line 1: the header is not \"" + joined(columns) + "\"";
    return std::nullopt;
  }
  if (!isHeader(columns)) {
    // The shorter header is tried only for callers that give `leastColumns`.
    if (leastColumns == 0 || !isHeader(columns.first(leastColumns))) {
      *error = "line 1: the header is not \"" + joined(columns) + "\"";
      return std::nullopt;
    }
    // From here on rows must have the shorter header's number of fields, so one file cannot mix
    // both layouts.
    columns = columns.first(leastColumns);
  }
  std::vector<Row> rows;
  while (reader.next()) {
    const auto where = [&] { return "line " + std::to_string(reader.line()) + ": "; };
    // A record the reader could not make out still ends up in the loop, so its error is looked at
    // before its fields are.
    if (!reader.error().empty()) {
      *error = where() + reader.error();
      return std::nullopt;
    }
    // The row functions index the fields without checking, and rely on this count.
    if (reader.fields().size() != columns.size()) {
      *error = where() + "not " + std::to_string(columns.size()) + " fields";
      return std::nullopt;
    }
    Row row;
    std::string wrong = readRow(reader.fields(), &row);
    if (!wrong.empty()) {
      *error = where() + wrong;
      return std::nullopt;
    }
    rows.push_back(std::move(row));
    // Kept beside the rows because a quoted field may hold line ends, so the line cannot be worked
    // out from the row's index.
    if (rowLines) rowLines->push_back(reader.line());
  }
  return rows;
}

bool isProbability(double p) { return p >= 0 && p <= 1; }

}  // namespace

// Shares are rounded down first, then the total is put right one way or the other. Three equal
// runners get 333333 each, 999999 in all, and the unit left over goes to the first: 333334,
// 333333, 333333.
std::vector<long> writtenMicros(const std::vector<double>& probabilities) {
  const std::size_t n = probabilities.size();
  std::vector<long> units(n, 1);
  if (n == 0) return units;
  const double total = std::accumulate(probabilities.begin(), probabilities.end(), 0.0);
  std::vector<double> exact(n);
  // When all are 0 the race is shared out evenly, so four runners get 250000 each and nothing is
  // divided by zero.
  for (std::size_t i = 0; i < n; ++i)
    exact[i] = total > 0 ? probabilities[i] / total * kMicros : double(kMicros) / double(n);
  long given = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Raising tiny shares to 1 can push the sum over the total: {1, 0} becomes 1000000 and 1, and
    // the second branch below takes one unit back, leaving 999999 and 1.
    units[i] = std::max(1L, static_cast<long>(std::floor(exact[i])));
    given += units[i];
  }
  // Units left over go to the largest remainders, units over the total come
  // from the largest shares; ties go to the earlier runner.
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  if (given < kMicros) {
    // The remainders come from `exact`, not `units`, so a share raised to 1 is still ranked by its
    // own fraction. The stable sort is what keeps ties with the earlier runner.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return exact[a] - std::floor(exact[a]) > exact[b] - std::floor(exact[b]);
    });
    // Rounding down leaves less than one unit per runner, apart from floating-point error; the
    // modulo keeps the index in range even so.
    for (std::size_t k = 0; given < kMicros; k = (k + 1) % n, ++given) ++units[order[k]];
  } else {
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return units[a] > units[b]; });
    // The units above 1 add up to given - n, so the excess is used up before `order` ends as long
    // as a race has no more than kMicros runners.
    for (std::size_t k = 0; given > kMicros; ++k) {
      // Never takes a runner's last unit, since a written probability of 0 would make its fair
      // odds infinite.
      const long take = std::min(given - kMicros, units[order[k]] - 1);
      units[order[k]] -= take;
      given -= take;
    }
  }
  return units;
}

// Adds the two orders: a wins and b is best of the rest, b / (1 - a), and the reverse. For 0.5 and
// 0.25 that is 0.25 + 0.1667 = 0.4167.
double harvillePair(double a, double b) {
  double p = 0;
  // A certain winner leaves nothing to share for second, so its term is skipped instead of
  // dividing by zero.
  if (a < 1) p += a * b / (1 - a);
  if (b < 1) p += b * a / (1 - b);
  return p;
}

std::string probabilityFileText(std::string_view meetingCode,
                                const std::vector<RaceChances>& races) {
  std::string text;
  CsvWriter csv(text);
  csv.record(kProbabilityColumns);
  for (const RaceChances& race : races) {
    std::vector<double> p;
    for (const RunnerChance& r : race.runners) p.push_back(r.probability);
    const std::vector<long> units = writtenMicros(p);
    // The model's ranking: the larger probability first, sheet order on ties.
    std::vector<std::size_t> order(p.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return p[a] > p[b]; });
    // Turns the order around, from the runner at each rank to the rank of each runner: order {2,
    // 0, 1} gives ranks {2, 3, 1}. The ranks follow the unrounded probabilities, so runners whose
    // written values are equal can still differ in rank.
    std::vector<int> rank(p.size());
    for (std::size_t k = 0; k < order.size(); ++k) rank[order[k]] = static_cast<int>(k + 1);
    // The market's and the blend's columns: a race has them for every
    // runner or for none.
    const bool withMarket =
        !race.runners.empty() && std::all_of(race.runners.begin(), race.runners.end(),
                                             [](const RunnerChance& r) { return r.market >= 0; });
    // A single runner at -1 empties the column for the whole race, because writtenMicros shares
    // out a full race and takes no negative values.
    const bool withBlend =
        withMarket && std::all_of(race.runners.begin(), race.runners.end(),
                                  [](const RunnerChance& r) { return r.blend >= 0; });
    std::vector<long> market, blended;
    if (withMarket) {
      std::vector<double> q, b;
      for (const RunnerChance& r : race.runners) {
        q.push_back(r.market);
        b.push_back(r.blend);
      }
      market = writtenMicros(q);
      // Without a blend `b` may hold -1, so it is not converted; `blended` stays empty, and the
      // rows below take that as the sign to write empty fields.
      if (withBlend) blended = writtenMicros(b);
    }
    for (std::size_t i = 0; i < race.runners.size(); ++i) {
      const RunnerChance& r = race.runners[i];
      csv.field(meetingCode).field(race.race).field(r.horseNumber).field(r.horseName);
      // The odds are taken from the written units: 250000 gives 4.0, and the least, 1, gives
      // 1000000.0.
      csv.field(micros(units[i])).field(oneDecimal(double(kMicros) / double(units[i])));
      csv.number(rank[i]).number(r.sheetRank);
      if (withMarket) {
        csv.field(micros(market[i])).field(blended.empty() ? "" : micros(blended[i]));
        // For example, 250000 units at 480 yen give 0.25 * 480 / 100 = 1.200.
        csv.field(blended.empty()
                      ? ""
                      : output::format("%.3f", static_cast<double>(blended[i]) / double(kMicros) *
                                                   static_cast<double>(r.yen) / 100));
      } else {
        // Empty fields keep the row at the header's eleven, without which the file would not read
        // back.
        csv.field("").field("").field("");
      }
      csv.endRecord();
    }
  }
  return text;
}

std::string pairFileText(std::string_view meetingCode, const std::vector<RaceChances>& races) {
  std::string text;
  CsvWriter csv(text);
  csv.record(kPairColumns);
  for (const RaceChances& race : races) {
    // A pair is two runners, the one of the smaller number first; its
    // combination text is made only when a tie of probabilities needs it
    // and for the pairs written.
    struct Pair {
      std::size_t low, high;
      double probability;
    };
    const std::vector<RunnerChance>& rs = race.runners;
    auto combination = [&](const Pair& pair) {
      return rs[pair.low].horseNumber + "-" + rs[pair.high].horseNumber;
    };
    std::vector<Pair> pairs;
    pairs.reserve(rs.size() * rs.size() / 2);
    for (std::size_t a = 0; a < rs.size(); ++a) {
      for (std::size_t b = a + 1; b < rs.size(); ++b) {
        // The numbers are compared as text, which agrees with their numeric order only because
        // both have the same width ("07" before "11").
        const bool aFirst = rs[a].horseNumber <= rs[b].horseNumber;
        pairs.push_back(
            {aFirst ? a : b, aFirst ? b : a, harvillePair(rs[a].probability, rs[b].probability)});
      }
    }
    // Only the first pairs are written: those are sorted, the rest not.
    const std::size_t written = std::min(pairs.size(), std::size_t(kPairsPerRace));
    // Three runners make only three pairs, which is why the sorted part is limited to the pairs
    // there are.
    std::partial_sort(pairs.begin(), pairs.begin() + written, pairs.end(),
                      [&](const Pair& x, const Pair& y) {
                        // partial_sort does not keep the order of equals, so the combination
                        // decides ties and the same input gives the same text.
                        return x.probability != y.probability ? x.probability > y.probability
                                                              : combination(x) < combination(y);
                      });
    for (std::size_t k = 0; k < written; ++k) {
      // In a race of two the pair is certain, and rounding may carry the sum just past 1, which
      // parsePairFile would refuse.
      const double p = std::clamp(pairs[k].probability, 0.0, 1.0);
      csv.field(meetingCode).field(race.race).number(static_cast<long long>(k + 1));
      // Each pair is rounded by itself, since the pairs written are only part of a race and need
      // not add up to 1.
      csv.field(combination(pairs[k])).field(micros(std::lround(p * double(kMicros))));
      csv.endRecord();
    }
  }
  return text;
}

std::optional<std::vector<ProbabilityRow>> parseProbabilityFile(std::string_view text,
                                                                std::string* error,
                                                                std::string_view meetingCode) {
  auto readRow = [](const std::vector<std::string_view>& f, ProbabilityRow* row) -> std::string {
    row->meetingCode = f[0];
    row->race = f[1];
    row->horseNumber = f[2];
    row->horseName = f[3];
    if (!readNumber(f[4], &row->probability) || !isProbability(row->probability))
      return "probability \"" + std::string(f[4]) + "\" is no number from 0 to 1";
    if (!readNumber(f[5], &row->fairOdds) || row->fairOdds < 1)
      return "fair_odds \"" + std::string(f[5]) + "\" is no number of 1 or more";
    if (!readCount(f[6], &row->modelRank) || row->modelRank < 1)
      return "model_rank \"" + std::string(f[6]) + "\" is no rank";
    if (!readCount(f[7], &row->sheetRank))
      return "sheet_rank \"" + std::string(f[7]) + "\" is no rank";
    // parseRows has already matched the row to its header, so there are either eight fields or
    // eleven.
    if (f.size() > kColumnsWithoutBlend) {
      constexpr std::string_view kNames[] = {"market_probability", "blend_probability",
                                             "expected_value"};
      std::optional<double>* values[] = {&row->marketProbability, &row->blendProbability,
                                         &row->expectedValue};
      for (std::size_t k = 0; k < 3; ++k) {
        const std::string_view field = f[kColumnsWithoutBlend + k];
        // An empty field leaves its optional unset, and each of the three is decided by itself.
        if (field.empty()) continue;
        double value = 0;
        // The expected value is no probability: 0.25 at 480 yen is 1.2, so it gets a far higher
        // limit.
        const double most = k < 2 ? 1 : 1e6;
        if (!readNumber(field, &value) || value < 0 || value > most)
          return std::string(kNames[k]) + " \"" + std::string(field) +
                 "\" is no number from 0 to " + (k < 2 ? "1" : "1000000") + " or empty";
        *values[k] = value;
      }
    }
    return {};
  };
  std::vector<std::size_t> rowLines;
  std::optional<std::vector<ProbabilityRow>> rows = parseRows<ProbabilityRow>(
      text, kProbabilityColumns, readRow, error, &rowLines, kColumnsWithoutBlend);
  if (!rows) return rows;
  // Each race's runners once, and its probabilities adding up to no more
  // than 1: the writer's add up exactly, a hand-rounded file's nearly; a file
  // may leave runners out.
  constexpr double kSumTolerance = 0.01;
  // The keys are views into the strings of `rows`, which must therefore not change while these two
  // are in use.
  std::map<std::string_view, std::pair<double, std::size_t>> races;  // sum, first line
  std::set<std::pair<std::string_view, std::string_view>> runners;
  for (std::size_t i = 0; i < rows->size(); ++i) {
    const ProbabilityRow& row = (*rows)[i];
    const std::size_t line = rowLines[i];
    // An empty `meetingCode` turns this check off.
    if (!meetingCode.empty() && row.meetingCode != meetingCode) {
      *error = "line " + std::to_string(line) + ": meeting code " + row.meetingCode +
               ", not the day's " + std::string(meetingCode);
      return std::nullopt;
    }
    if (!runners.insert({row.race, row.horseNumber}).second) {
      *error = "line " + std::to_string(line) + ": horse " + row.horseNumber + " of race " +
               row.race + " a second time";
      return std::nullopt;
    }
    // try_emplace leaves an existing entry alone, so the line kept is that of the race's first
    // row, which the message about the sum names.
    auto [race, added] = races.try_emplace(row.race, 0.0, line);
    race->second.first += row.probability;
  }
  // A sum is known only once every row is in, as a race's rows need not stand together. With the
  // tolerance, 1.005 passes and 1.02 is refused.
  for (const auto& [race, sum] : races) {
    if (sum.first > 1 + kSumTolerance) {
      char total[32];
      std::snprintf(total, sizeof total, "%.6f", sum.first);
      *error = "line " + std::to_string(sum.second) + ": the probabilities of race " +
               std::string(race) + " add up to " + total + ", more than 1";
      return std::nullopt;
    }
  }
  return rows;
}

std::optional<std::vector<PairRow>> parsePairFile(std::string_view text, std::string* error) {
  auto readRow = [](const std::vector<std::string_view>& f, PairRow* row) -> std::string {
    row->meetingCode = f[0];
    row->race = f[1];
    if (!readCount(f[2], &row->position) || row->position < 1 || row->position > kPairsPerRace)
      return "position \"" + std::string(f[2]) + "\" is not 1 to 6";
    row->combination = f[3];
    // Five characters with the dash in third place, the shape the writer gives two-digit numbers.
    if (row->combination.size() != 5 || row->combination[2] != '-')
      return "combination \"" + std::string(f[3]) + "\" is not two numbers such as 03-11";
    if (!readNumber(f[4], &row->probability) || !isProbability(row->probability))
      return "probability \"" + std::string(f[4]) + "\" is no number from 0 to 1";
    return {};
  };
  // No shorter layout is passed, so only the full pair header is accepted.
  return parseRows<PairRow>(text, kPairColumns, readRow, error);
}

}  // namespace tavi
