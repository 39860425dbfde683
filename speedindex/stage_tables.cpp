/*
 * Hands each request to the runtime's shared tables when there are any, else fills an optional
 * once and returns a reference into it.
 */
#include "speedindex/stage_tables.h"

#include "speedindex/table_cache.h"

namespace tavi {

const StandardTimeTable& StageTables::standardTimes() {
  if (rt_.tables != nullptr) return rt_.tables->standardTimes(rt_.files);
  if (!standardTimes_) standardTimes_.emplace(StandardTimeTable::load(rt_.files));
  return *standardTimes_;
}

// The first request decides what a self-loaded table holds: once it is filled, the keys of later
// calls are not looked at. The shared tables are asked without `keys`.
const StandardTimeTable& StageTables::standardTimesFor(const std::vector<Text>& keys) {
  if (rt_.tables != nullptr) return rt_.tables->standardTimes(rt_.files);
  if (!standardTimes_) standardTimes_.emplace(StandardTimeTable::loadFor(rt_.files, keys));
  return *standardTimes_;
}

const TrackVariantTable& StageTables::trackVariantsFor(const std::vector<Text>& keys) {
  if (rt_.tables != nullptr) return rt_.tables->trackVariants(rt_.files);
  if (!trackVariants_) trackVariants_.emplace(TrackVariantTable::loadFor(rt_.files, keys));
  return *trackVariants_;
}

}  // namespace tavi
