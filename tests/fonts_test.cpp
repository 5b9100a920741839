// Screen fonts: loading, cell sizes, glyph placement, selection, failures.
#include <gtest/gtest.h>
#include <ft2build.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>

#include "platform/errors.h"
#include "platform/fonts.h"
#include "platform/window.h"
#include "tests/support/scenario.h"

namespace {

// DejaVu Sans Mono: advance 1233, ascender 1901, descender -483 (2048 units).
constexpr const char* dejavu_mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

bool covered(const FontFace& f, uint8_t byte, int x, int y) { return f.glyph(byte)[y * f.cell_width + x] != 0; }

int lowest_inked_row(const FontFace& f, uint8_t byte) {
  for (int y = f.cell_height - 1; y >= 0; --y)
    for (int x = 0; x < f.cell_width; ++x)
      if (covered(f, byte, x, y)) return y;
  return -1;
}

bool blank(const FontFace& f, uint8_t byte) { return lowest_inked_row(f, byte) < 0; }

int highest_inked_row(const FontFace& f, uint8_t byte) {
  for (int y = 0; y < f.cell_height; ++y)
    for (int x = 0; x < f.cell_width; ++x)
      if (covered(f, byte, x, y)) return y;
  return -1;
}

int ink_in_cell(const FontFace& f, uint8_t byte) {
  int n = 0;
  for (int i = 0; i < f.cell_width * f.cell_height; ++i) n += f.glyph(byte)[i];
  return n;
}

// The rows (or columns) of the cell where a column (or row) has ink.
std::vector<int> inked_rows_at_column(const FontFace& f, uint8_t byte, int x) {
  std::vector<int> rows;
  for (int y = 0; y < f.cell_height; ++y)
    if (covered(f, byte, x, y)) rows.push_back(y);
  return rows;
}

// What FreeType itself draws for a glyph at a pixel height: its bitmap's
// size and how many pixels it inks, wherever that lands in the cell.
struct FontInk {
  int rows = 0, width = 0, pixels = 0;
};

class DejaVuGlyphs {
 public:
  DejaVuGlyphs() {
    FT_Init_FreeType(&library_);
    FT_New_Face(library_, dejavu_mono, 0, &face_);
  }
  ~DejaVuGlyphs() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FontInk ink(uint8_t byte, long height) {
    FontInk ink;
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(height));
    FT_UInt index = FT_Get_Char_Index(face_, cp437_glyph_map[byte]);
    if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return ink;
    const FT_Bitmap& b = face_->glyph->bitmap;
    ink.rows = static_cast<int>(b.rows);
    ink.width = static_cast<int>(b.width);
    for (int y = 0; y < ink.rows; ++y)
      for (int x = 0; x < ink.width; ++x) ink.pixels += (b.buffer[y * b.pitch + (x >> 3)] >> (7 - (x & 7))) & 1;
    return ink;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// Box-drawing and block characters and the integral's halves, which are
// drawn to meet their neighbours.
bool meets_neighbours(uint8_t byte) { return (byte >= 176 && byte <= 223) || byte == 244 || byte == 245; }

// DejaVu Sans Mono's baseline below the cell top: height x 1901 / 2384, half to even.
int dejavu_baseline(long height) {
  long long num = height * 1901LL, q = num / 2384, r = num % 2384;
  return static_cast<int>(q + (2 * r > 2384 || (2 * r == 2384 && (q & 1))));
}

class FontTest : public DeviceTest {};

}  // namespace

TEST(BuiltinFont, CoversCodePage437From8x16Glyphs) {
  const FontFace& f = font_builtin();
  ASSERT_EQ(f.cell_width, 8);
  ASSERT_EQ(f.cell_height, 16);
  ASSERT_EQ(f.glyphs.size(), 256u * 8 * 16);
  // 196 is the box-drawing horizontal line: exactly one full row in Unifont.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(covered(f, 196, x, y), y == 7) << "x " << x << " y " << y;
  // 219 is the full block.
  for (int y = 0; y < 16; ++y) EXPECT_TRUE(covered(f, 219, 0, y) && covered(f, 219, 7, y)) << y;
  EXPECT_TRUE(blank(f, 0));
  EXPECT_TRUE(blank(f, 32));
  EXPECT_TRUE(blank(f, 255));
  // The graphic symbols of the control bytes and of 127 have ink.
  for (int byte : {1, 3, 14, 24, 31, 127, 65, 130, 176, 201, 227, 254}) EXPECT_FALSE(blank(f, byte)) << byte;
}

TEST_F(FontTest, LoadsMonospaceCellsAtThePixelHeight) {
  ASSERT_TRUE(std::filesystem::exists(dejavu_mono)) << "fonts-dejavu-core is needed";
  struct Case {
    long height;
    int cell_width;
    int baseline;  // height x 1901 / 2384, half to even
  } cases[] = {{15, 9, 12}, {16, 10, 13}, {20, 12, 16}, {50, 30, 40}};
  for (const Case& c : cases) {
    int handle = font_load(dejavu_mono, c.height, "monospace");
    ASSERT_GT(handle, 0) << c.height;
    const FontFace* f = font_face(handle);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cell_height, c.height);
    EXPECT_EQ(f->cell_width, c.cell_width) << c.height;
    // Letters without descenders stand on the baseline.
    EXPECT_EQ(lowest_inked_row(*f, 'W'), c.baseline - 1) << c.height;
    EXPECT_EQ(lowest_inked_row(*f, 'x'), c.baseline - 1) << c.height;
    EXPECT_GT(lowest_inked_row(*f, 'g'), c.baseline - 1) << c.height;
    // Monochrome: only 0 and 1.
    for (uint8_t v : f->glyphs) ASSERT_LE(v, 1);
  }
}

TEST_F(FontTest, EveryGlyphShowsInkInItsOwnCellAndAllOfItWhereItFits) {
  ASSERT_TRUE(std::filesystem::exists(dejavu_mono)) << "fonts-dejavu-core is needed";
  DejaVuGlyphs reference;
  for (long height = 15; height <= 50; ++height) {
    int handle = font_load(dejavu_mono, height, "monospace");
    ASSERT_GT(handle, 0) << height;
    const FontFace& f = *font_face(handle);
    for (int byte = 0; byte < 256; ++byte) {
      const bool blank_byte = byte == 0 || byte == ' ' || byte == 255;
      EXPECT_EQ(blank(f, byte), blank_byte) << "size " << height << " byte " << byte;
      FontInk ink = reference.ink(byte, height);
      if (!meets_neighbours(byte) && ink.rows <= f.cell_height && ink.width <= f.cell_width) {
        EXPECT_EQ(ink_in_cell(f, byte), ink.pixels) << "size " << height << " byte " << byte;
      }
    }
    font_select(handle);  // releases the size before
  }
}

TEST_F(FontTest, GlyphsReachingLowestAndHighestFitTheirCell) {
  enum class Expect {
    below_baseline,   // all of its ink at or under the baseline
    descends,         // ink above and under the baseline
    whole,            // all of its ink shown
    full,             // every pixel of the cell
    top_to_bottom,    // a vertical line through the whole cell
    edge_to_edge,     // a horizontal line across the whole cell
    like_the_line,    // a corner: its horizontal stroke on the rows of the line 196
  };
  struct Case {
    uint8_t byte;
    Expect expect;
  } cases[] = {
      {'_', Expect::below_baseline}, {'g', Expect::descends},   {'j', Expect::descends},
      {'p', Expect::descends},       {'q', Expect::descends},   {'y', Expect::descends},
      {128, Expect::whole} /* C cedilla */, {142, Expect::whole} /* A umlaut */,
      {143, Expect::whole} /* A ring */,    {144, Expect::whole} /* E acute */,
      {153, Expect::whole} /* O umlaut */,  {154, Expect::whole} /* U umlaut */,
      {165, Expect::whole} /* N tilde */,   {219, Expect::full},
      {179, Expect::top_to_bottom},  {186, Expect::top_to_bottom}, {197, Expect::top_to_bottom},
      {196, Expect::edge_to_edge},   {205, Expect::edge_to_edge},  {197, Expect::edge_to_edge},
      {191, Expect::like_the_line},  {218, Expect::like_the_line}, {192, Expect::like_the_line},
      {217, Expect::like_the_line},
  };
  DejaVuGlyphs reference;
  for (long height = 15; height <= 50; ++height) {
    int handle = font_load(dejavu_mono, height, "monospace");
    ASSERT_GT(handle, 0) << height;
    const FontFace& f = *font_face(handle);
    const int baseline = dejavu_baseline(height);
    const int right = f.cell_width - 1, bottom = f.cell_height - 1;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "size " << height << " byte " << int(c.byte));
      if (blank(f, c.byte)) {
        ADD_FAILURE() << "no ink in the cell";
        continue;
      }
      switch (c.expect) {
        case Expect::below_baseline:
          EXPECT_GE(highest_inked_row(f, c.byte), baseline);
          EXPECT_EQ(ink_in_cell(f, c.byte), reference.ink(c.byte, height).pixels);
          break;
        case Expect::descends:
          EXPECT_LT(highest_inked_row(f, c.byte), baseline);
          EXPECT_GE(lowest_inked_row(f, c.byte), baseline);
          EXPECT_EQ(ink_in_cell(f, c.byte), reference.ink(c.byte, height).pixels);
          break;
        case Expect::whole:
          EXPECT_EQ(ink_in_cell(f, c.byte), reference.ink(c.byte, height).pixels);
          break;
        case Expect::full:
          EXPECT_EQ(ink_in_cell(f, c.byte), f.cell_width * f.cell_height);
          break;
        case Expect::top_to_bottom:
          EXPECT_EQ(highest_inked_row(f, c.byte), 0);
          EXPECT_EQ(lowest_inked_row(f, c.byte), bottom);
          break;
        case Expect::edge_to_edge:
          EXPECT_FALSE(inked_rows_at_column(f, c.byte, 0).empty());
          EXPECT_FALSE(inked_rows_at_column(f, c.byte, right).empty());
          EXPECT_EQ(inked_rows_at_column(f, c.byte, 0), inked_rows_at_column(f, c.byte, right));
          break;
        case Expect::like_the_line: {
          const int edge = c.byte == 191 || c.byte == 217 ? 0 : right;  // where the stroke comes in
          EXPECT_EQ(inked_rows_at_column(f, c.byte, edge), inked_rows_at_column(f, 196, edge));
          EXPECT_EQ(c.byte == 192 || c.byte == 217 ? highest_inked_row(f, c.byte) : lowest_inked_row(f, c.byte),
                    c.byte == 192 || c.byte == 217 ? 0 : bottom);
          break;
        }
      }
    }
    font_select(handle);
  }
}

TEST_F(FontTest, FindsTheFileInTheSystemFontFoldersWithoutRegardToCase) {
  int handle = font_load("dejavusansMONO.TTF", 20, "monospace");
  ASSERT_GT(handle, 0);
  EXPECT_EQ(font_face(handle)->cell_width, 12);
}

TEST_F(FontTest, FindsTheFileInTheWorkingFolderFirst) {
  auto dir = std::filesystem::temp_directory_path() / ("tk_fonts_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(dejavu_mono, dir / "Lucon.ttf", std::filesystem::copy_options::overwrite_existing);
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  int exact = font_load("Lucon.ttf", 16, "monospace");
  int other_case = font_load("LUCON.TTF", 16, "monospace");
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
  EXPECT_GT(exact, 0);
  EXPECT_GT(other_case, 0);
}

TEST_F(FontTest, MissingUnreadableOrTooHighGivesMinusOneWithoutError) {
  auto junk = std::filesystem::temp_directory_path() / ("tk_not_a_font_" + std::to_string(getpid()) + ".ttf");
  std::ofstream(junk) << "not a font";
  struct Case {
    std::string file;
    long height;
  } cases[] = {{"no-such-font-file.ttf", 16}, {junk.string(), 16}, {dejavu_mono, 2049}};
  for (const Case& c : cases) EXPECT_EQ(font_load(c.file, c.height, "monospace"), -1) << c.file << " " << c.height;
  std::filesystem::remove(junk);
  EXPECT_TRUE(device.events_of(DeviceEvent::Kind::box).empty());
}

TEST_F(FontTest, HeightOfZeroOrLessIsError5) {
  for (long height : {0L, -3L}) {
    device.answer_box(true);
    EXPECT_EQ(font_load(dejavu_mono, height, "monospace"), -1);
    EXPECT_EQ(error_last(), 5);
  }
  EXPECT_EQ(device.events_of(DeviceEvent::Kind::box).size(), 2u);
}

TEST_F(FontTest, SelectGivesTheWindowTheCellSizeAndMinusOneIsError258) {
  font_select(font_load(dejavu_mono, 20, "monospace"));
  EXPECT_EQ(device.cell_width(), 12);
  EXPECT_EQ(device.cell_height(), 20);

  for (int handle : {-1, 999}) {
    font_select(handle);
    EXPECT_EQ(error_last(), 258) << handle;
    auto boxes = device.events_of(DeviceEvent::Kind::box);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().lines.front(), "Unhandled Error #258");
  }
  // The font the screen had stays.
  EXPECT_EQ(device.cell_width(), 12);
}

TEST_F(FontTest, SelectingAFontReleasesTheOneSelectedBefore) {
  int first = font_load(dejavu_mono, 16, "monospace");
  int unselected = font_load(dejavu_mono, 18, "monospace");
  int second = font_load(dejavu_mono, 20, "monospace");
  ASSERT_EQ(font_table_count(), 3u);
  font_select(first);
  font_select(first);
  EXPECT_EQ(font_table_count(), 3u);
  font_select(second);
  // The screen shows the new font; the old one is gone, the one never
  // selected is kept.
  EXPECT_EQ(device.cell_height(), 20);
  EXPECT_EQ(font_table_count(), 2u);
  EXPECT_EQ(font_face(first), nullptr);
  EXPECT_NE(font_face(unselected), nullptr);
  // A released handle stays invalid; new fonts get new handles.
  device.answer_box(true);
  font_select(first);
  EXPECT_EQ(error_last(), 258);
  EXPECT_EQ(device.cell_height(), 20);
  int third = font_load(dejavu_mono, 16, "monospace");
  EXPECT_NE(third, first);
  EXPECT_GT(third, second);
}
