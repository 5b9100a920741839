#pragma once
// Writes on a file descriptor for the platform's own files.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

// All of `bytes`, going on after a write cut short or interrupted; false
// when the descriptor takes no more (a full disk).
inline bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// A file that did not exist, for writing; -1 with errno set when the name
// is taken (by a link too: it is not followed).
inline int open_new_file(const std::string& path) {
  int fd;
  do fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// A new, empty plain file at `path` for writing, in place of whatever
// stands there: it is made beside it and renamed over it, so a link at
// `path` is replaced and never followed. A folder stays (EISDIR). Returns
// the descriptor, or -1 with errno set and nothing changed.
inline int create_in_place(const std::string& path) {
  const std::string beside = path + "." + std::to_string(getpid()) + ".new";
  int fd = open_new_file(beside);
  if (fd < 0 && errno == EEXIST) {
    unlink(beside.c_str());  // left by an earlier process of the same number
    fd = open_new_file(beside);
  }
  if (fd < 0) return -1;
  if (rename(beside.c_str(), path.c_str()) != 0) {
    int failed = errno;
    close(fd);
    unlink(beside.c_str());
    errno = failed;
    return -1;
  }
  return fd;
}
