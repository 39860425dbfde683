/*
 * Renders a finished tally as an aligned UTF-8 table, as CSV and as JSON. Each form writes the
 * rows in the order the table holds them and then the total, and takes the rates and returns from
 * the same TallyCounts methods, so the three differ in format and not in figures. Labels stay in
 * Shift-JIS until they are written, since the text table measures its columns in those bytes. A
 * return that has no value stays distinct from zero in each form: "-" in the text, an empty field
 * in CSV, null in JSON.
 */
#include "tally/tally_output.h"

#include <algorithm>

#include "common/csv.h"
#include "common/json_writer.h"
#include "common/output_text.h"
#include "common/sjis.h"
#include "common/text.h"
#include "evaluation/returns.h"

namespace tavi::tally {

namespace {

using output::format;
using output::percent;
using output::right;

constexpr std::size_t kLeastLabelWidth = 4;  // "計" and a little room
constexpr std::size_t kRateWidth = 8;
constexpr std::size_t kReturnWidth = 10;  // a long price's return runs to 12350.0%

std::string count(long long value, std::size_t width) {
  return right(std::to_string(value), width);
}

// The dash keeps "no return known" apart from a return of zero, where starts were paid but nothing
// came back.
std::string percentOr(const std::optional<double>& value) { return value ? percent(*value) : "-"; }

// Call it right after key(): it writes exactly one value either way, so the key is never left
// without one.
JsonWriter& numberOr(JsonWriter& json, const std::optional<double>& value) {
  return value ? json.number(*value) : json.null();
}

std::string csvOr(const std::optional<double>& value) {
  return value ? format("%.6f", *value) : "";
}

std::string tableRow(const Text& label, std::size_t labelWidth, const TallyCounts& c,
                     std::size_t width) {
  // Padding comes before the conversion because one Shift-JIS byte fills one column. "計" is two
  // bytes and two columns there but three bytes in UTF-8, so padding afterwards would shift the
  // row.
  std::string row = toUtf8(padRight(label, labelWidth)) + " " + placeRecord(c, width);
  for (const std::string& cell :
       {percent(c.winRate()), percent(c.top2Rate()), percent(c.top3Rate())})
    row += right(cell, kRateWidth);
  for (const std::string& cell : {percentOr(c.winReturn()), percentOr(c.placeReturn())})
    row += right(cell, kReturnWidth);
  return row + right(std::to_string(c.startsPaid), kRateWidth) + "\n";
}

// The counts, as members of the object being written.
void writeCounts(JsonWriter& json, const TallyCounts& c) {
  // Adds members only; the caller opens and closes the object around them, which lets rows and
  // total share this code.
  json.key("starts").integer(c.starts).key("first").integer(c.first);
  json.key("second").integer(c.second).key("third").integer(c.third);
  json.key("others").integer(c.others).key("win_rate").number(c.winRate());
  json.key("top2_rate").number(c.top2Rate()).key("top3_rate").number(c.top3Rate());
  numberOr(json.key("win_return"), c.winReturn());
  numberOr(json.key("place_return"), c.placeReturn());
  json.key("starts_with_payouts").integer(c.startsPaid);
  json.key("win_paid_yen").integer(c.winYen).key("place_paid_yen").integer(c.placeYen);
}

// Writes 14 fields in the order of the header record in tallyCsv. A column added or moved here
// must change there too, or the values end up under the wrong names.
void csvRow(CsvWriter& csv, std::string_view key, const Text& label, const TallyCounts& c,
            std::string_view source) {
  csv.field(key).field(toUtf8(lineSafe(label)));
  for (long long n : {c.starts, c.first, c.second, c.third, c.others}) csv.number(n);
  csv.field(format("%.6f", c.winRate()))
      .field(format("%.6f", c.top2Rate()))
      .field(format("%.6f", c.top3Rate()))
      .field(csvOr(c.winReturn()))
      .field(csvOr(c.placeReturn()))
      .number(c.startsPaid)
      .field(source)
      .endRecord();
}

// Each part brings its own leading space or comma, so absent ones leave no stray separator. Course
// 05 on turf without dates gives ", course 05, turf", and no condition at all gives the empty
// text.
std::string conditions(const TallyRun& run) {
  std::string text;
  if (!run.from.empty()) text += " from " + run.from;
  if (!run.to.empty()) text += " to " + run.to;
  if (!run.filter.course.empty()) text += ", course " + run.filter.course;
  if (!run.filter.surface.empty()) text += ", " + run.filter.surface;
  if (!run.filter.classCode.empty()) text += ", class " + toUtf8(run.filter.classCode);
  return text;
}

ReturnsSource sourceOf(const StartsRead& r) {
  return returnsSourceOf(r.daysWithPayouts, r.daysWithSamplePayouts);
}

}  // namespace

std::string_view payoutsSourceKey(const StartsRead& read) {
  return returnsSourceKey(sourceOf(read));
}

std::string payoutsSourceWords(const StartsRead& read) {
  return payoutsWords(read.daysWithPayouts, read.daysWithSamplePayouts);
}

// The order is first, second, third, others, then starts after the slash, matching the heading
// that tallyText builds with the same width.
std::string placeRecord(const TallyCounts& c, std::size_t width) {
  return count(c.first, width) + "-" + count(c.second, width) + "-" + count(c.third, width) + "-" +
         count(c.others, width) + "/" + count(c.starts, width);
}

std::size_t recordWidth(const TallyTable& table) {
  // Every count is at most the starts of its row, and those of the total.
  return std::max<std::size_t>(4, std::to_string(table.total.starts).size());
}

Text shownLabel(const TallyRow& row) {
  // The key is compared with the label's bytes first and then with its UTF-8 form, since a key
  // that is not ASCII, such as a mark, differs from the Shift-JIS label byte for byte. Without the
  // last test such a row would show its sign twice.
  if (row.label.starts_with(row.key) || row.key == kNoKey || row.key == toUtf8(row.label))
    return row.label;
  return row.key + " " + row.label;
}

std::string tallyText(const TallyTable& table, const TallyRun& run) {
  const StartsRead& r = run.read;
  std::string out = "tally by " + std::string(byKey(table.by)) + conditions(run) + ": " +
                    std::to_string(table.total.starts) + " starts of " +
                    std::to_string(r.daysWithResults) + " days with results (" +
                    std::to_string(r.days) + " day archives)\n";
  // Asks for payouts files, not for paid starts: with files present but no paid start among those
  // tallied, the second line appears with a count of 0.
  if (r.daysWithPayouts == 0)
    out += "returns: no day has a payouts file in \\TAVI\\PAYOUT\\\n";
  else
    out += "returns: over the " + std::to_string(table.total.startsPaid) +
           " starts in races with payouts (" + std::to_string(r.daysWithPayouts) +
           " days with a payouts file), 100 yen on each, on " + payoutsSourceWords(r) + "\n";
  if (table.by == TallyBy::kSheetRank)
    out += "sheets: " + std::to_string(r.daysWithSheet) + " days with a sheet\n";
  if (table.by == TallyBy::kModelRank)
    out += "P files: " + std::to_string(r.daysWithPFile) + " days with one\n";
  if (table.by == TallyBy::kMark)
    out += "marks: " + std::to_string(r.daysWithMarks) + " days with a marks file, " +
           std::to_string(r.badMarkLines) + " bad lines left out\n";
  // One width serves the heading and each row, which keeps the dashes and slashes in line.
  const std::size_t width = recordWidth(table);
  std::string record = right("1st", width) + "-" + right("2nd", width) + "-" + right("3rd", width) +
                       "-" + right("oth", width) + "/" + right("runs", width);
  // The labels' column as wide as the widest (Shift-JIS: a byte a column).
  std::size_t labelWidth = kLeastLabelWidth;
  // Measures shownLabel, the text that is printed, because it can be longer than the label by the
  // key and a space.
  for (const TallyRow& row : table.rows) labelWidth = std::max(labelWidth, shownLabel(row).size());
  // The extra column stands for the space that tableRow puts between label and record.
  out += "\n" + std::string(labelWidth + 1, ' ') + record;
  for (const char* name : {"win", "top 2", "top 3"}) out += right(name, kRateWidth);
  for (const char* name : {"win ret", "plc ret"}) out += right(name, kReturnWidth);
  out += right("paid", kRateWidth) + "\n";
  for (const TallyRow& row : table.rows)
    out += tableRow(shownLabel(row), labelWidth, row.counts, width);
  out += tableRow(sj("計"), labelWidth, table.total, width);
  // Rows under the minimum are missing above but still in the total, so the printed rows may add
  // up to less than the total; this line accounts for the gap.
  if (table.rowsLeftOut > 0)
    out += "\n" + std::to_string(table.rowsLeftOut) + " rows of fewer than " +
           std::to_string(run.minStarts) + " starts left out (counted in the total)\n";
  out +=
      "\nrecord: first-second-third-others/starts; win, top 2, top 3: the rates of the\n"
      "first place, of the first two and of the first three; win ret, plc ret: paid\n"
      "back over staked on 100 yen a start to win and to place, over the paid starts.\n";
  return out;
}

std::string tallyCsv(const TallyTable& table, const StartsRead& read) {
  // The source describes the whole run, so each row repeats the same value, and it is empty when
  // no day has payouts.
  const std::string_view source = payoutsSourceKey(read);
  std::string out;
  CsvWriter csv(out);
  csv.record({"key", "label", "starts", "first", "second", "third", "others", "win_rate",
              "top2_rate", "top3_rate", "win_return", "place_return", "starts_with_payouts",
              "payouts_source"});
  for (const TallyRow& row : table.rows) csvRow(csv, row.key, row.label, row.counts, source);
  // The total follows the rows under the key "total", so a script that sums the column must leave
  // this line out.
  csvRow(csv, "total", sj("計"), table.total, source);
  return out;
}

std::string tallyJson(const TallyTable& table, const TallyRun& run) {
  const StartsRead& r = run.read;
  std::string out;
  JsonWriter json(out);
  json.beginObject(JsonWriter::kBlock).key("by").string(byKey(table.by));
  json.key("from").string(run.from).key("to").string(run.to);
  json.key("course").string(run.filter.course);
  json.sameLine().key("surface").string(run.filter.surface);
  json.sameLine().key("class").string(toUtf8(run.filter.classCode));
  json.sameLine().key("min_starts").integer(run.minStarts);
  json.key("days").integer(r.days);
  json.sameLine().key("days_with_results").integer(r.daysWithResults);
  json.sameLine().key("days_with_payouts").integer(r.daysWithPayouts);
  json.sameLine().key("days_with_sample_payouts").integer(r.daysWithSamplePayouts);
  const std::string_view source = payoutsSourceKey(r);
  // An empty source becomes null, so a reader need not treat the empty text as a kind of source.
  if (source.empty())
    json.key("payouts_source").null();
  else
    json.key("payouts_source").string(source);
  json.key("rows").beginArray(JsonWriter::kBlock);
  for (const TallyRow& row : table.rows) {
    json.beginObject().key("key").string(row.key).key("label").string(toUtf8(row.label));
    writeCounts(json, row.counts);
    json.endObject();
  }
  // The rows array has to be closed before this key, which belongs to the outer object.
  json.endArray().key("rows_left_out").integer(table.rowsLeftOut);
  json.key("total").beginObject();
  writeCounts(json, table.total);
  // The first call closes "total", the second the outer object.
  json.endObject().endObject();
  return out + "\n";
}

}  // namespace tavi::tally
