// The report pages on the drive: a sheet's page and the index of every
// sheet's page, read from the sheets, betting files and day archives and
// written in one piece each (an earlier page stays whole until the new one
// is complete). The sheets, betting files and archives are only read.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/drive.h"
#include "common/task_pool.h"
#include "payouts/payouts_file.h"
#include "report/page.h"
#include "report/race_day.h"

namespace tavi::report {

constexpr std::string_view kPageExtension = ".html";
constexpr std::string_view kIndexPagePath = "\\TAVI\\DATA\\INDEX.html";
/// Where the evaluation's page and the tallies' pages stand among the
/// drive's pages, so that the others link to them: evaluate --html and
/// tally BY --html given these files of the drive.
constexpr std::string_view kEvaluationPagePath = "\\TAVI\\DATA\\EVALUATE.html";
/// \TAVI\DATA\TALLY-<BY in capitals>.html ("TALLY-JOCKEY.html").
std::string tallyPagePath(std::string_view by);

/// The links of a page written to the host file `pageHostPath` to the
/// drive's pages: the index (always, when the page is in \TAVI\DATA\;
/// else when it exists), the evaluation's page and every tally's page of
/// \TAVI\DATA\ that exists, each relative to the page's directory; a page
/// written to standard output ("-") links as one of \TAVI\DATA\.
std::vector<PageLink> pageLinks(const Drive& drive, const std::string& pageHostPath);

/// \TAVI\DATA\<sheet name>.html.
std::string sheetPagePath(std::string_view sheetName);

/// The sheet `sheetName` (as typed for the betting calculator, "H9505075",
/// or with its extension), ranked with its betting file when there is one,
/// with the results of its day's archive when it holds them.
/// Errors (RunError): 53 when the name is no plain file name or the sheet
/// does not exist; 64 for the name of a betting file (K9505075).
/// `payouts`, when given, is the listing of the payouts directory to read
/// the day's payouts by (many sheets, one listing).
RaceDay loadRaceDay(const Drive& drive, std::string_view sheetName,
                    const PayoutDirectory* payouts = nullptr);

/// Writes the sheet's page to the host file `out` (writeHostOutput), else
/// to sheetPagePath(sheetName); returns the host path written.
/// Errors: those of checkHostOutput for `out`, before anything is read;
/// those of loadRaceDay; then those of writeHostOutput or the file table's
/// write errors.
std::string writeSheetReport(const Drive& drive, std::string_view sheetName,
                             const std::optional<std::string>& out);

/// How the index and its pages are written.
struct IndexWriting {
  /// The threads that decode the days' results ahead and make the pages
  /// (kAutomaticWorkers, or kNoWorkers: the caller's alone). The drive's
  /// file system is only used from the caller's thread.
  int workers = kAutomaticWorkers;
  /// Called after every kPagesPerGroup pages and after the index page, on
  /// the caller's thread: a drive whose writes are made durable in groups
  /// commits the pages written since (a RunError from it ends the job).
  std::function<void()> commit;
};

/// The pages written between two calls of IndexWriting::commit.
inline constexpr int kPagesPerGroup = 64;

/// Writes every sheet's page and the index page kIndexPagePath linking them
/// by date; returns the host paths written, the index last. The pages are
/// the same bytes on any number of threads.
std::vector<std::string> writeReportIndex(const Drive& drive, const IndexWriting& how = {});

}  // namespace tavi::report
