/*
 * Decides whether the sheet written in this run gets probability files, and tells the user when it
 * does not. writeWinProbabilities finds the sheet, then passes a chain of checks: the model reads,
 * it predates the day, the tables load and the race card is there. Each check that fails goes
 * through notUsed and ends the stage before a probability file is opened. The status text is saved
 * before the first check, and both outcomes are appended to that saved text.
 */
#include "model/probability_stage.h"

#include <cerrno>
#include <cstring>

#include "common/file_table.h"
#include "common/host_path.h"
#include "common/lha_archive.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "model/sheet_chances.h"
#include "speedindex/standard_time_table.h"
#include "speedindex/track_variant_table.h"

namespace tavi {

namespace {

std::string fileNameOf(const std::string& hostPath) { return std::string(hostPathName(hostPath)); }

// "7 行目" of an error "line 7: ...".
std::string lineOf(const std::string& error) {
  const std::size_t colon = error.find(':');
  if (!error.starts_with("line ") || colon == std::string::npos) return "";
  return " " + error.substr(5, colon - 5) + " 行目";
}

// The short `why` goes to the status row, while `detail` goes to the run's outcome and is empty
// unless the caller has more to tell.
void notUsed(Runtime& rt, const Text& sheetStatus, std::string_view why, std::string detail = {}) {
  rt.outcome.modelNotUsed = true;
  rt.outcome.modelNotUsedDetail = std::move(detail);
  rt.console.setStatus(sheetStatus + sj("（モデル不使用：") + sj(why) + sj("）"));
}

// The status row's short reason of a model file that did not read.
std::string shortReason(const std::string& error) {
  if (std::string line = lineOf(error); !line.empty()) return "MODEL.DAT" + line;
  if (error == kModelIsDirectory) return "MODEL.DAT がディレクトリ";
  return "MODEL.DAT が読めない";
}

}  // namespace

bool hasModelFile(const Drive& drive) {
  std::optional<std::string> host = drive.hostPath(kModelPath);
  return host && drive.fileSystem().stat(*host).exists;
}

std::optional<WinModel> readModelFile(const Drive& drive, std::string* error) {
  error->clear();
  std::optional<std::string> host = drive.hostPath(kModelPath);
  if (!host || !hasModelFile(drive)) return std::nullopt;
  std::string text;
  // The result is an errno value, 0 for success. A directory gets the fixed text kModelIsDirectory
  // because shortReason compares against it.
  if (int failure = drive.fileSystem().readFile(*host, &text); failure != 0) {
    *error = failure == EISDIR   ? std::string(kModelIsDirectory)
             : failure == EINVAL ? "cannot be read: not a regular file"
                                 : "cannot be read: " + std::string(std::strerror(failure));
    return std::nullopt;
  }
  return parseModelFile(text, error);
}

void writeWinProbabilities(Runtime& rt) {
  // Without a model the stage leaves the status row and the outcome untouched.
  if (!hasModelFile(rt.drive)) return;
  std::optional<SheetName> written;
  // Files whose names are not sheet names are passed over. When several sheets were written, the
  // last in the list is taken.
  for (const std::string& path : rt.files.writtenUnder(kDataDirectory))
    if (std::optional<SheetName> name = SheetName::ofFile(fileNameOf(path))) written = name;
  if (!written) return;
  const std::string& sheetName = written->text();
  const std::string& code = written->meetingCode().text();
  const Text sheetStatus = rt.console.status();

  std::string error;
  std::optional<WinModel> model = readModelFile(rt.drive, &error);
  if (!model) {
    notUsed(rt, sheetStatus, shortReason(error), std::string(kModelPath) + ": " + error);
    return;
  }
  // A model fitted on this date or later may already contain the results it would be predicting.
  if (!modelPredates(*model, code)) {
    notUsed(rt, sheetStatus, "この日以降も学習済み");
    return;
  }
  DecodedDay day;
  day.code = code;
  day.archive = readLhaArchive(rt.drive, meetingArchivePath(code));
  StandardTimeTable standardTimes;
  TrackVariantTable variants;
  try {
    standardTimes = StandardTimeTable::load(rt.files);
    variants = TrackVariantTable::load(rt.files);
  } catch (const RunError&) {
    // A load that threw may have left its file open in the table, so the files are closed before
    // the run goes on.
    rt.files.closeAllQuietly();
    notUsed(rt, sheetStatus, "KTIME.DAT か BABA.DAT がない");
    return;
  }
  const DayFiles files = dayFilesOf(day);
  // An archive that gave no race card ends here; its reading is not checked separately above.
  if (files.raceCard.empty()) {
    notUsed(rt, sheetStatus, "出馬表が読めない");
    return;
  }
  const std::vector<ModelRace> races = modelRaces(files, standardTimes, variants, model->jockeys);
  // This is outside the try block: a RunError from it goes to the caller, and the status below is
  // not set.
  writeSheetProbabilities(rt.files, sheetName, races, *model, standardTimes, variants);
  rt.console.setStatus(sheetStatus + sj("（確率 ") + probabilitiesName(code) + sj("）"));
}

}  // namespace tavi
