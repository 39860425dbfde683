/*
 * Condenses race days to rows of counts and lists them in a table whose links lead to the sheets'
 * pages. indexEntry() copies what it needs out of a RaceDay, so the day itself need not be kept
 * until indexPage() runs over the collected entries. The totals take a pass of their own because
 * they are written above the rows.
 */
#include "report/index_page.h"

#include <algorithm>
#include <tuple>

#include "report/html_writer.h"
#include "report/page.h"
#include "report/report_files.h"
#include "report/sheet_page.h"

namespace tavi::report {

IndexEntry indexEntry(const RaceDay& day) {
  IndexEntry e;
  e.sheetName = day.meeting.sheetName;
  e.title = meetingTitle(day.meeting);
  e.year = day.meeting.year;
  e.month = day.meeting.month;
  e.day = day.meeting.day;
  e.races = static_cast<int>(day.races.size());
  e.hasResults = day.resultsFound;
  for (const Race& r : day.races) {
    // A race without an evaluation counts in races but not in raced, so the hit columns are hits
    // out of raced.
    if (!r.evaluated) continue;
    ++e.raced;
    e.topWins += r.topWon;
    e.pairHits += r.pairHit;
  }
  return e;
}

std::string indexPage(std::vector<IndexEntry> entries) {
  // The list is a copy, so the caller's order stays. A month or day that could not be read is 0
  // and sorts before the others of its year.
  std::sort(entries.begin(), entries.end(), [](const IndexEntry& a, const IndexEntry& b) {
    return std::tie(a.year, a.month, a.day, a.sheetName) <
           std::tie(b.year, b.month, b.day, b.sheetName);
  });
  HtmlWriter html;
  beginPage(html, "予想紙の一覧");
  html.element("h1", "予想紙の一覧");
  int raced = 0, topWins = 0, pairHits = 0;
  for (const IndexEntry& e : entries) {
    raced += e.raced;
    topWins += e.topWins;
    pairHits += e.pairHits;
  }
  html.element("p", {{"class", "sub"}},
               std::to_string(entries.size()) + " 日分。結果のある " + std::to_string(raced) +
                   " レースで 本命の 1 着 " + std::to_string(topWins) + "、買い目の的中 " +
                   std::to_string(pairHits));
  html.open("div", {{"class", "scroll"}});
  html.open("table", {{"class", "index"}});
  html.open("tr");
  html.element("th", "日付・開催");
  html.element("th", {{"class", "sheet"}}, "予想紙");
  for (std::string_view head : {"レース数", "本命 1 着", "買い目 的中"}) html.element("th", head);
  html.close();
  for (const IndexEntry& e : entries) {
    html.open("tr");
    html.open("td");
    // The link is relative and built from the sheet name, so the page has to lie beside the index
    // under that name.
    html.element("a", {{"href", e.sheetName + std::string(kPageExtension)}}, e.title);
    html.close();
    html.element("td", {{"class", "sheet"}}, e.sheetName);
    html.element("td", {{"class", "num"}}, std::to_string(e.races));
    // Found results without an evaluated race show as "0 / 0".
    if (e.hasResults) {
      html.element("td", {{"class", "num"}},
                   std::to_string(e.topWins) + " / " + std::to_string(e.raced));
      html.element("td", {{"class", "num"}},
                   std::to_string(e.pairHits) + " / " + std::to_string(e.raced));
    } else {
      html.element("td", {{"class", "sub"}}, "結果なし");
      html.element("td", {{"class", "sub"}}, "—");
    }
    html.close();
  }
  html.close();
  html.close();
  endPage(html);
  return html.str();
}

}  // namespace tavi::report
