#pragma once
#include <string>

void window_hide();
void window_show();
void window_set_title(const std::string& title);
void window_move(long x, long y);
long window_screen_x();
long window_screen_y();
void window_mouse_show();
// Back to the start state: shown (platform_attach).
void window_reset();

// Fonts: -1 for a missing or unreadable file or a height above 2048;
// a height of 0 or less is error 5.
int font_load(const std::string& file, long pixel_height, const std::string& options);
// -1 fails with error 258.
void font_select(int handle);
