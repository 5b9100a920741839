#pragma once
// A test's body run in a forked child process, for what only a process of
// its own may do (change user, mount over a folder): a set-up readies the
// child, then the body runs there. The child sends each failure or skip of
// the body as it happens, and the test reports it as its own; a child that
// never returns from the body (an exit, a crash) fails the test. What the
// body changes in memory stays in the child, which has only the thread
// that forked it.
//
//   in_child_process("as user 65534", become_the_user, body);
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/posix_io.h"

namespace child_process {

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

// The child's records: a kind, a file, a line and a message, each field
// its size, a colon and its bytes. The last record of a body that returned
// is of kind `end`.
enum class Kind : char { nonfatal = 'n', fatal = 'f', skip = 's', end = 'e' };

inline void send(int fd, Kind kind, const char* file, int line, const std::string& message) {
  std::string record;
  for (const std::string& field : {std::string(1, static_cast<char>(kind)),
                                   std::string(file ? file : ""), std::to_string(line), message})
    record += std::to_string(field.size()) + ':' + field;
  write_all(fd, record);
}

// Sends each result of the body to the parent as it comes, so that what
// went wrong before an exit or a crash of the child is not lost.
class Relay : public ::testing::ScopedFakeTestPartResultReporter {
 public:
  Relay(int fd, std::string_view context, std::string outer)
      : ScopedFakeTestPartResultReporter(INTERCEPT_ONLY_CURRENT_THREAD, &unused_),
        fd_(fd),
        context_(context),
        outer_(std::move(outer)) {}

  void ReportTestPartResult(const ::testing::TestPartResult& result) override {
    using Type = ::testing::TestPartResult::Type;
    if (result.type() == Type::kSuccess) return;
    const Kind kind = result.type() == Type::kFatalFailure ? Kind::fatal
                      : result.type() == Type::kSkip       ? Kind::skip
                                                           : Kind::nonfatal;
    std::string message = result.message();
    if (!outer_.empty() && message.ends_with(outer_))
      message.resize(message.size() - outer_.size());
    if (message.ends_with(trace_heading)) message.resize(message.size() - trace_heading.size());
    send(fd_, kind, result.file_name(), result.line_number(), context_ + ": " + message);
  }

 private:
  ::testing::TestPartResultArray unused_;
  int fd_;
  std::string context_;
  std::string outer_;
};

[[noreturn]] inline void run_in_child(std::string_view context,
                                      const std::function<std::string()>& set_up,
                                      const std::function<void()>& body, int fd) {
  Relay relay(fd, context, outer_traces());
  // An exception must not reach the child's copy of the test runner, which
  // would go on with the tests after this one.
  try {
    if (const std::string why = set_up(); !why.empty())
      send(fd, Kind::skip, __FILE__, __LINE__, why);
    else
      body();
  } catch (...) {
    ADD_FAILURE() << "an exception left the body or its set-up";
  }
  send(fd, Kind::end, "", 0, "");
  close(fd);
  // Never back into the test runner, nor through the exit handlers: the
  // parent goes on with the test.
  _exit(0);
}

// One field of a record at `at` in `bytes`, moving `at` past it; false
// where the bytes end before it does.
inline bool take_field(const std::string& bytes, size_t& at, std::string& field) {
  size_t colon = bytes.find(':', at);
  if (colon == std::string::npos) return false;
  size_t size = 0;
  auto [end, error] = std::from_chars(bytes.data() + at, bytes.data() + colon, size);
  if (error != std::errc() || end != bytes.data() + colon || bytes.size() - colon - 1 < size)
    return false;
  field = bytes.substr(colon + 1, size);
  at = colon + 1 + size;
  return true;
}

// Reports what the child wrote to `fd` until it closed it, each as the
// kind of result it was there; true when the body returned.
inline bool report_child_results(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  using Type = ::testing::TestPartResult::Type;
  bool returned = false;
  std::string kind, file, line, message;
  for (size_t at = 0; take_field(bytes, at, kind) && !kind.empty() && take_field(bytes, at, file) &&
                      take_field(bytes, at, line) && take_field(bytes, at, message);) {
    const auto k = static_cast<Kind>(kind[0]);
    if (k == Kind::end) {
      returned = true;
      continue;
    }
    const Type type = k == Kind::fatal  ? Type::kFatalFailure
                      : k == Kind::skip ? Type::kSkip
                                        : Type::kNonFatalFailure;
    GTEST_MESSAGE_AT_(file.c_str(), std::atoi(line.c_str()), "", type) << message;
  }
  return returned;
}

// "exited with status 0", "ended by signal 6".
inline std::string how_it_ended(int status) {
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return "exited with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace child_process

// Runs `set_up`, then `body`, in a forked child process. The set-up gives ""
// or why the body cannot run there, which skips the test. `context` says
// where the body ran ("as user 65534"): each of its messages begins with it.
inline void in_child_process(std::string_view context, const std::function<std::string()>& set_up,
                             const std::function<void()>& body) {
  // Programs the body starts do not hold the pipe open.
  int pipe_fds[2];
  ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipe_fds[0]);
    child_process::run_in_child(context, set_up, body, pipe_fds[1]);
  }
  close(pipe_fds[1]);
  const bool returned = child_process::report_child_results(pipe_fds[0]);
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!returned)
    ADD_FAILURE() << "the body " << context << " did not return: its process "
                  << child_process::how_it_ended(status);
  else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    ADD_FAILURE() << "the body " << context << " returned, but its process "
                  << child_process::how_it_ended(status);
}
