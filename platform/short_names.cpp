#include "short_names.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "ascii_case.h"

namespace {

constexpr size_t base_length = 8, extension_length = 3, numbered_prefix = 6;

bool short_name_byte(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_{}~").find(char(c)) != std::string_view::npos;
}

bool all_short_name_bytes(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return short_name_byte(c); });
}

// A name that already is a short name: 1 to 8 bytes, at most one dot with 1
// to 3 bytes after it ("abc." is not, it would share ABC with "abc").
std::optional<ShortName> own_short_name(const std::string& name) {
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > base_length || !all_short_name_bytes(base)) return {};
  bool extension_fits = extension.size() <= extension_length && all_short_name_bytes(extension);
  if (dot != std::string::npos && (extension.empty() || !extension_fits)) return {};
  return ShortName{ascii_upper(base), ascii_upper(extension)};
}

std::string cleaned(const std::string& part) {
  std::string out;
  for (char c : part)
    if (c != '.') out += short_name_byte((unsigned char)c) ? c : '_';
  return ascii_upper(out);
}

// Base and extension before numbering: blanks and all dots but the last go,
// other bytes that a short name cannot hold become "_".
ShortName stem_of(const std::string& name) {
  std::string kept;
  for (char c : name)
    if (c != ' ') kept += c;
  size_t dot = kept.rfind('.');
  ShortName stem;
  stem.base = cleaned(kept.substr(0, dot));
  if (dot != std::string::npos) stem.extension = cleaned(kept.substr(dot + 1));
  // ".profile" has no base; its extension is its name.
  if (stem.base.empty()) std::swap(stem.base, stem.extension);
  if (stem.base.empty()) stem.base = "_";
  stem.extension = stem.extension.substr(0, extension_length);
  return stem;
}

// MIJNBE~1; from ~10 on the prefix gets shorter so the base stays 8 long.
ShortName numbered(const ShortName& stem, int number) {
  std::string tail = "~" + std::to_string(number);
  size_t prefix = std::min(numbered_prefix, base_length - tail.size());
  return {stem.base.substr(0, prefix) + tail, stem.extension};
}

// The positions of `names` in the order of a folder listing: without regard
// to case, then byte order.
std::vector<size_t> in_listing_order(const std::vector<std::string>& names) {
  // The lower-cased names once, not once per comparison.
  std::vector<std::string> lowered;
  lowered.reserve(names.size());
  for (const std::string& name : names) lowered.push_back(ascii_lower(name));
  std::vector<size_t> order(names.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (lowered[a] != lowered[b]) return lowered[a] < lowered[b];
    return names[a] < names[b];
  });
  return order;
}

}  // namespace

std::vector<ShortName> ShortNameBook::assign(const std::vector<std::string>& names,
                                             const std::vector<size_t>& order) {
  // Each short name that some name is: the entry that name is found by.
  std::unordered_map<std::string, size_t> owner;
  for (size_t i : order)
    if (std::optional<ShortName> own = own_short_name(names[i])) owner.emplace(own->text(), i);
  auto held_by_other = [&](const std::string& text, size_t i) {
    auto found = owner.find(text);
    return found != owner.end() && found->second != i;
  };
  std::vector<std::optional<ShortName>> found(names.size());
  for (size_t i : order) {
    auto kept = given_.find(names[i]);
    if (kept != given_.end() && !held_by_other(kept->second.text(), i)) found[i] = kept->second;
  }
  for (const auto& [text, i] : owner)
    if (!found[i]) found[i] = own_short_name(names[i]);
  // The numbered names of a stem depend only on its first six characters
  // and its extension. The numbers below a stem's next one were all given
  // or skipped, and stay so: each stem's search goes on where its last one
  // ended.
  for (size_t i : order) {
    if (found[i]) continue;
    ShortName stem = stem_of(names[i]);
    int& number = next_number_[stem.base.substr(0, numbered_prefix) + "." + stem.extension];
    for (number = std::max(number, 1); !found[i]; ++number) {
      ShortName candidate = numbered(stem, number);
      if (!owner.count(candidate.text()) && used_.insert(candidate.text()).second)
        found[i] = candidate;
    }
  }
  std::vector<ShortName> result;
  result.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    used_.insert(found[i]->text());
    given_.insert_or_assign(names[i], *found[i]);
    result.push_back(*found[i]);
  }
  return result;
}

std::vector<ShortName> short_names(const std::vector<std::string>& names) {
  ShortNameBook fresh;
  return fresh.assign(names, in_listing_order(names));
}

FolderNames::FolderNames(const std::vector<std::string>& names) {
  ShortNameBook fresh;
  *this = FolderNames(names, fresh);
}

FolderNames::FolderNames(const std::vector<std::string>& names, ShortNameBook& book) {
  std::vector<size_t> order = in_listing_order(names);
  std::vector<ShortName> shorts = book.assign(names, order);
  names_.reserve(names.size());
  shorts_.reserve(names.size());
  for (size_t i : order) {
    names_.push_back(names[i]);
    shorts_.push_back(shorts[i]);
  }
  for (size_t i = 0; i < names_.size(); ++i) {
    by_lower_name_.emplace(ascii_lower(names_[i]), i);  // keeps the first
    by_short_name_.emplace(shorts_[i].text(), i);
  }
}

const std::string* FolderNames::match(const std::string& part) const {
  auto by_name = by_lower_name_.find(ascii_lower(part));
  if (by_name != by_lower_name_.end()) return &names_[by_name->second];
  auto by_short = by_short_name_.find(ascii_upper(part));
  if (by_short != by_short_name_.end()) return &names_[by_short->second];
  return nullptr;
}
