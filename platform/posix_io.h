#pragma once
// Writes on a file descriptor for the platform's own files.
#include <unistd.h>

#include <cerrno>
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
