/*
 * Builds the message of a RunError from its number and context, and maps the same numbers to
 * Japanese phrases. The two are independent: a phrase is looked up by number alone and takes
 * nothing from the exception.
 */
#include "common/run_error.h"

namespace tavi {

// The base class is initialised before the members, so the message reads `context` before it is
// moved from.
RunError::RunError(int number, std::string context)
    : std::runtime_error("run-time error " + std::to_string(number) +
                         (context.empty() ? "" : ": " + context)),
      number_(number),
      context_(std::move(context)) {}

std::string runErrorCause(int number) {
  switch (number) {
    case kErrOverflow:
      return "数値が大きすぎます";
    case kErrOutOfMemory:
      return "メモリが足りません";
    case kErrDivisionByZero:
      return "0 で割ろうとしました";
    case kErrFileNotFound:
      return "ファイルが見つかりません";
    case kErrFileAlreadyOpen:
      return "ファイルは既に開かれています";
    case kErrDeviceIo:
      return "読み書きできませんでした";
    case kErrDiskFull:
      return "ディスクに空きがありません";
    case kErrInputPastEnd:
      return "データが途中で終わっています";
    case kErrBadFileName:
      return "ファイル名が正しくありません";
    case kErrPathFileAccess:
      return "ファイルにアクセスできません";
    case kErrPathNotFound:
      return "パスが見つかりません";
    case kErrCommandFailed:
      return "コマンドを実行できません";
    default:
      return {};
  }
}

}  // namespace tavi
