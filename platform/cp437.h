#pragma once
#include <array>
#include <cstdint>
#include <string>

// Code page 437: the Unicode code point each byte is shown as
// (1-31 and 127 as their graphic symbols, 0 and 255 as blanks).
extern const std::array<char32_t, 256> cp437_glyph_map;

// A byte string shown as UTF-8 text.
std::string cp437_to_utf8(const std::string& bytes);

// The code page 437 byte of a character: ASCII as itself, any other from
// the bytes 128 to 255 (not the control bytes' symbols); -1 for none.
int cp437_byte_of(char32_t code);

// The code page 437 byte of the UTF-8 character at `pos`, which moves past
// it; -1 when the text is no UTF-8 there or the character has no byte.
int cp437_byte_of_utf8(const std::string& text, size_t& pos);
