#include "desktop_keys.h"

#include <GL/freeglut.h>

#include "platform/cp437.h"
#include "platform/key_codes.h"

namespace {

KeyEvent push_scan(int scan) { return {KeyAction::push, scan_key(scan)}; }

// X hands a typed character on in Latin-1 (ISO 8859-1), whose bytes are the
// first 256 code points of Unicode; the program reads code page 437, as on a
// PC. A character that page lacks goes on as its Latin-1 byte.
unsigned char cp437_of_latin1(unsigned char character) {
  const int byte = cp437_byte_of(character);
  return byte < 0 ? character : static_cast<unsigned char>(byte);
}

int scan_code_of(int glut_key) {
  switch (glut_key) {
    case GLUT_KEY_F11: return scan_f11;
    case GLUT_KEY_F12: return scan_f12;
    case GLUT_KEY_UP: return scan_up;
    case GLUT_KEY_DOWN: return scan_down;
    case GLUT_KEY_LEFT: return scan_left;
    case GLUT_KEY_RIGHT: return scan_right;
    case GLUT_KEY_HOME: return scan_home;
    case GLUT_KEY_END: return scan_end;
    case GLUT_KEY_PAGE_UP: return scan_page_up;
    case GLUT_KEY_PAGE_DOWN: return scan_page_down;
    case GLUT_KEY_INSERT: return scan_insert;
    case GLUT_KEY_DELETE: return scan_delete;
    default: return 0;  // modifier keys, Num Lock and the like
  }
}

}  // namespace

KeyEvent desktop_char_key(unsigned char character, int modifiers) {
  modifiers &= 7;  // Num Lock adds a bit of its own
  bool alt = modifiers & GLUT_ACTIVE_ALT;
  if (alt && character == 13) return {KeyAction::fullscreen_cycle, {}};
  if (character == 127) return push_scan(scan_delete);  // freeglut sends Delete as a character
  if (alt && character >= '1' && character <= '9') return push_scan(scan_alt_1 + (character - '1'));
  if (alt && character == '0') return push_scan(scan_alt_0);
  return {KeyAction::push, std::string(1, static_cast<char>(cp437_of_latin1(character)))};
}

KeyEvent desktop_special_key(int glut_key, int modifiers) {
  modifiers &= 7;
  if (glut_key >= GLUT_KEY_F1 && glut_key <= GLUT_KEY_F10) {
    int n = glut_key - GLUT_KEY_F1 + 1;
    if (modifiers & GLUT_ACTIVE_ALT) {
      if (glut_key == GLUT_KEY_F4) return {KeyAction::stop, {}};
      return push_scan(scan_function(n, scan_alt_f1));
    }
    if (modifiers & GLUT_ACTIVE_CTRL) return push_scan(scan_function(n, scan_ctrl_f1));
    if (modifiers & GLUT_ACTIVE_SHIFT) return push_scan(scan_function(n, scan_shift_f1));
    return push_scan(scan_function(n));
  }
  int scan = scan_code_of(glut_key);
  if (scan == 0) return {};
  return push_scan(scan);
}
