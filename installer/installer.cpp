#include "installer/installer.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/paths.h"
#include "common/sjis.h"

namespace tavi {

namespace {

void showAt(Console& console, int row, int column, std::string_view text) {
  console.moveCursor(row, column);
  console.show(text);
}

// The wrong-answer screen: the hint alone, then the pause.
void showHint(Console& console, std::string_view hint, const Pause& pause) {
  console.clearScreen();
  showAt(console, 10, 10, hint);
  pause();
}

enum class GoOn { kYes, kNo };

GoOn askGoOn(Console& console, const Pause& pause) {
  static const Text kStart = sj("これよりＴＡＶＩ　ＲＵＮＥ　！のインストールを開始します。");
  static const Text kReady = sj("準備が良ければ'Y'、中止するなら'N'を押して下さい。");
  static const Text kHint = sj("ＹかＮを押してね！");
  for (;;) {
    console.clearScreen();
    showAt(console, 2, 2, kStart);
    showAt(console, 4, 2, kReady);
    showAt(console, 6, 2, " Y or N = ");
    console.moveCursor(6, 12);
    const Text answer = console.askText("");
    if (answer == "Y" || answer == "y") return GoOn::kYes;
    if (answer == "N" || answer == "n") return GoOn::kNo;
    showHint(console, kHint, pause);
  }
}

Text askDrive(Console& console) {
  static const Text kQuestion = sj("インストールするドライブは？");
  console.clearScreen();
  showAt(console, 3, 5, kQuestion);
  console.moveCursor(3, 35);
  return console.askText("");
}

Text askConfirmation(Console& console, const Text& drive) {
  static const Text kDrive = sj("ドライブ ");
  static const Text kInstallThere = sj(" にインストールします。");
  static const Text kRight = sj("これでいいですね？");
  static const Text kChoices = sj("はい＝１　いいえ＝２　中止＝３");
  console.clearScreen();
  showAt(console, 3, 5, kDrive + drive + kInstallThere);
  showAt(console, 5, 5, kRight);
  showAt(console, 7, 5, kChoices);
  console.moveCursor(5, 25);
  return console.askText("");
}

// The tables on an installed drive are the user's: KTIME.DAT edited by hand,
// BABA.DAT grown from years of results. A first installation copies the
// shipped tables; so does one over a table that holds the shipped bytes. An
// installed table that differs from the shipped one stays where it is, and
// the shipped one is copied beside it as STEM.NEW, told on the screen until a
// key is pressed. A missing source or a failed copy leaves the table as it
// was (COPY says why).
void copyTable(Runtime& rt, const Environment& env, const Text& drive, const Text& table,
               const Text& command) {
  static const Text kStays = sj(" は以前のままです。");
  static const Text kBeside = sj("新しい表は ");
  static const Text kCopied = sj(" にコピーしました。");
  static const Text kPressKey = sj("何かキーを押して下さい。");
  std::optional<std::string> root = driveDirectory(drive, env);
  if (!root) {
    rt.commands.run(command);
    return;
  }
  FileSystem& fs = rt.drive.fileSystem();
  const Drive target(fs, *root);
  const std::string systemPath = std::string(kTaviDirectory) + table;
  std::optional<std::string> host = target.hostPath(systemPath);
  std::string installed, shipped;
  const std::string here = env.currentDirectory().value_or(".");
  if (!host || fs.stat(*host).isDirectory || fs.readFile(*host, &installed) != 0 ||
      fs.readFile(here + "/" + entryNamed(fs, here, table), &shipped) != 0 ||
      installed == shipped) {
    rt.commands.run(command);
    return;
  }
  const Text besideName = table.substr(0, table.size() - 4) + ".NEW";
  const Text beside = std::string(kTaviDirectory) + besideName;
  rt.commands.run(command + "\\" + besideName);
  std::optional<std::string> besideHost = target.hostPath(beside);
  std::string copied;
  if (!besideHost || fs.readFile(*besideHost, &copied) != 0 || copied != shipped) return;
  rt.console.show(drive + ":" + systemPath + kStays);
  rt.console.show(kBeside + drive + ":" + beside + kCopied);
  rt.console.show(kPressKey);
  rt.console.readKey();
}

struct Step {
  Text message;
  std::function<void()> action;
};

std::vector<Step> installationSteps(Runtime& rt, const Environment& env, const Text& drive) {
  static const Text kCreate = sj("を作成します。");
  std::vector<Step> steps;
  for (std::string_view dir :
       {kTaviDirectory, kArchiveDirectory, kWorkDirectory, kDataDirectory, kDocDirectory}) {
    const Text path = drive + ":" + Text(withoutClosingSeparator(dir));
    steps.push_back({path + kCreate,
                     [&rt, &env, path] { makeDriveDirectory(path, rt.drive.fileSystem(), env); }});
  }
  struct Copy {
    const char* message;
    std::string_view source;
    std::string_view target;  // a directory
    bool table;
  };
  static const Copy kCopies[] = {
      {"TAVIRUNE.EXEをコピーします。", "TAVIRUNE.EXE", kTaviDirectory, false},
      {"KTIME.DATをコピーします。   ", kStandardTimesName, kTaviDirectory, true},
      {"BABA.DATをコピーします。    ", kTrackVariantsName, kTaviDirectory, true},
      {"ドキュメントをコピーします。", "TAVI*.DOC", kDocDirectory, false},
  };
  for (const Copy& copy : kCopies) {
    const Text source(copy.source);
    const Text command =
        "COPY " + source + " " + drive + ":" + Text(withoutClosingSeparator(copy.target));
    const bool table = copy.table;
    steps.push_back({sj(copy.message), [&rt, &env, drive, command, table, source] {
                       if (table)
                         copyTable(rt, env, drive, source, command);
                       else
                         rt.commands.run(command);
                     }});
  }
  return steps;
}

// Runs the steps in order; an error 53 or 75 costs a key press and the next
// step follows. False when an unexpected error ended the installation.
bool install(Runtime& rt, const Environment& env, const Text& drive) {
  for (const Step& step : installationSteps(rt, env, drive)) {
    rt.console.clearScreen();
    showAt(rt.console, 8, 10, step.message);
    try {
      step.action();
    } catch (const RunError& error) {
      if (installerErrorTrap(rt.console, error) == TrapAction::kEnd) return false;
    }
  }
  return true;
}

}  // namespace

void hintPause(Console& console) {
  console.present();
  volatile real counter = 0;
  while (counter < 9999) counter = counter + 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
}

TrapAction installerErrorTrap(Console& console, const RunError& error) {
  static const Text kNotFound = sj("ファイルが見つかりません");
  static const Text kExists = sj("ディレクトリが既にあります。");
  static const Text kGoOn = sj("処理を続行します。　何かキーを押して下さい。");
  static const Text kUnexpected = sj("予想できないエラーが発生しました。");
  static const Text kStop = sj("処理を中止します。");
  if (error.number() == kErrFileNotFound || error.number() == kErrPathFileAccess) {
    showAt(console, 10, 10, error.number() == kErrFileNotFound ? kNotFound : kExists);
    console.beep();
    showAt(console, 12, 10, kGoOn);
    console.readKey();
    return TrapAction::kContinue;
  }
  showAt(console, 10, 10, kUnexpected);
  showAt(console, 12, 10, kStop);
  console.present();
  return TrapAction::kEnd;
}

InstallEnd runInstaller(Runtime& rt, const Environment& env, const Pause& pause) {
  static const Text kHint = sj("１か２か３を押してね！");
  Console& console = rt.console;
  InstallEnd end = InstallEnd::kStopped;
  try {
    if (askGoOn(console, pause) == GoOn::kYes) {
      for (;;) {
        const Text drive = askDrive(console);
        const Text answer = askConfirmation(console, drive);
        if (answer == "1") {
          end = install(rt, env, drive) ? InstallEnd::kInstalled : InstallEnd::kAborted;
          break;
        }
        if (answer == "2") continue;
        if (answer == "3") break;
        showHint(console, kHint, pause);
      }
    }
  } catch (const RunError& error) {
    // Only the steps can fail in practice; a failure of the dialogue itself
    // leaves no next statement to go on with, so it ends the installer.
    installerErrorTrap(console, error);
    end = InstallEnd::kAborted;
  }
  console.clearScreen();
  console.present();
  return end;
}

}  // namespace tavi
