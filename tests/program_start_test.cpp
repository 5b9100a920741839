// What a started program receives of the trainer, and the reaping of the
// programs started detached.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/command_line.h"

namespace fs = std::filesystem;

namespace {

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
    ASSERT_TRUE(c.start({TK_LIST_DESCRIPTORS, listing.string()}));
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
