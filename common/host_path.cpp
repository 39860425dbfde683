/*
 * Cuts and joins host paths purely as text, without asking the file system, so a path need not
 * exist.
 */
#include "common/host_path.h"

namespace tavi {

HostPathParts splitHostPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {".", std::string(path)};
  // For "/c" the slash is at 0 and substr(0, 0) would be empty, hence the root is named outright.
  return {slash == 0 ? "/" : std::string(path.substr(0, slash)),
          std::string(path.substr(slash + 1))};
}

std::string hostPathDirectory(std::string_view path) { return splitHostPath(path).directory; }

std::string_view hostPathName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string joinHostPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.ends_with('/')) path += '/';
  return path + std::string(name);
}

}  // namespace tavi
