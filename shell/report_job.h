// The batch job "report": the report pages of the sheets.
//
//   report SHEET [--out FILE]   the page of \TAVI\DATA\SHEET.DAT, written to
//                               \TAVI\DATA\SHEET.html or the host file FILE
//   report --index              every sheet's page and \TAVI\DATA\INDEX.html
#pragma once

#include <string>
#include <vector>

#include "common/drive.h"

namespace tavi {

/// `args` are the job's arguments (after "report"). Prints the host path of
/// every page written. Returns 0, 1 on a run-time error (on standard
/// error), 2 on a usage error.
int runReportJob(const Drive& drive, const std::vector<std::string>& args);

}  // namespace tavi
