#include "installer/installer_program.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/run_error.h"
#include "common/terminal_system.h"
#include "installer/drive_mapping.h"
#include "installer/installer.h"

namespace tavi {

int installerProgram() {
  if (!requireTerminal("taviinst")) return 2;
  std::error_code ec;
  std::filesystem::path here = std::filesystem::current_path(ec);
  if (ec) {
    std::fprintf(stderr, "taviinst: 現在のディレクトリがわかりません。\n");
    return 2;
  }
  TerminalSystem system(here.string());
  Console& console = system.console();
  ProcessEnvironment env;
  try {
    runInstaller(system.runtime(), env, [&console] { hintPause(console); });
  } catch (const KeyboardClosed&) {
    return 1;
  }
  return 0;
}

}  // namespace tavi
