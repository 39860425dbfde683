/*
 * Each job runs the checker of one kind of day file on the first word of its arguments, and a
 * shared step prints the result and settles the exit status.
 */
#include "shell/day_file_jobs.h"

#include <cstdio>

#include "marks/marks_check.h"
#include "odds/odds_check.h"
#include "shell/job_errors.h"
#include "tickets/tickets_check.h"

namespace tavi {

namespace {

// The report is printed even when the check has an error; a nonempty error then overrides
// check.status, and printJobFailure supplies the exit status.
int report(const char* job, const DayFileCheck& check) {
  std::fputs(check.report.c_str(), stdout);
  if (!check.error.empty()) return printJobFailure(job, check.error);
  return check.status;
}

}  // namespace

int runMarksCheckJob(const JobContext& context, const JobArgs& args) {
  return report("marks check", checkMarksFile(context.drive, args.words.at(0)));
}

int runOddsCheckJob(const JobContext& context, const JobArgs& args) {
  return report("odds check", checkOddsFile(context.drive, args.words.at(0)));
}

int runTicketsCheckJob(const JobContext& context, const JobArgs& args) {
  return report("tickets check", checkTicketsFile(context.drive, args.words.at(0)));
}

}  // namespace tavi
