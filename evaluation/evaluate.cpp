#include "evaluation/evaluate.h"

#include <algorithm>
#include <set>

#include "common/file_system.h"
#include "common/meeting_days.h"
#include "common/paths.h"
#include "common/text.h"
#include "results/result_record.h"

namespace tavi {

std::vector<SheetFile> sheetFiles(const Drive& drive) {
  std::vector<SheetFile> sheets;
  std::optional<std::string> directory = drive.hostPath(kDataDirectory);
  std::vector<DirectoryEntry> entries;
  if (!directory || drive.fileSystem().listDirectory(*directory, &entries) != 0) return sheets;
  for (const DirectoryEntry& entry : entries) {
    if (entry.isDirectory || entry.isSymlink || !wildcardMatch(kSheetFileNamePattern, entry.name))
      continue;
    std::optional<SheetName> name = SheetName::ofFile(entry.name);
    if (name) sheets.push_back({name->meetingCode().text(), name->text()});
  }
  // Codes begin with a two-digit year, so comparing them as text would put 0001055 before 9912285;
  // raceDayOrder puts 1999 first. Equal codes fall back to the name.
  std::sort(sheets.begin(), sheets.end(), [](const SheetFile& a, const SheetFile& b) {
    return a.meetingCode != b.meetingCode
               ? raceDayOrder(a.meetingCode) < raceDayOrder(b.meetingCode)
               : a.name < b.name;
  });
  return sheets;
}

Evaluation evaluate(const Drive& drive, std::string_view from, std::string_view to,
                    const ProgressCallback& progress, int workers) {
  std::vector<SheetFile> sheets = sheetFiles(drive);
  std::erase_if(sheets,
                [&](const SheetFile& s) { return !inMeetingRange(s.meetingCode, from, to); });
  std::vector<std::string> codes;
  for (const SheetFile& sheet : sheets) codes.push_back(sheet.meetingCode);
  // The job's one pool: the days decoded ahead, the returns' bootstraps and
  // the latest-index model's fits.
  TaskPool pool(resolvedWorkers(workers));
  DayReaderOptions options;
  options.pool = &pool;
  // The sheets are judged against the results alone.
  options.members = {std::string(jvResult::kFileName)};
  DayReader days(drive, std::move(codes), options);
  Evaluation evaluation;
  const int total = static_cast<int>(sheets.size());
  const PayoutDirectory payouts(drive);
  // The tickets of a day with a sheet are settled with its results as the
  // sheet is judged; those of the other days after the sheets.
  const DayFileDirectory ticketFiles(drive, kTicketsDirectory);
  const DayFileDirectory oddsFiles(drive, kOddsDirectory);
  std::set<std::string> ticketDays;
  for (const std::string& code : ticketFiles.codes())
    if (inMeetingRange(code, from, to)) ticketDays.insert(code);
  DecodedDay day;
  for (const SheetFile& sheet : sheets) {
    if (progress) progress(static_cast<int>(evaluation.sheets.size()), total, sheet.meetingCode);
    days.next(&day);
    const DayResults results = dayResultsOf(day.archive);
    evaluation.sheets.push_back(evaluateSheet(drive, sheet.name, results));
    evaluation.returnDays.push_back(
        dayReturns(drive, evaluation.sheets.back(), results, &payouts, &oddsFiles));
    if (ticketDays.erase(sheet.meetingCode) > 0)
      evaluation.tickets.addDay(readDayTickets(ticketFiles, sheet.meetingCode, &results),
                                evaluation.returnDays.back().payouts, results);
    // The day's payouts are settled: what the figures say of its file is
    // kept, not its rows, which ten seasons or forty would hold for nothing.
    DayPayouts& settled = evaluation.returnDays.back().payouts;
    std::vector<PayoutRow>().swap(settled.rows);
    std::vector<BadPayoutLine>().swap(settled.bad);
  }
  for (const std::string& code : ticketDays) {
    const DayResults results = readDayResults(drive, code);
    evaluation.tickets.addDay(readDayTickets(ticketFiles, code, &results),
                              payouts.read(code, &results), results);
  }
  evaluation.tickets.finish();
  if (progress) progress(total, total, {});
  if (progress) progress(total, total, "the returns' intervals, the model's figures");
  evaluation.figures = aggregate(evaluation.sheets);
  // The returns' bootstrap and the judging of the model share nothing but
  // the sheets: on a pool with threads they run side by side.
  AwaitedTask<Returns> returns(pool.run([&] {
    return aggregateReturns(evaluation.sheets, evaluation.returnDays, kBootstrapSamples, &pool);
  }));
  evaluation.model = judgeModel(drive, evaluation.sheets, &pool);
  evaluation.combinations = judgeCombinations(drive, evaluation.sheets);
  evaluation.returns = returns.take();
  evaluation.payoutsProblem = payouts.problem();
  return evaluation;
}

}  // namespace tavi
