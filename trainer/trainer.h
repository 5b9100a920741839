#pragma once
// The trainer: start-up, main menu, the exercises and dialogs, the window
// settings file. Module state in one struct; a restart assigns a fresh one.
#include <cstdint>
#include <string>

#include "platform/errors.h"

// Where the trainer continues when a feature ends. Features return one of
// these to the one dispatch loop in trainer_main; nothing nests.
enum class Next {
  menu_full_redraw,
  menu_redraw,
  menu_key_loop,     // the menu key wait, without redraw
  messages_screen,
  message_file_list,  // the chooser's list, once its listing has been read
  restart_program,
};

// The numbered recovery handlers: what error_target holds while one is armed.
enum RecoveryHandler : int {
  handler_groups_printout = 1,   // printer_error_handler
  handler_message_loader = 2,    // disk_error_handler
  handler_message_printout = 3,  // printer_error_handler
  handler_listing_file = 4,      // drive_error_handler
  handler_listing_read = 5,      // listing_end_handler
};

// Letter-set modes of the group exercise.
constexpr int16_t mode_letters = 5;
constexpr int16_t mode_complete_groups = 6;
constexpr int16_t mode_own_letters = 7;
constexpr int16_t mode_lesson = 10;

// Module state under the design's names, grouped by the feature that uses
// it; a feature still to come adds its fields with it. Start values: numbers
// 0, texts empty. gap_pause, speed_tempo, tone_note and morse_table live in
// MorseState.
struct TrainerState {
  // Shared by the prompts, the exercises and the dialogs.
  std::string menu_key;
  std::string edit_text;
  float edit_exit_key = 0;
  std::string typed_text;
  std::string work_text;

  // Start-up and the menu.
  std::string ini_folder;
  std::string current_dir;
  std::string current_dir_no_drive;
  std::string date_text;
  int16_t function_key = 0;

  // The window settings file.
  float font_size = 0;
  std::string font_size_text;
  std::string saved_font_size_text;
  float font_size_check = 0;
  float window_x = 0, window_y = 0;

  // The random groups and their letter set.
  int16_t exercise_mode = 0;
  checked_array<int16_t, 0, 80> letter_codes;
  int16_t letter_count = 0;
  int16_t group_count = 0;
  int16_t group_number = 0;
  int16_t groups_on_row = 0;
  checked_array<std::string, 0, 160> sent_groups;
  // The clock and cursor of the progress text, also the message sender's.
  int32_t start_seconds = 0;
  int32_t now_seconds = 0;
  int16_t saved_row = 0, saved_col = 0;

  // Own letters and lessons.
  std::string lesson_number_text;
  std::string lesson_file;
  std::string lesson_line;

  // Beacons.
  std::string call_sign;
  int16_t repeat_seconds = 0;

  // Messages: the loaded message and its loader.
  checked_array<std::string, 0, 3000> message_words;
  std::string message_title;
  int32_t message_length = 0;
  int16_t message_word_count = 0;
  std::string message_file_name;
  std::string message_byte = std::string(1, '\0');
  int16_t byte_index = 0;
  int16_t separator_flag = 0;

  // The message sender's pages.
  int16_t first_page_flag = 0;
  int16_t row_after_word = 0;

  // The message file chooser and its list.
  checked_array<std::string, 0, 100> folder_listing;
  int16_t list_box_bottom = 0;
  std::string listing_line;
  float listing_count = 0;
  std::string morsetxt_folder;
  int16_t list_top = 0;
  float list_selected = 0;
  int16_t list_bottom = 0, list_row = 0;
};

extern TrainerState trainer;

// The trainer's entry, run once on the program thread.
void trainer_main();

// clock_timer in whole seconds, rounded with ties to even.
int32_t whole_seconds(float timer);
// Seconds from one whole timer reading to a later one. The timer starts again
// at 0 at midnight, so the difference is taken modulo a day: never negative.
int32_t seconds_since(int32_t start, int32_t now);

// Start-up and menu (the spine).
void trainer_start_up(bool first_start);
Next menu_full_redraw();
Next menu_redraw();
Next menu_key_loop();
// Runs the recovery handler that a HandlerJump named; returns where to go on.
Next run_recovery_handler(int target);

// Window settings file, font-size keys, restart and exit.
void load_font_ini();
Next font_size_keys(int direction);  // -1 smaller, +1 larger
Next save_font_and_restart();
[[noreturn]] void exit_and_save();  // writes the file, then ends the program
void restart_program();
// Every module variable back to its start value (program start and restart).
void reset_module_state();             // fresh module state, nothing armed

// Random groups, own letters and lessons.
Next random_groups_exercise();
Next lesson_loader();
void set_own_letters();

// Print files; printer_error_handler serves both printouts.
Next groups_printout();
Next printer_error_handler();

// Speed, tone and gap dialogs.
Next wpm_dialog();
Next tone_dialog();
Next space_dialog();

// Beacons and help.
Next callsign_beacon();
Next own_text_beacon();
// Sends beacon_text, pauses interval_seconds, and again, until Escape in a
// transmission or a key in a pause. The sender upper-cases beacon_text, or
// leaves the single Escape character in it.
void run_beacon(std::string& beacon_text, int16_t interval_seconds);
Next show_help();

// Messages: the screen, the chooser and its list, the loader, the viewer,
// the sender and the printout, and their recovery handlers.
Next messages_screen_feature();  // the messages_screen redraw point
Next message_chooser();
Next message_file_list();
Next message_loader();
Next message_viewer();
Next message_sender();
Next message_printout();
Next disk_error_handler();   // handler 2
Next drive_error_handler();  // handler 4
Next listing_end_handler();  // handler 5
