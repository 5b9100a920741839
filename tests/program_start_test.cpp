// What a started program receives of the trainer, and the reaping of the
// programs started detached.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/command_line.h"
#include "platform/environment.h"
#include "tests/support/environment_entries.h"


namespace fs = std::filesystem;

namespace {

// Built beside the test program, so a copy of the two still finds it.
std::string list_descriptors_program() {
  return (fs::read_symlink("/proc/self/exe").parent_path() / "tk_list_descriptors").string();
}

bool wait_until(const std::function<bool()>& done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string own_descriptor(int fd) { return fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string(); }

// The processes whose parent is this one, from /proc/*/stat.
std::vector<pid_t> children() {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat = read_file(entry.path() / "stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    long parent = 0;
    rest >> state >> parent;
    if (parent == getpid()) found.push_back(std::stoi(name));
  }
  return found;
}

size_t thread_count() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// The names of this process's threads, as ps and top show them.
std::vector<std::string> thread_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(entry.path() / "comm"), name);
    names.push_back(name);
  }
  return names;
}

class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk_program_start_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(ProgramStart, GetsStandardInputOutputAndErrorOnly) {
  // Descriptors of ours without close-on-exec, as OpenAL's wave file and
  // what the trainer inherited are: a file and both ends of a pipe.
  int file = open((folder_ / "ours").c_str(), O_WRONLY | O_CREAT, 0600);
  int pipe_ends[2];
  ASSERT_GE(file, 3);
  ASSERT_EQ(pipe(pipe_ends), 0);
  struct Case {
    const char* name;
    std::function<bool(const std::vector<std::string>&)> start;
    std::string standard;  // descriptors 0, 1 and 2
  } cases[] = {
      {"waited for", command_spawn_and_wait, own_descriptor(0) + "|" + own_descriptor(1) + "|" + own_descriptor(2)},
      {"detached", command_spawn_detached, "/dev/null|/dev/null|/dev/null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path listing = folder_ / c.name;
    ASSERT_TRUE(c.start({list_descriptors_program(), listing.string()}));
    ASSERT_TRUE(wait_until([&] { return fs::exists(listing); }));
    std::istringstream lines(read_file(listing));
    std::string numbers, targets, line;
    while (std::getline(lines, line)) {
      numbers += line.substr(0, line.find(' ')) + " ";
      targets += (targets.empty() ? "" : "|") + line.substr(line.find(' ') + 1);
    }
    EXPECT_EQ(numbers, "0 1 2 ");
    EXPECT_EQ(targets, c.standard);
  }
  close(file);
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

// Sets the renderer's variable for ourselves, as the program does first,
// after the user did or did not; then the programs it starts, waited for
// and detached, must each get exactly the environment it had before. Ends
// the process, with 0 when they do.
[[noreturn]] void start_programs_after_our_setting(const char* user_value, const fs::path& folder) {
  if (user_value)
    setenv("LP_NUM_THREADS", user_value, 1);
  else
    unsetenv("LP_NUM_THREADS");
  const std::vector<std::string> start = environment_entries();
  env_set_own_default("LP_NUM_THREADS", "0");
  bool right = std::string(getenv("LP_NUM_THREADS")) == (user_value ? user_value : "0");
  if (!right) std::fprintf(stderr, "our own LP_NUM_THREADS is %s\n", getenv("LP_NUM_THREADS"));
  struct Starter {
    const char* name;
    std::function<bool(const std::vector<std::string>&)> start;
  } starters[] = {{"waited for", command_spawn_and_wait}, {"detached", command_spawn_detached}};
  for (const Starter& s : starters) {
    // The shell's own start environment, whole once it is there.
    const fs::path got = folder / s.name;
    const std::string copy = "cat /proc/$$/environ > \"$1.part\" && mv \"$1.part\" \"$1\"";
    if (!s.start({"sh", "-c", copy, "sh", got.string()}) || !wait_until([&] { return fs::exists(got); })) {
      std::fprintf(stderr, "%s: no environment came back\n", s.name);
      right = false;
    } else if (std::vector<std::string> environment = environment_entries(read_file(got)); environment != start) {
      std::fprintf(stderr, "%s: the started program got, of its own:%s; and lacked:%s\n", s.name,
                   entries_missing(environment, start).c_str(), entries_missing(start, environment).c_str());
      right = false;
    }
  }
  fs::remove_all(folder);  // this process ends before TearDown
  std::exit(right ? 0 : 1);
}

TEST_F(ProgramStart, GetsTheEnvironmentThisProgramWasStartedWith) {
  struct Case {
    const char* name;
    const char* user_value;  // nullptr: unset
  } cases[] = {{"unset by the user", nullptr}, {"set by the user", "3"}};
  // Each case in a process of its own: the start environment is kept once.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(start_programs_after_our_setting(c.user_value, folder_), ::testing::ExitedWithCode(0), "");
  }
}

TEST_F(ProgramStart, DetachedProgramsAreReapedByOneThreadEachAsItEnds) {
  std::vector<pid_t> before = children();
  const size_t threads = thread_count();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(command_spawn_detached({"sleep", "60"}));
  std::vector<pid_t> started;
  ASSERT_TRUE(wait_until([&] {
    started = children();
    std::erase_if(started, [&](pid_t pid) { return std::count(before.begin(), before.end(), pid) > 0; });
    return started.size() == 3;
  }));
  EXPECT_LE(thread_count(), threads + 1);
  std::vector<std::string> names = thread_names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "tk-reaper"), 1);
  // Ended out of the order they started in, each is gone from /proc (no
  // zombie left) without waiting for the others.
  std::sort(started.begin(), started.end());
  for (pid_t pid : {started[1], started[2], started[0]}) {
    SCOPED_TRACE(pid);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_TRUE(wait_until([pid] { return !fs::exists("/proc/" + std::to_string(pid)); }));
  }
}

}  // namespace
