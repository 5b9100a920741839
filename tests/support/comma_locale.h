#pragma once
// The C library's numbers in a locale with a decimal comma for the life of a
// scope, as a library that sets the locale would leave them. A test skips
// where no such locale is installed (tools/setup.sh makes nl_NL.UTF-8).
#include <clocale>
#include <cstring>
#include <string>

class CommaDecimalLocale {
 public:
  CommaDecimalLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
    for (const char* name : {"nl_NL.UTF-8", "nl_NL.utf8", "de_DE.UTF-8", "fr_FR.UTF-8", "nl_NL"}) {
      if (std::setlocale(LC_NUMERIC, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
        active_ = true;
        return;
      }
    }
    std::setlocale(LC_NUMERIC, saved_.c_str());
  }
  ~CommaDecimalLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  CommaDecimalLocale(const CommaDecimalLocale&) = delete;
  CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

  bool active() const { return active_; }
  static constexpr const char* missing =
      "no locale with a decimal comma is installed (tools/setup.sh makes nl_NL.UTF-8)";

 private:
  std::string saved_;
  bool active_ = false;
};
