/*
 * Renders one race day as a complete HTML page. sheetPage writes the title, the links and the
 * count of hits, merges the races with those the sheet leaves out into one ordered list, and gives
 * each a link and a section through writeRace or writeMissing. In writeRace the table's headings
 * and its rows are switched by the same flags of the day, which keeps the columns aligned.
 * indexScale gives each race its own scale, shared by the axis in the heading and the bars below
 * it. Whatever is opened on the HtmlWriter has to be closed again in reverse order, also on an
 * early return.
 */
#include "report/sheet_page.h"
#include "common/paths.h"
#include "report/race_combinations.h"
#include "report/race_payouts.h"

#include <algorithm>

#include "common/class_words.h"
#include "report/html_writer.h"
#include "report/page.h"

namespace tavi::report {

namespace {

constexpr double kBarHeight = 16;
constexpr double kAxisHeight = 18;

// Only a positive value needs its sign added: 3 gives "+3", -2 gives "-2" and 0 stays "0".
std::string signedNumber(int value) {
  return value > 0 ? "+" + std::to_string(value) : std::to_string(value);
}

// The index is a position in race.runners, not a horse number, and must be below the number of
// runners. A negative one stands for no runner and gives a dash.
std::string runnerLabel(const Race& race, int index) {
  if (index < 0) return "—";
  return std::to_string(race.runners[static_cast<std::size_t>(index)].number);
}

std::string pairLabel(const Race& race, const Pair& pair) {
  return runnerLabel(race, pair.first) + "-" + runnerLabel(race, pair.second);
}

// What the page shows, closed until opened.
void writeLegend(HtmlWriter& html, bool withResults, bool withProbabilities) {
  html.open("details", {{"class", "legend"}});
  html.element("summary", "このページの見方");
  html.open("dl");
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"レースの見出し",
       "レース番号、馬場（芝・ダート）と距離、クラス（B3 未勝利 のように、コードと条件）、"
       "レース名、発走時刻、頭数"},
      {"本命 ◎ と買い目",
       "本命は順位 1 位の馬。買い目は 1 位と 2 位の指数差で決まる 6 点の馬番の組み合わせ"
       "（馬連）"},
      {"順位", "買い目計算と同じ順: 前走のスピード指数の高い順、同じ指数なら馬場差の小さい順"},
      {"印", "◎ 本命、○ 買い目の組み合わせに入る馬"},
      {"枠・馬番", "枠番と馬番"},
      {"前走指数の棒",
       "前走のスピード指数（80 が基準、高いほど速い）。棒の目盛はレースごと（見出しの目盛）。"
       "本命の棒は金色"},
      {"前走・2走前・3走前",
       "1 行目: 月/日、競馬場、馬場（芝・ダート）と距離、走破タイム。2 行目: 着順、指数、"
       "差（馬場差: その日の馬場の速さ、0.1 秒単位、＋は時計のかかる馬場。指数に含まれる）、"
       "馬体重。狭い画面では馬の行の下に並びます"},
      {"未・休", "未: 標準タイムがないため指数なし。休: 走破タイムがないため指数なし"},
  };
  for (const auto& [key, meaning] : rows) {
    html.element("dt", key);
    html.element("dd", meaning);
  }
  // The rows on results and on probabilities are added only when the day has them, so that the
  // legend explains no column the page lacks.
  if (withResults) {
    html.element("dt", "着順・結果");
    html.element("dd", "結果の着順。緑は的中（本命の 1 着、1・2 着の組み合わせが買い目にある）");
  }
  if (withProbabilities) {
    html.element("dt", "★ 勝率 妥当オッズ");
    html.element("dd",
                 "このドライブの過去の成績だけで当てはめたモデルの勝率（P ファイル）、その逆数の"
                 "オッズ、★ は勝率のもっとも高い馬");
  }
  html.close();
  html.close();
}

// Draws the scale's ticks and their numbers for the table's heading. The picture is 12 wider than
// the scale and everything is moved 6 to the right, which leaves room for half a number at either
// end. writeBar uses the same two figures; they must change together or the bars no longer stand
// under their ticks.
void writeAxis(HtmlWriter& html, const LinearScale& scale) {
  html.open("svg", {{"width", svgNumber(scale.length + 12)},
                    {"height", svgNumber(kAxisHeight)},
                    {"role", "img"},
                    {"aria-label", "指数の目盛"}});
  for (double tick : scale.ticks()) {
    double x = scale(tick) + 6;
    html.empty("line", {{"x1", svgNumber(x)},
                        {"y1", svgNumber(kAxisHeight - 5)},
                        {"x2", svgNumber(x)},
                        {"y2", svgNumber(kAxisHeight)},
                        {"stroke", "#555"}});
    html.element("text",
                 {{"x", svgNumber(x)}, {"y", "11"}, {"font-size", "10"}, {"text-anchor", "middle"}},
                 svgNumber(tick));
  }
  html.close();
}

// Draws one runner's index as a bar on the race's scale. The tick lines come first because SVG
// paints in document order: the bar then covers them and the number lies on top of both.
void writeBar(HtmlWriter& html, const LinearScale& scale, int index, bool top) {
  double length = scale(index);
  html.open("svg", {{"width", svgNumber(scale.length + 12)},
                    {"height", svgNumber(kBarHeight)},
                    {"role", "img"},
                    {"aria-label", "指数 " + std::to_string(index)}});
  for (double tick : scale.ticks())
    html.empty("line", {{"x1", svgNumber(scale(tick) + 6)},
                        {"y1", "0"},
                        {"x2", svgNumber(scale(tick) + 6)},
                        {"y2", svgNumber(kBarHeight)},
                        {"stroke", "#e2e2e2"}});
  html.empty("rect", {{"x", "6"},
                      {"y", "2"},
                      {"width", svgNumber(length)},
                      {"height", svgNumber(kBarHeight - 4)},
                      {"fill", top ? "#d08c00" : "#4a7fc1"}});
  // The value inside a long bar, behind a short one.
  bool inside = length > 30;
  // The bar starts at x 6. At length 100 it ends at 106 and the white number ends at 103, just
  // inside; at length 20 it ends at 26 and the dark number starts at 29, just behind it.
  html.element("text",
               {{"x", svgNumber(inside ? length + 3 : length + 9)},
                {"y", "12"},
                {"font-size", "11"},
                {"fill", inside ? "#fff" : "#1a1a1a"},
                {"text-anchor", inside ? "end" : "start"}},
               std::to_string(index));
  html.close();
}

// `when` names the cell where a narrow screen shows it below the runner's
// line, without the column heads.
void writePastCell(HtmlWriter& html, const PastRace& p, std::string_view when) {
  html.open("td", {{"class", "past"}, {"data-when", std::string(when)}});
  // With no past race to show, the cell still has to be closed before returning, or the rest of
  // the row would end up inside it.
  if (!p.shown) {
    html.text(p.indexMark == "休" ? "休（過去走なし）" : "—");
    html.close();
    return;
  }
  std::string first;
  // A month of 0 means that the date is not known; the line then starts with the course.
  if (p.month > 0) first = std::to_string(p.month) + "/" + std::to_string(p.day) + " ";
  first += p.course + " " + p.track + p.distance;
  if (!p.time.empty()) first += " " + p.time;
  html.text(first);
  std::string second;
  if (!p.tag.empty()) second += p.tag + "着 ";
  // A number is preferred to its mark, and the marks say why there is none. A full line reads "3着
  // 指数85 差+2 480kg"; parts that are empty, and a variant of 0, are left out.
  if (p.index)
    second += "指数" + std::to_string(*p.index);
  else if (p.indexMark == "未")
    second += "未（標準タイムなし）";
  else if (p.indexMark == "休")
    second += "休（タイムなし）";
  if (p.variant && *p.variant != 0) second += " 差" + signedNumber(*p.variant);
  if (!p.figure.empty()) second += " " + p.figure + "kg";
  html.element("small", second);
  html.close();
}

// Writes one race: heading, picks, result and payouts, then the table of runners. The flags that
// speak of the day hold for all its races, so a race without such values keeps the columns and
// shows dashes or blanks in them.
void writeRace(HtmlWriter& html, const Race& race, bool dayHasResults, bool fromBettingFile,
               bool hasProbabilities, bool dayHasPayouts, bool samplePayouts, bool dayHasMarks,
               bool dayHasMarket) {
  // "05" is shown as 5R. A text that does not start with a number, or a negative one, gives 0.
  std::string number = std::to_string(std::max(0, std::atoi(race.raceNumber.c_str())));
  // The id keeps the race number as it was read, leading zero included, because the links at the
  // top of the page are built from the same text.
  html.open("section", {{"class", "race"}, {"id", "r" + race.raceNumber}});
  html.open("h2");
  html.element("span", number + "R");
  html.element("span", race.surface + race.distance + "m");
  if (!race.classCode.empty()) html.element("span", classCodeAndWords(race.classCode));
  html.element("span", race.name);
  if (!race.grade.empty()) html.element("span", race.grade);
  if (!race.postTime.empty()) html.element("span", {{"class", "sub"}}, "発走 " + race.postTime);
  html.element("span", {{"class", "sub"}}, std::to_string(race.runners.size()) + "頭");
  html.close();

  html.open("div", {{"class", "marks"}});
  for (std::size_t i = 0; i < race.runners.size(); ++i) {
    if (!race.runners[i].top) continue;
    html.element("strong",
                 "本命 ◎ " + std::to_string(race.runners[i].number) + " " + race.runners[i].name);
  }
  for (const Runner& r : race.runners) {
    // The line needs a probability to print, so a model's top horse without one is passed over
    // here.
    if (!r.modelTop || !r.probability) continue;
    char chance[32];
    // The probability is a fraction: 0.237 is shown as 23.7%.
    std::snprintf(chance, sizeof chance, "%.1f%%", 100 * *r.probability);
    html.element(
        "strong", {{"class", "model"}},
        "　モデル ★ " + std::to_string(r.number) + " " + r.name + "（勝率 " + chance + "）");
  }
  html.text("　買い目");
  for (const Pair& pair : race.combinations)
    html.element("span", {{"class", pair.hit ? "pair hit" : "pair"}}, pairLabel(race, pair));
  html.element("span", {{"class", "sub"}},
               fromBettingFile ? "（買い目ファイルより）" : "（予想紙から順位付け）");
  html.close();

  if (!race.hasIndices)
    html.element("p", {{"class", "note"}},
                 "このレースには前走の指数がありません（全頭が未か休）。順位は買い目計算と同じ規則"
                 "によるもので、指数の裏付けはありません。");
  if (race.hasResult) {
    std::string text = "結果:";
    // Going place by place lists the horses in finishing order, whatever order the runners are in,
    // and names both horses of a dead heat. A runner without a finish equals no place and is
    // skipped.
    for (int place = 1; place <= 3; ++place)
      for (const Runner& r : race.runners)
        if (r.finish == place)
          text += " " + std::to_string(place) + "着 " + std::to_string(r.number) + " " + r.name;
    if (race.noWinner) {
      text += "　結果にこのレースの 1 着馬がありません";
    } else if (race.hasIndices) {
      // Hit or miss is told only for a race with a winner and with indices; without indices the
      // finishers are listed and the picks are not judged.
      text += race.topWon ? "　本命 的中" : "　本命 外れ";
      text += race.pairHit ? "　買い目 的中" : "　買い目 外れ";
    }
    html.element("p", {{"class", race.topWon || race.pairHit ? "hitnote" : "note"}}, text);
    const std::string paid = payoutsLine(race);
    // The sample generator's payouts come from its own market: said on
    // every line, so that no one takes them for a race day's.
    if (!paid.empty())
      html.element(
          "p", {{"class", "sub"}},
          (samplePayouts ? "払戻（サンプル世界の市場、実際の払戻ではありません）: " : "払戻: ") +
              paid);
  } else if (dayHasResults) {
    html.element("p", {{"class", "note"}}, "このレースの結果は成績データにありません。");
  }
  // The payouts beside the model's combinations are the ones said above.
  if (const std::string likeliest = combinationsLine(race); !likeliest.empty())
    html.element("p", {{"class", "sub"}}, likeliest);

  // Empty when no runner has an index from its last race. The heading then gets no axis and the
  // cells below say in words why there is no bar.
  std::optional<LinearScale> scale = indexScale(race);
  html.open("div", {{"class", "scroll"}});
  html.open("table", {{"class", "runners"}});
  html.open("tr", {{"class", "head"}});
  // The headings follow the order of the cells written for each runner further down. A new column
  // has to be added in both places, under the same flag.
  for (std::string_view head : {"順位", "印"}) html.element("th", head);
  if (dayHasMarks) html.element("th", "自分の印");
  for (std::string_view head : {"枠", "馬番"}) html.element("th", head);
  html.element("th", "馬名 / 騎手");
  if (dayHasResults) html.element("th", "着順");
  if (hasProbabilities) {
    html.element("th", "勝率");
    html.element("th", "妥当オッズ");
  }
  if (dayHasMarket)
    for (std::string_view head : {"市場確率", "ブレンド確率", "期待値"}) html.element("th", head);
  if (dayHasPayouts) {
    html.element("th", "単勝オッズ");
    html.element("th", "人気");
  }
  html.open("th");
  html.text("前走指数");
  if (scale) writeAxis(html, *scale);
  html.close();
  for (std::string_view head : {"前走", "2走前", "3走前"}) html.element("th", head);
  html.close();

  for (const Runner& r : race.runners) {
    // The top pick is tested first, as it may belong to a combination too: its row is then "top"
    // and its mark ◎, not ○.
    html.open("tr", {{"class", r.top ? "top" : r.inCombination ? "combo" : "other"}});
    html.element("td", {{"class", "num"}}, std::to_string(r.rank));
    html.element("td", {{"class", "mark"}},
                 std::string(r.top             ? "◎"
                             : r.inCombination ? "○"
                                               : "") +
                     (r.modelTop ? "★" : ""));
    if (dayHasMarks) html.element("td", {{"class", "mark user"}}, r.userMark);
    html.element("td", {{"class", "num"}}, r.bracket);
    html.element("td", {{"class", "num"}}, std::to_string(r.number));
    html.open("td", {{"class", "name"}});
    html.text(r.name);
    html.element("small", r.jockey);
    html.close();
    if (dayHasResults) {
      // A finish that is not set compares unequal to 1, so such a runner is not styled as a
      // winner.
      bool win = r.finish == 1;
      html.element("td", {{"class", win ? "finish win" : "finish"}},
                   r.finish ? std::to_string(*r.finish) : "—");
    }
    if (hasProbabilities) {
      // Both texts start as dashes and are replaced together, so the fair odds are never shown
      // without the probability they belong to.
      char chance[32] = "—", odds[32] = "—";
      if (r.probability) {
        std::snprintf(chance, sizeof chance, "%.1f%%", 100 * *r.probability);
        std::snprintf(odds, sizeof odds, "%.1f", r.fairOdds);
      }
      html.element("td", {{"class", "num"}}, chance);
      html.element("td", {{"class", "num"}}, odds);
    }
    if (dayHasMarket) {
      // The factor turns fractions into percentages: 0.125 times 100 prints as "12.5%", while an
      // expected value of 1.18 keeps its factor of 1 and prints as "1.18". Each pattern must take
      // exactly one double.
      auto cell = [&](const std::optional<double>& value, const char* pattern, double times) {
        char text[32] = "—";
        if (value) std::snprintf(text, sizeof text, pattern, times * *value);
        html.element("td", {{"class", "num"}}, text);
      };
      cell(r.market, "%.1f%%", 100);
      cell(r.blend, "%.1f%%", 100);
      cell(r.expectedValue, "%.2f", 1);
    }
    if (dayHasPayouts) {
      // The odds are held as yen for a stake of 100 and are split with integers, so nothing is
      // rounded: 340 gives "3.4", 1250 gives "12.5", and a last digit other than 0 is dropped. A
      // negative value means that there are none.
      html.element("td", {{"class", "num"}},
                   r.oddsYen < 0 ? "—"
                                 : std::to_string(r.oddsYen / 100) + "." +
                                       std::to_string(r.oddsYen / 10 % 10));
      html.element("td", {{"class", "num"}}, r.popularity > 0 ? std::to_string(r.popularity) : "—");
    }
    html.open("td");
    // The scale exists as soon as one runner has an index, so a runner without one can still meet
    // it here; both have to be tested.
    if (scale && r.past[0].index)
      writeBar(html, *scale, *r.past[0].index, r.top);
    else
      html.text(r.past[0].indexMark.empty() ? "—" : r.past[0].indexMark + "（指数なし）");
    html.close();
    // The heading has three columns for past races, so the row relies on r.past holding three
    // entries, the latest first.
    for (std::size_t k = 0; k < r.past.size(); ++k)
      writePastCell(html, r.past[k], k == 0 ? "前走" : k == 1 ? "2走前" : "3走前");
    html.close();
  }
  html.close();
  html.close();
  html.close();
}

// Stands in for a race that the sheet does not hold. It uses the same form of id as writeRace, so
// that its link at the top of the page finds it.
void writeMissing(HtmlWriter& html, const MissingRace& missing) {
  std::string number = std::to_string(std::max(0, std::atoi(missing.raceNumber.c_str())));
  html.open("section", {{"class", "race"}, {"id", "r" + missing.raceNumber}});
  html.element("h2", number + "R");
  html.element("p", {{"class", "note"}},
               missing.jump ? "障害競走: スピード指数の対象外のため、予想紙にありません。"
                            : "予想紙にありません（障害競走か、指数を出さないクラス A1・B1・B2 "
                              "のレース）。");
  html.close();
}

}  // namespace

// Spans the indices of the runners' last races only; earlier races appear as numbers and do not
// stretch it.
std::optional<LinearScale> indexScale(const Race& race) {
  std::optional<int> low, high;
  for (const Runner& r : race.runners) {
    if (!r.past[0].index) continue;
    int i = *r.past[0].index;
    low = low ? std::min(*low, i) : i;
    high = high ? std::max(*high, i) : i;
  }
  if (!low) return std::nullopt;
  // A quarter of the race's spread below its lowest index, so that the
  // lowest runner's bar is still seen.
  double spread = std::max(*high - *low, 4);
  // Indices from 70 to 90 have a spread of 20, so the scale is asked to start at 65. When all are
  // 80 the spread counts as 4 and the start is 79, which keeps the range from being empty.
  return niceScale(*low - spread / 4, *high, kIndexBarLength, 5);
}

// Joins the parts that are known, as in "1995年5月7日（日） 東京 1回2日目". Zero or an empty text means
// unknown and is left out; if nothing at all is known, the sheet's name serves as the title.
std::string meetingTitle(const Meeting& m) {
  std::string title;
  if (m.year > 0) title += std::to_string(m.year) + "年";
  if (m.month > 0) title += std::to_string(m.month) + "月";
  if (m.day > 0) title += std::to_string(m.day) + "日";
  if (!m.weekday.empty()) title += "（" + m.weekday + "）";
  if (!m.course.empty()) title += (title.empty() ? "" : " ") + m.course;
  if (m.meetingNumber > 0) title += " " + std::to_string(m.meetingNumber) + "回";
  if (m.meetingDay > 0) title += std::to_string(m.meetingDay) + "日目";
  return title.empty() ? m.sheetName : title;
}

std::string sheetPage(const RaceDay& day, const std::vector<PageLink>& links) {
  HtmlWriter html;
  std::string title = meetingTitle(day.meeting);
  beginPage(html, title + " 予想紙 " + day.meeting.sheetName);
  writePageLinks(html, links);
  html.element("h1", title);
  std::string sub = "予想紙 " + day.meeting.sheetName + std::string(kSheetExtension);
  // A betting file that was used is reported first, then one that was found not to fit the sheet;
  // otherwise the page says that there is none.
  sub += day.bettingFileUsed ? "・買い目ファイルあり"
         : day.bettingFileIgnored
             ? "・買い目ファイルはこの予想紙のレースと合わないため、予想紙から順位付け"
             : "・買い目ファイルなし（予想紙から順位付け）";
  sub += day.resultsFound ? "・成績データあり" : "・成績データなし";
  html.element("p", {{"class", "sub"}}, sub);

  if (day.resultsFound) {
    int raced = 0, topWins = 0, pairHits = 0;
    for (const Race& r : day.races) {
      // Races that were not evaluated count neither as hits nor in the total, so both figures are
      // out of the same number of races.
      if (!r.evaluated) continue;
      ++raced;
      topWins += r.topWon;
      pairHits += r.pairHit;
    }
    html.element("p", {{"class", "hitnote"}},
                 "的中: 本命の 1 着 " + std::to_string(topWins) + " / " + std::to_string(raced) +
                     " レース、買い目 " + std::to_string(pairHits) + " / " + std::to_string(raced) +
                     " レース");
  }

  // Races and the races the sheet leaves out, in race-number order.
  struct Entry {
    // Exactly one of the two pointers is set, and it tells which kind of section to write. They
    // point into the RaceDay given by the caller, so its lists must not change while the page is
    // made.
    std::string number;
    const Race* race;
    const MissingRace* missing;
  };
  std::vector<Entry> entries;
  for (const Race& r : day.races) entries.push_back({r.raceNumber, &r, nullptr});
  for (const MissingRace& m : day.missing) entries.push_back({m.raceNumber, nullptr, &m});
  // The numbers are compared as text, which puts "02" before "10" because both have two digits.
  // The stable sort keeps a race ahead of a left-out one with the same number, since the races
  // were added first.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.number < b.number; });

  html.open("nav");
  for (const Entry& e : entries)
    html.element("a", {{"href", "#r" + e.number}},
                 std::to_string(std::max(0, std::atoi(e.number.c_str()))) + "R");
  html.close();
  writeLegend(html, day.resultsFound, day.hasProbabilities);
  if (day.races.empty())
    html.element("p", {{"class", "note"}}, "この予想紙にはレースがありません。");
  for (const Entry& e : entries) {
    // The flags are passed on from the day unchanged, so that all the races' tables get the same
    // columns.
    if (e.race != nullptr)
      writeRace(html, *e.race, day.resultsFound, day.bettingFileUsed, day.hasProbabilities,
                day.payoutsFound, day.samplePayouts, day.marksFound, day.hasMarket);
    else
      writeMissing(html, *e.missing);
  }
  endPage(html);
  return html.str();
}

}  // namespace tavi::report
