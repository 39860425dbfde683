// The index page of the data directory: every sheet's page by date, with
// the day's hits when its results are in.
#pragma once

#include <string>
#include <vector>

#include "report/page.h"
#include "report/race_day.h"

namespace tavi::report {

struct IndexEntry {
  std::string sheetName;
  std::string title;  // the meeting in words
  int year = 0, month = 0, day = 0;
  int races = 0;
  bool hasResults = false;
  int raced = 0;  // races with a result
  int topWins = 0;
  int pairHits = 0;
  // The top pick's win and place returns, 100 yen a race, over the raced
  // races that the day's payouts file has and in which the top pick ran.
  bool hasPayouts = false;
  bool samplePayouts = false;  // the day's payouts file is the sample's market's
  int paidRaces = 0;
  long long winPayout = 0, placePayout = 0;
};

IndexEntry indexEntry(const RaceDay& day);

/// The page, the entries ordered by date and then by sheet name.
std::string indexPage(std::vector<IndexEntry> entries, const std::vector<PageLink>& links = {});

}  // namespace tavi::report
