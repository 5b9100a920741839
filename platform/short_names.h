#pragma once
// 8.3 short names of the entries of a folder: the folder listing shows them
// and the file table accepts them in place of the long names.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

struct ShortName {
  std::string base;       // 1 to 8 characters, upper case
  std::string extension;  // 0 to 3 characters, upper case
  std::string text() const { return extension.empty() ? base : base + "." + extension; }
  bool operator==(const ShortName&) const = default;
};

// The short names of the names of one folder ("." and ".." left out), in
// the order of `names`. A name that is a valid short name keeps it; every
// other one gets the first six characters of its cleaned base, "~" and the
// lowest number that is free in the folder, counted in listing order.
std::vector<ShortName> short_names(const std::vector<std::string>& names);

// The entries of one folder in listing order, each with its short name.
class FolderNames {
 public:
  explicit FolderNames(const std::vector<std::string>& names);
  const std::vector<std::string>& names() const { return names_; }
  const std::vector<ShortName>& shorts() const { return shorts_; }
  // The entry a name that is not spelled exactly as on disk stands for: the
  // first in listing order that it matches without regard to case, else
  // the one whose short name it is; nullptr when none. Twins that differ
  // only in case so resolve to the first of them that a listing shows.
  const std::string* match(const std::string& part) const;

 private:
  std::vector<std::string> names_;
  std::vector<ShortName> shorts_;
  std::unordered_map<std::string, size_t> by_lower_name_;  // the first of twins
  std::unordered_map<std::string, size_t> by_short_name_;  // upper case
};
