#pragma once
// Our own small "cmd": the few commands of the Windows command interpreter
// that the trainer's command lines use, on Linux folders. It never hands a
// byte of a command to a shell.
#include <functional>
#include <string>
#include <vector>

// The command after "cmd /c" or "cmd /r". Anything not understood is
// `none` and does nothing.
enum class InterpreterVerb { none, dir, cd, start };
struct InterpreterCommand {
  InterpreterVerb verb = InterpreterVerb::none;
  std::vector<std::string> words;     // quotes removed; DIR: the folder first
  std::vector<std::string> switches;  // DIR: "/-n" and the like
  std::string redirection;            // the target of "> FILE", empty for none
  bool operator==(const InterpreterCommand&) const = default;
};
InterpreterCommand interpreter_parse(const std::string& parameters);

// Starts a program with its arguments and returns once it has started;
// false when it could not be started.
using ProgramStarter = std::function<bool(const std::vector<std::string>& argv)>;

// Runs the interpreter with `parameters` (what follows "cmd"). START hands
// its program to `start`; an empty starter starts nothing.
void interpreter_run(const std::string& parameters, const ProgramStarter& start);

// What START starts for its words: "Write.exe FILE" is the desktop's
// program for the file, every other program is started as given.
std::vector<std::string> start_program(const std::vector<std::string>& words);

// The listing DIR writes for a folder (file table path rules), CR LF line
// ends, no comma nor double quote anywhere; empty when it is no folder.
std::string dir_listing(const std::string& folder);
