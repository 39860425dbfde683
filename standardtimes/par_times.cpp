#include "standardtimes/par_times.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "speedindex/standard_time_table.h"

namespace tavi {

namespace {

using DaySurface = std::pair<std::string, char>;

// The key without its class code: course, surface tag and distance.
std::string_view raceKind(std::string_view key) {
  return key.substr(0, standardTimeLine::kClassCode.offset);
}

std::string_view classOf(std::string_view key) { return standardTimeLine::kClassCode.in(key); }

double kilometres(std::string_view key) {
  return textValue(standardTimeLine::kDistance.in(key)) / 1000.0;
}

// The winners of one key, as indices into the winner list.
struct KeyWinners {
  std::vector<std::size_t> winners;
  double par = 0;
};

int roundedTenths(double value) { return toInteger(value); }

}  // namespace

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double interquartileRange(std::vector<double> values) {
  if (values.size() < 2) return 0;
  std::sort(values.begin(), values.end());
  auto quantile = [&](double q) {
    const double position = q * static_cast<double>(values.size() - 1);
    const std::size_t below = static_cast<std::size_t>(position);
    const double fraction = position - static_cast<double>(below);
    if (below + 1 >= values.size()) return values[below];
    return values[below] + fraction * (values[below + 1] - values[below]);
  };
  return quantile(0.75) - quantile(0.25);
}

ParResult computeParTimes(const std::vector<WinnerTime>& winners, const ParOptions& options) {
  ParResult result;

  // Winners by key; then those too far from their key's median time go.
  std::map<Text, KeyWinners> keys;
  for (std::size_t i = 0; i < winners.size(); ++i) keys[winners[i].key].winners.push_back(i);
  for (auto& [key, entry] : keys) {
    std::vector<double> times;
    for (std::size_t i : entry.winners) times.push_back(winners[i].tenths);
    const double middle = median(times);
    std::erase_if(entry.winners, [&](std::size_t i) {
      bool far = std::abs(winners[i].tenths - middle) > options.farFromMedian;
      result.farFromMedian += far ? 1 : 0;
      return far;
    });
  }
  std::erase_if(keys, [](const auto& entry) { return entry.second.winners.empty(); });

  std::map<DaySurface, std::vector<std::size_t>> days;
  for (const auto& [key, entry] : keys)
    for (std::size_t i : entry.winners) days[{winners[i].day, winners[i].surface}].push_back(i);

  auto variantOf = [&](std::size_t i) {
    auto found = result.variants.find({winners[i].day, winners[i].surface});
    return found == result.variants.end() ? 0.0 : found->second;
  };
  auto corrected = [&](const KeyWinners& entry) {
    std::vector<double> times;
    for (std::size_t i : entry.winners) times.push_back(winners[i].tenths - variantOf(i));
    return times;
  };

  for (auto& [key, entry] : keys) entry.par = median(corrected(entry));
  while (result.rounds < options.maxRounds && !result.settled) {
    ++result.rounds;
    result.variants.clear();
    for (const auto& [daySurface, members] : days) {
      if (members.size() < 2) continue;
      std::vector<double> differences;
      for (std::size_t i : members)
        differences.push_back(winners[i].tenths - keys[winners[i].key].par);
      result.variants[daySurface] = median(differences);
    }
    // Pars and variants fit the times as well with any amount moved from
    // the one to the other; the typical day of a surface is held at 0, so
    // that a par is a time of the typical day and the level cannot drift.
    for (char surface : {'S', 'D'}) {
      std::vector<double> ofSurface;
      for (const auto& [daySurface, variant] : result.variants)
        if (daySurface.second == surface) ofSurface.push_back(variant);
      if (ofSurface.empty()) continue;
      const double typical = median(ofSurface);
      for (auto& [daySurface, variant] : result.variants)
        if (daySurface.second == surface) variant -= typical;
    }
    result.lastMove = 0;
    for (auto& [key, entry] : keys) {
      const double par = median(corrected(entry));
      result.lastMove = std::max(result.lastMove, std::abs(par - entry.par));
      entry.par = par;
    }
    result.settled = result.lastMove == 0;
  }

  // Own pars, with their spread.
  const std::size_t minRaces = static_cast<std::size_t>(options.minRaces);
  std::map<Text, ParTime> own;
  for (const auto& [key, entry] : keys) {
    if (entry.winners.size() < minRaces) continue;
    ParTime& par = own[key];
    par.key = key;
    par.par = entry.par;
    par.tenths = roundedTenths(entry.par);
    par.winners = static_cast<int>(entry.winners.size());
    par.spread = roundedTenths(interquartileRange(corrected(entry)));
  }

  // The difference between two classes, in tenths per 1000 m (a class runs
  // slower by so much a kilometre): the median over the course, surface and
  // distance where both have a par of their own.
  std::map<std::string_view, std::vector<const ParTime*>> kinds;
  for (const auto& [key, par] : own) kinds[raceKind(key)].push_back(&par);
  std::map<std::pair<Text, Text>, std::vector<double>> classDifferences;
  for (const auto& [kind, pars] : kinds)
    for (const ParTime* a : pars)
      for (const ParTime* b : pars)
        if (a != b && kilometres(a->key) > 0)
          classDifferences[{Text(classOf(a->key)), Text(classOf(b->key))}].push_back(
              (a->par - b->par) / kilometres(a->key));

  // A key with too few winners takes the par of the class at its course,
  // surface and distance whose difference rests on the most keys (then the
  // one with the most winners, then the first class code), shifted by it.
  for (const auto& [key, entry] : keys) {
    if (entry.winners.size() >= minRaces) continue;
    const ParTime* source = nullptr;
    std::size_t support = 0;
    for (const ParTime* candidate : kinds[raceKind(key)]) {
      auto found = classDifferences.find({Text(classOf(key)), Text(classOf(candidate->key))});
      if (found == classDifferences.end()) continue;
      const std::size_t n = found->second.size();
      if (source == nullptr || n > support ||
          (n == support && candidate->winners > source->winners)) {
        source = candidate;
        support = n;
      }
    }
    if (source == nullptr || kilometres(key) <= 0) {
      result.leftOut.push_back(key);
      continue;
    }
    ParTime par;
    par.key = key;
    par.shift = median(classDifferences[{Text(classOf(key)), Text(classOf(source->key))}]) *
                kilometres(key);
    par.par = source->par + par.shift;
    par.tenths = roundedTenths(par.par);
    par.winners = static_cast<int>(entry.winners.size());
    par.spread = roundedTenths(interquartileRange(corrected(entry)));
    par.filled = true;
    par.filledFrom = Text(classOf(source->key));
    own[key] = par;
  }

  for (auto& [key, par] : own) result.pars.push_back(std::move(par));
  return result;
}

}  // namespace tavi
