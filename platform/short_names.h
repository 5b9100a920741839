#pragma once
// 8.3 short names of the entries of a folder: the folder listing shows them
// and the file table accepts them in place of the long names.
#include <string>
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

// The order of a folder listing: without regard to case, then byte order.
bool listing_order(const std::string& a, const std::string& b);
