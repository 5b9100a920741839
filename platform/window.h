#pragma once
#include <source_location>
#include <string>

void window_hide(std::source_location loc = std::source_location::current());
void window_show(std::source_location loc = std::source_location::current());
void window_set_title(const std::string& title,
                      std::source_location loc = std::source_location::current());
void window_move(long x, long y, std::source_location loc = std::source_location::current());
long window_screen_x(std::source_location loc = std::source_location::current());
long window_screen_y(std::source_location loc = std::source_location::current());
void window_mouse_show(std::source_location loc = std::source_location::current());
// Back to the start state: shown (platform_attach).
void window_reset();

// Fonts: -1 for a missing or unreadable file or a height above 2048;
// a height of 0 or less is error 5.
int font_load(const std::string& file, long pixel_height, const std::string& options,
              std::source_location loc = std::source_location::current());
// -1 fails with error 258.
void font_select(int handle, std::source_location loc = std::source_location::current());
