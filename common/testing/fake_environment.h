// An environment of fixed variables and a current directory, for tests.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "common/environment.h"

namespace tavi::testing {

// Answers lookups from a map that the test fills, so results do not depend on the host.
class FakeEnvironment : public Environment {
 public:
  FakeEnvironment() = default;
  explicit FakeEnvironment(std::map<std::string, std::string> variables)
      : variables_(std::move(variables)) {}

  // An unset name gives nullopt, while a variable set to "" gives an empty string.
  std::optional<std::string> get(const std::string& name) const override {
    auto it = variables_.find(name);
    if (it == variables_.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> currentDirectory() const override { return currentDirectory_; }

  void set(const std::string& name, const std::string& value) { variables_[name] = value; }
  // Passing nullopt makes the current directory unavailable again.
  void setCurrentDirectory(std::optional<std::string> directory) {
    currentDirectory_ = std::move(directory);
  }

 private:
  std::map<std::string, std::string> variables_;
  // Empty until set, so a new environment reports no current directory.
  std::optional<std::string> currentDirectory_;
};

}  // namespace tavi::testing
