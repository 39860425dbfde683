/*
 * Turns a finished Evaluation into an aligned table, CSV rows or JSON. It judges no race itself:
 * the rates come from Tally and its random rates, and the code here selects, orders and formats
 * them. Labels and sheet fields arrive as Shift-JIS and become UTF-8 on the way out. The returns,
 * tickets, model and combinations parts are delegated to other writers, and in the CSV their
 * header and row calls have to keep the same order.
 */
#include "evaluation/evaluation_output.h"

#include <cstdio>
#include <map>
#include <vector>

#include "common/csv.h"
#include "common/json_writer.h"
#include "common/output_text.h"
#include "common/sjis.h"
#include "common/text.h"
#include "evaluation/returns_output.h"
#include "evaluation/ticket_ledger_output.h"

namespace tavi {

namespace {

using output::format;
using output::percent;
using output::right;

// The columns of one row of figures.
constexpr std::size_t kLabelWidth = 18;
// With cells that fit, a row takes 18 + 6 + 8 * 8 = 88 columns. header() uses the same constants,
// so a changed width moves headings and figures together.
constexpr std::size_t kCountWidth = 6;
constexpr std::size_t kRateWidth = 8;

// A row: the label is Shift-JIS, padded by bytes, which are its columns.
std::string tallyRow(const Text& label, const Tally& t) {
  RandomRates random = t.random();
  // Padding has to come before toUtf8: 東京 takes 4 bytes and 4 columns in Shift-JIS but 6 bytes in
  // UTF-8, so padding the converted text would leave the row 2 columns short.
  std::string row =
      toUtf8(padRight(label, kLabelWidth)) + right(std::to_string(t.races), kCountWidth);
  // Each figure is followed by its random counterpart, the order in which header() names the
  // columns.
  for (const std::string& cell :
       {percent(t.topWinRate()), percent(random.win), percent(t.topInFirstThreeRate()),
        percent(random.firstThree), percent(t.pairHitRate()), percent(random.pair),
        format("%.2f", t.meanWinnerRank()), format("%.2f", random.winnerRank)})
    row += right(cell, kRateWidth);
  return row + "\n";
}

// A name in the top line spans two rate columns, 16 characters, and is right-aligned, so it ends
// above the "random" of its pair. The last pair is headed "mean" because it holds ranks and not
// rates.
std::string header() {
  std::string top = std::string(kLabelWidth + kCountWidth, ' ');
  for (const char* name : {"top pick wins", "top pick 1-3", "pair hit", "winner's rank"})
    top += right(name, 2 * kRateWidth);
  std::string bottom = padRight("", kLabelWidth) + right("races", kCountWidth);
  for (int i = 0; i < 3; ++i) bottom += right("rate", kRateWidth) + right("random", kRateWidth);
  bottom += right("mean", kRateWidth) + right("random", kRateWidth);
  return top + "\n" + bottom + "\n";
}

// The kind is plain ASCII, so joining it to the Shift-JIS label leaves text that tallyRow can
// still pad by bytes.
Text groupLabel(const char* kind, const TallyGroup& group) {
  return Text(kind) + " " + group.label;
}

// Each race adds its own leading space, as in " 02R 05R", and no match gives an empty string.
// evaluationTable relies on both when it joins the parts of a note.
std::string raceList(const SheetEvaluation& sheet, RaceOutcome outcome) {
  std::string list;
  for (const RaceEvaluation& race : sheet.races)
    if (race.outcome == outcome) list += " " + race.raceNumber + "R";
  return list;
}

// An empty note means that the day's results were read, and evaluationTable then goes on to the
// single races. The return after the switch covers a value outside the enumerators.
std::string dayNote(DayStatus day) {
  switch (day) {
    case DayStatus::kResults:
      return "";
    case DayStatus::kNoArchive:
      return "no day archive";
    case DayStatus::kNoResultsFile:
      return "no results file in the day archive";
  }
  return "";
}

// A field of the sheet's or the record's bytes as the text of one CSV field:
// a line end inside (a hand-edited sheet) becomes a space, so a row stays
// one line.
std::string csvText(const Text& sjisValue) { return toUtf8(lineSafe(sjisValue)); }

// %g drops trailing zeros, so 10 is written as "10" and 4.5 as "4.5".
std::string margin(real value) { return format("%g", static_cast<double>(value)); }

// The figures of a tally, as members of the object being written.
void writeTally(JsonWriter& json, const Tally& t) {
  // The caller opens and closes the object, which lets the same members serve both "all" and a
  // group that already holds its key and label.
  const RandomRates random = t.random();
  json.key("races").integer(t.races).key("top_wins").integer(t.topWins);
  json.key("top_win_rate").number(t.topWinRate()).key("random_win_rate").number(random.win);
  json.key("top_in_first_three").integer(t.topInFirstThree);
  json.key("top_in_first_three_rate").number(t.topInFirstThreeRate());
  json.key("random_first_three_rate").number(random.firstThree);
  json.key("pair_hits").integer(t.pairHits).key("pair_hit_rate").number(t.pairHitRate());
  json.key("random_pair_rate").number(random.pair);
  json.key("mean_winner_rank").number(t.meanWinnerRank());
  json.key("random_mean_winner_rank").number(random.winnerRank);
}

// The array is laid out as a block with one group object per line. An empty list still writes its
// key with an empty array, so a reader finds every group key.
void writeGroups(JsonWriter& json, std::string_view key, const std::vector<TallyGroup>& groups) {
  json.key(key).beginArray(JsonWriter::kBlock);
  for (const TallyGroup& group : groups) {
    json.beginObject().key("key").string(group.key).key("label").string(toUtf8(group.label));
    writeTally(json, group.tally);
    json.endObject();
  }
  json.endArray();
}

}  // namespace

// These words go into the CSV's outcome column and also into the notes of the table, so a changed
// word shows in both.
std::string_view outcomeKey(RaceOutcome outcome) {
  switch (outcome) {
    case RaceOutcome::kEvaluated:
      return "evaluated";
    case RaceOutcome::kNoResult:
      return "no_result";
    case RaceOutcome::kNoWinner:
      return "no_winner";
    case RaceOutcome::kUnranked:
      return "unranked";
  }
  return "";
}

std::string evaluationTable(const Evaluation& evaluation) {
  const Aggregates& a = evaluation.figures;
  std::string out;
  out += "sheets " + std::to_string(a.sheets) + " (with results " +
         std::to_string(a.sheetsWithResults) + "), races " + std::to_string(a.races) +
         ", evaluated " + std::to_string(a.all.races);
  // front() and back() need at least one sheet. They name the first and last meeting in the order
  // of the list, which is not sorted here.
  if (!evaluation.sheets.empty())
    out += ", meetings " + evaluation.sheets.front().meetingCode + " to " +
           evaluation.sheets.back().meetingCode;
  out += "\n\n" + header();
  out += tallyRow("all", a.all);
  // The list holds pointers so that the group vectors are not copied; they point into the
  // evaluation, which outlives the loop.
  const std::pair<const char*, const std::vector<TallyGroup>*> groups[] = {
      {"surface", &a.bySurface},
      {"course", &a.byCourse},
      {"class", &a.byClass},
      {"runners", &a.byFieldSize},
      {"margin", &a.byMargin}};
  for (const auto& [kind, list] : groups) {
    out += "\n";
    for (const TallyGroup& g : *list) out += tallyRow(groupLabel(kind, g), g.tally);
  }
  out +=
      "\nrandom: the rate picking at random gives for the same races; margin: the top\n"
      "pick's index points over the second's.\n";

  // The notes are collected before anything is printed, because their heading with the totals
  // appears only when there is something to list.
  std::string notes;
  for (const SheetEvaluation& sheet : evaluation.sheets) {
    std::string note = dayNote(sheet.day);
    if (!note.empty()) {
      notes += "  " + sheet.sheetName + ": " + note + "\n";
      // One note covers the whole day, so the races of such a sheet are not listed one by one as
      // well.
      continue;
    }
    std::string line;
    // Evaluated races are left out, as they are already in the figures. A semicolon goes in only
    // once the line has text, which gives " no_result 02R; unranked 03R".
    for (RaceOutcome o : {RaceOutcome::kNoResult, RaceOutcome::kNoWinner, RaceOutcome::kUnranked}) {
      std::string list = raceList(sheet, o);
      if (!list.empty())
        line += std::string(line.empty() ? "" : ";") + " " + std::string(outcomeKey(o)) + list;
    }
    if (!sheet.unmatched.empty()) {
      line += std::string(line.empty() ? "" : ";") + " records not on the sheet";
      // A race number of two spaces would be invisible in the list, so it is shown as (blank).
      for (const UnmatchedRecord& r : sheet.unmatched)
        line += " " + (r.raceNumber == "  " ? std::string("(blank)") : r.raceNumber + "R") +
                (r.isJumpRace() ? " (jump)" : "");
    }
    if (sheet.bettingFileIgnored)
      line += std::string(line.empty() ? "" : ";") + " betting file of other races not used";
    if (sheet.resultsCutShort)
      line += std::string(line.empty() ? "" : ";") + " results file cut short";
    // The line already begins with a space, so none is added after the colon. A sheet with nothing
    // to report is not mentioned.
    if (!line.empty()) notes += "  " + sheet.sheetName + ":" + line + "\n";
  }
  if (!notes.empty()) {
    out += "\nnot evaluated: " + std::to_string(a.noResult) + " without a result, " +
           std::to_string(a.noWinner) + " without a winner, " + std::to_string(a.unranked) +
           " without ranked runners; " + std::to_string(a.unmatchedRecords) +
           " results records not on a sheet\n" + notes;
    if (a.unmatchedRecords > 0)
      out +=
          "records not on the sheet: no sheet holds jump races (jump) or the races of the\n"
          "classes the speed index leaves out (A1, B1, B2); a record of another day, or a\n"
          "second one of a race, is not on it either. None is judged.\n";
  }
  out += returnsTable(evaluation.returns, evaluation.returnDays);
  out += ticketsTable(evaluation.tickets);
  return out + modelTable(evaluation.model) +
         combinationsTable(evaluation.combinations, payoutsSourceWords(evaluation.returns));
}

// Every row must have as many fields as the header. Thirteen columns are written here, and the
// four delegated writers add theirs after them, in the order returns, tickets, blend,
// combinations. A column added in one place has to be added to the header, to the race rows and to
// the rows of unmatched records.
std::string evaluationCsv(const Evaluation& evaluation) {
  std::string out;
  CsvWriter csv(out);
  for (std::string_view column : {"meeting_code", "race", "field_size", "top_pick", "top_finish",
                                  "pair_hit", "winner_rank", "margin", "outcome", "model_top_pick",
                                  "model_top_finish", "model_pair_hit", "model_winner_probability"})
    csv.field(column);
  writeReturnsCsvHeader(csv);
  writeTicketsCsvHeader(csv);
  writeBlendCsvHeader(csv);
  writeCombinationsCsvHeader(csv);
  csv.endRecord();
  const RaceTickets tickets = ticketsOfRaces(evaluation.tickets);
  // Finds the model's judgement of a race by meeting code and race number. The pointers refer to
  // evaluation.model.races, which does not change during the call. If a key came twice, the later
  // entry would stand.
  std::map<std::pair<Text, Text>, const JudgedRace*> judged;
  for (const JudgedRace& race : evaluation.model.races)
    judged[{race.meetingCode, race.raceNumber}] = &race;
  for (std::size_t s = 0; s < evaluation.sheets.size(); ++s) {
    const SheetEvaluation& sheet = evaluation.sheets[s];
    // returnDays is matched to the sheets by position, and its races to the sheet's races
    // likewise. If either list is shorter, the pointer is null and the writers below still fill
    // their columns.
    const DayReturns* day = s < evaluation.returnDays.size() ? &evaluation.returnDays[s] : nullptr;
    for (std::size_t i = 0; i < sheet.races.size(); ++i) {
      const RaceEvaluation& race = sheet.races[i];
      const RaceReturns* returns = day && i < day->races.size() ? &day->races[i] : nullptr;
      const bool evaluated = race.outcome == RaceOutcome::kEvaluated;
      // The top pick and the margin need only a ranking, so a race without a result keeps them.
      // The finish, the pair hit and the winner's rank also need the result and hang on evaluated.
      const bool ranked = race.outcome != RaceOutcome::kUnranked;
      auto model = judged.find({race.meetingCode, race.raceNumber});
      const JudgedRace* m = model != judged.end() ? model->second : nullptr;
      // A finish of 0 is written as an empty field even in an evaluated race, so an empty
      // top_finish does not by itself mean that there was no result. The model's finish follows
      // the same rule, and its pair hit is empty when it has no pairs.
      for (const Text& field : std::initializer_list<Text>{
               race.meetingCode, race.raceNumber, std::to_string(race.fieldSize),
               ranked ? race.topPick : "",
               evaluated && race.topPickFinish > 0 ? std::to_string(race.topPickFinish) : "",
               evaluated ? (race.pairHit ? "1" : "0") : "",
               evaluated ? std::to_string(race.winnerRank) : "", ranked ? margin(race.margin) : "",
               std::string(outcomeKey(race.outcome)), m ? m->topPick : "",
               m && m->topPickFinish > 0 ? std::to_string(m->topPickFinish) : "",
               m && m->hasPairs ? (m->pairHit ? "1" : "0") : "",
               m ? format("%.6f", m->winnerProbability) : ""})
        csv.field(csvText(field));
      writeReturnsCsvFields(csv, returns);
      auto t = tickets.find({race.meetingCode, race.raceNumber});
      writeTicketsCsvFields(csv, t == tickets.end() ? nullptr : &t->second);
      writeBlendCsvFields(csv, returns);
      writeCombinationsCsvFields(csv, evaluation.combinations, race.meetingCode, race.raceNumber);
      csv.endRecord();
    }
    for (const UnmatchedRecord& r : sheet.unmatched) {
      csv.field(csvText(sheet.meetingCode)).field(csvText(r.raceNumber));
      // Six empty fields stand for field_size to margin, and four after the outcome for the model
      // columns: 2 + 6 + 1 + 4 = 13, as in a race row.
      for (int k = 0; k < 6; ++k) csv.field("");
      csv.field("not_on_sheet");
      for (int k = 0; k < 4; ++k) csv.field("");
      // No race stands behind this row, but the four writers are still called so that it ends at
      // the same column as the others.
      writeReturnsCsvFields(csv, nullptr);
      writeTicketsCsvFields(csv, nullptr);
      writeBlendCsvFields(csv, nullptr);
      writeCombinationsCsvFields(csv, evaluation.combinations, "", "");
      csv.endRecord();
    }
  }
  return out;
}

// The range is written as it was passed in; nothing is filtered by it here, so the caller must
// give the bounds that it used for the evaluation.
std::string evaluationJson(const Evaluation& evaluation, std::string_view from,
                           std::string_view to) {
  const Aggregates& a = evaluation.figures;
  std::string out;
  JsonWriter json(out);
  json.beginObject(JsonWriter::kBlock).key("from").string(from).key("to").string(to);
  // The order of this list is the order of the members in the output. The evaluated count is the
  // number of races in the overall tally, not a counter of its own.
  const std::pair<const char*, int> counts[] = {
      {"sheets", a.sheets},
      {"sheets_with_results", a.sheetsWithResults},
      {"sheets_without_archive", a.sheetsWithoutArchive},
      {"sheets_without_results_file", a.sheetsWithoutResultsFile},
      {"races", a.races},
      {"evaluated", a.all.races},
      {"no_result", a.noResult},
      {"no_winner", a.noWinner},
      {"unranked", a.unranked},
      {"records_not_on_sheet", a.unmatchedRecords}};
  for (const auto& [key, value] : counts) json.key(key).integer(value);
  json.key("all").beginObject();
  writeTally(json, a.all);
  json.endObject();
  writeGroups(json, "by_surface", a.bySurface);
  writeGroups(json, "by_course", a.byCourse);
  writeGroups(json, "by_class", a.byClass);
  writeGroups(json, "by_field_size", a.byFieldSize);
  writeGroups(json, "by_margin", a.byMargin);
  // key() returns the writer, so each of these functions receives it just after a key and has to
  // supply the value that belongs to it.
  writeModelJson(json.key("model"), evaluation.model, &evaluation.combinations);
  writeReturnsJson(json.key("returns"), evaluation.returns, evaluation.returnDays,
                   &evaluation.combinations);
  writeTicketsJson(json.key("tickets"), evaluation.tickets);
  json.endObject();
  // The newline goes straight into the string, after the root object is closed.
  return out + "\n";
}

}  // namespace tavi
