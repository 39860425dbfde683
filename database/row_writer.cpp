/*
 * Stores the rows of race days, and of the tables that belong to no day, in the history database
 * through one connection. Each row struct has a column list that ties its members to column names;
 * insert takes such a list with one row or many, and prepareInsert builds the SQL text. The
 * replace methods clear what was stored before and write the new rows, then record the source
 * files and their refusals through putImport. Rowids of days, races and imports are given
 * explicitly, so the order of a table does not depend on the order of the runs.
 */
#include "database/row_writer.h"

#include <cstdint>
#include <optional>

#include "common/numbers.h"
#include "common/paths.h"
#include "common/text.h"
#include "database/schema.h"
#include "speedindex/last_line_index.h"
#include "speedindex/standard_time_table.h"
#include "speedindex/track_variant_table.h"

namespace tavi::db {

namespace {

// The rows of the tables that are no day's, as they are written.
struct DayRow {
  long long order = 0;  // the rowid: race day order
  std::string meetingCode;
  std::optional<std::string> date;
  std::string course;
  // The text signatureOf makes, kept with the day so that a later run can compare it with the
  // files as they stand.
  std::string sources;
};

// One source file as it was last imported. The archive path identifies it: putImport removes the
// row of the same path before it writes this one.
struct ImportRow {
  long long order = 0;  // the rowid: the row's place in the table (dayFileOrder)
  std::string archive;
  std::string kind;
  // None for the jockey file and the two speed index tables, which belong to no single day.
  std::optional<std::string> meetingCode;
  std::uint64_t bytes = 0;
  std::string sha256;
  std::string importedAt;
  std::string status;
  // The sum of the file's RefusalRow records, worked out in putImport.
  int refused = 0;
};

struct RefusalRow {
  std::string archive;
  std::string reason;
  int records = 0;
};

struct JockeyRow {
  std::string jockeyCode;
  std::string jockeyName;
  std::string jockeyField;
};

struct StandardTimeRow {
  // Counted from 1 over all lines of the file, empty ones included, so it points at the line in
  // the file itself.
  long long lineNumber = 0;
  std::string course;
  std::string surfaceTag;
  std::optional<int> distance;
  std::optional<std::string> classCode;
  std::optional<int> time;
  // Whether linesInForce picked this line among the lines of the file; lines not in force are
  // stored too, with false.
  bool inForce = false;
};

struct TrackVariantRow {
  long long lineNumber = 0;
  std::string lineKey;
  // Set together or not at all: they need both a calendar date and a course from 01 to 10.
  std::optional<std::string> meetingCode, course, date;
  int turf = 0, dirt = 0;
  bool inForce = false;
};

// Every table's columns, in the order of its CREATE TABLE.
constexpr Column<DayRow> kDayColumns[] = {
    column<&DayRow::order>("rowid"),     column<&DayRow::meetingCode>("meeting_code"),
    column<&DayRow::date>("date"),       column<&DayRow::course>("course"),
    column<&DayRow::sources>("sources"),
};

// prepareInsert puts the column names in the INSERT, so each value follows the name beside its
// member. Swapping the names of two text members still compiles and stores each under the other's
// column.
constexpr Column<ImportRow> kImportColumns[] = {
    column<&ImportRow::order>("rowid"),
    column<&ImportRow::archive>("archive"),
    column<&ImportRow::kind>("kind"),
    column<&ImportRow::meetingCode>("meeting_code"),
    column<&ImportRow::bytes>("bytes"),
    column<&ImportRow::sha256>("sha256"),
    column<&ImportRow::importedAt>("imported_at"),
    column<&ImportRow::status>("status"),
    column<&ImportRow::refused>("refused"),
};

constexpr Column<RefusalRow> kRefusalColumns[] = {
    column<&RefusalRow::archive>("archive"),
    column<&RefusalRow::reason>("reason"),
    column<&RefusalRow::records>("records"),
};

constexpr Column<JockeyRow> kJockeyColumns[] = {
    column<&JockeyRow::jockeyCode>("jockey_code"),
    column<&JockeyRow::jockeyName>("jockey_name"),
    column<&JockeyRow::jockeyField>("jockey_field"),
};

constexpr Column<StandardTimeRow> kStandardTimeColumns[] = {
    column<&StandardTimeRow::lineNumber>("line_number"),
    column<&StandardTimeRow::course>("course"),
    column<&StandardTimeRow::surfaceTag>("surface_tag"),
    column<&StandardTimeRow::distance>("distance"),
    column<&StandardTimeRow::classCode>("class_code"),
    column<&StandardTimeRow::time>("time"),
    column<&StandardTimeRow::inForce>("in_force"),
};

constexpr Column<TrackVariantRow> kTrackVariantColumns[] = {
    column<&TrackVariantRow::lineNumber>("line_number"),
    column<&TrackVariantRow::lineKey>("line_key"),
    column<&TrackVariantRow::meetingCode>("meeting_code"),
    column<&TrackVariantRow::course>("course"),
    column<&TrackVariantRow::date>("date"),
    column<&TrackVariantRow::turf>("turf"),
    column<&TrackVariantRow::dirt>("dirt"),
    column<&TrackVariantRow::inForce>("in_force"),
};

// The rowid is bound from RaceRow::order instead of being left to SQLite, so a race imported again
// returns to its old place.
constexpr Column<RaceRow> kRaceColumns[] = {
    column<&RaceRow::order>("rowid"),
    column<&RaceRow::raceId>("race_id"),
    column<&RaceRow::meetingCode>("meeting_code"),
    column<&RaceRow::date>("date"),
    column<&RaceRow::course>("course"),
    column<&RaceRow::raceNumber>("race_number"),
    column<&RaceRow::meetingNumber>("meeting_number"),
    column<&RaceRow::meetingDay>("meeting_day"),
    column<&RaceRow::postTime>("post_time"),
    column<&RaceRow::name>("name"),
    column<&RaceRow::raceTypeCode>("race_type_code"),
    column<&RaceRow::distance>("distance"),
    column<&RaceRow::surface>("surface"),
    column<&RaceRow::surfaceTag>("surface_tag"),
    column<&RaceRow::trackCode>("track_code"),
    column<&RaceRow::classCode>("class_code"),
    column<&RaceRow::grade>("grade"),
};

// A horse is stored with the meeting code of the day, so the same horse_id can stand under several
// days, each with the name that day's files gave.
constexpr Column<HorseRow> kHorseColumns[] = {
    column<&HorseRow::meetingCode>("meeting_code"),
    column<&HorseRow::horseId>("horse_id"),
    column<&HorseRow::horseName>("horse_name"),
};

constexpr Column<RunnerRow> kRunnerColumns[] = {
    column<&RunnerRow::raceId>("race_id"),
    column<&RunnerRow::horseNumber>("horse_number"),
    column<&RunnerRow::bracketNumber>("bracket_number"),
    column<&RunnerRow::horseId>("horse_id"),
    column<&RunnerRow::horseName>("horse_name"),
    column<&RunnerRow::jockeyCode>("jockey_code"),
    column<&RunnerRow::jockeyName>("jockey_name"),
    column<&RunnerRow::weightCarried>("weight_carried"),
};

constexpr Column<ResultRow> kResultColumns[] = {
    column<&ResultRow::raceId>("race_id"),
    column<&ResultRow::horseNumber>("horse_number"),
    column<&ResultRow::finish>("finish"),
    column<&ResultRow::time>("time"),
};

constexpr Column<PastRaceRow> kPastRaceColumns[] = {
    column<&PastRaceRow::raceId>("race_id"),
    column<&PastRaceRow::horseNumber>("horse_number"),
    column<&PastRaceRow::past>("past"),
    column<&PastRaceRow::date>("date"),
    column<&PastRaceRow::course>("course"),
    column<&PastRaceRow::distance>("distance"),
    column<&PastRaceRow::surface>("surface"),
    column<&PastRaceRow::trackCode>("track_code"),
    column<&PastRaceRow::time>("time"),
    column<&PastRaceRow::finish>("finish"),
    column<&PastRaceRow::speedIndex>("speed_index"),
};

constexpr Column<PredictionRow> kPredictionColumns[] = {
    column<&PredictionRow::raceId>("race_id"),
    column<&PredictionRow::horseNumber>("horse_number"),
    column<&PredictionRow::sheetRank>("sheet_rank"),
    column<&PredictionRow::probability>("probability"),
    column<&PredictionRow::modelRank>("model_rank"),
};

constexpr Column<BetRow> kBetColumns[] = {
    column<&BetRow::raceId>("race_id"),
    column<&BetRow::position>("position"),
    column<&BetRow::topPick>("top_pick"),
    column<&BetRow::combination>("combination"),
    column<&BetRow::firstHorse>("first_horse"),
    column<&BetRow::secondHorse>("second_horse"),
    column<&BetRow::fromBettingFile>("from_betting_file"),
};

constexpr Column<PayoutRowOfRace> kPayoutColumns[] = {
    column<&PayoutRowOfRace::raceId>("race_id"),
    column<&PayoutRowOfRace::bet>("bet"),
    column<&PayoutRowOfRace::combination>("combination"),
    column<&PayoutRowOfRace::yen>("yen"),  // of a ticket of 100 yen
    column<&PayoutRowOfRace::popularity>("popularity"),
};

constexpr Column<ModelPairRow> kModelPairColumns[] = {
    column<&ModelPairRow::raceId>("race_id"),
    column<&ModelPairRow::position>("position"),
    column<&ModelPairRow::combination>("combination"),
    column<&ModelPairRow::probability>("probability"),
};

constexpr Column<CombinationRowOfRace> kCombinationColumns[] = {
    column<&CombinationRowOfRace::raceId>("race_id"),
    column<&CombinationRowOfRace::bet>("bet"),
    column<&CombinationRowOfRace::rank>("rank"),
    column<&CombinationRowOfRace::combination>("combination"),
    column<&CombinationRowOfRace::probability>("probability"),
};

constexpr Column<MarkRowOfRace> kMarkColumns[] = {
    column<&MarkRowOfRace::raceId>("race_id"),
    column<&MarkRowOfRace::horseNumber>("horse_number"),
    column<&MarkRowOfRace::mark>("mark"),
};

constexpr Column<TicketRow> kTicketColumns[] = {
    column<&TicketRow::raceId>("race_id"), column<&TicketRow::line>("line"),
    column<&TicketRow::bet>("bet"),        column<&TicketRow::combination>("combination"),
    column<&TicketRow::stake>("stake"),
};

// The place of a row of days, races and imports in its table, its rowid,
// so that the rows come in one order whatever runs wrote them (a run
// stopped and run again, a day imported again) and a row written again
// keeps its place: the days in race day order, the races of a day in the
// order of its card (RaceRow::order); of imports the jockey file first,
// then the days' files, each day's in the order of daySources, the two
// tables last.
constexpr long long kJockeyFileOrder = 1;
// daySources gives at most nine files, so positions run from 0 to 8 and the numbers of one day
// cannot reach those of the next. A new kind of day file must keep the count at 16 or below.
constexpr long long kFilesOfADay = 16;  // more than daySources gives
// 2^62 and the number after it still fit SQLite's signed 64-bit rowid.
constexpr long long kStandardTimesOrder = 1LL << 62;
constexpr long long kTrackVariantsOrder = kStandardTimesOrder + 1;
// The added 1 leaves 0 for a text that is no meeting code, which raceDayOrder is not asked about.
long long dayOrder(const std::string& meetingCode) {
  return isMeetingCode(meetingCode) ? raceDayOrder(meetingCode) + 1 : 0;
}
// With a day order of 5 the files get 5 * 16 + 0 = 80 up to 88, and the next day starts at 96.
long long dayFileOrder(const std::string& meetingCode, std::size_t position) {
  return dayOrder(meetingCode) * kFilesOfADay + static_cast<long long>(position);
}

}  // namespace

RowWriter::RowWriter(Connection& c, std::string importedAt)
    : c_(c), importedAt_(std::move(importedAt)) {}

// Prepares each SQL text once and keeps the statement under that text. The same text gives the
// same statement object again, reset, so a caller must be done with it before asking for it anew.
// The unique_ptr keeps its address when the map grows.
Statement& RowWriter::sql(std::string_view text) {
  auto it = statements_.find(text);
  if (it == statements_.end())
    it = statements_.emplace(std::string(text), std::make_unique<Statement>(c_, text)).first;
  it->second->reset();
  return *it->second;
}

// Builds one INSERT for n rows of width values: width 3 and n 2 end in "VALUES (?, ?, ?), (?, ?,
// ?)". The first group is written whatever n is, so n has to be at least 1. The values are
// numbered through all rows, the second row starting at parameter 4 here.
std::unique_ptr<Statement> RowWriter::prepareInsert(std::string_view table,
                                                    const std::string& names, std::size_t width,
                                                    std::size_t n) {
  std::string row = "(";
  for (std::size_t i = 0; i < width; ++i) row += i == 0 ? "?" : ", ?";
  row += ")";
  std::string text = "INSERT INTO " + std::string(table) + " (" + names + ") VALUES " + row;
  for (std::size_t i = 1; i < n; ++i) text += ", " + row;
  return std::make_unique<Statement>(c_, text);
}

// SQLite's sorter sorts as many of an index's entries at once as the page
// cache would hold, in memory when temporary files are kept there, and
// merges what it sorted in temporary files otherwise: sorted in runs of
// 2 MiB merged from files, ten seasons' indices take 0.45 s instead of
// 0.9 s (one season's 0.04 s either way).
void RowWriter::makeRunnerIndices() {
  // Changing temp_store makes SQLite drop the connection's temporary tables and indices, so none
  // may be in use at this point.
  c_.exec("PRAGMA temp_store = FILE");
  c_.exec("PRAGMA cache_size = -2048");
  // The qualifier is needed: the plain name would find this method, which hides the function of
  // the namespace.
  db::makeRunnerIndices(c_);
  c_.exec(kImportPageCache);
  c_.exec(kImportTempInMemory);
}

// Replaces the record of one source file: old rows out by archive path, then the new row with its
// total and one row for each reason. Refusals of 2 and 1 records give refused = 3 and two reason
// rows. It opens no transaction, so the caller's has to cover the deletes and inserts together.
void RowWriter::putImport(long long order, const Source& source,
                          const std::optional<std::string>& meetingCode, std::string_view status,
                          const std::map<std::string, int>& refused) {
  ImportRow row{order,       source.archive,      source.kind,
                meetingCode, source.bytes,        source.sha256,
                importedAt_, std::string(status), 0};
  std::vector<RefusalRow> reasons;
  for (const auto& [reason, n] : refused) {
    row.refused += n;
    reasons.push_back({source.archive, reason, n});
  }
  // The refusals go by name too, not only by the foreign key's cascade,
  // which is off for a new database.
  sql("DELETE FROM import_refusals WHERE archive = ?1").bind(1, source.archive).run();
  sql("DELETE FROM imports WHERE archive = ?1").bind(1, source.archive).run();
  // The import row goes in before its refusals, which refer to it by foreign key.
  insert("imports", kImportColumns, row);
  insert("import_refusals", kRefusalColumns, reasons);
}

// Parses all lines first and opens the transaction only afterwards, so the database is held just
// for the delete and the inserts. The table is replaced as a whole; nothing of the former file is
// merged in.
void RowWriter::replaceStandardTimes(const Source& source, const std::vector<std::string>& lines) {
  namespace L = standardTimeLine;
  // linesInForce is told only the width of the key, so the key must start at the first byte of the
  // line.
  static_assert(L::kKey.offset == 0);
  const std::vector<bool> inForce = linesInForce(lines, L::kKey.width);
  std::vector<StandardTimeRow> rows;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // An empty line gives no row but still counts: of three lines with the second empty, the rows
    // get line numbers 1 and 3.
    if (line.empty()) continue;
    StandardTimeRow& row = rows.emplace_back();
    row.lineNumber = static_cast<long long>(i + 1);
    row.course = fieldText(L::kCourseCode.in(line));
    row.surfaceTag = fieldText(L::kSurfaceTag.in(line));
    std::string_view distance = L::kDistance.in(line);
    if (isDigits(distance)) row.distance = static_cast<int>(textValue(distance));
    // A blank class code stays none instead of becoming an empty text, so the two cannot be
    // confused in queries.
    if (std::string classCode = fieldText(L::kClassCode.in(line)); !classCode.empty())
      row.classCode = classCode;
    std::string_view time = L::kTime.in(line);
    // Only a text of exactly four digits is converted to tenths; a blank or shorter one leaves the
    // time unset while the line keeps its row.
    if (time.size() == 4 && isDigits(time)) row.time = static_cast<int>(timeTextTenths(time));
    // Indexed by the line, not by the row, because skipped empty lines make the two counts differ.
    row.inForce = inForce[i];
  }
  // The delete, the new rows and the import record are committed together, so the recorded digest
  // belongs to the rows in the table.
  Transaction t(c_);
  c_.exec("DELETE FROM standard_times");
  insert("standard_times", kStandardTimeColumns, rows);
  putImport(kStandardTimesOrder, source, std::nullopt, "imported", {});
  t.commit();
}

// Works as replaceStandardTimes does, but a line without a usable date or course still gets a row:
// it keeps its key and variants and lacks only the meeting columns.
void RowWriter::replaceTrackVariants(const Source& source, const std::vector<std::string>& lines) {
  namespace L = trackVariantLine;
  static_assert(L::kKey.offset == 0);
  const std::vector<bool> inForce = linesInForce(lines, L::kKey.width);
  std::vector<TrackVariantRow> rows;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) continue;
    TrackVariantRow& row = rows.emplace_back();
    std::string_view course = L::kCourseCode.in(line);
    std::optional<std::string> date = isoDate(L::kYear.in(line), L::kRaceDate.in(line));
    // For two-digit codes text order is number order: "05" passes, "00" and "11" do not.
    const bool knownCourse = isDigits(course) && course >= "01" && course <= "10";
    row.lineNumber = static_cast<long long>(i + 1);
    row.lineKey = fieldText(L::kKey.in(line));
    if (date && knownCourse) {
      row.meetingCode = meetingCodeFor(course, L::kYear.in(line), L::kRaceDate.in(line));
      row.course = std::string(course);
      row.date = date;
    }
    // As the speed indices read them: the value of the text, 0 for none.
    row.turf = static_cast<int>(textValue(L::kTurfVariant.in(line)));
    row.dirt = static_cast<int>(textValue(L::kDirtVariant.in(line)));
    row.inForce = inForce[i];
  }
  Transaction t(c_);
  c_.exec("DELETE FROM track_variants");
  insert("track_variants", kTrackVariantColumns, rows);
  putImport(kTrackVariantsOrder, source, std::nullopt, "imported", {});
  t.commit();
}

// The names come from a map, so each jockey code occurs once and the rows are in code order. The
// status is the caller's, unlike that of the two tables above.
void RowWriter::replaceJockeys(const Source& source, const JockeyNames& names, int cutShort,
                               std::string_view status) {
  std::vector<JockeyRow> rows;
  for (const auto& [code, name] : names) rows.push_back({code, name.shown, name.field});
  Transaction t(c_);
  c_.exec("DELETE FROM jockeys");
  insert("jockeys", kJockeyColumns, rows);
  std::map<std::string, int> refused;
  // Entered only when there is something to count, so a complete file leaves no refusal row of
  // zero.
  if (cutShort > 0) refused["cut_short"] = cutShort;
  putImport(kJockeyFileOrder, source, std::nullopt, status, refused);
  t.commit();
}

// Writes one day in place of what was stored for its meeting code. Unlike the other replace
// methods it opens no transaction, so the caller must hold one if the day is to change as a whole.
void RowWriter::replaceDay(const DayRows& day, const std::vector<Source>& sources,
                           const std::string& signature, std::string_view archiveStatus) {
  // No statement here deletes from the tables putRows fills, so replacing a stored day rests on
  // this delete reaching their rows.
  sql("DELETE FROM days WHERE meeting_code = ?1").bind(1, day.meetingCode).run();
  DayRow row{dayOrder(day.meetingCode), day.meetingCode, std::nullopt, day.course, signature};
  // A day without a date is stored with none, not with an empty text.
  if (!day.date.empty()) row.date = day.date;
  insert("days", kDayColumns, row);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    // The refusals are found by the source's system path, so DayFiles must have been given those
    // paths as its source names. Under a default such as "sheet" nothing would be found and the
    // file would be recorded with 0 refused.
    auto refused = day.refused.find(sources[i].archive);
    // The index serves twice: it sets the rowid within the day, and 0 marks the entry that takes
    // archiveStatus.
    putImport(dayFileOrder(day.meetingCode, i), sources[i], day.meetingCode,
              i == 0 ? archiveStatus : "imported",
              refused == day.refused.end() ? std::map<std::string, int>{} : refused->second);
  }
  putRows(day);
}

// Only inserts, so the rows of a day already stored must be gone before the call. Races go first
// because most of the later rows name their race by its id.
void RowWriter::putRows(const DayRows& day) {
  insert("races", kRaceColumns, day.races);
  insert("horses", kHorseColumns, day.horses);
  insert("runners", kRunnerColumns, day.runners);
  insert("results", kResultColumns, day.results);
  insert("past_races", kPastRaceColumns, day.pastRaces);
  insert("predictions", kPredictionColumns, day.predictions);
  insert("bets", kBetColumns, day.bets);
  insert("payouts", kPayoutColumns, day.payouts);
  insert("model_pairs", kModelPairColumns, day.modelPairs);
  insert("combinations", kCombinationColumns, day.combinations);
  insert("marks", kMarkColumns, day.marks);
  insert("tickets", kTicketColumns, day.tickets);
}

}  // namespace tavi::db
