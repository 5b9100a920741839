#include "command_line.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "ascii_case.h"
#include "command_interpreter.h"
#include "files.h"
#include "numbers.h"
#include "processes.h"

extern char** environ;

bool shell_is_builtin(const std::string& word) {
  std::string upper = ascii_upper(word);
  for (const char* builtin : shell_builtin_list)
    if (upper == builtin) return true;
  return false;
}

CommandSplit command_split(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ' ' && !quoted) return {line.substr(0, i), line.substr(i + 1)};
  }
  return {line, ""};
}

std::vector<std::string> command_arguments(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, in_word = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;  // "" is an empty argument
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

std::vector<CommandAttempt> command_attempts(const std::string& line) {
  std::vector<CommandAttempt> attempts;
  if (!shell_is_builtin(line)) attempts.push_back({CommandForm::whole, line, ""});
  CommandSplit split = command_split(line);
  if (!split.parameters.empty() && !shell_is_builtin(split.program))
    attempts.push_back({CommandForm::split, split.program, split.parameters});
  attempts.push_back({CommandForm::interpreter, "cmd", "/c " + line});
  return attempts;
}

namespace {

bool is_program_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::vector<char*> c_arguments(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

void reap(pid_t pid) {
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

bool is_interpreter(const std::string& word) {
  return word.size() == 3 && (word[0] | 32) == 'c' && (word[1] | 32) == 'm' &&
         (word[2] | 32) == 'd';
}

// The program word of an attempt: exactly one word once quotes are gone.
bool single_word(const std::string& text, std::string& word) {
  std::vector<std::string> words = command_arguments(text);
  if (words.size() != 1) return false;
  word = words[0];
  return true;
}

}  // namespace

std::string command_find_program(const std::string& word) {
  if (word.empty()) return "";
  if (word[0] == '/') {
    std::string path = file_resolve_path(word);
    return is_program_file(path) ? path : "";
  }
  if (word.find_first_of("/\\") != std::string::npos) return "";
  const char* path_variable = std::getenv("PATH");
  std::string folders = path_variable ? path_variable : "";
  size_t from = 0;
  while (from <= folders.size()) {
    size_t end = folders.find(':', from);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(from, end - from);
    from = end + 1;
    if (folder.empty() || folder[0] != '/') continue;
    std::string candidate = folder + (folder.back() == '/' ? "" : "/") + word;
    if (is_program_file(candidate)) return candidate;
  }
  return "";
}

bool command_spawn_and_wait(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::string program = command_find_program(argv[0]);
  if (program.empty()) return false;
  std::vector<char*> args = c_arguments(argv);
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environ) != 0) return false;
  reap(pid);
  return true;
}

bool command_spawn_detached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::string program = command_find_program(argv[0]);
  if (program.empty()) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Its own session, and none of our signal mask or handling.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> args = c_arguments(argv);
  pid_t pid;
  int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return false;
  // Reaped when it ends: no zombie stays behind while we run.
  std::thread([pid] { reap(pid); }).detach();
  return true;
}

ProgramStarters command_real_starters() { return {command_spawn_and_wait, command_spawn_detached}; }

bool command_run(const std::string& line, const ProgramStarters& starters) {
  for (const CommandAttempt& attempt : command_attempts(line)) {
    std::string program;
    switch (attempt.form) {
      case CommandForm::whole:
        // A line of several words is no program name on Linux.
        if (!single_word(attempt.program, program)) break;
        if (is_interpreter(program)) {
          interpreter_run("", starters.start_detached);
          return true;
        }
        if (starters.run_and_wait && starters.run_and_wait({program})) return true;
        break;
      case CommandForm::split: {
        if (!single_word(attempt.program, program)) break;
        if (is_interpreter(program)) {
          interpreter_run(attempt.parameters, starters.start_detached);
          return true;
        }
        std::vector<std::string> argv = {program};
        for (const std::string& a : command_arguments(attempt.parameters)) argv.push_back(a);
        if (starters.run_and_wait && starters.run_and_wait(argv)) return true;
        break;
      }
      case CommandForm::interpreter:
        interpreter_run(attempt.parameters, starters.start_detached);
        return true;
    }
  }
  return false;
}
