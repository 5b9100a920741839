#pragma once
// A folder on a file system without a free inode, for a body: a small tmpfs
// is mounted over the folder, takes copies of its plain files, and then as
// many empty files (in its subfolder "used up") as it holds, so a file
// there can still be written but no new one made (ENOSPC).
//
//   without_free_inodes(folder, [&] { ... });
//
// The mount needs a mount namespace of the test's own: the body runs in a
// child process (child_process.h) that makes one (inside a user namespace
// of its own, where it is not root), so the tmpfs goes with the child.
// Where no namespace or mount can be made, the body does not run and the
// test skips.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "platform/posix_io.h"
#include "tests/support/child_process.h"

namespace no_free_inode {

// Why the body cannot run: `what` did not work.
inline std::string failed(const std::string& what) {
  return "no file system without a free inode: " + what + ": " + std::strerror(errno);
}

inline bool write_text(const char* path, const std::string& text) {
  int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool written = write_all(fd, text);
  return close(fd) == 0 && written;
}

// A mount namespace of our own whose mounts reach no other: as root (also
// root of a user namespace) directly, else in a new user namespace in which
// the user keeps the ids it has. "" when made, else why not.
inline std::string own_mount_namespace() {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (uid != 0 || unshare(CLONE_NEWNS) != 0) {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return failed("no namespace of our own");
    const std::string uids = std::to_string(uid) + " " + std::to_string(uid) + " 1";
    const std::string gids = std::to_string(gid) + " " + std::to_string(gid) + " 1";
    if (!write_text("/proc/self/setgroups", "deny") || !write_text("/proc/self/uid_map", uids) ||
        !write_text("/proc/self/gid_map", gids))
      return failed("no ids in the user namespace");
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return failed("mounts not made private");
  return "";
}

// Mounts the tmpfs over `folder` with copies of its plain files and uses up
// its inodes. "" when done, else why not.
inline std::string mount_without_free_inodes(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  if (std::string why = own_mount_namespace(); !why.empty()) return why;
  if (mount("tk-no-free-inode", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
            "nr_inodes=64,size=1m,mode=0755") != 0)
    return failed("no tmpfs mounted");
  for (const auto& [name, bytes] : files) std::ofstream(folder / name, std::ios::binary) << bytes;
  const std::filesystem::path used_up = folder / "used up";
  if (mkdir(used_up.c_str(), 0755) != 0) return failed("no room for the empty files");
  for (int n = 0;; ++n) {
    const std::string name = (used_up / std::to_string(n)).string();
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      continue;
    }
    if (errno == ENOSPC) break;
    return failed("inodes not used up");
  }
  // A working folder at or below `folder` is the one under the tmpfs until
  // it is entered again by its path.
  const std::filesystem::path working = std::filesystem::current_path();
  if (chdir(working.c_str()) != 0) return failed("working folder not entered again");
  return "";
}

}  // namespace no_free_inode

// Runs `body` in a child process with `folder` on the tmpfs.
inline void without_free_inodes(const std::filesystem::path& folder,
                                const std::function<void()>& body) {
  in_child_process("on a file system without a free inode",
                   [&] { return no_free_inode::mount_without_free_inodes(folder); }, body);
}
