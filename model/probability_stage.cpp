#include "model/probability_stage.h"

#include "common/file_table.h"
#include "common/lha_extract.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "model/sheet_chances.h"
#include "speedindex/standard_time_table.h"
#include "speedindex/track_variant_table.h"

namespace tavi {

namespace {

std::string fileNameOf(const std::string& hostPath) {
  return hostPath.substr(hostPath.rfind('/') + 1);
}

// "7 行目" of an error "line 7: ...".
std::string lineOf(const std::string& error) {
  const std::size_t colon = error.find(':');
  if (!error.starts_with("line ") || colon == std::string::npos) return "";
  return " " + error.substr(5, colon - 5) + " 行目";
}

void notUsed(Runtime& rt, const Text& sheetStatus, std::string_view why) {
  rt.outcome.modelNotUsed = true;
  rt.console.setStatus(sheetStatus + sj("（モデル不使用：") + sj(why) + sj("）"));
}

}  // namespace

std::optional<WinModel> readModelFile(const Drive& drive, std::string* error) {
  error->clear();
  std::optional<std::string> host = drive.hostPath(kModelPath);
  std::string text;
  if (!host || !drive.hasFile(kModelPath)) return std::nullopt;
  if (drive.fileSystem().readFile(*host, &text) != 0) {
    *error = "the file cannot be read";
    return std::nullopt;
  }
  return parseModelFile(text, error);
}

void writeWinProbabilities(Runtime& rt) {
  if (!rt.drive.hasFile(kModelPath)) return;
  std::optional<SheetName> written;
  for (const std::string& path : rt.files.writtenUnder(kDataDirectory))
    if (std::optional<SheetName> name = SheetName::parse(sheetNameOfFile(fileNameOf(path))))
      written = name;
  if (!written) return;
  const std::string& sheetName = written->text();
  const std::string& code = written->meetingCode().text();
  const Text sheetStatus = rt.console.status();

  std::string error;
  std::optional<WinModel> model = readModelFile(rt.drive, &error);
  if (!model) {
    notUsed(rt, sheetStatus, "MODEL.DAT" + lineOf(error));
    return;
  }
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
    rt.files.closeAllQuietly();
    notUsed(rt, sheetStatus, "KTIME.DAT か BABA.DAT がない");
    return;
  }
  const DayFiles files = dayFilesOf(day);
  if (files.raceCard.empty()) {
    notUsed(rt, sheetStatus, "出馬表が読めない");
    return;
  }
  const std::vector<ModelRace> races = modelRaces(files, standardTimes, variants, model->jockeys);
  writeSheetProbabilities(rt.files, sheetName, races, *model, standardTimes, variants);
  rt.console.setStatus(sheetStatus + sj("（確率 P") + code + ".CSV" + sj("）"));
}

}  // namespace tavi
