/*
 * Turns a race's win probabilities into chances for place, wide, exacta, trio and trifecta, writes
 * and reads them as CSV, and fits the discounts they depend on. PlaceModel gives the chance of an
 * ordered finish; placeChances and raceCombinations sum those orders into the chances of each bet.
 * combinationFileText writes the resulting rows in millionths, and parseCombinationFile checks
 * every field when reading them back. fitPlaceDiscounts estimates the powers for second and third
 * place from finished races, each on its own.
 */
#include "model/combinations.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>

#include "common/csv.h"
#include "model/file_fields.h"
#include "payouts/payouts_file.h"

namespace tavi {

namespace {

// Shared by the writer and the parser, which accepts no other names or order.
constexpr std::string_view kColumns[] = {"meeting_code", "race",        "bet",
                                         "rank",         "combination", "probability"};
// The floor for probabilities before a power or logarithm, and for the divisors in PlaceModel.
constexpr double kLeast = 1e-12;
constexpr double kLeastDiscount = 0.2;
constexpr double kMostDiscount = 2.0;

// The chances of every order of the first three under the discounts:
// order(i, j, k) = p_i * q_j / (Q - q_i) * r_k / (R - r_i - r_j), with q =
// p^second, r = p^third and Q, R their sums.
class PlaceModel {
 public:
  PlaceModel(const std::vector<double>& p, const PlaceDiscounts& d) : n_(p.size()), p_(p) {
    // Floored before the powers are taken, so q and r are built from values above 0.
    for (double& v : p_) v = std::max(v, kLeast);
    for (double v : p_) {
      q_.push_back(std::pow(v, d.second));
      r_.push_back(std::pow(v, d.third));
    }
    sumQ_ = std::accumulate(q_.begin(), q_.end(), 0.0);
    sumR_ = std::accumulate(r_.begin(), r_.end(), 0.0);
  }
  std::size_t size() const { return n_; }
  double win(std::size_t i) const { return p_[i]; }
  double exacta(std::size_t i, std::size_t j) const {
    // With 0.5, 0.3, 0.2 and discounts of 1, exacta(0, 1) = 0.5 · 0.3 / 0.5 = 0.3. If one runner
    // holds nearly all of the sum, the difference can round to 0, and the floor keeps the division
    // finite. The indices must differ; the callers' loops see to that.
    return p_[i] * q_[j] / std::max(sumQ_ - q_[i], kLeast);
  }
  double trifecta(std::size_t i, std::size_t j, std::size_t k) const {
    return exacta(i, j) * r_[k] / std::max(sumR_ - r_[i] - r_[j], kLeast);
  }

 private:
  std::size_t n_;
  std::vector<double> p_, q_, r_;
  double sumQ_ = 0, sumR_ = 0;
};

// A combination by its runners' indices, to be written as text only if kept.
struct Scored {
  // A byte per index holds for races of up to 256 runners. Pairs leave the third slot at 0, and
  // `size` keeps it from being read.
  std::array<std::uint8_t, 3> runner;  // the runners in the combination's order
  std::uint8_t size;
  double probability;
};

// The likeliest kCombinationsPerBet, ties by the smaller text. `order` ranks
// each runner by its horse number's text, so that comparing the runners'
// ranks in turn compares the combinations' texts.
void keepLikeliest(std::vector<Scored>& all, const std::vector<int>& order) {
  // A small race can have fewer combinations than the limit, and the resize below must not add
  // empty ones.
  const std::size_t kept = std::min(all.size(), std::size_t(kCombinationsPerBet));
  // Only the kept front is put in order: 18 runners already give 18 · 17 · 16 = 4896 trifectas.
  std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(kept), all.end(),
                    [&](const Scored& a, const Scored& b) {
                      if (a.probability != b.probability) return a.probability > b.probability;
                      for (std::size_t i = 0; i < a.size; ++i)
                        if (a.runner[i] != b.runner[i])
                          return order[a.runner[i]] < order[b.runner[i]];
                      return false;
                    });
  all.resize(kept);
}

bool readNumber(std::string_view text, double* value) {
  if (text.empty() || text.size() > 40) return false;
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), last, *value);
  // The whole field must be used up, so "0.5x" fails. from_chars also accepts "inf" and "nan",
  // which the last test turns away.
  return ec == std::errc() && ptr == last && std::isfinite(*value);
}

// The bet of a C file row: the payouts file's bets the file holds.
std::optional<BetType> combinationBet(std::string_view key) {
  // An unknown key gives an empty optional, which equals none of the bets below and ends as
  // nullopt too.
  std::optional<BetType> bet = betOfKey(key);
  if (bet == BetType::kPlace || bet == BetType::kWide || bet == BetType::kExacta ||
      bet == BetType::kTrio || bet == BetType::kTrifecta)
    return bet;
  return std::nullopt;
}

// The log-likelihood of the place `place` (2 or 3) of the races under the
// discount `power`, and its first and second derivatives.
struct Curve {
  double value = 0, slope = 0, bend = 0;
};

}  // namespace

// 8 runners or more pay three places, 5 to 7 pay two; for fewer, the 0 makes raceCombinations
// leave out the place rows.
int placesPaid(int runners) { return runners >= 8 ? 3 : runners >= 5 ? 2 : 0; }

// Adds up, for each runner, the chances of the orders that put it in a paid place, so the results
// total `places`. With 0.5, 0.3, 0.2, two places and discounts of 1, the first runner gets 0.5 +
// 0.3 · 0.5 / 0.7 + 0.2 · 0.5 / 0.8 = 0.839.
std::vector<double> placeChances(const std::vector<double>& p, int places,
                                 const PlaceDiscounts& discounts) {
  const PlaceModel m(p, discounts);
  const std::size_t n = m.size();
  std::vector<double> chance(n, 0);
  if (places <= 0) return chance;
  for (std::size_t i = 0; i < n; ++i) {
    chance[i] += m.win(i);
    if (places < 2) continue;
    for (std::size_t j = 0; j < n; ++j) {
      if (j == i) continue;
      chance[j] += m.exacta(i, j);
      if (places < 3) continue;
      for (std::size_t k = 0; k < n; ++k)
        if (k != i && k != j) chance[k] += m.trifecta(i, j, k);
    }
  }
  return chance;
}

std::vector<CombinationRow> raceCombinations(std::string_view meetingCode, const RaceChances& race,
                                             const PlaceDiscounts& discounts) {
  std::vector<CombinationRow> rows;
  const std::size_t n = race.runners.size();
  std::vector<double> p;
  // The blend's probabilities where the day has them, else the model's.
  for (const RunnerChance& runner : race.runners)
    p.push_back(runner.blend >= 0 ? runner.blend : runner.probability);
  const PlaceModel m(p, discounts);
  auto number = [&](std::size_t i) { return race.runners[i].horseNumber; };
  // Takes the chance in millionths, so that every row holds a value the file can write exactly.
  auto add = [&](std::string_view bet, int rank, std::string combination, long units) {
    rows.push_back({std::string(meetingCode), race.race, std::string(bet), rank,
                    std::move(combination), double(units) / double(kMicros)});
  };

  // Place: the chances add up to the places paid, written so that they do
  // exactly (in units of the places paid, millionths of a runner's share).
  const int places = placesPaid(static_cast<int>(n));
  if (places > 0) {
    std::vector<double> chance = placeChances(p, places, discounts);
    // Brings the sum from `places` down to 1 for the rounding; the factor comes back when the rows
    // are added.
    for (double& c : chance) c /= places;
    std::vector<long> units = writtenMicros(chance);
    // No runner is placed more surely than always: a unit of rounding over
    // that goes to the runner with the most room below it.
    const long cap = kMicros / places;
    for (std::size_t i = 0; i < n; ++i)
      while (units[i] > cap) {
        std::size_t to = i;
        // Among the runners below the cap, the one with the highest units is chosen; `to` equal to
        // i means none has been found yet.
        for (std::size_t j = 0; j < n; ++j)
          if (units[j] < cap && (to == i || units[j] > units[to])) to = j;
        // With nobody below the cap nothing can be moved, and the loop would not end.
        if (to == i) break;
        // Limited to what the taker can hold, so it does not go over the cap itself; any rest goes
        // to another runner on the next turn. The sum stays the same.
        const long moved = std::min(units[i] - cap, cap - units[to]);
        units[i] -= moved;
        units[to] += moved;
      }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Sorted by the rounded units, not the raw chances, so runners whose written figures are equal
    // follow their numbers.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return units[a] != units[b] ? units[a] > units[b] : number(a) < number(b);
    });
    for (std::size_t r = 0; r < n; ++r)
      add("place", static_cast<int>(r) + 1, number(order[r]), units[order[r]] * places);
  }

  // Each runner's rank by its horse number's text, so that a combination's
  // runners are put in the order of their numbers without comparing texts.
  std::vector<int> order(n);
  {
    std::vector<std::size_t> byNumber(n);
    std::iota(byNumber.begin(), byNumber.end(), 0);
    std::sort(byNumber.begin(), byNumber.end(),
              [&](std::size_t a, std::size_t b) { return number(a) < number(b); });
    // Inverts the sorted list: for numbers "03", "01", "02", byNumber is 1, 2, 0 and order becomes
    // 2, 0, 1.
    for (std::size_t r = 0; r < n; ++r) order[byNumber[r]] = static_cast<int>(r);
  }
  auto index = [](std::size_t i) { return static_cast<std::uint8_t>(i); };
  std::vector<Scored> wide, exacta, trio, trifecta;
  exacta.reserve(n * n);
  trifecta.reserve(n * n * n);
  // Flat tables indexed by runner indices. Only cells whose indices stand in horse number order
  // are filled, so each unordered pair or set has one cell.
  std::vector<double> pair(n * n, 0), set(n * n * n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      if (j == i) continue;
      // Added outside the loop over k, so a race of two runners still gets its exactas.
      exacta.push_back({{index(i), index(j), 0}, 2, m.exacta(i, j)});
      for (std::size_t k = 0; k < n; ++k) {
        if (k == i || k == j) continue;
        const double chance = m.trifecta(i, j, k);
        trifecta.push_back({{index(i), index(j), index(k)}, 3, chance});
        std::size_t s[] = {i, j, k};
        // Three compare-and-swap steps sort the three runners by number rank, so all six orders of
        // a set land in the same cell.
        if (order[s[0]] > order[s[1]]) std::swap(s[0], s[1]);
        if (order[s[1]] > order[s[2]]) std::swap(s[1], s[2]);
        if (order[s[0]] > order[s[1]]) std::swap(s[0], s[1]);
        set[(s[0] * n + s[1]) * n + s[2]] += chance;
        // A wide needs both runners in the first three in whatever order, so each order of three
        // counts towards its three pairs.
        pair[s[0] * n + s[1]] += chance;
        pair[s[0] * n + s[2]] += chance;
        pair[s[1] * n + s[2]] += chance;
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) {
      // Visits the pairs in number order only, the same cells that were filled above, and skips i
      // == j.
      if (order[i] >= order[j]) continue;
      // With two runners there is no order of three, so the pair's sum would be an empty 0.
      if (n >= 3) wide.push_back({{index(i), index(j), 0}, 2, pair[i * n + j]});
      for (std::size_t k = 0; k < n; ++k)
        if (order[j] < order[k])
          trio.push_back({{index(i), index(j), index(k)}, 3, set[(i * n + j) * n + k]});
    }
  // This sequence is also the order of the bets in the rows, after place.
  const std::pair<std::string_view, std::vector<Scored>*> bets[] = {
      {"wide", &wide}, {"exacta", &exacta}, {"trio", &trio}, {"trifecta", &trifecta}};
  for (const auto& [bet, scored] : bets) {
    keepLikeliest(*scored, order);
    int rank = 0;
    for (const Scored& s : *scored) {
      std::string combination = number(s.runner[0]);
      for (std::size_t r = 1; r < s.size; ++r) combination += "-" + number(s.runner[r]);
      // A sum of many orders can round to just over 1, as for a wide among three runners, and the
      // parser rejects anything above 1.
      add(bet, ++rank, std::move(combination),
          std::lround(std::clamp(s.probability, 0.0, 1.0) * double(kMicros)));
    }
  }
  return rows;
}

std::string combinationFileText(std::string_view meetingCode, const std::vector<RaceChances>& races,
                                const PlaceDiscounts& discounts) {
  std::string text;
  CsvWriter csv(text);
  csv.record(kColumns);
  for (const RaceChances& race : races)
    for (const CombinationRow& row : raceCombinations(meetingCode, race, discounts)) {
      csv.field(row.meetingCode).field(row.race).field(row.bet).number(row.rank);
      // The probability was made by dividing whole millionths, so rounding the product gives the
      // same count back.
      csv.field(row.combination).field(micros(std::lround(row.probability * double(kMicros))));
      csv.endRecord();
    }
  return text;
}

// Stops at the first bad record, with its line and reason in `error`, and returns no rows at all.
// An empty `meetingCode` accepts rows of whatever meeting.
std::optional<std::vector<CombinationRow>> parseCombinationFile(std::string_view text,
                                                                std::string* error,
                                                                std::string_view meetingCode) {
  CsvReader reader(text);
  // Text without a first record fails here as well, with the header's message.
  if (!reader.next() || !std::equal(reader.fields().begin(), reader.fields().end(),
                                    std::begin(kColumns), std::end(kColumns))) {
    *error = "line 1: the header is not \"meeting_code,race,bet,rank,combination,probability\"";
    return std::nullopt;
  }
  std::vector<CombinationRow> rows;
  while (reader.next()) {
    const std::string where = "line " + std::to_string(reader.line()) + ": ";
    auto fail = [&](const std::string& why) {
      *error = where + why;
      return std::nullopt;
    };
    if (!reader.error().empty()) return fail(reader.error());
    const auto& f = reader.fields();
    // Must come before the fields are read by index below.
    if (f.size() != std::size(kColumns)) return fail("not 6 fields");
    CombinationRow row;
    row.meetingCode = std::string(f[0]);
    if (!meetingCode.empty() && row.meetingCode != meetingCode)
      return fail("meeting code " + row.meetingCode + " is not the file's " +
                  std::string(meetingCode));
    int race = 0;
    // At most two characters; the text is kept as written, so "01" stays "01".
    if (!readCount(f[1], &race) || race < 1 || f[1].size() > 2)
      return fail("race \"" + std::string(f[1]) + "\" is not a race number");
    row.race = std::string(f[1]);
    const std::optional<BetType> bet = combinationBet(f[2]);
    if (!bet) return fail("unknown bet \"" + std::string(f[2]) + "\"");
    row.bet = std::string(f[2]);
    if (!readCount(f[3], &row.rank) || row.rank < 1)
      return fail("rank \"" + std::string(f[3]) + "\" is not a whole number from 1");
    PayoutRow combination;
    combination.bet = *bet;
    // Run for its check alone: an empty answer means the runners suit the bet, and the row keeps
    // the original text.
    if (std::string why = readCombination(f[4], *bet, &combination); !why.empty()) return fail(why);
    row.combination = std::string(f[4]);
    if (!readNumber(f[5], &row.probability) || row.probability < 0 || row.probability > 1)
      return fail("probability \"" + std::string(f[5]) + "\" is not a number from 0 to 1");
    rows.push_back(std::move(row));
  }
  return rows;
}

PlaceDiscounts fitPlaceDiscounts(const std::vector<FinishedRace>& races) {
  // For place 2 (3): each race's runner of that place among the runners
  // not yet placed, chosen with chances p^d / sum p^d: a conditional logit
  // in log p, concave in d, fitted by Newton's method.
  auto fitPlace = [&](int place) {
    struct Choice {
      std::vector<double> logP;  // of the runners left
      std::size_t chosen;
    };
    std::vector<Choice> choices;
    for (const FinishedRace& race : races) {
      const std::size_t n = std::min(race.probabilities.size(), race.positions.size());
      auto holders = [&](int position) {
        return std::count(race.positions.begin(), race.positions.begin() + std::ptrdiff_t(n),
                          position);
      };
      bool sound = true;
      // Each place up to this one must have exactly one holder. Positions 1, 2, 3, 3 therefore
      // serve the fit for second place but not for third.
      for (int before = 1; before <= place; ++before) sound = sound && holders(before) == 1;
      if (!sound) continue;
      Choice choice;
      for (std::size_t i = 0; i < n; ++i) {
        // Only the runners placed earlier leave the choice; one with a position below 1 stays in
        // it.
        if (race.positions[i] >= 1 && race.positions[i] < place) continue;
        // Taken before the push, so it is this runner's own index in logP. The check above ensures
        // that it is set exactly once.
        if (race.positions[i] == place) choice.chosen = choice.logP.size();
        choice.logP.push_back(std::log(std::max(race.probabilities[i], kLeast)));
      }
      // A single runner left is certain to be chosen at every d and says nothing about it.
      if (choice.logP.size() >= 2) choices.push_back(std::move(choice));
    }
    // A power of 1 leaves the win probabilities as they are.
    if (choices.empty()) return 1.0;
    auto curve = [&](double d) {
      Curve c;
      for (const Choice& choice : choices) {
        // Taking off the largest term keeps the exponentials at 1 or below and z at 1 or above, so
        // the division is sound for very small probabilities.
        double most = -1e300;
        for (double l : choice.logP) most = std::max(most, d * l);
        double z = 0, m1 = 0, m2 = 0;
        for (double l : choice.logP) {
          const double e = std::exp(d * l - most);
          z += e;
          m1 += e * l;
          m2 += e * l * l;
        }
        m1 /= z;
        m2 /= z;
        c.value += d * choice.logP[choice.chosen] - most - std::log(z);
        // The chosen runner's log p less the mean expected under d. With 0.6 and 0.4 left, d = 1
        // and the 0.6 chosen, that is -0.511 + 0.673 = 0.162, which pushes d up.
        c.slope += choice.logP[choice.chosen] - m1;
        // Less the variance of log p under d, so the curve bends down unless the runners left are
        // all equal.
        c.bend -= m2 - m1 * m1;
      }
      return c;
    };
    double d = 1;
    for (int step = 0; step < 50; ++step) {
      const Curve c = curve(d);
      // Without a downward bend, as when the runners left in each race are equally likely, the
      // step would divide by 0; d stays where it is.
      if (c.bend >= 0) break;
      // The clamp also ends runs with no finite best d: if the likeliest runner left is chosen
      // each time, d climbs to 2, the next step changes nothing and the loop stops.
      const double next = std::clamp(d - c.slope / c.bend, kLeastDiscount, kMostDiscount);
      if (std::abs(next - d) < 1e-10) {
        d = next;
        break;
      }
      d = next;
    }
    return d;
  };
  return PlaceDiscounts{fitPlace(2), fitPlace(3)};
}

}  // namespace tavi
