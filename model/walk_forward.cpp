/*
 * Feeds raced days into a growing set of races and refits the win model as that set grows. A day
 * waits in taken_ until the date moves on, then in joining_ until the next fit, whose task appends
 * it to the shared data_. Fits run on the pool in a chain, each after the one before, while the
 * caller goes on. WalkForward adds the jockeys' records, held back in the same way until the date
 * changes, so a prediction sees no result of its own date.
 */
#include "model/walk_forward.h"

#include <utility>

namespace tavi {

namespace {
constexpr std::size_t kDateLength = 6;  // YYMMDD of a meeting code
}  // namespace

WalkForwardFits::WalkForwardFits(std::size_t features, TaskPool& pool)
    : pool_(pool), data_(std::make_shared<RaceData>(RaceData{features, {}, {}, {}})) {}

bool WalkForwardFits::beginDay(std::string_view code) {
  // Of "9505075" the date is "950507", so another course on that day compares equal and admits
  // nothing.
  const std::string_view date = code.substr(0, kDateLength);
  if (date == date_) return false;
  admitTaken();
  date_ = date;
  return true;
}

const WalkForwardFits::Fit* WalkForwardFits::fit() {
  // After a fit on 200 races the next is due at 220: 220 x 100 reaches 200 x 110, and 219 does
  // not. beginFit records the new count, so asking again on the same date begins no second fit.
  if (refitDue(fit_ ? static_cast<std::size_t>(fit_->races) : 0,
               static_cast<std::size_t>(admitted_.races)))
    beginFit();
  return fit_ ? &*fit_ : nullptr;
}

void WalkForwardFits::addDay(std::string_view code, RaceData judged) {
  taken_.push_back({std::string(code), std::move(judged)});
}

void WalkForwardFits::finish() {
  admitTaken();
  // The growth percentage does not apply here: one race more than the last fit is enough.
  if (admitted_.races >= kMinimumRaces && (!fit_ || admitted_.races > fit_->races)) beginFit();
}

void WalkForwardFits::admitTaken() {
  for (Day& day : taken_) {
    // A day without judged races is dropped, so it counts in neither the days nor the first and
    // last day.
    if (day.races.races() == 0) continue;
    admitted_.races += static_cast<int>(day.races.races());
    admitted_.runners += static_cast<int>(day.races.runners());
    if (admitted_.days++ == 0) admitted_.firstDay = day.code;
    admitted_.lastDay = day.code;
    // The move comes last because the code and the counts are read from the day above.
    joining_.push_back(std::move(day));
  }
  taken_.clear();
}

void WalkForwardFits::beginFit() {
  // Each fit starts from the last one's coefficients, so it begins once
  // that one has ended; only then is the data its own to join to.
  auto fit = [pool = &pool_, data = data_, joining = std::move(joining_),
              last = fit_ ? fit_->coefficients : Task<LogitFit>()] {
    // Joining happens inside the task, because the fit before it may still be reading the same
    // data when beginFit returns.
    for (const Day& day : joining) data->append(day.races);
    // For the first fit `last` is an empty task, and the null makes it start without earlier
    // coefficients.
    return fitConditionalLogit(*data, kRidgePenalty, last.valid() ? &last.get() : nullptr, pool);
  };
  // A moved-from vector has no specified content, so it is emptied explicitly.
  joining_.clear();
  Fit begun = admitted_;
  // The task is chained to the previous fit's coefficients, so fit_ may be replaced only after
  // this.
  begun.coefficients =
      fit_ ? pool_.after(fit_->coefficients, std::move(fit)) : pool_.run(std::move(fit));
  fit_ = std::move(begun);
}

WalkForward::WalkForward(TaskPool& pool) : fits_(kFeatureCount, pool) {}

void WalkForward::beginDay(std::string_view code) {
  // On an unchanged date the records stay in taken_, out of sight of the other courses'
  // predictions.
  if (fits_.beginDay(code)) admitJockeys();
}

void WalkForward::expectDay(std::string_view code) {
  beginDay(code);
  fits_.fit();
}

void WalkForward::admitJockeys() {
  for (const JockeyRecords& records : taken_)
    for (const auto& [jockey, record] : records) {
      JockeyRecord& sum = jockeys_[jockey];
      sum.starts += record.starts;
      sum.wins += record.wins;
    }
  taken_.clear();
}

std::vector<ModelRace> WalkForward::racesOf(const DayFiles& day,
                                            const StandardTimeTable& standardTimes,
                                            const TrackVariantTable& variants) const {
  return modelRaces(day, standardTimes, variants, jockeys_);
}

void WalkForward::addRacedDay(std::string_view code, const DayFiles& day,
                              const StandardTimeTable& standardTimes,
                              const TrackVariantTable& variants) {
  addRacedDay(code, day, racesOf(day, standardTimes, variants));
}

void WalkForward::addRacedDay(std::string_view code, const DayFiles& day,
                              std::vector<ModelRace> races) {
  JockeyRecords records;
  // The records are of the whole day, so they also cover races that are skipped below as not
  // judged.
  addJockeyRecords(day, records);
  addRacedDay(code, races, std::move(records));
}

void WalkForward::addRacedDay(std::string_view code, const std::vector<ModelRace>& races,
                              JockeyRecords records) {
  RaceData judged{kFeatureCount, {}, {}, {}};
  std::vector<double> x;  // a race's features, kept from race to race
  std::vector<bool> won;
  for (const ModelRace& race : races) {
    if (!race.judged()) continue;
    x.clear();
    won.clear();
    for (const ModelRunner& r : race.runners) {
      // The features lie runner after runner: three runners give 3 x kFeatureCount numbers in x
      // and three flags in won.
      x.insert(x.end(), r.features.begin(), r.features.end());
      won.push_back(r.finish == 1);
    }
    judged.addRunnerMajorRace(x, won);
  }
  fits_.addDay(code, std::move(judged));
  taken_.push_back(std::move(records));
}

void WalkForward::finish() {
  fits_.finish();
  admitJockeys();
}

std::optional<WinModel> WalkForward::model() {
  const WalkForwardFits::Fit* fit = fits_.fit();
  if (fit == nullptr) return std::nullopt;
  // The exponent, blend and discounts are not set here and keep the defaults of WinModel.
  WinModel m;
  // Waits for the fit when it is still running; comingModel hands over the task instead.
  m.fit = fit->coefficients.get();
  m.firstDay = fit->firstDay;
  m.lastDay = fit->lastDay;
  m.days = fit->days;
  m.races = fit->races;
  m.runners = fit->runners;
  m.jockeys = jockeys_;
  return m;
}

std::optional<WalkForward::ComingModel> WalkForward::comingModel() {
  const WalkForwardFits::Fit* fit = fits_.fit();
  if (fit == nullptr) return std::nullopt;
  return ComingModel{fit->coefficients, jockeys_};
}

}  // namespace tavi
