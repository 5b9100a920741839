#pragma once
// Screen kit: the furniture every screen uses, the key wait, the field
// editor and the font and window set-up. Stands on the platform only.
#include <cstdint>
#include <string>

void draw_box(int16_t top_row, int16_t left_col, int16_t bottom_row, int16_t right_col);
void print_centered(float centered_row, const std::string& centered_text);
void paint_work_area(float area_fg, float area_bg);
void wait_key(std::string& pressed_key);
// Hours and minutes at row 1, column 17, grey on black.
void header_clock();
// Polls until a key comes (keys typed ahead included), rewriting the header
// clock at every poll.
std::string key_with_header_clock();
void show_status_line(const std::string& status_text);
void clear_input_band();
void make_date_line(std::string& date_line);

// Single-line field editor; see its exit codes (0 Enter, 1 Escape or up,
// 59..68 F1..F10, 120..129 Alt+1..Alt+0).
void edit_field(float max_len, float& exit_key, float upper_flag, std::string& field_text,
                float field_fg, float field_bg);
void full_field_beep();

void setup_font_and_window();

// The window settings file (font size and window position): its folder, its
// name and the file number its readers and its writer open it under.
inline const std::string font_ini_folder = "Inifiles\\";
inline const std::string font_ini_name = "Fontnr.ini";
constexpr int font_ini_file_number = 5;
