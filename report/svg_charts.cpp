/*
 * Writes three kinds of chart as inline SVG into the caller's HtmlWriter, keeping no state of its
 * own between calls. A chart first works out its scale and size from its data, then openChart lays
 * out the legend and opens the figure, the svg and a group. Axes, marks and labels go into that
 * group in plain plot coordinates, and closeChart ends all three elements. Bars and running rates
 * share the plot constants and writeYAxis, while the calibration chart has a square plot and axes
 * of its own. Later elements paint over earlier ones, so the order of the writes matters.
 */
#include "report/svg_charts.h"

#include <algorithm>
#include <cmath>

#include "report/chart_scale.h"

namespace tavi::report {

namespace {

// The plot area inside the SVG.
constexpr double kLeft = 46;
// The legend's first row takes y 6 to 16 and the y axis title stands at 26, so both fit above the
// plot.
constexpr double kTop = 34;
constexpr double kPlotHeight = 170;
constexpr double kBottom = 44;  // x labels and the x axis title
constexpr double kRight = 12;
constexpr double kBarWidth = 30;
constexpr double kLineChartWidth = 520;
constexpr double kMinWidth = 330;  // the legend's room
constexpr double kLabelHeight = 11;
constexpr double kMinLabelSpacing = 36;

// Coordinates get the same rounding as plain chart values, which turns 3.25 into 3.3.
std::string n(double value) { return svgNumber(value); }

constexpr double kLegendRowHeight = 14;

// The room a legend item's text takes: about 12 px a character of 3 bytes
// (Japanese) at the legend's font size.
double textWidth(const std::string& text) { return 12.0 * static_cast<double>(text.size()) / 3; }

// Where the legend's items go: one row while they fit the chart's width,
// the next item on a new row where it would run past it. The baseline's
// dashed line, when the chart has one, is the last item.
struct LegendItem {
  // Left edge of the item's swatch or dash, in pixels; the text starts 14 or 20 to the right of
  // it.
  double x = 0;
  int row = 0;
};

// Gives one item per series in series order, then one for the baseline if it has a name.
// writeLegend finds items by these positions, so both must get the same series and name.
std::vector<LegendItem> legendLayout(const std::vector<ChartSeries>& series,
                                     const std::string& baselineName, double width) {
  std::vector<LegendItem> items;
  double x = kLeft;
  int row = 0;
  auto place = [&](double itemWidth) {
    // An item at the left edge stays there even if it is too wide, since a new row would give it
    // no more room and would leave an empty one.
    if (x > kLeft && x + itemWidth > width - kRight) {
      x = kLeft;
      ++row;
    }
    items.push_back({x, row});
    x += itemWidth;
  };
  // 24 is the text's offset of 14 plus a gap of 10 before the next item. A three-character name of
  // 9 bytes takes 36 + 24 = 60 pixels, so the next item starts at 106. The baseline comes last and
  // needs only its offset of 20.
  for (const ChartSeries& s : series) place(24 + textWidth(s.name));
  if (!baselineName.empty()) place(20 + textWidth(baselineName));
  return items;
}

// Needs the items legendLayout made for this same series list and baseline name: series i uses
// items[i], and the baseline uses the last one.
void writeLegend(HtmlWriter& html, const std::vector<ChartSeries>& series,
                 const std::string& baselineName, const std::vector<LegendItem>& items) {
  for (std::size_t i = 0; i < series.size(); ++i) {
    const double x = items[i].x, dy = kLegendRowHeight * items[i].row;
    html.empty("rect", {{"x", n(x)},
                        {"y", n(6 + dy)},
                        {"width", "10"},
                        {"height", "10"},
                        {"fill", series[i].colour}});
    html.element("text", {{"x", n(x + 14)}, {"y", n(15 + dy)}, {"font-size", "11"}},
                 series[i].name);
  }
  if (baselineName.empty()) return;  // a chart without a baseline
  const double x = items.back().x, dy = kLegendRowHeight * items.back().row;
  html.empty("line", {{"x1", n(x)},
                      {"y1", n(11 + dy)},
                      {"x2", n(x + 16)},
                      {"y2", n(11 + dy)},
                      {"stroke", "#222"},
                      {"stroke-width", "2"},
                      {"stroke-dasharray", "4 2"}});
  html.element("text", {{"x", n(x + 20)}, {"y", n(15 + dy)}, {"font-size", "11"}}, baselineName);
}

// A figure with its caption, and the SVG of the chart in it, legend drawn;
// a legend of more rows than one moves the chart down by the rows added.
// End with closeChart.
void openChart(HtmlWriter& html, const std::string& title, double width, double height,
               const std::vector<ChartSeries>& series, const std::string& baselineName) {
  const std::vector<LegendItem> items = legendLayout(series, baselineName, width);
  // The last item is on the lowest row, so its row number is the count of rows added. With two
  // rows this is 14, and a chart 248 high becomes 262.
  const double extra = items.empty() ? 0 : kLegendRowHeight * items.back().row;
  html.open("figure");
  html.element("figcaption", title);
  html.open("svg", {{"width", n(width)},
                    {"height", n(height + extra)},
                    {"viewBox", "0 0 " + n(width) + " " + n(height + extra)},
                    {"role", "img"},
                    {"aria-label", title}});
  writeLegend(html, series, baselineName, items);
  // Only what follows the legend is moved down, so the code that draws the plot can use kTop and
  // the other constants whatever the legend's height.
  html.open("g", {{"transform", "translate(0 " + n(extra) + ")"}});
}

// The three closes match the three opens in openChart; whatever a chart opens in between must
// already be closed.
void closeChart(HtmlWriter& html) {
  html.close();  // g
  html.close();  // svg
  html.close();  // figure
}

// The y axis: grid lines and labels at the ticks, and its title.
void writeYAxis(HtmlWriter& html, const LinearScale& y, double width, bool percent,
                const std::string& label) {
  for (double tick : y.ticks()) {
    // The scale gives pixels above the bottom of the plot, while SVG counts y downwards, so
    // heights are subtracted from the bottom at 34 + 170 = 204.
    double at = kTop + kPlotHeight - y(tick);
    html.empty("line", {{"x1", n(kLeft)},
                        {"y1", n(at)},
                        {"x2", n(width - kRight)},
                        {"y2", n(at)},
                        {"stroke", "#e0e0e0"}});
    html.element(
        "text",
        {{"x", n(kLeft - 4)}, {"y", n(at + 4)}, {"font-size", "10"}, {"text-anchor", "end"}},
        chartValue(tick, percent));
  }
  html.element("text", {{"x", "4"}, {"y", n(kTop - 8)}, {"font-size", "10"}}, label);
  html.empty("line", {{"x1", n(kLeft)},
                      {"y1", n(kTop + kPlotHeight)},
                      {"x2", n(width - kRight)},
                      {"y2", n(kTop + kPlotHeight)},
                      {"stroke", "#555"}});
}

// The start value is also the lower limit: an empty list or one of smaller values returns it
// unchanged, which lets calls be nested over several lists.
double maxOf(const std::vector<double>& a, double start) {
  for (double v : a) start = std::max(start, v);
  return start;
}

}  // namespace

// Rates are rounded to whole percents, halves away from zero, so 0.276 gives "28%".
std::string chartValue(double value, bool percent) {
  if (percent) return std::to_string(static_cast<int>(std::lround(value * 100))) + "%";
  return svgNumber(value);
}

void writeBarChart(HtmlWriter& html, const BarChart& chart) {
  // Counted as one at least, so a chart without series still has groups of one bar's width to
  // centre their labels in.
  const double series = static_cast<double>(std::max<std::size_t>(chart.series.size(), 1));
  const double groupWidth = series * kBarWidth;
  // Two groups of two series take 46 + 22 + 2 * (60 + 22) + 12 = 244 pixels, which is then raised
  // to kMinWidth. The bars keep their place at the left, and the grid lines run on to the new
  // width.
  double width = kLeft + chart.groupGap +
                 static_cast<double>(chart.groups.size()) * (groupWidth + chart.groupGap) + kRight;
  const double height = kTop + kPlotHeight + kBottom;
  width = std::max(width, kMinWidth);
  // A chart whose values are all zero or missing still gets an axis of some height. The negative
  // marks for "none" cannot lower the top, as only maxima are taken.
  double top = chart.percent ? 0.1 : 1;
  for (const BarGroup& g : chart.groups) top = maxOf(g.baselines, maxOf(g.values, top));
  LinearScale y = niceScale(0, top, kPlotHeight, 5);

  openChart(html, chart.title, width, height, chart.series, chart.baselineName);
  writeYAxis(html, y, width, chart.percent, chart.yLabel);
  double x = kLeft + chart.groupGap;
  for (const BarGroup& g : chart.groups) {
    // A group with fewer values than there are series leaves the places of the rest empty; values
    // beyond the series are ignored, having no colour.
    for (std::size_t s = 0; s < chart.series.size() && s < g.values.size(); ++s) {
      double barX = x + static_cast<double>(s) * kBarWidth;
      if (g.values[s] < 0) {
        html.element("text",
                     {{"x", n(barX + kBarWidth / 2)},
                      {"y", n(kTop + kPlotHeight - 3)},
                      {"font-size", "10"},
                      {"text-anchor", "middle"}},
                     "-");
        // Without a value the baseline is left out too, even if the group has one for this series.
        continue;
      }
      // On an axis up to 50% a rate of 0.25 is 85 pixels high, so its bar starts at y 119. A value
      // of 0 gives a bar of no height but keeps its label, unlike the "-" of a missing one.
      double h = y(g.values[s]);
      double barTop = kTop + kPlotHeight - h;
      html.empty("rect", {{"x", n(barX + 2)},
                          {"y", n(barTop)},
                          {"width", n(kBarWidth - 4)},
                          {"height", n(h)},
                          {"fill", chart.series[s].colour}});
      html.element("text",
                   {{"x", n(barX + kBarWidth / 2)},
                    {"y", n(barTop - 3)},
                    {"font-size", "10"},
                    {"text-anchor", "middle"}},
                   chartValue(g.values[s], chart.percent));
      // The baselines may be fewer than the values. The line is written after the bar so that it
      // stays visible where it crosses it.
      if (s < g.baselines.size() && g.baselines[s] >= 0) {
        double at = kTop + kPlotHeight - y(g.baselines[s]);
        html.empty("line", {{"x1", n(barX)},
                            {"y1", n(at)},
                            {"x2", n(barX + kBarWidth)},
                            {"y2", n(at)},
                            {"stroke", "#222"},
                            {"stroke-width", "2"},
                            {"stroke-dasharray", "4 2"}});
      }
    }
    html.element("text",
                 {{"x", n(x + groupWidth / 2)},
                  {"y", n(kTop + kPlotHeight + 15)},
                  {"font-size", "11"},
                  {"text-anchor", "middle"}},
                 g.label);
    if (!g.note.empty())
      html.element("text",
                   {{"x", n(x + groupWidth / 2)},
                    {"y", n(kTop + kPlotHeight + 28)},
                    {"font-size", "9"},
                    {"fill", "#555"},
                    {"text-anchor", "middle"}},
                   g.note);
    x += groupWidth + chart.groupGap;
  }
  html.element("text",
               {{"x", n((kLeft + width - kRight) / 2)},
                {"y", n(height - 3)},
                {"font-size", "10"},
                {"text-anchor", "middle"}},
               chart.xLabel);
  closeChart(html);
}

// Unlike in the bar chart, a negative number here is a real value and is plotted; a value is
// missing only when a point's list is too short to hold it.
void writeLineChart(HtmlWriter& html, const LineChart& chart) {
  const double width = kLineChartWidth;
  const double height = kTop + kPlotHeight + kBottom;
  double top = chart.percent ? 0.1 : 1;
  // Starting from 0 keeps zero on the axis even when all values lie well above it; only values
  // below 0 move the bottom.
  double bottom = 0;
  for (const LinePoint& p : chart.points) {
    top = maxOf(p.baselines, maxOf(p.values, top));
    for (double v : p.values) bottom = std::min(bottom, v);
    for (double v : p.baselines) bottom = std::min(bottom, v);
  }
  LinearScale y = niceScale(bottom, top, kPlotHeight, 5);
  const double plotWidth = width - kLeft - kRight - 40;  // room for the end labels
  // A single point stands in the middle, which also avoids dividing by zero. Otherwise the first
  // point is at the left edge and the last 40 pixels short of the right one.
  auto xAt = [&](std::size_t i) {
    return chart.points.size() < 2 ? kLeft + plotWidth / 2
                                   : kLeft + plotWidth * static_cast<double>(i) /
                                                 static_cast<double>(chart.points.size() - 1);
  };

  openChart(html, chart.title, width, height, chart.series, chart.baselineName);
  writeYAxis(html, y, width, chart.percent, chart.yLabel);
  // Labels at least kMinLabelSpacing apart, the first and the last among them.
  double spacing = chart.points.size() < 2
                       ? plotWidth
                       : plotWidth / static_cast<double>(chart.points.size() - 1);
  // Points per label step: 50 points lie 422 / 49 = 8.6 pixels apart, and 36 / 8.6 rounded up
  // labels every fifth.
  std::size_t every = static_cast<std::size_t>(std::ceil(kMinLabelSpacing / spacing));
  every = std::max<std::size_t>(every, 1);
  std::size_t labelled = 0;
  for (std::size_t i = 0; i < chart.points.size(); ++i) {
    bool last = i + 1 == chart.points.size();
    // The last point is labelled off the step only if it is more than half a step past the
    // previous label. With a step of 5, point 49 is 4 past 45 and gets one; were 47 the last, 2
    // past 45, it would get none.
    if (i % every != 0 && !(last && i - labelled > every / 2)) continue;
    labelled = i;
    html.element("text",
                 {{"x", n(xAt(i))},
                  {"y", n(kTop + kPlotHeight + 15)},
                  {"font-size", "10"},
                  {"text-anchor", "middle"}},
                 chart.points[i].label);
  }
  html.element("text",
               {{"x", n(kLeft + plotWidth / 2)},
                {"y", n(height - 6)},
                {"font-size", "10"},
                {"text-anchor", "middle"}},
               chart.xLabel);
  struct EndLabel {
    double y;
    double value;
    std::string colour;
  };
  std::vector<EndLabel> endLabels;
  for (std::size_t s = 0; s < chart.series.size(); ++s) {
    // The baseline goes first so that the thicker line of the series itself is drawn over it.
    for (bool baseline : {true, false}) {
      std::string points;
      double lastValue = 0;
      for (std::size_t i = 0; i < chart.points.size(); ++i) {
        const std::vector<double>& v =
            baseline ? chart.points[i].baselines : chart.points[i].values;
        // A point without a value for this series is skipped and the line joins its neighbours
        // directly. The end label then shows the last value found, though it stands at the chart's
        // last point.
        if (s >= v.size()) continue;
        lastValue = v[s];
        points += (points.empty() ? "" : " ") + n(xAt(i)) + "," + n(kTop + kPlotHeight - y(v[s]));
      }
      // A series without baselines gets neither a dashed line nor an end label. Labels therefore
      // exist only if there are points, which the size() - 1 below relies on.
      if (points.empty()) continue;
      html.empty("polyline", {{"points", points},
                              {"fill", "none"},
                              {"stroke", chart.series[s].colour},
                              {"stroke-width", baseline ? "1.5" : "2.5"},
                              {"stroke-dasharray", baseline ? "4 2" : "none"}});
      endLabels.push_back(
          {kTop + kPlotHeight - y(lastValue) + 4, lastValue, chart.series[s].colour});
    }
  }
  // The last value of every line at its end, moved apart where they would
  // overlap.
  std::sort(endLabels.begin(), endLabels.end(),
            [](const EndLabel& a, const EndLabel& b) { return a.y < b.y; });
  // Needs the order by y, as each label is compared only with the one above it. Labels are only
  // pushed down, and a push carries on: 100, 104 and 108 become 100, 111 and 122.
  for (std::size_t i = 1; i < endLabels.size(); ++i)
    endLabels[i].y = std::max(endLabels[i].y, endLabels[i - 1].y + kLabelHeight);
  for (const EndLabel& label : endLabels)
    html.element("text",
                 {{"x", n(xAt(chart.points.size() - 1) + 4)},
                  {"y", n(label.y)},
                  {"font-size", "10"},
                  {"fill", label.colour}},
                 chartValue(label.value, chart.percent));
  closeChart(html);
}

void writeCalibrationChart(HtmlWriter& html, const CalibrationChart& chart) {
  constexpr double kSide = 260, kMargin = 46;
  double top = 0.05;
  for (const auto& [predicted, observed] : chart.points) top = std::max({top, predicted, observed});
  // Rounds up to a whole tenth, so 0.32 gives an axis to 40%, and a chart without points one to
  // 10%. It is never zero, so the divisions below hold.
  top = std::ceil(top * 10) / 10;  // a tenth at least
  // Both axes share one top and one side length, which is what makes equal rates fall on the
  // straight diagonal from corner to corner.
  auto x = [&](double rate) { return kMargin + kSide * rate / top; };
  auto y = [&](double rate) { return 20 + kSide - kSide * rate / top; };
  const double size = kSide + kMargin + 20;
  openChart(html, chart.title, size, size + 20, {{"モデル", "#d08c00"}}, "予測どおり（対角線）");
  for (int k = 0; k <= 4; ++k) {
    const double rate = top * k / 4;
    html.empty("line", {{"x1", n(x(0))},
                        {"y1", n(y(rate))},
                        {"x2", n(x(top))},
                        {"y2", n(y(rate))},
                        {"stroke", "#ddd"}});
    html.element(
        "text",
        {{"x", n(x(0) - 4)}, {"y", n(y(rate) + 4)}, {"font-size", "10"}, {"text-anchor", "end"}},
        chartValue(rate, true));
    html.element(
        "text",
        {{"x", n(x(rate))}, {"y", n(y(0) + 14)}, {"font-size", "10"}, {"text-anchor", "middle"}},
        chartValue(rate, true));
  }
  html.empty("line", {{"x1", n(x(0))},
                      {"y1", n(y(0))},
                      {"x2", n(x(top))},
                      {"y2", n(y(top))},
                      {"stroke", "#666"},
                      {"stroke-width", "2"},
                      {"stroke-dasharray", "4 2"}});
  std::string points;
  // The points are joined in the order given, so the line runs from left to right only if the
  // caller passes them by rising prediction.
  for (const auto& [predicted, observed] : chart.points)
    points += (points.empty() ? "" : " ") + n(x(predicted)) + "," + n(y(observed));
  html.empty("polyline",
             {{"points", points}, {"fill", "none"}, {"stroke", "#d08c00"}, {"stroke-width", "2"}});
  for (const auto& [predicted, observed] : chart.points)
    html.empty(
        "circle",
        {{"cx", n(x(predicted))}, {"cy", n(y(observed))}, {"r", "3.5"}, {"fill", "#d08c00"}});
  html.element(
      "text",
      {{"x", n(x(top / 2))}, {"y", n(y(0) + 30)}, {"font-size", "10"}, {"text-anchor", "middle"}},
      "予測した勝率（10 区分の平均）");
  // Turned about its own anchor point, so the text stays centred on the axis; the rotation's
  // centre must change along with x and y.
  html.element("text",
               {{"x", "12"},
                {"y", n(y(top / 2))},
                {"font-size", "10"},
                {"text-anchor", "middle"},
                {"transform", "rotate(-90 12 " + n(y(top / 2)) + ")"}},
               "実際の勝率");
  closeChart(html);
}

}  // namespace tavi::report
