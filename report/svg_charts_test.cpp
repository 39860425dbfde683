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

}  // namespace
}  // namespace tavi::report
