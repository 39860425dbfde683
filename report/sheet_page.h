// The report page of one prediction sheet: the meeting in words, a legend of
// the sheet's columns, and per race its runners in the betting order with a
// bar of each runner's latest index on one scale for the race, the top
// runner and the six combinations marked, and the finishing positions and
// hits when the day has results.
#pragma once

#include <string>
#include <vector>

#include "report/chart_scale.h"
#include "report/page.h"
#include "report/race_day.h"

namespace tavi::report {

/// Width in pixels of an index bar.
constexpr double kIndexBarLength = 150;

/// The scale of a race's index bars: round ends around its runners'
/// latest indices, the lowest bar still visibly long. nullopt for a race
/// without indices.
std::optional<LinearScale> indexScale(const Race& race);

/// The whole page, UTF-8; the same day gives the same bytes.
std::string sheetPage(const RaceDay& day, const std::vector<PageLink>& links = {});

/// "1995年5月7日（日） 東京 1回2日目", as far as the sheet gives it.
std::string meetingTitle(const Meeting& meeting);

}  // namespace tavi::report
