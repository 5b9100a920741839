#include "command_line.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "ascii_case.h"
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

bool command_spawn_and_wait(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}
