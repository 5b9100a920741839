// The two beacons: F3 sends a call, F4 a typed text, again and again with a
// pause of the chosen number of seconds, until a key ends it.
#include <cstdint>
#include <string>

#include "morse/morse.h"
#include "platform/clock.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/numbers.h"
#include "platform/text_screen.h"
#include "screen/screen_kit.h"
#include "trainer/trainer.h"

namespace {

const std::string escape_key(1, key_escape);
const std::string default_call = "QX7KRN";

// The repeat time of the field just ended; false sends the user back to the
// menu: a field not accepted, a value of 0 (also an empty or non-numeric
// entry), or one outside 16 bits after rounding (only an exponent form such
// as "9E9" reaches that in three cells).
bool take_repeat_time() {
  const double entry = num_val(trainer.edit_text);
  if (entry == 0 || trainer.edit_exit_key != 0) return false;
  const long rounded = num_round(entry);
  if (rounded < INT16_MIN || rounded > INT16_MAX) return false;
  trainer.repeat_seconds = static_cast<int16_t>(rounded);
  return true;
}

// The rectangle around the text: half its length left of the middle.
struct BeaconBox {
  int16_t length;
  int16_t half;
};

BeaconBox beacon_box(const std::string& beacon_text) {
  const auto length = static_cast<int16_t>(beacon_text.size());
  return {length, static_cast<int16_t>(length / 2)};
}

void draw_outer_box(const BeaconBox& box) {
  text_color(1, 1);
  draw_box(9, static_cast<int16_t>(36 - box.half), 15,
           static_cast<int16_t>(43 + box.length - box.half));
}

// Also blanks the last transmission's yellow text and the countdown.
void draw_inner_box(const BeaconBox& box) {
  text_color(1, 1);
  draw_box(10, static_cast<int16_t>(38 - box.half), 14,
           static_cast<int16_t>(41 + box.length - box.half));
}

void show_countdown(int32_t seconds_left) {
  text_locate(13, 37);
  text_color(11, 1);
  text_print(" " + num_item(seconds_left) + " ", true);
}

// One pass of the pause after another: true when the interval is over, false
// when a key ended the beacon. The key ends it in every pass, the one that
// reaches the interval included: with a repeat time of 0 or less every pass
// reaches it, and the user must still be able to stop the beacon.
bool pause_until_next(int16_t interval_seconds) {
  const int32_t start_second = whole_seconds(clock_timer());
  for (;;) {
    const std::string pause_key = key_inkey();
    header_clock();
    const int32_t current_second = whole_seconds(clock_timer());
    // Counted modulo a day, so a pause across midnight ends on time.
    const int32_t elapsed = seconds_since(start_second, current_second);
    show_countdown(interval_seconds - elapsed);
    if (!pause_key.empty()) return false;
    if (elapsed >= interval_seconds) return true;
  }
}

}  // namespace

void run_beacon(std::string& beacon_text, int16_t interval_seconds) {
  paint_work_area(5, 5);
  draw_outer_box(beacon_box(beacon_text));
  for (;;) {
    const BeaconBox box = beacon_box(beacon_text);
    draw_inner_box(box);
    text_locate(11, 40 - box.half);
    send_morse_text(beacon_text);
    if (beacon_text == escape_key) return;
    if (!pause_until_next(interval_seconds)) return;
  }
}

Next own_text_beacon() {
  clear_input_band();
  text_color(11);
  trainer.edit_text = trainer.typed_text;
  text_locate(23, 1);
  text_print(" Tekst: ");
  edit_field(70, trainer.edit_exit_key, 1, trainer.edit_text, 14, 4);
  if (trainer.edit_exit_key != 0) return Next::menu_full_redraw;
  trainer.typed_text = trainer.edit_text;
  trainer.work_text = text_lower(trainer.typed_text);

  clear_input_band();
  text_color(11);
  text_locate(23, 20);
  text_print("Repeattijd in seconden: ");
  trainer.edit_text = "";
  edit_field(3, trainer.edit_exit_key, 1, trainer.edit_text, 14, 4);
  if (!take_repeat_time()) return Next::menu_full_redraw;

  paint_work_area(5, 5);
  clear_input_band();
  text_color(3, 1);
  print_centered(11, " " + trainer.work_text + " ");
  text_color(11, 4);
  print_centered(23, "Bericht zenden. Elke toets start.");
  // Escape starts the beacon too.
  wait_key(trainer.menu_key);

  show_status_line("Berichtgever  [ESC]Stop");
  run_beacon(trainer.work_text, trainer.repeat_seconds);
  return Next::menu_full_redraw;
}

Next callsign_beacon() {
  for (;;) {
    clear_input_band();
    text_color(14);
    text_locate(23, 30);
    text_print(" Call : ");
    trainer.edit_text = trainer.call_sign;
    edit_field(9, trainer.edit_exit_key, 1, trainer.edit_text, 14, 4);
    if (trainer.edit_exit_key != 0) return Next::menu_full_redraw;
    // The editor drops trailing blanks, so a field of blanks is empty too.
    if (trainer.edit_text.empty()) trainer.edit_text = default_call;
    trainer.call_sign = trainer.edit_text;
    trainer.work_text = text_lower(trainer.edit_text);

    // Written over the call prompt, without clearing the band first.
    text_color(14);
    text_locate(23, 10);
    text_print("Callgever call: ");
    text_print(trainer.call_sign);
    text_print(". Repeattijd in seconden: ");
    trainer.edit_text = "";
    edit_field(3, trainer.edit_exit_key, 1, trainer.edit_text, 14, 4);
    if (!take_repeat_time()) return Next::menu_full_redraw;

    clear_input_band();
    print_centered(23, "Starten Callgever " + trainer.work_text + ". Elke toets verder");
    wait_key(trainer.menu_key);
    if (trainer.menu_key == escape_key) continue;

    show_status_line("Callgever");
    text_color(7);
    text_locate(25, 70);
    text_print("[ESC]Stop");
    run_beacon(trainer.work_text, trainer.repeat_seconds);
    return Next::menu_full_redraw;
  }
}
