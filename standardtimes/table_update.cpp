/*
 * Merges derived par times into the lines of the existing table and reports what changed. Pars are
 * formatted by parLine and compared with the last current time of their key; current lines whose
 * keys gave no new line are then carried over, and the whole is sorted.
 */
#include "standardtimes/table_update.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "speedindex/standard_time_table.h"

namespace tavi {

Text parLine(const ParTime& par) {
  Text time = tenthsTimeText(par.tenths);
  if (time.empty()) return {};
  Text line = par.key + time + "  " + std::to_string(par.winners) +
              (par.winners == 1 ? " winner" : " winners") + ", IQR " + std::to_string(par.spread);
  if (par.filled) {
    // The sign is written apart from the size, so -12 reads "-12" and 0 reads "+0".
    const int shift = static_cast<int>(toInteger(par.shift));
    line += ", filled from " + par.filledFrom + " " + (shift < 0 ? "-" : "+") +
            std::to_string(std::abs(shift));
  }
  return line;
}

TableUpdate updateStandardTimes(const std::vector<ParTime>& pars,
                                const std::vector<Text>& currentLines) {
  TableUpdate update;
  std::map<Text, int> current;  // key -> time of its last line
  for (const Text& line : currentLines)
    current[Text(standardTimeLine::kKey.in(line))] =
        static_cast<int>(timeTextTenths(standardTimeLine::kTime.in(line)));

  std::map<Text, const ParTime*> derived;
  for (const ParTime& par : pars) {
    Text line = parLine(par);
    // Such a par stays out of `derived` too, so the current line of its key is kept below.
    if (line.empty()) continue;
    derived[par.key] = &par;
    update.lines.push_back(std::move(line));
    auto before = current.find(par.key);
    if (before == current.end())
      ++update.added;
    else if (before->second == par.tenths)
      ++update.unchanged;
    else
      update.changed.push_back({par.key, before->second, par.tenths});
  }
  for (const Text& line : currentLines) {
    if (line.empty() || derived.count(Text(standardTimeLine::kKey.in(line))) > 0) continue;
    update.lines.push_back(line);
    ++update.kept;
  }

  std::stable_sort(update.lines.begin(), update.lines.end(), [](const Text& a, const Text& b) {
    return standardTimeLine::kKey.in(a) < standardTimeLine::kKey.in(b);
  });
  // Ties keep the order of `pars`: 820 to 812 and 1210 to 1218 both differ by 8.
  std::stable_sort(update.changed.begin(), update.changed.end(),
                   [](const TimeChange& a, const TimeChange& b) {
                     return std::abs(a.after - a.before) > std::abs(b.after - b.before);
                   });
  return update;
}

}  // namespace tavi
