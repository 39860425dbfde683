// The user's own tickets on the evaluation page: the ledger by bet and by
// month, the running profit ticket day by ticket day, and the lines of the
// tickets files left out.
#pragma once

#include "evaluation/ticket_ledger.h"
#include "report/html_writer.h"
#include "report/svg_charts.h"

namespace tavi::report {

/// Payout less stake of the settled tickets, added up day by day (in yen).
LineChart ticketProfitChart(const TicketLedger& ledger);

/// The section of the page; nothing when no day has a tickets file.
void writeTicketsSection(HtmlWriter& html, const TicketLedger& ledger);

}  // namespace tavi::report
