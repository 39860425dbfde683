/*
 * Holds raced days back until their date is over, then adds them to the fitting data and refits
 * when enough races have come in. Days wait in pending_, and admitPending moves them into data_
 * and jockeys_. A fit may run on another thread and reads data_ without a lock, so admitPending
 * collects it before changing anything.
 */
#include "model/walk_forward.h"

namespace tavi {

namespace {
constexpr std::size_t kDateLength = 6;  // YYMMDD of a meeting code
}  // namespace

WalkForward::WalkForward(int threads) : workers_(std::make_unique<BlockWorkers>(threads)) {}

void WalkForward::beginDay(std::string_view code) {
  const std::string date(code.substr(0, kDateLength));
  if (date == date_) return;
  // Runs only on a change of date, so that a second course of the same date does not see the first
  // one's results.
  admitPending();
  date_ = date;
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
  Pending p{std::string(code), std::move(races), {}};
  // The day's records are kept apart from jockeys_ until admission, as racesOf reads jockeys_ for
  // other days of the date.
  addJockeyRecords(day, p.records);
  pending_.push_back(std::move(p));
}

void WalkForward::expectDay(std::string_view code) {
  if (code.substr(0, kDateLength) == date_) return;
  admitPending();
  // Checked after admission, because the rule counts the races just added. A fit still under way
  // is left to finish.
  if (fitting_.valid() || !refitDue(fittedOn_, data_.races())) return;
  if (workers_->threads() == 0) {
    keep(fit(model_ ? &model_->fit : nullptr));
    return;
  }
  // The start is copied: the model stays in use for the current date.
  std::optional<LogitFit> start;
  if (model_) start = model_->fit;
  // The task uses this object's data_ and workers_, so the object must stay where it is until the
  // fit is taken.
  fitting_ = std::async(std::launch::async, [this, start = std::move(start)] {
    return fit(start ? &*start : nullptr);
  });
}

void WalkForward::finish() {
  admitPending();
  finished_ = true;
}

LogitFit WalkForward::fit(const LogitFit* start) const {
  return fitConditionalLogit(data_, kRidgePenalty, start, workers_.get());
}

void WalkForward::keep(LogitFit fit) {
  WinModel m;
  m.fit = std::move(fit);
  m.firstDay = firstDay_;
  m.lastDay = lastDay_;
  m.days = days_;
  m.races = static_cast<int>(data_.races());
  m.runners = static_cast<int>(data_.runners());
  m.jockeys = jockeys_;
  model_ = std::move(m);
  fittedOn_ = data_.races();
}

void WalkForward::takeFit() {
  // get() waits, rethrows what the fit threw, and leaves the future invalid, so a second call does
  // nothing.
  if (fitting_.valid()) keep(fitting_.get());
}

void WalkForward::admitPending() {
  if (pending_.empty()) return;
  // The fit under way reads the races admitted.
  takeFit();
  // keep() has by now copied the counts and jockeys that match the finished fit; from here on they
  // change.
  for (Pending& p : pending_) {
    bool any = false;
    for (const ModelRace& race : p.races) {
      if (!race.judged()) continue;
      any = true;
      std::vector<std::vector<double>> x;
      std::vector<bool> won;
      for (const ModelRunner& r : race.runners) {
        x.emplace_back(r.features.begin(), r.features.end());
        won.push_back(r.finish == 1);
      }
      data_.addRace(x, won);
    }
    if (any) {
      if (firstDay_.empty()) firstDay_ = p.code;
      lastDay_ = p.code;
      ++days_;
    }
    // Jockeys' records count even when none of the day's races was judged, unlike days_ and the
    // first and last day.
    for (const auto& [code, record] : p.records) {
      JockeyRecord& sum = jockeys_[code];
      sum.starts += record.starts;
      sum.wins += record.wins;
    }
  }
  pending_.clear();
}

const std::optional<WinModel>& WalkForward::model() {
  takeFit();
  if (data_.races() < static_cast<std::size_t>(kMinimumRaces)) return model_;
  // With 200 races fitted and 205 admitted, no refit is due before finish(), but one is after it.
  // While nothing has been fitted this is true, so model_ holds a value whenever the branch below
  // uses it.
  const bool due = finished_ ? data_.races() != fittedOn_ : refitDue(fittedOn_, data_.races());
  if (!due) {
    model_->jockeys = jockeys_;
    return model_;
  }
  keep(fit(model_ ? &model_->fit : nullptr));
  return model_;
}

}  // namespace tavi
