#pragma once
// Tests of what a user may not do: read-only files, other users' files,
// folders that may not be written. Permission bits do not bind root, which
// the tests often run as (CI does), so there the test's body runs in a
// forked child that became an ordinary user; elsewhere it runs in place.
// The child's failures are reported in the test as failures of their own.
//
//   give_to_ordinary_user(folder_);  // what the body must write
//   as_ordinary_user([&] { EXPECT_EQ(raised(...), 70); });
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/posix_io.h"

namespace ordinary_user {

// The user and group "nobody".
constexpr uid_t uid = 65534;
constexpr gid_t gid = 65534;

inline bool running_as_root() { return geteuid() == 0; }

constexpr std::string_view trace_heading = "\nGoogle Test trace:";

// The lines of the traces around the body, which a failure's message ends
// in: the parent adds them again.
inline std::string outer_traces() {
  ::testing::TestPartResultArray probe;
  {
    ::testing::ScopedFakeTestPartResultReporter catcher(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &probe);
    ADD_FAILURE();
  }
  std::string message = probe.GetTestPartResult(0).message();
  size_t at = message.find(trace_heading);
  return at == std::string::npos ? "" : message.substr(at + trace_heading.size());
}

inline bool ends_in(const std::string& text, std::string_view tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Writes each failure to `fd`: file, line and message, each ended by a 0
// byte.
inline void send_failures(const ::testing::TestPartResultArray& failures, const std::string& outer,
                          int fd) {
  std::string records;
  for (int i = 0; i < failures.size(); ++i) {
    const ::testing::TestPartResult& result = failures.GetTestPartResult(i);
    if (!result.failed()) continue;
    std::string message = result.message();
    if (!outer.empty() && ends_in(message, outer)) message.resize(message.size() - outer.size());
    if (ends_in(message, trace_heading)) message.resize(message.size() - trace_heading.size());
    records += std::string(result.file_name() ? result.file_name() : "") + '\0' +
               std::to_string(result.line_number()) + '\0' + message + '\0';
  }
  write_all(fd, records);
}

[[noreturn]] inline void run_in_child(const std::function<void()>& body, int fd) {
  const std::string outer = outer_traces();
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter catcher(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
        setresuid(uid, uid, uid) != 0)
      ADD_FAILURE() << "could not become user " << uid;
    else
      try {
        body();
      } catch (...) {
        ADD_FAILURE() << "an exception left the body";
      }
  }
  send_failures(failures, outer, fd);
  close(fd);
  // Never back into the test runner, nor through the exit handlers: the
  // parent goes on with the test.
  _exit(0);
}

// Reports the failures that the child wrote to `fd` until it closed it.
inline void report_child_failures(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  std::string fields[3];
  size_t field = 0, from = 0;
  for (size_t at; (at = bytes.find('\0', from)) != std::string::npos; from = at + 1) {
    fields[field++] = bytes.substr(from, at - from);
    if (field < 3) continue;
    field = 0;
    ADD_FAILURE_AT(fields[0].c_str(), std::stoi(fields[1])) << "as user " << uid << ": "
                                                             << fields[2];
  }
}

}  // namespace ordinary_user

// Gives `path`, and all below it, to the user a body of as_ordinary_user
// runs as (nothing to do where the tests are not root's).
inline void give_to_ordinary_user(const std::filesystem::path& path) {
  if (!ordinary_user::running_as_root()) return;
  auto give = [](const std::filesystem::path& p) {
    if (lchown(p.c_str(), ordinary_user::uid, ordinary_user::gid) != 0)
      ADD_FAILURE() << "could not give " << p << " to user " << ordinary_user::uid;
  };
  give(path);
  if (std::filesystem::is_directory(std::filesystem::symlink_status(path)))
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
      give(entry.path());
}

// Runs `body` as a user whom permission bits bind and who owns what
// give_to_ordinary_user gave: in place, unless the tests run as root; then
// in a child process (what the body changes in memory stays there). The
// child has only the thread that forked it, which is all a body needs.
inline void as_ordinary_user(const std::function<void()>& body) {
  if (!ordinary_user::running_as_root()) return body();
  // Programs the body starts do not hold the pipe open.
  int pipe_fds[2];
  ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipe_fds[0]);
    ordinary_user::run_in_child(body, pipe_fds[1]);
  }
  close(pipe_fds[1]);
  ordinary_user::report_child_failures(pipe_fds[0]);
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status))
    ADD_FAILURE() << "the body as user " << ordinary_user::uid << " ended by signal "
                  << WTERMSIG(status);
  else if (WEXITSTATUS(status) != 0)
    ADD_FAILURE() << "the body as user " << ordinary_user::uid << " ended with status "
                  << WEXITSTATUS(status);
}
