// A program for the tests of started programs: writes the descriptors it was
// started with to the file its one argument names, one "NUMBER TARGET" a
// line in the order of their numbers, before it opens anything of its own.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::map<int, std::string> descriptors;
  DIR* folder = opendir("/proc/self/fd");
  if (!folder) return 1;
  const int listing = dirfd(folder);
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    int fd = std::atoi(entry->d_name);
    if (fd == listing) continue;
    char target[4096];
    ssize_t n = readlinkat(listing, entry->d_name, target, sizeof target);
    descriptors[fd] = n < 0 ? "?" : std::string(target, static_cast<size_t>(n));
  }
  closedir(folder);
  // Written under another name first, so a reader never sees half of it.
  std::string part = std::string(argv[1]) + ".part";
  FILE* out = std::fopen(part.c_str(), "w");
  if (!out) return 1;
  for (const auto& [fd, target] : descriptors) std::fprintf(out, "%d %s\n", fd, target.c_str());
  if (std::fclose(out) != 0) return 1;
  return std::rename(part.c_str(), argv[1]) == 0 ? 0 : 1;
}
