#pragma once
// freeglut's key callbacks turned into the keys of the key buffer (one byte,
// or byte 0 and a scan code) and the few keys the window handles itself.
#include <string>

// pause: the Pause key, which the break watcher sees (freeglut does not).
enum class KeyAction { none, push, fullscreen_cycle, stop, pause };

struct KeyEvent {
  KeyAction action = KeyAction::none;
  std::string key;  // for push
};

// modifiers: glutGetModifiers(); only Shift, Ctrl and Alt count.
KeyEvent desktop_char_key(unsigned char character, int modifiers);
KeyEvent desktop_special_key(int glut_key, int modifiers);
