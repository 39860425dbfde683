// The evaluation of the sheets as a page: charts of the hit rates by index
// margin, by field size and by month (random rates as lines), of the
// winner's rank and of the running rates over the season; the figures of all races and of
// every group, each rate beside the rate of random picks for the same races;
// and what could not be evaluated.
#pragma once

#include <string>
#include <string_view>

#include "evaluation/evaluate.h"
#include "report/page.h"
#include "report/svg_charts.h"

namespace tavi::report {

/// The page, UTF-8; `from` and `to` are the range as given ("" for open).
std::string evaluationPage(const Evaluation& evaluation, std::string_view from, std::string_view to,
                           const std::vector<PageLink>& links = {});

/// The charts' data, for tests.
BarChart marginChart(const Aggregates& figures);
BarChart fieldSizeChart(const Aggregates& figures);
/// Races by the winner's rank, beside the count random picks would give.
BarChart winnerRankChart(const Evaluation& evaluation);
/// The rates of each month's evaluated races, beside the random rates, the
/// months in race day order ("4月", or "95年4月" when the range spans years).
BarChart monthChart(const Evaluation& evaluation);
/// The rates of all evaluated races up to each day, day by day.
LineChart seasonChart(const Evaluation& evaluation);

}  // namespace tavi::report
