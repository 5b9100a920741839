#pragma once
// Tests of what a user may not do: read-only files, other users' files,
// folders that may not be written. Permission bits do not bind root, which
// the tests often run as (CI does), so there the test's body runs in a
// child process that became an ordinary user (child_process.h); elsewhere
// it runs in place. Where root cannot become the user (a user namespace
// that maps root alone), the body does not run and the test skips.
//
//   give_to_ordinary_user(folder_);  // what the body must write
//   as_ordinary_user([&] { EXPECT_EQ(raised(...), 70); });
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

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

// The child's set-up: "" once it is the user, else why not.
inline std::string become_the_user() {
  const char* call = become();
  if (!call) return "";
  // A user namespace that maps root alone, or a root without the right to
  // change user: nobody to test as.
  const std::string why = std::strerror(errno);
  return "root cannot become user " + std::to_string(uid) + " here (" + call + ": " + why + ")";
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
// in a child process.
inline void as_ordinary_user(const std::function<void()>& body) {
  if (!ordinary_user::running_as_root()) return body();
  in_child_process("as user " + std::to_string(ordinary_user::uid), ordinary_user::become_the_user,
                   body);
}
