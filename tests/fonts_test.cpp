// Screen fonts: loading, cell sizes, glyph placement, selection, failures.
#include <gtest/gtest.h>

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

TEST_F(FontTest, FindsTheFileInTheSystemFontFoldersWithoutRegardToCase) {
  int handle = font_load("dejavusansMONO.TTF", 20, "monospace");
  ASSERT_GT(handle, 0);
  EXPECT_EQ(font_face(handle)->cell_width, 12);
}

TEST_F(FontTest, FindsTheFileInTheWorkingFolderFirst) {
  auto dir = std::filesystem::temp_directory_path() / "tk_fonts_test";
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
  auto junk = std::filesystem::temp_directory_path() / "tk_not_a_font.ttf";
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
