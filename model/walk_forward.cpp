#include "model/walk_forward.h"

namespace tavi {

namespace {
constexpr std::size_t kDateLength = 6;  // YYMMDD of a meeting code
}  // namespace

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
  Pending p{std::string(code), std::move(races), {}};
  addJockeyRecords(day, p.records);
  pending_.push_back(std::move(p));
}

void WalkForward::finish() { admitPending(); }

void WalkForward::admitPending() {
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
    for (const auto& [code, record] : p.records) {
      JockeyRecord& sum = jockeys_[code];
      sum.starts += record.starts;
      sum.wins += record.wins;
    }
  }
  pending_.clear();
}

const std::optional<WinModel>& WalkForward::model() {
  if (data_.races() < static_cast<std::size_t>(kMinimumRaces)) return model_;
  if (data_.races() == fittedOn_) {
    model_->jockeys = jockeys_;
    return model_;
  }
  WinModel m;
  m.fit = fitConditionalLogit(data_, kRidgePenalty, model_ ? &model_->fit : nullptr);
  m.firstDay = firstDay_;
  m.lastDay = lastDay_;
  m.days = days_;
  m.races = static_cast<int>(data_.races());
  m.runners = static_cast<int>(data_.runners());
  m.jockeys = jockeys_;
  model_ = std::move(m);
  fittedOn_ = data_.races();
  return model_;
}

}  // namespace tavi
