#include "command_line.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "ascii_case.h"
#include "command_interpreter.h"
#include "environment.h"
#include "files.h"
#include "numbers.h"
#include "processes.h"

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

// What a started program gets of ours: standard input, output and error
// (on /dev/null when it runs detached), none of our other descriptors, the
// default signal handling with nothing blocked, and the environment we were
// started with. Detached, it also gets a session of its own.
class SpawnSetup {
 public:
  explicit SpawnSetup(bool detached) {
    actions_made_ = posix_spawn_file_actions_init(&actions_) == 0;
    attributes_made_ = posix_spawnattr_init(&attributes_) == 0;
    ok_ = actions_made_ && attributes_made_;
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (detached) {
      flags |= POSIX_SPAWN_SETSID;
      check(posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0));
      check(posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0));
      check(posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0));
    }
    // OpenAL's open wave file, and whatever we inherited ourselves.
    check(posix_spawn_file_actions_addclosefrom_np(&actions_, 3));
    sigset_t signals;
    sigemptyset(&signals);
    check(posix_spawnattr_setsigmask(&attributes_, &signals));
    sigfillset(&signals);
    check(posix_spawnattr_setsigdefault(&attributes_, &signals));
    check(posix_spawnattr_setflags(&attributes_, flags));
  }
  ~SpawnSetup() {
    if (actions_made_) posix_spawn_file_actions_destroy(&actions_);
    if (attributes_made_) posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // The started program's id, or -1 when it could not be started.
  pid_t spawn(const std::string& program, const std::vector<std::string>& argv) {
    if (!ok_) return -1;
    std::vector<char*> args = c_arguments(argv);
    pid_t pid;
    char* const* environment = env_for_started_programs();
    return posix_spawn(&pid, program.c_str(), &actions_, &attributes_, args.data(), environment) == 0 ? pid : -1;
  }

 private:
  void check(int result) { ok_ = ok_ && result == 0; }
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
  bool actions_made_ = false, attributes_made_ = false, ok_ = false;
};

// Starts the program argv[0] names with the arguments argv: its id, or -1
// when it names none or it could not be started.
pid_t spawn_program(const std::vector<std::string>& argv, bool detached) {
  if (argv.empty()) return -1;
  std::string program = command_find_program(argv[0]);
  if (program.empty()) return -1;
  return SpawnSetup(detached).spawn(program, argv);
}

// The one thread that reaps the programs started detached, each as soon as
// it ends. It sleeps in poll() on their pidfds and on an eventfd that tells
// it of one more. A program whose pidfd could not be had is reaped the next
// time the thread wakes.
struct Reaper {
  std::mutex lock;
  int wake = -1;
  struct Child {
    pid_t pid;
    int pidfd;
  };
  std::vector<Child> children;
};

// Never destroyed: its thread sleeps in poll() until the program ends.
Reaper& reaper() {
  static Reaper* const shared = new Reaper;
  return *shared;
}

void reaper_loop(Reaper& r) {
  // Named for what it does, not after the logic thread that starts it.
  pthread_setname_np(pthread_self(), "tk-reaper");
  std::vector<pollfd> watched;
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(r.lock);
      std::erase_if(r.children, [](const Reaper::Child& c) {
        return c.pidfd < 0 && waitpid(c.pid, nullptr, WNOHANG) != 0;
      });
      watched.assign(1, pollfd{r.wake, POLLIN, 0});
      for (const Reaper::Child& c : r.children) watched.push_back({c.pidfd, POLLIN, 0});
    }
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    uint64_t count;
    if (watched[0].revents && read(r.wake, &count, sizeof count) < 0) continue;
    std::lock_guard<std::mutex> hold(r.lock);
    for (size_t i = 1; i < watched.size(); ++i) {
      if (!watched[i].revents) continue;
      auto ended = std::find_if(r.children.begin(), r.children.end(),
                                [&](const Reaper::Child& c) { return c.pidfd == watched[i].fd; });
      if (ended == r.children.end()) continue;
      reap(ended->pid);
      close(ended->pidfd);
      r.children.erase(ended);
    }
  }
}

// Called directly: Debian 12's <sys/pidfd.h> declares it without C linkage.
int pidfd_of(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

void reap_when_ended(pid_t pid) {
  Reaper& r = reaper();
  std::lock_guard<std::mutex> hold(r.lock);
  r.children.push_back({pid, pidfd_of(pid)});
  if (r.wake < 0) {
    r.wake = eventfd(0, EFD_CLOEXEC);
    if (r.wake < 0) return;  // tried again at the next start
    std::thread(reaper_loop, std::ref(r)).detach();
  }
  uint64_t one = 1;
  if (write(r.wake, &one, sizeof one) < 0) {
    // The counter is full: the thread is awake already.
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
  pid_t pid = spawn_program(argv, false);
  if (pid < 0) return false;
  reap(pid);
  return true;
}

bool command_spawn_detached(const std::vector<std::string>& argv) {
  pid_t pid = spawn_program(argv, true);
  if (pid < 0) return false;
  reap_when_ended(pid);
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
