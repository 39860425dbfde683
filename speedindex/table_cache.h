// KTIME.DAT and BABA.DAT kept loaded for a run of many days (the history
// job), so that each day's stages do not index the tables anew. Every
// request still opens and reads the file through the stage's file table,
// under the stage's file number, as loading it would (the same errors), and
// then indexes only what is new: while the file begins with the bytes
// indexed before, the lines behind them (those the results conversion
// appended) are added to the loaded table; a file that has changed in any
// other way is indexed again whole. A lookup thus always answers what
// loading the file at that moment would.
#pragma once

#include <string>

#include "common/file_table.h"
#include "speedindex/standard_time_table.h"
#include "speedindex/track_variant_table.h"

namespace tavi {

class TableCache {
 public:
  TableCache() = default;
  TableCache(const TableCache&) = delete;
  TableCache& operator=(const TableCache&) = delete;

  /// \TAVI\KTIME.DAT as StandardTimeTable::load gives it, valid until the
  /// next request. Errors as load.
  const StandardTimeTable& standardTimes(FileTable& files);
  /// \TAVI\BABA.DAT as TrackVariantTable::load gives it, valid until the
  /// next request. Errors as load.
  const TrackVariantTable& trackVariants(FileTable& files);

  /// How many times a table was indexed from its first line.
  int wholeLoads() const { return wholeLoads_; }

  template <typename Table>
  struct Loaded {
    Table table;
    std::string bytes;  // the file as it was indexed
    bool loaded = false;
  };

 private:
  template <typename Table>
  const Table& refresh(FileTable& files, int fileNumber, std::string_view path, EndMarks endMarks,
                       Loaded<Table>& loaded);

  Loaded<StandardTimeTable> standardTimes_;
  Loaded<TrackVariantTable> trackVariants_;
  int wholeLoads_ = 0;
};

}  // namespace tavi
