// The batch job "report": the report pages of the sheets.
//
//   report SHEET [--out FILE]   the page of \TAVI\DATA\SHEET.DAT, written to
//                               \TAVI\DATA\SHEET.html or the host file FILE
//   report --index              every sheet's page and \TAVI\DATA\INDEX.html
#pragma once

#include <string>
#include <vector>

#include "common/drive.h"
#include "shell/job_table.h"

namespace tavi {

/// Prints the host path of every page written; returns 0. A run-time error
/// is thrown to batch mode's error printer.
int runReportJob(const JobContext& context, const JobArgs& args);

/// report --index on `workers` threads (kAutomaticWorkers, kNoWorkers...):
/// every sheet's page and the index, made durable a group of pages at a
/// time, so that each page is its old version or its new one whole
/// whenever the job stops. Returns the host paths written, the index last.
/// Errors (RunError): those of writeReportIndex; a sync or rename of a
/// group that fails, with its write error number.
std::vector<std::string> writeIndexPages(const Drive& drive, int workers);

}  // namespace tavi
