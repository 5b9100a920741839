#pragma once
// The platform's own files on descriptors: whole writes, and new files made
// beside a name to take its place.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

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

// The mode open(..., 0666) gives a new file: the process's file mode mask
// applied. The mask is read, not set and set back, which would race with
// the other threads; private when it cannot be read.
inline mode_t new_file_mode() {
  unsigned mask = 077;
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status))
      if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
    std::fclose(status);
  }
  return 0666 & ~static_cast<mode_t>(mask);
}

// The longest name an entry of `folder` may have: what its file system
// says, else the common limit.
inline size_t longest_name_in(const std::string& folder) {
  long most = pathconf(folder.c_str(), _PC_NAME_MAX);
  return most > 0 ? static_cast<size_t>(most) : NAME_MAX;
}

// The name of a file beside `path`: "NAME.PID.XXXXXX.new". NAME is cut
// short where the whole would be longer than the folder takes, never
// inside a UTF-8 sequence; the X's keep the cut names apart.
inline std::string beside_template(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  const std::string folder = name_at == 0 ? "." : name_at == 1 ? "/" : path.substr(0, slash);
  const std::string tail = "." + std::to_string(getpid()) + ".XXXXXX.new";
  const size_t most = longest_name_in(folder);
  size_t kept = path.size() - name_at;
  if (kept + tail.size() > most) {
    kept = most > tail.size() ? most - tail.size() : 0;
    while (kept > 0 && (static_cast<unsigned char>(path[name_at + kept]) & 0xC0) == 0x80) --kept;
  }
  return path.substr(0, name_at + kept) + tail;
}

// A new, empty plain file beside `path` for writing, under a name that no
// entry of the folder has (beside_template's, the X's made unique). The
// rename that puts it in the place of `path` stays on one file system.
// Returns the descriptor and sets `beside`, or -1 with errno set.
inline int create_beside(const std::string& path, std::string& beside) {
  std::string name = beside_template(path);
  int fd = mkostemps(name.data(), 4, O_CLOEXEC);
  if (fd < 0) return -1;
  fchmod(fd, new_file_mode());
  beside = std::move(name);
  return fd;
}

// A new, empty plain file at `path` for writing, in place of whatever
// stands there: it is made beside it and renamed over it, so a link at
// `path` is replaced and never followed. A folder stays (EISDIR). Returns
// the descriptor, or -1 with errno set and nothing changed.
inline int create_in_place(const std::string& path) {
  std::string beside;
  int fd = create_beside(path, beside);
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
