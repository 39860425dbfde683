// The rows of the import written into the database: a day's, in the
// caller's transaction, and each table's (KTIME.DAT, BABA.DAT, the jockey
// file) in one of its own, with their rows of imports. Every table's
// INSERT is made from its table of columns (columns.h); statements are
// prepared once for the run.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/columns.h"
#include "database/day_rows.h"
#include "database/import_sources.h"
#include "database/sqlite.h"

namespace tavi::db {

/// The page cache of the import.
inline constexpr const char* kImportPageCache = "PRAGMA cache_size = -65536";  // 64 MiB
/// The journal of each statement of many rows (the undo of its rows, should
/// one of them fail) stays in memory instead of a temporary file.
inline constexpr const char* kImportTempInMemory = "PRAGMA temp_store = MEMORY";

class RowWriter {
 public:
  /// `importedAt` is the date the rows of imports are given ("2027-01-05").
  /// REQUIRES: `connection` outlives the writer.
  RowWriter(Connection& connection, std::string importedAt);
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;

  /// Makes the runners' indices where they are missing.
  void makeRunnerIndices();

  /// Replaces the rows of standard_times by the lines of KTIME.DAT, in a
  /// transaction of its own with the file's row of imports.
  void replaceStandardTimes(const Source& source, const std::vector<std::string>& lines);
  /// Replaces the rows of track_variants by the lines of BABA.DAT, likewise.
  void replaceTrackVariants(const Source& source, const std::vector<std::string>& lines);
  /// Replaces the rows of jockeys by the jockey file's names, likewise;
  /// `cutShort` records were left out.
  void replaceJockeys(const Source& source, const JockeyNames& names, int cutShort,
                      std::string_view status);
  /// Replaces everything of the day, inside the caller's transaction: its
  /// row of days (`signature` its sources), the rows of imports of its
  /// files (the archive's with `archiveStatus`) and its rows.
  void replaceDay(const DayRows& day, const std::vector<Source>& sources,
                  const std::string& signature, std::string_view archiveStatus);

  Connection& connection() { return c_; }

 private:
  // Rows go into SQLite up to this many to a statement: the fixed cost of
  // running one (opening its cursors, ending it) is paid once for them.
  // A power of two.
  static constexpr std::size_t kRowsAtOnce = 64;

  /// The statement of `text`, prepared once for the run and ready for new
  /// parameters.
  Statement& sql(std::string_view text);

  /// Inserts `rows` into `table`, in their order, each of the `columns`.
  /// REQUIRES: `table` outlives the writer (a literal).
  template <typename Row, std::size_t N>
  void insert(std::string_view table, const Column<Row> (&columns)[N],
              const std::vector<Row>& rows) {
    insert(table, columns, N, rows.data(), rows.size());
  }
  template <typename Row, std::size_t N>
  void insert(std::string_view table, const Column<Row> (&columns)[N], const Row& row) {
    insert(table, columns, N, &row, 1);
  }
  template <typename Row>
  void insert(std::string_view table, const Column<Row>* columns, std::size_t width,
              const Row* rows, std::size_t count) {
    for (std::size_t first = 0; first < count;) {
      // 32, 16, 8, ... rows: a few statements to prepare for any number.
      std::size_t n = kRowsAtOnce;
      while (n > count - first) n /= 2;
      std::unique_ptr<Statement>& s = inserts_[{table, n}];
      if (!s) {
        std::string names;
        for (std::size_t k = 0; k < width; ++k)
          names += (k == 0 ? "" : ", ") + std::string(columns[k].name);
        s = prepareInsert(table, names, width, n);
      }
      for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < width; ++k)
          columns[k].bind(*s, static_cast<int>(i * width + k + 1), rows[first + i]);
      s->runKeepingBindings();
      first += n;
    }
  }

  /// INSERT INTO table (names) VALUES of n rows of `width` values.
  std::unique_ptr<Statement> prepareInsert(std::string_view table, const std::string& names,
                                           std::size_t width, std::size_t n);

  /// The file's row of imports, at rowid `order`, and its refusals by
  /// reason, replacing those it had.
  void putImport(long long order, const Source& source,
                 const std::optional<std::string>& meetingCode, std::string_view status,
                 const std::map<std::string, int>& refused);
  void putRows(const DayRows& day);

  Connection& c_;
  std::string importedAt_;
  std::map<std::string, std::unique_ptr<Statement>, std::less<>> statements_;
  std::map<std::pair<std::string_view, std::size_t>, std::unique_ptr<Statement>> inserts_;
};

}  // namespace tavi::db
