#pragma once
// 8.3 short names of the entries of a folder: the folder listing shows them
// and the file table accepts them in place of the long names.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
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

// The short names given in one folder so far, kept as a file system that
// stores them keeps them: a listing shown earlier still names the entries
// it showed. The first assignment is the one short_names gives. Later, an
// entry keeps its short name; a new one takes the next free number of its
// stem; a number once given never goes to another entry, also when its
// own entry was removed (which gets it back when it returns). One rule
// comes first: a name that is a valid short name is found under it by its
// long name, so that short name is its own (the first of twins in listing
// order) and an entry that held it gets a new number.
class ShortNameBook {
 public:
  // The short names of `names` in their order; `order` is their listing
  // order.
  std::vector<ShortName> assign(const std::vector<std::string>& names,
                                const std::vector<size_t>& order);

 private:
  std::unordered_map<std::string, ShortName> given_;  // by long name, removed entries too
  std::unordered_set<std::string> used_;              // every short name given
  std::unordered_map<std::string, int> next_number_;  // of each stem, never going back
};

// The entries of one folder in listing order, each with its short name.
class FolderNames {
 public:
  // Short names as short_names gives them.
  explicit FolderNames(const std::vector<std::string>& names);
  // Short names from the folder's book, which learns the new ones.
  FolderNames(const std::vector<std::string>& names, ShortNameBook& book);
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
