#include "fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "ascii_case.h"
#include "builtin_font.h"
#include "cp437.h"
#include "device.h"
#include "errors.h"
#include "files.h"
#include "runtime.h"
#include "window.h"

namespace fs = std::filesystem;

namespace {

constexpr long font_max_height = 2048;

struct FontTable {
  std::map<int, std::unique_ptr<FontFace>> faces;  // by handle
  int last_handle = 0;
  int selected = 0;  // handle of the screen font, 0 for the built-in one
};

FontTable fonts;

// A file of that name (any case) anywhere below dir.
std::string find_below(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return {};
  fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code e;
    if (ascii_same_ignoring_case(it->path().filename().string(), name) && it->is_regular_file(e))
      return it->path().string();
  }
  return {};
}

// The program's path may use "\" between folder names.
std::string native_path(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// As named in the working folder first, then in the system's font folders.
std::string locate_font(const std::string& file) {
  std::error_code ec;
  // The program's own path rules: "\" between names, any case.
  std::string resolved = file_resolve_path(file);
  if (fs::is_regular_file(resolved, ec)) return resolved;
  std::string path = native_path(file);
  if (fs::is_regular_file(path, ec)) return path;
  std::string name = fs::path(path).filename().string();
  std::vector<fs::path> folders = {"/usr/share/fonts", "/usr/local/share/fonts"};
  if (const char* home = std::getenv("HOME"); home && *home) {
    folders.push_back(fs::path(home) / ".local/share/fonts");
    folders.push_back(fs::path(home) / ".fonts");
  }
  for (const auto& folder : folders) {
    std::string found = find_below(folder, name);
    if (!found.empty()) return found;
  }
  return {};
}

bool read_file(const std::string& path, std::vector<FT_Byte>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad() && !bytes.empty();
}

// num / den to the nearest whole number, ties to the even one (den > 0).
long round_half_even(long long num, long long den) {
  long long q = num / den, r = num % den;
  if (r < 0) {
    r += den;
    --q;
  }
  if (2 * r > den || (2 * r == den && (q & 1))) ++q;
  return static_cast<long>(q);
}

struct FreeTypeFace {
  FT_Face face = nullptr;
  ~FreeTypeFace() {
    if (face) FT_Done_Face(face);
  }
};

FT_Library freetype() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

bool load_mono(FT_Face face, char32_t code_point) {
  FT_UInt index = FT_Get_Char_Index(face, code_point);
  if (index == 0) return false;
  return FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0 &&
         face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
}

int advance_pixels(FT_Face face) { return static_cast<int>((face->glyph->advance.x + 32) >> 6); }

// Box-drawing and block characters, and the halves of the integral sign, are
// drawn to meet their neighbours: what reaches past the cell is cut off.
bool meets_neighbours(char32_t code_point) {
  return (code_point >= 0x2500 && code_point <= 0x259F) || code_point == 0x2320 || code_point == 0x2321;
}

// Where a run of `size` pixels that would start at `start` goes in a cell of
// `cell` pixels: moved as little as makes it fit, or cover the whole cell
// when it is the longer of the two.
int fit_in_cell(int start, int size, int cell) {
  return std::clamp(start, std::min(0, cell - size), std::max(0, cell - size));
}

// Copies the rendered glyph into its cell: centred by its advance, on the
// baseline. A glyph that would reach past its cell there (the underscore at
// small sizes, the accents on capitals) is moved just far enough to show
// whole; only the characters that meet their neighbours are cut instead.
void place_glyph(FT_Face face, int baseline, FontFace& font, uint8_t byte) {
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  int left = (font.cell_width - advance_pixels(face)) / 2 + face->glyph->bitmap_left;
  int top = baseline - face->glyph->bitmap_top;
  if (!meets_neighbours(cp437_glyph_map[byte])) {
    left = fit_in_cell(left, static_cast<int>(bitmap.width), font.cell_width);
    top = fit_in_cell(top, static_cast<int>(bitmap.rows), font.cell_height);
  }
  uint8_t* cell = font.glyphs.data() + static_cast<size_t>(byte) * font.cell_width * font.cell_height;
  for (int y = 0; y < static_cast<int>(bitmap.rows); ++y) {
    int cy = top + y;
    if (cy < 0 || cy >= font.cell_height) continue;
    const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
    for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
      int cx = left + x;
      if (cx < 0 || cx >= font.cell_width) continue;
      if (row[x >> 3] & (0x80 >> (x & 7))) cell[cy * font.cell_width + cx] = 1;
    }
  }
}

std::unique_ptr<FontFace> render_font(const std::vector<FT_Byte>& bytes, long height) {
  FT_Library library = freetype();
  if (!library) return nullptr;
  FreeTypeFace ft;
  if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &ft.face) != 0)
    return nullptr;
  FT_Face face = ft.face;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(height)) != 0) return nullptr;
  if (!load_mono(face, U'W')) return nullptr;

  auto font = std::make_unique<FontFace>();
  font->cell_width = std::max({advance_pixels(face), static_cast<int>(face->glyph->bitmap.width), 1});
  font->cell_height = static_cast<int>(height);
  font->glyphs.assign(static_cast<size_t>(font->cell_width) * font->cell_height * 256, 0);

  long long line_height = face->height > 0 ? face->height : face->ascender - face->descender;
  int baseline = line_height > 0 ? round_half_even(height * face->ascender, line_height)
                                 : static_cast<int>(height);
  for (int byte = 0; byte < 256; ++byte)
    if (load_mono(face, cp437_glyph_map[byte])) place_glyph(face, baseline, *font, static_cast<uint8_t>(byte));
  return font;
}

FontFace make_builtin() {
  FontFace font;  // 8 x 16 by default
  font.glyphs.assign(static_cast<size_t>(8) * 16 * 256, 0);
  const UnifontGlyph* begin = unifont_glyphs;
  const UnifontGlyph* end = unifont_glyphs + unifont_glyph_count;
  for (int byte = 0; byte < 256; ++byte) {
    char32_t cp = cp437_glyph_map[byte];
    const UnifontGlyph* g = std::lower_bound(
        begin, end, cp, [](const UnifontGlyph& x, char32_t c) { return x.code_point < c; });
    if (g == end || g->code_point != cp) continue;  // no glyph: a blank cell
    uint8_t* cell = font.glyphs.data() + static_cast<size_t>(byte) * 8 * 16;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) cell[y * 8 + x] = (g->rows[y] >> (7 - x)) & 1;
  }
  return font;
}

}  // namespace

const FontFace& font_builtin() {
  static const FontFace builtin = make_builtin();
  return builtin;
}

const FontFace* font_face(int handle) {
  auto it = fonts.faces.find(handle);
  return it == fonts.faces.end() ? nullptr : it->second.get();
}

size_t font_table_count() { return fonts.faces.size(); }

void font_reset() { fonts = FontTable{}; }

int font_load(const std::string& file, long pixel_height, const std::string& options,
              std::source_location loc) {
  (void)options;  // every screen font is used as a monospace one
  OperationStep step(loc);
  if (step_failed()) return -1;
  if (pixel_height <= 0) {
    error_raise(5);
    return -1;
  }
  if (pixel_height > font_max_height) return -1;
  std::string path = locate_font(file);
  if (path.empty()) return -1;
  std::vector<FT_Byte> bytes;
  if (!read_file(path, bytes)) return -1;
  auto font = render_font(bytes, pixel_height);
  if (!font) return -1;
  // Handles are never reused, so an old one cannot name a newer font.
  int handle = ++fonts.last_handle;
  fonts.faces[handle] = std::move(font);
  return handle;
}

void font_select(int handle, std::source_location loc) {
  OperationStep step(loc);
  if (step_failed()) return;
  const FontFace* face = font_face(handle);
  if (!face) {
    error_raise(258);
    return;
  }
  platform_device().window_font(face);
  // Every restart loads the font anew; the one the screen showed until now
  // is of no further use, and the device has taken the new one.
  if (fonts.selected != handle) {
    fonts.faces.erase(fonts.selected);
    fonts.selected = handle;
  }
}
