/*
 * Builds the HTML page of one tally: a heading, sentences on which starts and payouts it covers, a
 * table with a row per group and a total, and closing notes. The counts arrive ready made in the
 * table and the run, and only rates and wording are worked out here. All output goes through one
 * HtmlWriter, from beginPage to endPage, so the opens and closes in between have to balance.
 */
#include "report/tally_page.h"

#include <utility>

#include "common/output_text.h"
#include "common/sjis.h"
#include "report/html_writer.h"
#include "report/page.h"

namespace tavi::report {

namespace {

using output::percent;

// A missing return is shown as "-", which keeps it apart from a return of 0%.
std::string percentOr(const std::optional<double>& value) { return value ? percent(*value) : "-"; }

// Writes one table line, with the total's label as a head cell. The cells must keep the order of
// the column heads in tallyPage, which are listed separately there and partly in longer words.
void row(HtmlWriter& html, const std::string& label, const tally::TallyCounts& c, std::size_t width,
         bool total) {
  html.open("tr", total ? Attributes{{"class", "total"}} : Attributes{});
  html.element(total ? "th" : "td", label);
  html.element("td", {{"class", "num record"}}, tally::placeRecord(c, width));
  const std::pair<const char*, std::string> cells[] = {
      {"勝率", percent(c.winRate())},         {"連対率", percent(c.top2Rate())},
      {"複勝率", percent(c.top3Rate())},      {"単回収", percentOr(c.winReturn())},
      {"複回収", percentOr(c.placeReturn())}, {"払戻あり", std::to_string(c.startsPaid)}};
  // On a narrow screen each value shows its head, the row of heads hidden.
  for (const auto& [head, cell] : cells)
    html.element("td", {{"class", "num"}, {"data-head", head}}, cell);
  html.close();
}

}  // namespace

std::string tallyPage(const tally::TallyTable& table, const tally::TallyRun& run,
                      const std::vector<PageLink>& links) {
  HtmlWriter html;
  const std::string by(tally::byKey(table.by));
  beginPage(html, "集計 " + by);
  writePageLinks(html, links);
  html.element("h1", "集計: " + by);
  const tally::StartsRead& r = run.read;
  std::string what = std::to_string(table.total.starts) + " starts of " +
                     std::to_string(r.daysWithResults) + " days with results";
  // Only limits that were set are named, so an unfiltered run reads just "N starts of M days with
  // results".
  if (!run.from.empty()) what += ", from " + run.from;
  if (!run.to.empty()) what += ", to " + run.to;
  if (!run.filter.course.empty()) what += ", course " + run.filter.course;
  if (!run.filter.surface.empty()) what += ", " + run.filter.surface;
  if (!run.filter.classCode.empty()) what += ", class " + run.filter.classCode;
  html.element("p", {{"class", "sub"}}, what);
  html.element("p", {{"class", "sub"}},
               r.daysWithPayouts == 0
                   ? std::string("returns: no day has a payouts file")
                   : "returns over the " + std::to_string(table.total.startsPaid) +
                         " starts in races with payouts (" + std::to_string(r.daysWithPayouts) +
                         " days with a payouts file), 100 yen on each, on " +
                         tally::payoutsSourceWords(r));
  // One width for the whole table, so that the records of the rows and of the total are laid out
  // alike.
  const std::size_t width = tally::recordWidth(table);
  html.open("div", {{"class", "scroll"}});
  html.open("table", {{"class", "tally"}});
  html.open("tr", {{"class", "head"}});
  html.element("th", by);
  html.element("th", {{"class", "num"}}, "着別度数");
  for (const char* name : {"勝率", "連対率", "複勝率", "単勝回収率", "複勝回収率", "払戻あり"})
    html.element("th", {{"class", "num"}}, name);
  html.close();
  // Labels go through toUtf8 because the page is UTF-8; the heads and "計" are literals and are
  // written as they are.
  for (const tally::TallyRow& t : table.rows)
    row(html, toUtf8(tally::shownLabel(t)), t.counts, width, false);
  // Taken from the table's own total rather than summed from the rows shown, so it still counts
  // the rows left out for having too few starts.
  row(html, "計", table.total, width, true);
  html.close();
  html.close();
  // Explains why the rows shown may add up to less than the total; with nothing left out the note
  // is dropped.
  if (table.rowsLeftOut > 0)
    html.element("p", {{"class", "sub"}},
                 std::to_string(table.rowsLeftOut) + " rows of fewer than " +
                     std::to_string(run.minStarts) + " starts left out (counted in the total)");
  html.element("p", {{"class", "sub"}},
               "着別度数: 1着-2着-3着-着外/出走. 回収率: 100 yen on each start, paid back over "
               "staked, over the starts whose race has payouts.");
  endPage(html);
  return html.str();
}

}  // namespace tavi::report
