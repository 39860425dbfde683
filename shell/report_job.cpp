#include "shell/report_job.h"

#include <cstdio>
#include <optional>

#include "common/run_error.h"
#include "common/sjis.h"
#include "report/report_files.h"

namespace tavi {

namespace {

struct ReportCall {
  bool index = false;
  std::string sheet;
  std::optional<std::string> out;
};

std::optional<ReportCall> parse(const std::vector<std::string>& args) {
  ReportCall call;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--index") {
      call.index = true;
    } else if (args[i] == "--out" && i + 1 < args.size()) {
      call.out = args[++i];
    } else if (args[i].starts_with("--out=")) {
      call.out = args[i].substr(6);
    } else if (!args[i].starts_with("-") && call.sheet.empty()) {
      call.sheet = args[i];
    } else {
      return std::nullopt;
    }
  }
  if (call.index == !call.sheet.empty() || (call.index && call.out)) return std::nullopt;
  return call;
}

}  // namespace

int runReportJob(const Drive& drive, const std::vector<std::string>& args) {
  std::optional<ReportCall> call = parse(args);
  if (!call) {
    std::fprintf(stderr, "tavirune: report SHEET [--out FILE] | report --index\n");
    return 2;
  }
  try {
    std::vector<std::string> written;
    if (call->index)
      written = report::writeReportIndex(drive);
    else
      written.push_back(report::writeSheetReport(drive, call->sheet, call->out));
    for (const std::string& path : written) std::printf("%s\n", path.c_str());
    return 0;
  } catch (const RunError& e) {
    std::fprintf(stderr, "tavirune: 実行時エラー %d: %s (%s)\n", e.number(),
                 e.number() == kErrFileNotFound ? "ファイルが見つかりません"
                                                : "予想できないエラーが発生しました。",
                 toUtf8(e.context()).c_str());
    return 1;
  }
}

}  // namespace tavi
