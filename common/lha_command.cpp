// Placeholder until the archive extraction lands: reports that the archive
// cannot be opened.
#include "common/command_interpreter.h"
#include "common/sjis.h"

namespace tavi {

void lhaCommand(CommandContext& context, const std::vector<std::string>& args) {
  context.console.show(sj("書庫を開けません: ") + (args.size() > 1 ? args[1] : std::string()));
}

}  // namespace tavi
