#include "report/svg_charts.h"

#include <gtest/gtest.h>

#include <string>

namespace tavi::report {
namespace {

// The number of times `part` occurs in `text`.
int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(SvgChartsTest, BarsOnTheScaleOfTheirAxisWithTheRandomRateAsALine) {
  BarChart chart;
  chart.title = "指数差別";
  chart.yLabel = "的中率";
  chart.series = {{"本命", "#d08c00"}, {"買い目", "#4a7fc1"}};
  chart.groups = {{"0〜4", "31レース", {0.25, 0.5}, {0.1, 0.2}}, {"10<", "", {0, 0.05}, {-1, 0.2}}};
  HtmlWriter html;
  writeBarChart(html, chart);
  const std::string svg = html.str();
  // 0 to 50% in steps of 10 over 170 pixels: 25% is 85 pixels high.
  for (const char* tick : {"0%", "10%", "20%", "30%", "40%", "50%"})
    EXPECT_EQ(count(svg, "text-anchor=\"end\">" + std::string(tick) + "<"), 1) << tick;
  EXPECT_EQ(count(svg, "text-anchor=\"end\">"), 6);
  EXPECT_NE(svg.find("height=\"85\" fill=\"#d08c00\""), std::string::npos);
  EXPECT_NE(svg.find("height=\"170\" fill=\"#4a7fc1\""), std::string::npos);
  // The values stand on the bars; a missing random rate draws no line.
  EXPECT_NE(svg.find(">25%</text>"), std::string::npos);
  EXPECT_NE(svg.find(">5%</text>"), std::string::npos);
  EXPECT_EQ(count(svg, "stroke-dasharray"), 3 + 1);  // three rates and the legend
  // The random rate 20% stands at 170 - 68 pixels below the top of the plot.
  EXPECT_NE(svg.find("y1=\"136\""), std::string::npos);
  EXPECT_NE(svg.find(">10&lt;<"), std::string::npos);
  EXPECT_NE(svg.find(">31レース<"), std::string::npos);
}

TEST(SvgChartsTest, ChartValues) {
  EXPECT_EQ(chartValue(0.276, true), "28%");
  EXPECT_EQ(chartValue(0, true), "0%");
  EXPECT_EQ(chartValue(12, false), "12");
  EXPECT_EQ(chartValue(3.25, false), "3.3");
}

TEST(SvgChartsTest, RunningRatesEndInTheirLastValue) {
  LineChart chart;
  chart.series = {{"本命", "#d08c00"}};
  chart.points = {{"4/22", {0.2}, {0.08}}, {"4/23", {0.3}, {0.09}}};
  HtmlWriter html;
  writeLineChart(html, chart);
  const std::string svg = html.str();
  EXPECT_EQ(count(svg, "<polyline"), 2);
  EXPECT_NE(svg.find(">30%</text>"), std::string::npos);
  EXPECT_NE(svg.find(">9%</text>"), std::string::npos);
  EXPECT_NE(svg.find(">4/22<"), std::string::npos);
  EXPECT_NE(svg.find(">4/23<"), std::string::npos);
}

// A legend too long for one row goes on in rows below it, within the
// chart's width, and the chart moves down by the rows added.
TEST(SvgChartsTest, ALongLegendWrapsWithinTheChart) {
  LineChart chart;
  for (const char* name : {"本命の単勝", "本命の複勝", "モデル★の単勝", "モデル★の複勝",
                           "1番人気の単勝", "買い目6点の馬連", "確率×オッズ>1の単勝"})
    chart.series.push_back({name, "#d08c00"});
  chart.baselineName = "100%";
  chart.points = {{"4/22", std::vector<double>(7, 0.2), {}},
                  {"4/23", std::vector<double>(7, 0.3), {}}};
  HtmlWriter html;
  writeLineChart(html, chart);
  const std::string svg = html.str();
  const std::size_t width = 520;
  for (std::size_t at = svg.find("font-size=\"11\""); at != std::string::npos;
       at = svg.find("font-size=\"11\"", at + 1)) {
    const std::size_t x = svg.rfind("x=\"", at) + 3;
    const std::size_t end = svg.find("</text>", at);
    const std::size_t label = svg.rfind('>', end) + 1;
    // The text's room as the layout reckons it: 12 pixels a character.
    const double right = std::stod(svg.substr(x)) + 12.0 * double(end - label) / 3;
    EXPECT_LE(right, double(width)) << svg.substr(label, end - label);
  }
  EXPECT_NE(svg.find("<g transform=\"translate(0 14)\">"), std::string::npos) << svg;
  EXPECT_NE(svg.find("height=\"262\""), std::string::npos);  // 34 + 170 + 44 and a row
  // A chart without a baseline shows none in its legend.
  chart.baselineName = "";
  HtmlWriter without;
  writeLineChart(without, chart);
  const std::string legend = without.str().substr(0, without.str().find("<g transform"));
  EXPECT_EQ(count(legend, "stroke-dasharray"), 0);
}

}  // namespace
}  // namespace tavi::report
