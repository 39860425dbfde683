/*
 * Boils each day down to counts and yen sums, then sets the days out as one HTML table with
 * overall totals above it. indexEntry is the half that looks at races, runners and payout rows;
 * indexPage works from the sums alone, so a percentage is formed at the last moment from whole
 * numbers. Both the totals and the table cells go through returnText, which divides by the race
 * count, so its callers check that count first.
 */
#include "report/index_page.h"

#include <algorithm>
#include <tuple>

#include "common/output_text.h"
#include "report/html_writer.h"
#include "report/page.h"
#include "report/report_files.h"
#include "report/sheet_page.h"

namespace tavi::report {

namespace {

// Paid back over staked, 100 yen on each of `races`, as a percentage.
std::string returnText(long long payout, int races) {
  // 1,230 yen back over 5 races is 100 * 1230 / 500, shown as "246.0%". `races` must not be 0.
  return output::format("%.1f%%", 100.0 * static_cast<double>(payout) / (100.0 * races));
}

}  // namespace

IndexEntry indexEntry(const RaceDay& day) {
  IndexEntry e;
  e.sheetName = day.meeting.sheetName;
  e.title = meetingTitle(day.meeting);
  e.year = day.meeting.year;
  e.month = day.meeting.month;
  e.day = day.meeting.day;
  e.races = static_cast<int>(day.races.size());
  e.hasResults = day.resultsFound;
  e.hasPayouts = day.payoutsFound;
  e.samplePayouts = day.samplePayouts;
  for (const Race& r : day.races) {
    // A race without a full evaluation, one with no winner among them, stays out of every sum
    // below.
    if (!r.evaluated) continue;
    ++e.raced;
    e.topWins += r.topWon;
    e.pairHits += r.pairHit;
    if (r.payouts.empty()) continue;
    for (const Runner& runner : r.runners) {
      // rankedRace marks at most one runner as top, so a race adds at most one stake. A top pick
      // without a finishing position adds none.
      if (!runner.top || !runner.finish) continue;
      // Counted before the rows are searched: a losing pick still costs its 100 yen and returns
      // nothing.
      ++e.paidRaces;
      for (const PayoutRow& row : r.payouts) {
        // Win and place rows name one horse and leave `second` at 0.
        if (row.first != runner.number || row.second != 0) continue;
        if (row.bet == BetType::kWin) e.winPayout += row.yen;
        if (row.bet == BetType::kPlace) e.placePayout += row.yen;
      }
    }
  }
  return e;
}

std::string indexPage(std::vector<IndexEntry> entries, const std::vector<PageLink>& links) {
  std::sort(entries.begin(), entries.end(), [](const IndexEntry& a, const IndexEntry& b) {
    return std::tie(a.year, a.month, a.day, a.sheetName) <
           std::tie(b.year, b.month, b.day, b.sheetName);
  });
  HtmlWriter html;
  beginPage(html, "予想紙の一覧");
  writePageLinks(html, links);
  html.element("h1", "予想紙の一覧");
  int raced = 0, topWins = 0, pairHits = 0, paidRaces = 0, paidDays = 0, sampleDays = 0;
  long long winPayout = 0, placePayout = 0;
  for (const IndexEntry& e : entries) {
    raced += e.raced;
    topWins += e.topWins;
    pairHits += e.pairHits;
    paidRaces += e.paidRaces;
    // Yen and races are summed, not percentages averaged: 300 yen from 1 race and 0 from 3 make
    // 75.0%, not 150%.
    winPayout += e.winPayout;
    placePayout += e.placePayout;
    paidDays += e.hasPayouts;
    sampleDays += e.hasPayouts && e.samplePayouts;
  }
  html.element("p", {{"class", "sub"}},
               std::to_string(entries.size()) + " 日分。結果のある " + std::to_string(raced) +
                   " レースで 本命の 1 着 " + std::to_string(topWins) + "、買い目の的中 " +
                   std::to_string(pairHits));
  if (paidRaces > 0) {
    html.element("p", {{"class", "hitnote"}},
                 "払戻のある " + std::to_string(paidDays) + " 日の " + std::to_string(paidRaces) +
                     " レースで 本命の単勝回収率 " + returnText(winPayout, paidRaces) +
                     "、複勝回収率 " + returnText(placePayout, paidRaces) + "（1 レース 100 円）");
    if (sampleDays > 0)
      html.element("p", {{"class", "note"}},
                   std::to_string(sampleDays) +
                       " 日の払戻はサンプル世界の市場のもの（サンプル生成"
                       "プログラムが書いたもの）で、実際の払戻ではありません。");
  }
  html.open("div", {{"class", "scroll"}});
  html.open("table", {{"class", "index"}});
  html.open("tr");
  html.element("th", "日付・開催");
  // Narrow screens hide this column by its class, so heading and cells must both carry it or the
  // columns shift.
  html.element("th", {{"class", "sheet"}}, "予想紙");
  for (std::string_view head :
       {"レース数", "本命 1 着", "買い目 的中", "本命 単勝回収率", "本命 複勝回収率"})
    html.element("th", head);
  html.close();
  for (const IndexEntry& e : entries) {
    html.open("tr");
    html.open("td");
    html.element("a", {{"href", e.sheetName + std::string(kPageExtension)}}, e.title);
    html.close();
    html.element("td", {{"class", "sheet"}}, e.sheetName);
    html.element("td", {{"class", "num"}}, std::to_string(e.races));
    if (e.hasResults) {
      html.element("td", {{"class", "num"}},
                   std::to_string(e.topWins) + " / " + std::to_string(e.raced));
      html.element("td", {{"class", "num"}},
                   std::to_string(e.pairHits) + " / " + std::to_string(e.raced));
    } else {
      html.element("td", {{"class", "sub"}}, "結果なし");
      html.element("td", {{"class", "sub"}}, "—");
    }
    const std::string mark = e.samplePayouts ? "（サンプル）" : "";
    // Win before place, in the order of the last two headings.
    for (long long payout : {e.winPayout, e.placePayout}) {
      if (e.paidRaces > 0)
        html.element("td", {{"class", "num"}}, returnText(payout, e.paidRaces) + mark);
      else
        html.element("td", {{"class", "sub"}}, e.hasPayouts ? "—" : "払戻なし");
    }
    html.close();
  }
  // Table, then its scroll box; endPage closes the rest, which str() requires.
  html.close();
  html.close();
  endPage(html);
  return html.str();
}

}  // namespace tavi::report
