#include "common/run_error.h"

namespace tavi {

RunError::RunError(int number, std::string context)
    : std::runtime_error("run-time error " + std::to_string(number) +
                         (context.empty() ? "" : ": " + context)),
      number_(number),
      context_(std::move(context)) {}

}  // namespace tavi
