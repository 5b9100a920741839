// freeglut's character callback turned into the keys of the key buffer. X
// hands a typed character on in Latin-1; the program reads code page 437.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <string>

#include "platform/cp437.h"
#include "platform/desktop/desktop_keys.h"
#include "platform/key_codes.h"

namespace {

struct CharCase {
  const char* what;
  unsigned char latin1;
  int modifiers;
  std::string key;
};

TEST(DesktopCharKey, Latin1CharactersArriveAsTheirCodePage437Byte) {
  const CharCase cases[] = {
      // Letters with accents that code page 437 holds.
      {"e acute", 0xE9, 0, "\x82"},
      {"e grave", 0xE8, 0, "\x8A"},
      {"e diaeresis", 0xEB, 0, "\x89"},
      {"e circumflex", 0xEA, 0, "\x88"},
      {"a acute", 0xE1, 0, "\xA0"},
      {"a grave", 0xE0, 0, "\x85"},
      {"a diaeresis", 0xE4, 0, "\x84"},
      {"i diaeresis", 0xEF, 0, "\x8B"},
      {"o diaeresis", 0xF6, 0, "\x94"},
      {"u diaeresis", 0xFC, 0, "\x81"},
      {"c cedilla", 0xE7, 0, "\x87"},
      {"n tilde", 0xF1, 0, "\xA4"},
      {"E acute", 0xC9, GLUT_ACTIVE_SHIFT, "\x90"},
      {"A ring", 0xC5, GLUT_ACTIVE_SHIFT, "\x8F"},
      {"y diaeresis", 0xFF, 0, "\x98"},
      // Signs it holds.
      {"sharp s", 0xDF, 0, "\xE1"},
      {"pound", 0xA3, 0, "\x9C"},
      {"inverted question mark", 0xBF, 0, "\xA8"},
      {"degree", 0xB0, 0, "\xF8"},
      {"one half", 0xBD, 0, "\xAB"},
      {"micro", 0xB5, 0, "\xE6"},
      // Ctrl or Alt leave the character as it is.
      {"Ctrl with e acute", 0xE9, GLUT_ACTIVE_CTRL, "\x82"},
      {"Alt with e acute", 0xE9, GLUT_ACTIVE_ALT, "\x82"},
      // Characters it lacks go on as their Latin-1 byte.
      {"currency", 0xA4, 0, "\xA4"},
      {"O stroke", 0xD8, GLUT_ACTIVE_SHIFT, "\xD8"},
      {"multiplication", 0xD7, 0, "\xD7"},
      {"no-break space", 0xA0, 0, "\xA0"},
      // Drawn among the control bytes, which are no typed characters.
      {"section", 0xA7, 0, "\xA7"},
      {"pilcrow", 0xB6, 0, "\xB6"},
      // ASCII stays ASCII.
      {"a", 'a', 0, "a"},
      {"tilde", '~', 0, "~"},
      {"Enter", 13, 0, "\r"},
      {"Ctrl with a", 1, GLUT_ACTIVE_CTRL, "\x01"},
  };
  for (const CharCase& c : cases) {
    const KeyEvent event = desktop_char_key(c.latin1, c.modifiers);
    EXPECT_EQ(event.action, KeyAction::push) << c.what;
    EXPECT_EQ(event.key, c.key) << c.what;
  }
}

// What the user typed is what the screen shows, wherever code page 437 can
// show it above its control bytes.
TEST(DesktopCharKey, EveryLatin1CharacterShowsAsTypedWherePossible) {
  int mapped = 0;
  for (int latin1 = 0xA0; latin1 <= 0xFF; ++latin1) {
    const std::string key = desktop_char_key(static_cast<unsigned char>(latin1), 0).key;
    ASSERT_EQ(key.size(), 1u) << latin1;
    const int byte = static_cast<unsigned char>(key[0]);
    bool page_has_it = false;
    for (int shown = 128; shown < 256; ++shown) page_has_it |= cp437_glyph_map[shown] == char32_t(latin1);
    const bool shown_as_typed = byte >= 128 && cp437_glyph_map[byte] == char32_t(latin1);
    EXPECT_EQ(shown_as_typed, page_has_it) << "Latin-1 " << latin1 << " arrives as " << byte;
    if (!page_has_it) {
      EXPECT_EQ(byte, latin1);
    }
    mapped += shown_as_typed;
  }
  EXPECT_EQ(mapped, 52);
}

TEST(DesktopCharKey, KeysTheWindowTurnsIntoOthersStayAsTheyWere) {
  EXPECT_EQ(desktop_char_key(127, 0).key, scan_key(scan_delete));
  EXPECT_EQ(desktop_char_key('1', GLUT_ACTIVE_ALT).key, scan_key(scan_alt_1));
  EXPECT_EQ(desktop_char_key('0', GLUT_ACTIVE_ALT).key, scan_key(scan_alt_0));
  EXPECT_EQ(desktop_char_key(13, GLUT_ACTIVE_ALT).action, KeyAction::fullscreen_cycle);
}

}  // namespace
