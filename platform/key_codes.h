#pragma once
// The keys of the PC keyboard as the key buffer holds them: one byte for a
// key with a character code, or byte 0 followed by the key's scan code.
#include <string>

// Keys with a character code the program tests for.
constexpr char key_backspace = 8, key_tab = 9, key_enter = 13, key_escape = 27;

// Scan codes of the keys without a character code. F1 to F10 count on from
// their F1 code, each modifier in a block of its own.
constexpr int scan_alt_backspace = 14, scan_shift_tab = 15;
constexpr int scan_f1 = 59, scan_shift_f1 = 84, scan_ctrl_f1 = 94, scan_alt_f1 = 104;
constexpr int scan_home = 71, scan_up = 72, scan_page_up = 73, scan_left = 75, scan_right = 77;
constexpr int scan_end = 79, scan_down = 80, scan_page_down = 81, scan_insert = 82;
constexpr int scan_delete = 83;
constexpr int scan_ctrl_left = 115, scan_ctrl_right = 116, scan_ctrl_end = 117;
constexpr int scan_ctrl_page_down = 118, scan_ctrl_home = 119, scan_ctrl_page_up = 132;
constexpr int scan_ctrl_up = 141, scan_ctrl_down = 145, scan_ctrl_insert = 146;
constexpr int scan_ctrl_delete = 147, scan_ctrl_tab = 148;
constexpr int scan_alt_home = 151, scan_alt_up = 152, scan_alt_page_up = 153;
constexpr int scan_alt_left = 155, scan_alt_right = 157, scan_alt_end = 159;
constexpr int scan_alt_down = 160, scan_alt_page_down = 161, scan_alt_insert = 162;
constexpr int scan_alt_delete = 163;
constexpr int scan_f11 = 133, scan_f12 = 134, scan_shift_f11 = 135, scan_shift_f12 = 136;
constexpr int scan_ctrl_f11 = 137, scan_ctrl_f12 = 138, scan_alt_f11 = 139, scan_alt_f12 = 140;
// Alt with 1 to 9 gives 120 to 128, Alt+0 129, then Alt with minus and equals.
constexpr int scan_alt_1 = 120, scan_alt_0 = 129, scan_alt_minus = 130, scan_alt_equals = 131;

// F1 to F10 (n from 1), plain or with a modifier (its block's F1 code).
constexpr int scan_function(int n, int block = scan_f1) { return block + n - 1; }
// Alt with a letter gives the letter key's own scan code; 0 for no letter.
int scan_alt_letter(char letter);

// The two-byte key of a scan code.
std::string scan_key(int scan_code);

// The key a name stands for: one character (UTF-8, shown in code page 437)
// or one of Enter Esc Backspace Tab Space Up Down Left Right Home End PgUp
// PgDn Ins Del F1..F12, each also with Shift+, Ctrl+ or Alt+ before it; case
// does not matter. Empty when the name stands for no key that reaches the
// buffer (Alt+F4 ends the program instead).
std::string key_by_name(const std::string& name);
