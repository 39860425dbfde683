/*
 * Fits the odds format into the shared day-file check. checkDayFile reads the file and the results
 * of its day, then calls the lambda, which parses the text and hands back the count of good rows,
 * the bad lines and up to two notes: races the results lack, and races without a market.
 */
#include "odds/odds_check.h"

#include "odds/odds_file.h"

namespace tavi {

DayFileCheck checkOddsFile(const Drive& drive, const std::string& hostPath) {
  return checkDayFile(
      drive, hostPath,
      [](const std::string& text, const std::string&, const std::vector<RaceField>* fields) {
        DayOdds day = parseOdds(text, fields);
        DayFileRows rows{day.rows.size(), std::move(day.bad), {}};
        if (!day.racesNotInResults.empty()) {
          std::string races = "races the results of the day do not have:";
          for (const std::string& race : day.racesNotInResults) races += " " + race + "R";
          rows.notes.push_back(races);
        }
        // A race whose runners are not all priced gives no market probabilities.
        std::string unpriced;
        for (const RaceField& field : fields ? *fields : std::vector<RaceField>{}) {
          const std::vector<const OddsRow*> race = day.ofRace(field.race);
          // A race with no good row at all gets no note. Without results `fields` is null, the
          // loop runs over an empty list and no market is looked at.
          if (!race.empty() && marketProbabilities(race, field.runners).empty())
            unpriced += " " + field.race + "R";
        }
        if (!unpriced.empty())
          rows.notes.push_back("races with a runner without odds (no market):" + unpriced);
        return rows;
      });
}

}  // namespace tavi
