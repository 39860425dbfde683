// KTIME.DAT and BABA.DAT as a stage reads them: from the tables the runtime
// keeps loaded for a run of many days (Runtime::tables, the history job's
// TableCache), or else loaded by the stage itself at its first request and
// kept for the rest of the stage. A stage makes one at its start and reads
// the tables only through it, so no stage asks which of the two it has.
#pragma once

#include <optional>
#include <vector>

#include "common/numbers.h"
#include "common/runtime.h"
#include "speedindex/standard_time_table.h"
#include "speedindex/track_variant_table.h"

namespace tavi {

class StageTables {
 public:
  /// REQUIRES: `rt` outlives this.
  explicit StageTables(Runtime& rt) : rt_(rt) {}
  StageTables(const StageTables&) = delete;
  StageTables& operator=(const StageTables&) = delete;

  /// The whole of KTIME.DAT, valid until the next request. Errors as
  /// StandardTimeTable::load.
  const StandardTimeTable& standardTimes();

  /// KTIME.DAT and BABA.DAT for a stage that knows every key it will look
  /// up: a stage loading them itself keeps only the lines of `keys`
  /// (loadFor). Valid until the next request. Errors as loadFor.
  const StandardTimeTable& standardTimesFor(const std::vector<Text>& keys);
  const TrackVariantTable& trackVariantsFor(const std::vector<Text>& keys);

 private:
  Runtime& rt_;
  std::optional<StandardTimeTable> standardTimes_;
  std::optional<TrackVariantTable> trackVariants_;
};

}  // namespace tavi
