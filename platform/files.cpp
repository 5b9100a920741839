#include "files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ascii_case.h"
#include "errors.h"
#include "posix_io.h"
#include "numbers.h"
#include "short_names.h"

namespace {

constexpr char end_of_file_byte = 26;
constexpr int no_byte = -1;

struct OpenFile {
  int fd = -1;
  FileMode mode = FileMode::input;
  // Input: bytes read ahead; input_end once the end or byte 26 was met.
  std::vector<char> ahead;
  size_t ahead_pos = 0;
  bool input_end = false;
  // Byte access: next byte to read, from 0; past_end after a read beyond it.
  long long position = 0;
  bool past_end = false;
  // Replace mode: the file this one takes the place of at close (empty when
  // it is written in place), its own name, and whether a write failed.
  std::string replaces;
  std::string written_path;
  bool write_failed = false;
};

struct FileTable {
  std::map<int, OpenFile> open;
};

FileTable files;

// ---- Paths ----------------------------------------------------------------

// A program path split at "\" and "/". A leading "/" is an absolute POSIX
// path (the working folder comes back from env_current_dir in that form);
// a leading "\" means the root of the program's own drive, which on Linux is
// the working folder, so "\morsetxt" and "Morsetxt\" name one folder.
struct ProgramPath {
  bool absolute = false;
  bool ends_in_separator = false;
  std::vector<std::string> parts;
};

bool is_separator(char c) { return c == '\\' || c == '/'; }

ProgramPath split_path(const std::string& path) {
  ProgramPath p;
  p.absolute = !path.empty() && path[0] == '/';
  p.ends_in_separator = !path.empty() && is_separator(path.back());
  std::string part;
  for (char c : path) {
    if (is_separator(c)) {
      if (!part.empty()) p.parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) p.parts.push_back(part);
  return p;
}

std::string join(const std::string& base, const std::string& part) {
  if (base.empty()) return part;
  if (base == "/") return "/" + part;
  return base + "/" + part;
}

bool entry_exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

int open_retrying(const std::string& path, int flags) {
  int fd;
  do fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// ---- Folders ----------------------------------------------------------------

// The names in an open folder as the system gives them, without "." and
// ".."; takes the descriptor.
std::vector<std::string> read_folder(int folder_fd) {
  std::vector<std::string> names;
  DIR* dir = fdopendir(folder_fd);
  if (!dir) {
    close(folder_fd);
    return names;
  }
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

// A folder as it was last read, its entries with their short names, and
// the short names given in it so far.
struct FolderRecord {
  std::vector<std::string> read;
  std::shared_ptr<const FolderNames> names;
  ShortNameBook book;
};

// What a folder is known by: its device and inode, and what tells it from
// a folder made later with the same inode (ext4 gives a folder made again
// its old one): its birth time, else its inode generation. A folder's
// change time would not do, it changes with every entry; where neither
// can be had, device and inode alone.
struct FolderIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  long long born_s = 0;
  unsigned born_ns = 0;
  long generation = 0;
  auto operator<=>(const FolderIdentity&) const = default;
};

bool identify_folder(int folder_fd, FolderIdentity& id) {
  struct statx sx;
  if (statx(folder_fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &sx) != 0) {
    struct stat st;
    if (fstat(folder_fd, &st) != 0) return false;
    id = {st.st_dev, st.st_ino};
    return true;
  }
  id = {makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino};
  if (sx.stx_mask & STATX_BTIME) {
    id.born_s = sx.stx_btime.tv_sec;
    id.born_ns = sx.stx_btime.tv_nsec;
  } else if (ioctl(folder_fd, FS_IOC_GETVERSION, &id.generation) != 0) {
    id.generation = 0;
  }
  return true;
}

// Every folder read in this run of the program, by its identity, so a
// folder keeps its short names whatever path names it. A reading that
// finds the names of the last one keeps them: a large folder is numbered
// once, not at every open.
struct FolderRecords {
  std::map<FolderIdentity, FolderRecord> by_identity;
};

FolderRecords folder_records;

std::shared_ptr<const FolderNames> scan_folder(const std::string& folder) {
  int fd = open_retrying(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
  FolderIdentity id;
  if (fd >= 0 && !identify_folder(fd, id)) {
    close(fd);
    fd = -1;
  }
  if (fd < 0) return std::make_shared<const FolderNames>(std::vector<std::string>{});
  FolderRecord& record = folder_records.by_identity[id];
  std::vector<std::string> read = read_folder(fd);
  if (!record.names || record.read != read) {
    record.names = std::make_shared<const FolderNames>(read, record.book);
    record.read = std::move(read);
  }
  return record.names;
}

// The entry of `folder` that `part` names: the exact spelling when it exists,
// else the one FolderNames::match gives, else `part` itself, so a new file
// keeps the case it was given.
std::string match_entry(const std::string& folder, const std::string& part) {
  if (part == "." || part == ".." || entry_exists(join(folder, part))) return part;
  const std::string* found = scan_folder(folder)->match(part);
  return found ? *found : part;
}

std::string resolve_parts(const ProgramPath& p, size_t count) {
  std::string real = p.absolute ? "/" : "";
  for (size_t i = 0; i < count; ++i) real = join(real, match_entry(real, p.parts[i]));
  return real;
}

std::string folder_of(const ProgramPath& p) {
  std::string folder = resolve_parts(p, p.parts.size() - 1);
  return folder.empty() ? "." : folder;
}

// Bytes that no file name may hold (the program's paths come from a system
// whose names cannot hold them either).
bool valid_part(const std::string& part, bool wildcards_allowed) {
  for (unsigned char c : part) {
    if (c < 32) return false;
    if (c == '<' || c == '>' || c == ':' || c == '"' || c == '|') return false;
    if ((c == '?' || c == '*') && !wildcards_allowed) return false;
  }
  return true;
}

bool valid_file_path(const ProgramPath& p) {
  if (p.parts.empty() || p.ends_in_separator) return false;
  for (const std::string& part : p.parts)
    if (!valid_part(part, false)) return false;
  return true;
}

bool is_folder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ---- Opening ----------------------------------------------------------------

int open_error_number(int err, const ProgramPath& p, FileMode mode) {
  switch (err) {
    case ENOENT:
      if (mode == FileMode::input && is_folder(folder_of(p))) return 53;
      return 76;
    case ENOTDIR:
      return 76;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR:
    case EWOULDBLOCK:
      return 70;
    case ENOMEDIUM:
    case ENODEV:
    case ENXIO:
      return 68;
    case ENAMETOOLONG:
      return 64;
    case ENOSPC:  // no room, or no free inode, for the new file
    case EDQUOT:
      return 75;
    default:
      return 53;
  }
}

int open_flags(FileMode mode) {
  switch (mode) {
    case FileMode::input: return O_RDONLY;
    case FileMode::output:
    case FileMode::replace:
    case FileMode::scratch: return O_WRONLY | O_CREAT | O_TRUNC;
    case FileMode::append: return O_WRONLY | O_CREAT | O_APPEND;
    case FileMode::binary: return O_RDWR | O_CREAT;
  }
  return O_RDONLY;
}

// Pipes, devices and sockets are no data files: opening one could block or
// act on the device. They fail as a folder does.
bool is_other_than_plain_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

int refused_as_folder(const ProgramPath& p, FileMode mode) { return -open_error_number(EISDIR, p, mode); }

// A rename over an old file ignores the file's own permission: ask it
// first. 0 when it may be written, else the error number (negative).
int ask_own_permission(const ProgramPath& p, const std::string& real, FileMode mode, int flags) {
  int probe = open_retrying(real, O_WRONLY | O_NONBLOCK | flags);
  if (probe < 0) return -open_error_number(errno, p, mode);
  close(probe);
  return 0;
}

// 0 when `real` is no plain file, or one the user may write; else the error
// number (negative). Links, pipes and folders are not asked: a new file
// takes their place.
int refuse_protected_file(const ProgramPath& p, const std::string& real, FileMode mode) {
  struct stat st;
  if (lstat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return ask_own_permission(p, real, mode, O_NOFOLLOW);
}

// The entries of `folder` that `part` names under any spelling: the exact
// one, the twins that differ from it only in case, and the entry whose short
// name it is. Once one is deleted, the name stands for the next.
std::vector<std::string> spellings_of(const std::string& folder, const std::string& part) {
  if (part == "." || part == "..") return {part};
  std::vector<std::string> found;
  if (entry_exists(join(folder, part))) found.push_back(part);
  std::shared_ptr<const FolderNames> names = scan_folder(folder);
  for (const std::string& name : names->names())
    if (name != part && ascii_same_ignoring_case(name, part)) found.push_back(name);
  const std::string* by_short_name = names->match(part);
  if (by_short_name && std::find(found.begin(), found.end(), *by_short_name) == found.end())
    found.push_back(*by_short_name);
  return found;
}

// Opens the file that is to replace `real`; returns the descriptor or an
// error number (negative). Where the folder takes no new file, or no name
// beside this one (a path at its length limit), but the old one may be
// written, it is written in place as output mode does.
int open_replacement(const ProgramPath& p, const std::string& real, OpenFile& f) {
  struct stat old;
  bool exists = stat(real.c_str(), &old) == 0;
  if (exists) {
    if (int refused = ask_own_permission(p, real, FileMode::output, 0)) return refused;
  }
  std::string target = real;
  if (char* linked = exists ? realpath(real.c_str(), nullptr) : nullptr) {
    target = linked;  // replace what a link points to, not the link
    free(linked);
  }
  // Written beside the old file until it is complete.
  std::string written;
  int fd = create_beside(target, written);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == ENAMETOOLONG)) {
    fd = open_retrying(real, open_flags(FileMode::output));
    return fd < 0 ? -open_error_number(errno, p, FileMode::output) : fd;
  }
  if (fd < 0) return -open_error_number(errno, p, FileMode::output);
  if (exists) {
    // The old file's owner and permission where we may; not fatal where not.
    [[maybe_unused]] int owned = fchown(fd, old.st_uid, old.st_gid);
    fchmod(fd, old.st_mode & 07777);
  }
  f.replaces = target;
  f.written_path = written;
  return fd;
}

// Opens the real file; returns the descriptor or an error number (negative).
int open_real_file(const ProgramPath& p, FileMode mode, OpenFile& f) {
  std::string real = resolve_parts(p, p.parts.size());
  if (mode == FileMode::scratch) {
    // A plain file the user may not write stays and the open fails as
    // output would; a link or another entry is replaced, never asked. Every
    // spelling is asked: a scratch file is deleted by its name, which then
    // names a twin, and a file made there next would take the twin's place.
    const std::string folder = folder_of(p);
    for (const std::string& name : spellings_of(folder, p.parts.back()))
      if (int refused = refuse_protected_file(p, join(folder, name), mode)) return refused;
    int fd = create_in_place(real);
    return fd < 0 ? -open_error_number(errno, p, mode) : fd;
  }
  if (is_other_than_plain_file(real)) return refused_as_folder(p, mode);
  if (mode == FileMode::replace) return open_replacement(p, real, f);
  // Non-blocking, in case a pipe took the file's place since the test above.
  int fd = open_retrying(real, open_flags(mode) | O_NONBLOCK);
  // Byte access only ever reads here, so a file we may read but not write
  // still opens.
  if (fd < 0 && mode == FileMode::binary && (errno == EACCES || errno == EROFS) &&
      entry_exists(real))
    fd = open_retrying(real, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return -open_error_number(errno, p, mode);
  struct stat st;
  if (fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    close(fd);
    return refused_as_folder(p, mode);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Closes a file. A replace-mode one takes the old one's place when `finish`
// is set and every write succeeded, else it is removed. False when taking
// that place failed.
bool close_file(OpenFile& f, bool finish) {
  if (f.replaces.empty()) {
    close(f.fd);
    return true;
  }
  bool complete = finish && !f.write_failed;
  bool replaced = complete && fsync(f.fd) == 0;
  replaced = close(f.fd) == 0 && replaced;
  replaced = replaced && rename(f.written_path.c_str(), f.replaces.c_str()) == 0;
  if (!replaced) unlink(f.written_path.c_str());
  return replaced || !complete;
}

// The open file under `number` for one of `modes`: error 52 when the number
// is not open, 54 for the wrong mode.
OpenFile* file_for(int number, std::initializer_list<FileMode> modes) {
  auto it = files.open.find(number);
  if (it == files.open.end()) {
    error_raise(52);
    return nullptr;
  }
  if (std::find(modes.begin(), modes.end(), it->second.mode) == modes.end()) {
    error_raise(54);
    return nullptr;
  }
  return &it->second;
}

// ---- Reading input fields ----------------------------------------------------

// The next byte of an input file, no_byte at its end or at byte 26.
int peek_byte(OpenFile& f) {
  if (f.input_end) return no_byte;
  if (f.ahead_pos == f.ahead.size()) {
    f.ahead.resize(4096);
    ssize_t got;
    do got = read(f.fd, f.ahead.data(), f.ahead.size());
    while (got < 0 && errno == EINTR);
    f.ahead.resize(got > 0 ? size_t(got) : 0);
    f.ahead_pos = 0;
    if (got < 0) error_raise(75);
    if (got <= 0) {
      f.input_end = true;
      return no_byte;
    }
  }
  char c = f.ahead[f.ahead_pos];
  if (c == end_of_file_byte) {
    f.input_end = true;
    return no_byte;
  }
  return (unsigned char)c;
}

void take_byte(OpenFile& f) {
  if (peek_byte(f) != no_byte) ++f.ahead_pos;
}

// Past a comma or one line end (CR LF and LF CR count as one).
void take_field_end(OpenFile& f) {
  int c = peek_byte(f);
  if (c == ',') {
    take_byte(f);
  } else if (c == '\r' || c == '\n') {
    take_byte(f);
    int pair = c == '\r' ? '\n' : '\r';
    if (peek_byte(f) == pair) take_byte(f);
  }
}

bool ends_field(int c) { return c == no_byte || c == ',' || c == '\r' || c == '\n'; }

// Reads the next field into `field`; false (error 62) at the end of the file
// before any data.
bool read_field(OpenFile& f, std::string& field) {
  field.clear();
  while (peek_byte(f) == ' ' || peek_byte(f) == '\t') take_byte(f);
  if (peek_byte(f) == no_byte) {
    error_raise(62);
    return false;
  }
  if (peek_byte(f) == '"') {
    take_byte(f);
    for (int c = peek_byte(f); c != no_byte && c != '"'; c = peek_byte(f)) {
      field += char(c);
      take_byte(f);
    }
    take_byte(f);  // the closing quote
    while (!ends_field(peek_byte(f))) take_byte(f);
  } else {
    for (int c = peek_byte(f); !ends_field(c); c = peek_byte(f)) {
      field += char(c);
      take_byte(f);
    }
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.pop_back();
  }
  take_field_end(f);
  return true;
}


// ---- Deleting ----------------------------------------------------------------

bool has_wildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

bool matches_pattern(const char* name, const char* pattern) {
  for (; *pattern; ++pattern, ++name) {
    if (*pattern == '*') {
      for (const char* rest = name;; ++rest) {
        if (matches_pattern(rest, pattern + 1)) return true;
        if (!*rest) return false;
      }
    }
    if (!*name) return false;
    if (*pattern != '?' && ascii_lower(*pattern) != ascii_lower(*name)) return false;
  }
  return !*name;
}

bool is_plain_file(const std::string& path, struct stat& st) {
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_open_in_table(const struct stat& target) {
  for (const auto& [number, f] : files.open) {
    struct stat st;
    if (fstat(f.fd, &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino)
      return true;
  }
  return false;
}

// The plain files a kill pattern names (the last part may hold * and ?).
std::vector<std::string> files_to_kill(const ProgramPath& p, const std::string& folder) {
  std::vector<std::string> found;
  std::string pattern = p.parts.back();
  struct stat st;
  if (!has_wildcards(pattern)) {
    std::string real = join(folder, match_entry(folder, pattern));
    if (is_plain_file(real, st)) found.push_back(real);
    return found;
  }
  if (pattern == "*.*") pattern = "*";  // also names without a dot
  for (const std::string& name : scan_folder(folder)->names()) {
    std::string real = join(folder, name);
    if (matches_pattern(name.c_str(), pattern.c_str()) && is_plain_file(real, st))
      found.push_back(real);
  }
  return found;
}

}  // namespace

std::shared_ptr<const FolderNames> file_folder_names(const std::string& real_folder) {
  return scan_folder(real_folder);
}

std::string file_resolve_path(const std::string& path) {
  ProgramPath p = split_path(path);
  std::string real = resolve_parts(p, p.parts.size());
  if (real.empty()) return ".";
  return real;
}

void file_open(const std::string& path, FileMode mode, int file_number, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  if (file_number < 1) return error_raise(52);
  if (files.open.count(file_number)) return error_raise(55);
  ProgramPath p = split_path(path);
  if (!valid_file_path(p)) return error_raise(64);
  OpenFile f;
  int fd = open_real_file(p, mode, f);
  if (fd < 0) return error_raise(-fd);
  f.fd = fd;
  f.mode = mode;
  files.open[file_number] = std::move(f);
}

std::string file_input_string(int file_number, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return "";
  OpenFile* f = file_for(file_number, {FileMode::input});
  std::string field;
  if (f) read_field(*f, field);
  return field;
}

double file_input_number(int file_number, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return 0;
  OpenFile* f = file_for(file_number, {FileMode::input});
  std::string field;
  if (!f || !read_field(*f, field)) return 0;
  return num_val(field);
}

void file_print(int file_number, const std::string& item, bool line_end, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  OpenFile* f = file_for(file_number,
                         {FileMode::output, FileMode::append, FileMode::replace, FileMode::scratch});
  if (!f) return;
  if (!write_all(f->fd, line_end ? item + "\r\n" : item)) {
    f->write_failed = true;
    error_raise(75);
  }
}

void file_get(int file_number, std::string& buffer, long position, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  OpenFile* f = file_for(file_number, {FileMode::binary});
  if (!f) return;
  if (position < 0) return error_raise(63);
  if (position >= 1) f->position = position - 1;
  size_t got = 0;
  while (got < buffer.size()) {
    ssize_t n = pread(f->fd, buffer.data() + got, buffer.size() - got, f->position + got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  std::fill(buffer.begin() + got, buffer.end(), '\0');
  f->past_end = got < buffer.size();
  f->position += buffer.size();
}

long file_length(int file_number, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return 0;
  OpenFile* f = file_for(file_number, {FileMode::input, FileMode::output, FileMode::append,
                                       FileMode::binary, FileMode::replace, FileMode::scratch});
  struct stat st;
  if (!f || fstat(f->fd, &st) != 0) return 0;
  return long(st.st_size);
}

void file_close(int file_number, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  auto it = files.open.find(file_number);
  if (it == files.open.end()) return;
  bool closed = close_file(it->second, true);
  files.open.erase(it);
  if (!closed) error_raise(75);
}

void file_close_all(std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  bool closed = true;
  for (auto& [number, f] : files.open) closed = close_file(f, true) && closed;
  files = FileTable{};
  if (!closed) error_raise(75);
}

void file_table_reset() {
  for (auto& [number, f] : files.open) close_file(f, false);
  files = FileTable{};
}

void file_names_reset() { folder_records = FolderRecords{}; }

void file_kill(const std::string& pattern, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  ProgramPath p = split_path(pattern);
  if (p.parts.empty() || p.ends_in_separator) return error_raise(64);
  for (size_t i = 0; i < p.parts.size(); ++i)
    if (!valid_part(p.parts[i], i + 1 == p.parts.size())) return error_raise(64);
  std::string folder = folder_of(p);
  if (!is_folder(folder)) return error_raise(76);
  std::vector<std::string> doomed = files_to_kill(p, folder);
  if (doomed.empty()) return error_raise(53);
  // An open file may not be deleted; check all before deleting any.
  for (const std::string& real : doomed) {
    struct stat st;
    if (stat(real.c_str(), &st) == 0 && is_open_in_table(st)) return error_raise(55);
  }
  for (const std::string& real : doomed)
    if (unlink(real.c_str()) != 0 && errno != ENOENT) return error_raise(55);
}

int file_open_error_number(int err, const std::string& path, FileMode mode) {
  return open_error_number(err, split_path(path), mode);
}

int file_create_in_place(const std::string& path) {
  ProgramPath p = split_path(path);
  std::string real = resolve_parts(p, p.parts.size());
  if (real.empty()) real = ".";
  if (refuse_protected_file(p, real, FileMode::output) != 0) return -1;
  return create_in_place(real);
}

bool file_exists(const std::string& path, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return false;
  ProgramPath p = split_path(path);
  if (!valid_file_path(p)) return false;
  struct stat st;
  std::string real = resolve_parts(p, p.parts.size());
  return stat(real.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool file_eof(int file_number, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return false;
  OpenFile* f = file_for(file_number, {FileMode::input, FileMode::binary});
  if (!f) return false;
  if (f->mode == FileMode::binary) return f->past_end;
  return peek_byte(*f) == no_byte;
}
