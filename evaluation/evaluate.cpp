#include "evaluation/evaluate.h"

#include <algorithm>
#include <future>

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
  DayReaderOptions options;
  options.workers = workers;
  // The sheets are judged against the results alone.
  options.members = {std::string(jvResult::kFileName)};
  DayReader days(drive, std::move(codes), options);
  Evaluation evaluation;
  const int total = static_cast<int>(sheets.size());
  const PayoutDirectory payouts(drive);
  DecodedDay day;
  for (const SheetFile& sheet : sheets) {
    if (progress) progress(static_cast<int>(evaluation.sheets.size()), total, sheet.meetingCode);
    days.next(&day);
    const DayResults results = dayResultsOf(day.archive);
    evaluation.sheets.push_back(evaluateSheet(drive, sheet.name, results));
    evaluation.returnDays.push_back(dayReturns(drive, evaluation.sheets.back(), results, &payouts));
  }
  if (progress) progress(total, total, {});
  if (progress) progress(total, total, "the returns' intervals, the model's figures");
  evaluation.figures = aggregate(evaluation.sheets);
  // The returns' bootstrap and the judging of the model share nothing but
  // the sheets: on more than one thread they run side by side.
  const int threads = 1 + resolvedWorkers(workers);
  std::future<Returns> returns =
      std::async(threads > 1 ? std::launch::async : std::launch::deferred, [&] {
        return aggregateReturns(evaluation.sheets, evaluation.returnDays, kBootstrapSamples,
                                threads);
      });
  evaluation.model = judgeModel(drive, evaluation.sheets, threads);
  evaluation.returns = returns.get();
  evaluation.payoutsProblem = payouts.problem();
  return evaluation;
}

}  // namespace tavi
