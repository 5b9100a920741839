#pragma once
#include <string>

extern const char* const shell_builtin_list[46];

// Run a command line and wait for it; window shown / hidden.
void shell_run(const std::string& command);
void shell_run_options(const std::string& command);
