// A sheet's races with the model's chances, and the day's P and Q files
// written from them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/file_table.h"
#include "model/combinations.h"
#include "model/day_races.h"
#include "model/model_file.h"
#include "model/probability_files.h"
#include "sheet/sheet_reader.h"

namespace tavi {

/// Every race block of the sheet with its runners in sheet order, each with
/// the model's win probability and its place in the sheet's ranking (the
/// betting calculator's). A block is matched with the race of the same race
/// number, a runner with the entry of the same horse number; a runner the
/// race card lacks is taken as a horse without past races (`newcomer`, the
/// features of an empty horse record), so every runner of the sheet gets a
/// probability from the coefficients of `fit`.
std::vector<RaceChances> sheetChances(const std::vector<SheetBlock>& blocks,
                                      const std::vector<ModelRace>& races, const LogitFit& fit,
                                      const Features& newcomer);

/// The features of a runner the race card lacks: a horse without past races.
Features newcomerFeatures(const StandardTimeTable& standardTimes, const TrackVariantTable& variants,
                          const JockeyRecords& jockeys);

/// The texts of a day's P, Q and C files.
struct ProbabilityTexts {
  std::string probabilities;
  std::string pairs;
  std::string combinations;
};

/// The P, Q and C texts of meeting `code`'s sheet, from its lines as
/// FileTable::readLines gives them (sheetChances), the combinations by the
/// place discounts `discounts`.
ProbabilityTexts sheetProbabilityTexts(std::string_view code, const std::vector<Text>& sheetLines,
                                       const std::vector<ModelRace>& races, const LogitFit& fit,
                                       const Features& newcomer,
                                       const PlaceDiscounts& discounts = {});

/// True when `model` was fitted only on days of dates before that of
/// meeting `code`, so it may predict that day.
bool modelPredates(const WinModel& model, std::string_view code);

/// Reads the sheet \TAVI\DATA\<sheetName>.DAT and writes its P and Q files
/// (writeProbabilityFiles) from the day's `races` and `model`, with the
/// market of the day's odds before the start and the model's blend when
/// they are there. Throws
/// RunError as the file table does.
void writeSheetProbabilities(FileTable& files, std::string_view sheetName,
                             const std::vector<ModelRace>& races, const WinModel& model,
                             const StandardTimeTable& standardTimes,
                             const TrackVariantTable& variants);

/// Writes \TAVI\DATA\P<code>.CSV, Q<code>.CSV and C<code>.CSV, each
/// replaced in one piece. Throws RunError as the file table does.
void writeProbabilityFiles(FileTable& files, std::string_view code, const ProbabilityTexts& texts);

}  // namespace tavi
