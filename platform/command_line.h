#pragma once
// How a command line is started, for the devices that run commands. The
// rules are those of the system's command interpreter; nothing here hands a
// text to /bin/sh, so no byte of a command line is ever taken as shell syntax.
#include <functional>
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

// The program file a program word names, "" when none: an absolute path
// (file table rules), or a plain name found in an absolute folder of PATH.
// Never a file of the working folder: a relative path, or a name found
// through an empty or relative PATH entry, names nothing.
std::string command_find_program(const std::string& word);

// Starts the program argv[0] names (command_find_program) with the
// arguments argv, without a shell, and waits until it ends. False when it
// could not be started.
bool command_spawn_and_wait(const std::vector<std::string>& argv);

// The same, detached: in a session of its own, standard input and output on
// /dev/null, reaped when it ends; returns as soon as it has started.
bool command_spawn_detached(const std::vector<std::string>& argv);

// How a device starts programs; an empty function starts nothing.
struct ProgramStarters {
  std::function<bool(const std::vector<std::string>&)> run_and_wait;
  std::function<bool(const std::vector<std::string>&)> start_detached;
};
// The two spawns above.
ProgramStarters command_real_starters();

// Runs a command line through command_attempts: the whole line when it is
// one word, then the split form, then the interpreter. The program word
// "cmd" (any case) always is our own interpreter. True when an attempt
// started; the interpreter always does.
bool command_run(const std::string& line, const ProgramStarters& starters);
