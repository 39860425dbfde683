// The batch job "report": the report pages of the sheets.
//
//   report SHEET [--out FILE]   the page of \TAVI\DATA\SHEET.DAT, written to
//                               \TAVI\DATA\SHEET.html or the host file FILE
//   report --index              every sheet's page and \TAVI\DATA\INDEX.html
#pragma once

#include "shell/job_table.h"

namespace tavi {

/// Prints the host path of every page written; returns 0. A run-time error
/// is thrown to batch mode's error printer.
int runReportJob(const JobContext& context, const JobArgs& args);

}  // namespace tavi
