#include "environment.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "errors.h"

extern char** environ;

namespace {

// The environment as this process got it, before its own settings.
struct StartEnvironment {
  std::vector<std::string> entries;
  std::vector<char*> block;  // entries' texts, then nullptr; empty until kept
};
StartEnvironment start_environment;

}  // namespace

std::string env_get(const std::string& name, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return "";
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

std::string env_current_dir(std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return "";
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) {
      error_raise(76);  // the working folder is gone
      return "";
    }
    buffer.resize(buffer.size() * 2);
  }
  std::string dir = buffer.data();
  // getcwd gives no trailing slash except for "/" itself.
  return dir;
}

void env_set_own_default(const char* name, const char* value) {
  StartEnvironment& start = start_environment;
  if (start.block.empty()) {
    for (char** entry = environ; *entry; ++entry) start.entries.emplace_back(*entry);
    for (std::string& entry : start.entries) start.block.push_back(entry.data());
    start.block.push_back(nullptr);
  }
  setenv(name, value, 0);
}

char* const* env_for_started_programs() {
  return start_environment.block.empty() ? environ : start_environment.block.data();
}
