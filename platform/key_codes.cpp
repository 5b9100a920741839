/*
 * Turns a key name such as "Ctrl+Left" or "a" into the string the key buffer holds. key_by_name
 * splits off a Shift, Ctrl or Alt prefix; modified_key then tries F1 to F10, then the named_keys
 * table, and last a single code page 437 character through character_key. The codes in between are
 * ints, either a byte or a scan code plus 1000, which key_of_code turns into one byte or
 * scan_key's two bytes; -1 becomes the empty string, meaning no key.
 */
#include "key_codes.h"

#include "platform/cp437.h"
#include "platform/ascii_case.h"

namespace {

enum class Modifier { none, shift, ctrl, alt };

// A key as a number: a byte, or a scan code + 1000; -1 where there is none.
constexpr int ext(int scan_code) { return scan_code + 1000; }

// One code per modifier in the ext encoding; -1 marks a combination that gives no key.
struct NamedKey {
  const char* name;
  int plain, shift, ctrl, alt;
};

// Names are lower case to match the lowered name; Ctrl+Enter gives byte 10, and Ctrl or Alt with
// Esc gives nothing.
constexpr NamedKey named_keys[] = {
    {"enter", key_enter, key_enter, 10, -1},
    {"esc", key_escape, key_escape, -1, -1},
    {"backspace", key_backspace, key_backspace, 127, ext(scan_alt_backspace)},
    {"tab", key_tab, ext(scan_shift_tab), ext(scan_ctrl_tab), -1},
    {"space", ' ', ' ', ' ', ' '},
    {"up", ext(scan_up), ext(scan_up), ext(scan_ctrl_up), ext(scan_alt_up)},
    {"down", ext(scan_down), ext(scan_down), ext(scan_ctrl_down), ext(scan_alt_down)},
    {"left", ext(scan_left), ext(scan_left), ext(scan_ctrl_left), ext(scan_alt_left)},
    {"right", ext(scan_right), ext(scan_right), ext(scan_ctrl_right), ext(scan_alt_right)},
    {"home", ext(scan_home), ext(scan_home), ext(scan_ctrl_home), ext(scan_alt_home)},
    {"end", ext(scan_end), ext(scan_end), ext(scan_ctrl_end), ext(scan_alt_end)},
    {"pgup", ext(scan_page_up), ext(scan_page_up), ext(scan_ctrl_page_up),
     ext(scan_alt_page_up)},
    {"pgdn", ext(scan_page_down), ext(scan_page_down), ext(scan_ctrl_page_down),
     ext(scan_alt_page_down)},
    {"ins", ext(scan_insert), ext(scan_insert), ext(scan_ctrl_insert), ext(scan_alt_insert)},
    {"del", ext(scan_delete), ext(scan_delete), ext(scan_ctrl_delete), ext(scan_alt_delete)},
    {"f11", ext(scan_f11), ext(scan_shift_f11), ext(scan_ctrl_f11), ext(scan_alt_f11)},
    {"f12", ext(scan_f12), ext(scan_shift_f12), ext(scan_ctrl_f12), ext(scan_alt_f12)},
};

// Scan codes of the letter keys A to Z.
constexpr int letter_scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// For example ext(scan_up), 1072, becomes byte 0 followed by byte 72.
std::string key_of_code(int code) {
  if (code < 0) return "";
  if (code >= 1000) return scan_key(code - 1000);
  return std::string(1, static_cast<char>(code));
}

int by_modifier(Modifier modifier, int plain, int shift, int ctrl, int alt) {
  switch (modifier) {
    case Modifier::none: return plain;
    case Modifier::shift: return shift;
    case Modifier::ctrl: return ctrl;
    case Modifier::alt: return alt;
  }
  return -1;
}

// "f1" to "f10" as 1 to 10; 0 for anything else.
int function_key_number(const std::string& name) {
  // F11 and F12 do not follow the F1 block layout, so they are found in the table instead.
  for (int n = 1; n <= 10; ++n)
    if (name == "f" + std::to_string(n)) return n;
  return 0;
}

bool ascii_letter(int byte) { return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'); }

// A single character with a modifier.
std::string character_key(Modifier modifier, int byte) {
  const std::string typed(1, static_cast<char>(byte));
  const bool letter = ascii_letter(byte);
  switch (modifier) {
    case Modifier::none:
      return typed;
    case Modifier::shift:
      // Shift with anything but a letter gives no key.
      return letter ? ascii_upper(typed) : "";
    case Modifier::ctrl:
      // Ctrl+c gives 'C' - 'A' + 1 = 3, so A to Z map to 1 to 26.
      return letter ? std::string(1, static_cast<char>(ascii_upper(typed)[0] - 'A' + 1)) : "";
    case Modifier::alt:
      break;
  }
  if (letter) return scan_key(scan_alt_letter(static_cast<char>(byte)));
  if (byte >= '1' && byte <= '9') return scan_key(scan_alt_1 + byte - '1');
  if (byte == '0') return scan_key(scan_alt_0);
  if (byte == '-') return scan_key(scan_alt_minus);
  if (byte == '=') return scan_key(scan_alt_equals);
  return "";
}

std::string modified_key(Modifier modifier, const std::string& base) {
  const std::string name = ascii_lower(base);
  // Only the lookups use the lowered name; base keeps its case for the character step. Ctrl+F3 is
  // scan_function(3, 94), which is scan code 96.
  if (int n = function_key_number(name)) {
    // Alt+F4 closes the window; the buffer never sees it.
    if (modifier == Modifier::alt && n == 4) return "";
    return scan_key(scan_function(
        n, by_modifier(modifier, scan_f1, scan_shift_f1, scan_ctrl_f1, scan_alt_f1)));
  }
  for (const auto& key : named_keys)
    if (name == key.name)
      return key_of_code(by_modifier(modifier, key.plain, key.shift, key.ctrl, key.alt));
  size_t pos = 0;
  const int byte = base.empty() ? -1 : cp437_byte_of_utf8(base, pos);
  // The name must decode to exactly one character; leftover bytes mean no key.
  if (byte < 0 || pos != base.size()) return "";
  return character_key(modifier, byte);
}

}  // namespace

int scan_alt_letter(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter_scan[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return letter_scan[letter - 'A'];
  return 0;
}

// Built from a char list so the leading zero byte stays in the string.
std::string scan_key(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

std::string key_by_name(const std::string& name) {
  const size_t plus = name.find('+');
  // The '+' needs text on both sides, so "+" alone is the plus character. An unknown prefix falls
  // through to the whole name, which then matches nothing.
  if (plus != std::string::npos && plus > 0 && plus + 1 < name.size()) {
    const std::string modifier = ascii_lower(name.substr(0, plus));
    const std::string base = name.substr(plus + 1);
    if (modifier == "shift") return modified_key(Modifier::shift, base);
    if (modifier == "ctrl") return modified_key(Modifier::ctrl, base);
    if (modifier == "alt") return modified_key(Modifier::alt, base);
  }
  return modified_key(Modifier::none, name);
}
