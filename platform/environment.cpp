#include "environment.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "errors.h"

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
