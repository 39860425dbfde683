#include "model/walk_forward.h"

namespace tavi {

namespace {
constexpr std::size_t kDateLength = 6;  // YYMMDD of a meeting code
}  // namespace

WalkForward::WalkForward(int threads) : workers_(std::make_unique<BlockWorkers>(threads)) {}

WalkForward::~WalkForward() {
  if (fitting_.valid()) fitting_.wait();
}

void WalkForward::beginDay(std::string_view code) {
  const std::string date(code.substr(0, kDateLength));
  if (date == date_) return;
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
  JockeyRecords records;
  addJockeyRecords(day, records);
  addRacedDay(code, std::move(races), std::move(records));
}

void WalkForward::addRacedDay(std::string_view code, std::vector<ModelRace> races,
                              JockeyRecords records) {
  pending_.push_back({std::string(code), std::move(races), std::move(records)});
}

void WalkForward::expectDay(std::string_view code) {
  if (code.substr(0, kDateLength) == date_) return;
  admitPending();
  if (!refitDue(fitting_.valid() ? fittingOn_ : fittedOn_, admittedRaces())) return;
  // The next fit starts from the last one, and is of every race admitted.
  takeFit();
  if (workers_->threads() == 0) {
    keep(fit(model_ ? &model_->fit : nullptr));
    return;
  }
  // The start is copied: the model stays in use for the current date.
  std::optional<LogitFit> start;
  if (model_) start = model_->fit;
  fittingOn_ = data_.races();
  fitting_ = std::async(std::launch::async, [this, start = std::move(start)] {
               return fit(start ? &*start : nullptr);
             }).share();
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
  jockeysMoved_ = false;
  model_ = std::move(m);
  fittedOn_ = data_.races();
}

void WalkForward::takeFit() {
  if (!fitting_.valid()) return;
  keep(fitting_.get());
  fitting_ = {};
  joinRaces();
}

void WalkForward::admitPending() {
  for (Pending& p : pending_) {
    jockeysMoved_ = jockeysMoved_ || !p.records.empty();
    for (const auto& [code, record] : p.records) {
      JockeyRecord& sum = jockeys_[code];
      sum.starts += record.starts;
      sum.wins += record.wins;
    }
    for (const ModelRace& race : p.races)
      if (race.judged()) ++unjoinedRaces_;
    unjoined_.push_back(std::move(p));
  }
  pending_.clear();
  // A fit under way reads the races joined; these wait for it to end.
  if (!fitting_.valid()) joinRaces();
}

void WalkForward::joinRaces() {
  std::vector<double> x;  // a race's features, kept from race to race
  std::vector<bool> won;
  for (Pending& p : unjoined_) {
    bool any = false;
    for (const ModelRace& race : p.races) {
      if (!race.judged()) continue;
      any = true;
      x.clear();
      won.clear();
      for (const ModelRunner& r : race.runners) {
        x.insert(x.end(), r.features.begin(), r.features.end());
        won.push_back(r.finish == 1);
      }
      data_.addRunnerMajorRace(x, won);
    }
    if (any) {
      if (firstDay_.empty()) firstDay_ = p.code;
      lastDay_ = p.code;
      ++days_;
    }
  }
  unjoined_.clear();
  unjoinedRaces_ = 0;
}

const std::optional<WinModel>& WalkForward::model() {
  takeFit();
  if (data_.races() < static_cast<std::size_t>(kMinimumRaces)) return model_;
  const bool due = finished_ ? data_.races() != fittedOn_ : refitDue(fittedOn_, data_.races());
  if (!due) {
    if (jockeysMoved_) model_->jockeys = jockeys_;
    jockeysMoved_ = false;
    return model_;
  }
  keep(fit(model_ ? &model_->fit : nullptr));
  return model_;
}

std::optional<WalkForward::ComingModel> WalkForward::comingModel() {
  // model() would take the fit under way and, unless the races admitted
  // since make a refit due, keep it with the jockeys' records as they stand.
  if (fitting_.valid() && !refitDue(fittingOn_, admittedRaces()))
    return ComingModel{fitting_, jockeys_};
  const std::optional<WinModel>& m = model();
  if (!m) return std::nullopt;
  std::promise<LogitFit> ready;
  ready.set_value(m->fit);
  return ComingModel{ready.get_future().share(), jockeys_};
}

}  // namespace tavi
