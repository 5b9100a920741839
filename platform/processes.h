#pragma once
#include <source_location>
#include <string>

extern const char* const shell_builtin_list[46];

// Run a command line and wait for it; window shown / hidden.
void shell_run(const std::string& command,
               std::source_location loc = std::source_location::current());
void shell_run_options(const std::string& command,
                       std::source_location loc = std::source_location::current());
