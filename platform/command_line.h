#pragma once
// How a command line is started, for the devices that run commands. The
// rules are those of the system's command interpreter; nothing here hands a
// text to /bin/sh, so no byte of a command line is ever taken as shell syntax.
#include <string>
#include <vector>

// True when `word`, upper-cased, is one of shell_builtin_list.
bool shell_is_builtin(const std::string& word);

// A command line split at its first blank outside double quotes; the blank
// itself belongs to neither part.
struct CommandSplit {
  std::string program;
  std::string parameters;
};
CommandSplit command_split(const std::string& line);

// The words of a text split at blanks and tabs outside double quotes, the
// quotes removed: the argument list of a started program.
std::vector<std::string> command_arguments(const std::string& text);

// The ways of starting a command line, in the order they are tried:
//  whole       - the whole line as one program or document (not for a line
//                that is itself a builtin word);
//  split       - program and parameters (only when there are parameters and
//                the program word is no builtin);
//  interpreter - "cmd" with "/c " and the line.
enum class CommandForm { whole, split, interpreter };
struct CommandAttempt {
  CommandForm form;
  std::string program;
  std::string parameters;
  bool operator==(const CommandAttempt&) const = default;
};
std::vector<CommandAttempt> command_attempts(const std::string& line);

// Starts argv[0] (searched in PATH when it holds no "/") with the arguments
// argv, without a shell, and waits until it ends. False when it could not be
// started.
bool command_spawn_and_wait(const std::vector<std::string>& argv);
