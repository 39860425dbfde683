// The page of a tally (`tally BY --html`): the table of the starts by one
// condition, with what was read, and links to the other pages.
#pragma once

#include <string>
#include <vector>

#include "report/page.h"

#include "tally/tally_output.h"
#include "tally/tally_table.h"

namespace tavi::report {

std::string tallyPage(const tally::TallyTable& table, const tally::TallyRun& run,
                      const std::vector<PageLink>& links = {});

}  // namespace tavi::report
