/*
 * Builds a throwaway drive directory on the host and wires the program's parts to it, so that
 * tests can run stages against it and read back the results. The constructor makes the directory
 * before the parts that use it, and the destructor deletes it. The helpers that take system paths
 * turn them into host paths through hostPath. Run-time errors of a stage come back as numbers
 * through runErrorOf, on which runStage builds.
 */
#include "common/testing/test_system.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/paths.h"
#include "common/run_error.h"

namespace tavi::testing {

namespace {

std::string makeTempDirectory(const std::string& parent) {
  const std::filesystem::path in =
      parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent);
  std::string pattern = (in / "tavi-test-XXXXXX").string();
  // mkdtemp fills in the six X in place, so `pattern` is the real path afterwards. A failure fails
  // the test but does not stop the construction.
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  return pattern;
}

}  // namespace

// Members are initialised in the order of the class declaration, not of this list: root_, realFs_
// and fs_ must stay declared ahead of `drive`, and runtime_ after the parts it is given.
TestSystem::TestSystem(bool withTree, FileSystem* fs, const std::string& parent)
    : root_(makeTempDirectory(parent)),
      fs_(fs != nullptr ? *fs : realFs_),
      drive(fs_, root_),
      files(drive),
      console(screen, keyboard, display),
      commands(drive, console, external, environment),
      runtime_{drive, files, console, commands, clock} {
  environment.setCurrentDirectory(root_);
  if (withTree) {
    for (std::string_view dir :
         {kTaviDirectory, kArchiveDirectory, kWorkDirectory, kDataDirectory, kDocDirectory})
      makeDirectory(withoutClosingSeparator(dir));
    writeFile(kStandardTimesPath, "");
    writeFile(kTrackVariantsPath, "");
  }
}

TestSystem::~TestSystem() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

std::string TestSystem::hostPath(std::string_view systemPath) const {
  std::string path = root_;
  std::string_view rest = systemPath;
  // One leading separator is dropped because "/" is added below: "\TAVI\BABA.DAT" gives root_ +
  // "/TAVI/BABA.DAT".
  if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) rest.remove_prefix(1);
  path += "/";
  for (char c : rest) path += (c == '\\') ? '/' : c;
  return path;
}

void TestSystem::writeFile(std::string_view systemPath, std::string_view bytes) {
  std::filesystem::path p = hostPath(systemPath);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << p;
}

std::string TestSystem::readFile(std::string_view systemPath) const {
  return readHostFile(hostPath(systemPath));
}

bool TestSystem::exists(std::string_view systemPath) const {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(hostPath(systemPath), ec));
}

void TestSystem::makeDirectory(std::string_view systemPath) {
  std::filesystem::create_directories(hostPath(systemPath));
}

void TestSystem::remove(std::string_view systemPath) {
  std::error_code ec;
  std::filesystem::remove_all(hostPath(systemPath), ec);
}

std::string sourcePath(std::string_view relative) {
  return std::string(TAVI_SOURCE_DIR) + "/" + std::string(relative);
}

std::string readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int TestSystem::runStage(const std::function<void(Runtime&)>& stage, std::string* context) {
  int number = runErrorOf([&] { stage(runtime_); }, context);
  // An exception other than RunError passes straight through, and then this line is not reached.
  if (number != 0) files.closeAllQuietly();
  return number;
}

int runErrorOf(const std::function<void()>& f, std::string* context) {
  try {
    f();
  } catch (const RunError& e) {
    if (context != nullptr) *context = e.context();
    return e.number();
  }
  return 0;
}

std::vector<std::string> crlfLines(std::string_view bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    // Without a further CR LF the line runs to the end of the bytes. "a\r\nb" gives "a" and then
    // "b"; "a\r\n" gives only "a", since `at` is then 3, the size.
    const std::size_t end = std::min(bytes.find("\r\n", at), bytes.size());
    lines.emplace_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string sp(std::string_view text) {
  std::string out;
  const std::string_view mark = "␣";
  for (std::size_t i = 0; i < text.size();) {
    // substr clips near the end of the text, so a partial mark there does not match and is copied
    // byte by byte.
    if (text.substr(i, mark.size()) == mark) {
      out += ' ';
      i += mark.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace tavi::testing
