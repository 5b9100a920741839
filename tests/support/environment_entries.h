#pragma once
// The entries of an environment, to compare what a started program got
// with what it should have got.
#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

// This process's entries, "NAME=VALUE" each.
inline std::vector<std::string> environment_entries() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) entries.push_back(*entry);
  return entries;
}

// As /proc/PID/environ shows the one a process started with: each entry
// ended by a zero byte.
inline std::vector<std::string> environment_entries(const std::string& block) {
  std::vector<std::string> entries;
  for (size_t at = 0, end; (end = block.find('\0', at)) != std::string::npos; at = end + 1)
    entries.push_back(block.substr(at, end - at));
  return entries;
}

// Those of `from` that `in` lacks, each after a blank, for a failure message.
inline std::string entries_missing(const std::vector<std::string>& from, const std::vector<std::string>& in) {
  std::string missing;
  for (const std::string& entry : from)
    if (std::find(in.begin(), in.end(), entry) == in.end()) missing += " " + entry;
  return missing;
}
