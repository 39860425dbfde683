/*
 * Turns the runners of a written sheet into win probabilities and writes the day's three CSV files
 * from them. sheetChances does the core work: it pairs each sheet runner with its features, by
 * race number and then horse number, and evaluates the fit one race at a time.
 * writeSheetProbabilities reads the sheet, then recalibrates the chances, adds the market and
 * writes. sheetProbabilityTexts gives the same three texts without recalibration or market, and
 * writes nothing.
 */
#include "model/sheet_chances.h"

#include "betting/race_ranking.h"
#include "common/day_file_directory.h"
#include "common/meeting_days.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "model/blend.h"
#include "sheet/sheet_layout.h"

namespace tavi {

namespace {

constexpr int kSheetFile = 1;
// One number serves all three output files, because writeWhole closes each before the next is
// opened.
constexpr int kOutputFile = 2;
constexpr std::size_t kRaceNumberLength = 2;  // of the race number text "05R"

// Takes off trailing spaces only. A text of nothing but spaces gives an empty string.
std::string trimmed(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

void writeWhole(FileTable& files, const std::string& path, const std::string& text) {
  files.openForWriting(kOutputFile, path);
  files.writeField(kOutputFile, text);
  files.close(kOutputFile);
}

}  // namespace

std::vector<RaceChances> sheetChances(const std::vector<SheetBlock>& blocks,
                                      const std::vector<ModelRace>& races, const LogitFit& fit,
                                      const Features& newcomer) {
  std::vector<RaceChances> out;
  for (const SheetBlock& block : blocks) {
    RaceChances chances;
    chances.race = std::string(block.raceNumberText.substr(0, kRaceNumberLength));
    // Stays null when the day has no race of this number, and then all the block's runners are
    // taken as newcomers.
    const ModelRace* race = nullptr;
    for (const ModelRace& r : races)
      if (r.raceNumber == chances.race) race = &r;

    RunnerTable table = runnerTableOf(block);
    const int n = static_cast<int>(block.runners.size());
    rankRunners(table, n);
    // Turns the ranking round: table[k].place is a runner's index in the block, so table[0].place
    // == 2 makes sheetRank[2] = 1. A runner that no entry points to keeps rank 0.
    std::vector<int> sheetRank(block.runners.size(), 0);
    for (int k = 0; k < n; ++k)
      if (table[k].place >= 0 && table[k].place < n) sheetRank[table[k].place] = k + 1;

    std::vector<std::vector<double>> x;
    for (std::size_t i = 0; i < block.runners.size(); ++i) {
      const Text& line = block.runners[i].line();
      RunnerChance runner;
      runner.horseNumber = std::string(runnerLineLayout::kHorseNumber.in(line));
      runner.horseName = toUtf8(trimmed(runnerLineLayout::kHorseName.in(line)));
      runner.sheetRank = sheetRank[i];
      const Features* f = &newcomer;
      if (race != nullptr)
        for (const ModelRunner& r : race->runners)
          if (r.horseNumber == runner.horseNumber) f = &r.features;
      // Row i of x must belong to runner i, since the probabilities are handed back by index
      // below.
      x.emplace_back(f->begin(), f->end());
      chances.runners.push_back(std::move(runner));
    }
    // The chances in a race depend on one another, so the fit is evaluated once all of its runners
    // are collected.
    const std::vector<double> p = winProbabilities(fit, x);
    for (std::size_t i = 0; i < p.size(); ++i) chances.runners[i].probability = p[i];
    out.push_back(std::move(chances));
  }
  return out;
}

Features newcomerFeatures(const StandardTimeTable& standardTimes, const TrackVariantTable& variants,
                          const JockeyRecords& jockeys) {
  return runnerFeatures(RunnerInput{}, standardTimes, variants, jockeys);
}

ProbabilityTexts sheetProbabilityTexts(std::string_view code, const std::vector<Text>& sheetLines,
                                       const std::vector<ModelRace>& races, const LogitFit& fit,
                                       const Features& newcomer, const PlaceDiscounts& discounts) {
  const std::vector<RaceChances> chances =
      sheetChances(readSheetBlocks(sheetLines), races, fit, newcomer);
  return {probabilityFileText(code, chances), pairFileText(code, chances),
          combinationFileText(code, chances, discounts)};
}

bool modelPredates(const WinModel& model, std::string_view code) {
  // A model whose last day is not a meeting code counts as not predating, so it is not used.
  if (!isMeetingCode(model.lastDay) || !isMeetingCode(code)) return false;
  // Dividing by 10 drops the course digit and leaves the date. 9505075 and 9505078 compare equal,
  // so a model fitted on one may not predict the other.
  return raceDayOrder(model.lastDay) / 10 < raceDayOrder(code) / 10;
}

void writeSheetProbabilities(FileTable& files, std::string_view sheetName,
                             const std::vector<ModelRace>& races, const WinModel& model,
                             const StandardTimeTable& standardTimes,
                             const TrackVariantTable& variants) {
  const std::string code = meetingCodeOfSheet(sheetName);
  std::vector<RaceChances> chances =
      sheetChances(readSheetBlocks(files.readLines(kSheetFile, sheetPath(sheetName))), races,
                   model.fit, newcomerFeatures(standardTimes, variants, model.jockeys));
  // Changes the chances in place, so it has to come before the market is added and the texts are
  // made.
  recalibrate(chances, model.exponent);
  const DayFileDirectory oddsDirectory(files.drive(), kOddsDirectory);
  // A model without a blend passes null here, and the market is added without one.
  addMarket(chances, readDayOdds(oddsDirectory, code, nullptr),
            model.blend ? &model.blend->fit : nullptr);
  // All three texts are complete before the first file is opened, so a failure while making them
  // leaves the existing files as they were.
  writeProbabilityFiles(files, code,
                        {probabilityFileText(code, chances), pairFileText(code, chances),
                         combinationFileText(code, chances, model.discounts)});
}

// The files are written one after another: if a later one throws, the earlier ones are already
// new.
void writeProbabilityFiles(FileTable& files, std::string_view code, const ProbabilityTexts& texts) {
  writeWhole(files, probabilitiesPath(code), texts.probabilities);
  writeWhole(files, pairsPath(code), texts.pairs);
  writeWhole(files, combinationsPath(code), texts.combinations);
}

}  // namespace tavi
