#pragma once
// Tests of what a user may not do: read-only files, other users' files,
// folders that may not be written. Permission bits do not bind root, which
// the tests often run as (CI does), so there the test's body runs in a
// forked child that became an ordinary user; elsewhere it runs in place.
// The child sends each failure or skip as it happens, and the test reports
// it as its own; a child that never returns from the body fails the test.
// Where root cannot become the user (a user namespace that maps root
// alone), the body does not run and the test skips.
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
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/posix_io.h"

namespace ordinary_user {

// The user and group "nobody".
constexpr uid_t uid = 65534;
constexpr gid_t gid = 65534;

inline bool running_as_root() { return geteuid() == 0; }

// Makes the child the user for good; returns the call that failed (errno
// tells why), or nullptr.
inline const char* become_nobody() {
  if (setgroups(0, nullptr) != 0) return "setgroups";
  if (setresgid(gid, gid, gid) != 0) return "setresgid";
  if (setresuid(uid, uid, uid) != 0) return "setresuid";
  return nullptr;
}

// How the child becomes the user: the tests of this helper put a failing
// one here.
inline const char* (*become)() = become_nobody;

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
  Relay(int fd, std::string outer)
      : ScopedFakeTestPartResultReporter(INTERCEPT_ONLY_CURRENT_THREAD, &unused_),
        fd_(fd),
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
    send(fd_, kind, result.file_name(), result.line_number(),
         "as user " + std::to_string(uid) + ": " + message);
  }

 private:
  ::testing::TestPartResultArray unused_;
  int fd_;
  std::string outer_;
};

[[noreturn]] inline void run_in_child(const std::function<void()>& body, int fd) {
  const std::string outer = outer_traces();
  if (const char* call = become()) {
    // A user namespace that maps root alone, or a root without the right
    // to change user: nobody to test as.
    const std::string why = std::strerror(errno);
    send(fd, Kind::skip, __FILE__, __LINE__,
         "root cannot become user " + std::to_string(uid) + " here (" + call + ": " + why + ")");
  } else {
    Relay relay(fd, outer);
    try {
      body();
    } catch (...) {
      ADD_FAILURE() << "an exception left the body";
    }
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

}  // namespace ordinary_user

// Gives `path`, and all below it, to the user a body of as_ordinary_user
// runs as (nothing to do where the tests are not root's).
inline void give_to_ordinary_user(const std::filesystem::path& path) {
  if (!ordinary_user::running_as_root()) return;
  std::vector<std::filesystem::path> paths = {path};
  if (std::filesystem::is_directory(std::filesystem::symlink_status(path)))
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
      paths.push_back(entry.path());
  for (const auto& p : paths) {
    if (lchown(p.c_str(), ordinary_user::uid, ordinary_user::gid) == 0) continue;
    // The user does not exist here (a user namespace that maps root alone),
    // or this root may not give files away.
    const int error = errno;
    if (error == EINVAL || error == EPERM)
      GTEST_SKIP() << "root cannot give files to user " << ordinary_user::uid << " here (lchown: "
                   << std::strerror(error) << ")";
    ADD_FAILURE() << "could not give " << p << " to user " << ordinary_user::uid << ": "
                  << std::strerror(error);
  }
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
  const bool returned = ordinary_user::report_child_results(pipe_fds[0]);
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!returned)
    ADD_FAILURE() << "the body as user " << ordinary_user::uid << " did not return: its process "
                  << ordinary_user::how_it_ended(status);
  else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    ADD_FAILURE() << "the body as user " << ordinary_user::uid << " returned, but its process "
                  << ordinary_user::how_it_ended(status);
}
