// The returns of the picks on the evaluation page: the running profit of
// each bet over the season, the return by month as bars with 100 % as a
// line, and the table of the returns with their intervals.
#pragma once

#include "evaluation/evaluate.h"
#include "report/html_writer.h"
#include "report/svg_charts.h"

namespace tavi::report {

/// Payout less stake of every bet, added up race day by race day (in yen).
LineChart profitChart(const Evaluation& evaluation);
/// The two bankrolls of the blend's value bets, flat and a quarter Kelly,
/// day by day (in yen).
LineChart bankrollChart(const Returns& returns);
/// The return of each bet in each month; the line is 100 %.
BarChart monthlyReturnChart(const Returns& returns);

/// The section of the page; nothing when no day has a payouts file.
void writeReturnsSection(HtmlWriter& html, const Evaluation& evaluation);

}  // namespace tavi::report
