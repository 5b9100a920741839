#include "headless_device.h"

#include <algorithm>
#include <cmath>

#include "platform/command_line.h"
#include "platform/cp437.h"
#include "platform/fonts.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/sound.h"
#include "platform/text_screen.h"

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long long days_from_civil(int y, int m, int d) {
  // Treats January and February as months 11 and 12 of the year before, so leap days fall at the
  // end of a 400-year era. For example, 1970-01-01 gives y=1969, era=4, yoe=369, doy=306 and
  // doe=135080, and 4*146097+135080-719468 is 0.
  y -= m <= 2;
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yoe = y - era * 400;
  long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// This is the inverse of days_from_civil: it shifts day 0 to 0000-03-01, then splits the count
// into a 400-year era, the year in the era, and the day in a year that starts in March.
void civil_from_days(long long z, int& y, int& m, int& d) {
  z += 719468;
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Any row or column outside the screen reads as a default cell instead of indexing past the page.
const text_cell& shown_cell(const PageImage& page, int row, int column) {
  static const text_cell outside{};
  if (row < 1 || row > text_rows || column < 1 || column > text_columns) return outside;
  return page.cells[static_cast<size_t>((row - 1) * text_columns + (column - 1))];
}

DeviceEvent make_event(DeviceEvent::Kind kind, const std::string& text = "") {
  DeviceEvent event;
  event.kind = kind;
  event.text = text;
  return event;
}

}  // namespace

HeadlessDevice::HeadlessDevice(LocalTime start)
    : start_(start), audio_([this] { return elapsed_ms(); }) {}

void HeadlessDevice::reset(LocalTime start) {
  start_ = start;
  now_us_ = 0;
  schedule_.clear();
  box_answers_.clear();
  command_runner_ = nullptr;
  pacer_ = nullptr;
  listener_ = nullptr;
  events_.clear();
  idle_polls_ = 0;
  in_empty_poll_ = false;
  settled_polls_ = 0;
  window_shown_ = true;
  window_title_ = "Untitled";
  window_left_ = window_top_ = 0;
  mouse_shown_ = false;
  cell_width_ = 8;
  cell_height_ = 16;
  // The choice to keep samples and the block listener both survive a reset, so a test or wave file
  // set up once sees every run. The rest of the audio state starts afresh.
  bool keep = audio_.keeps_samples();
  HeadlessAudio::BlockListener listener = audio_.block_listener();
  audio_ = HeadlessAudio([this] { return elapsed_ms(); });
  audio_.keep_samples(keep);
  audio_.set_block_listener(std::move(listener));
}

LocalTime HeadlessDevice::local_now() {
  long long seconds = days_from_civil(start_.year, start_.month, start_.day) * 86400LL +
                      start_.hour * 3600LL + start_.minute * 60LL + start_.second +
                      now_us_ / 1000000;
  long long days = seconds / 86400;
  long long in_day = seconds % 86400;
  // The remainder is negative only before 1970. For example, seconds=-1 gives days=-1 and
  // in_day=86399, which is 1969-12-31 23:59:59.
  if (in_day < 0) {
    in_day += 86400;
    --days;
  }
  LocalTime now;
  civil_from_days(days, now.year, now.month, now.day);
  now.hour = static_cast<int>(in_day / 3600);
  now.minute = static_cast<int>(in_day / 60 % 60);
  now.second = static_cast<int>(in_day % 60);
  return now;
}

void HeadlessDevice::advance_ms(double ms) {
  // This also rejects NaN. An amount under half a microsecond rounds to 0, and then no time
  // passes.
  if (!(ms > 0)) return;
  advance_us(std::llround(ms * 1000));
}

double HeadlessDevice::sleep_until_request(double ms, bool) {
  // The request is served in slices of at most 9 ms, and the return value tells the caller how
  // much passed, so it keeps asking until its wait is over.
  double step = std::min(ms, 9.0);
  advance_ms(step);
  return step;
}

void HeadlessDevice::poll_idle(bool) {
  ++idle_polls_;
  count_settled_poll();
  in_empty_poll_ = true;
  if (pacer_) pacer_(Pace::empty_poll);
  in_empty_poll_ = false;
  advance_us(idle_step_us);
}

void HeadlessDevice::poll_yield() {
  settled_polls_ = 0;
  if (pacer_) pacer_(Pace::key_read);
}

// A waiting key means the program still has input to read, so the count starts over.
void HeadlessDevice::count_settled_poll() {
  if (key_waiting() != 0) {
    settled_polls_ = 0;
    return;
  }
  PageImage page = text_snapshot();
  // The guard on settled_polls_ also keeps the loop from indexing an empty settled_page_ on the
  // first count.
  bool same = settled_polls_ > 0 && page.cursor_row == settled_page_.cursor_row &&
              page.cursor_column == settled_page_.cursor_column;
  for (size_t i = 0; same && i < page.cells.size(); ++i)
    same = page.cells[i].byte == settled_page_.cells[i].byte &&
           page.cells[i].attribute == settled_page_.cells[i].attribute;
  // A changed page starts the count at 1 rather than 0, so three identical idle polls in a row
  // satisfy waiting_for_key.
  settled_polls_ = same ? settled_polls_ + 1 : 1;
  settled_page_ = page;
}

bool HeadlessDevice::waiting_for_key() const {
  return settled_polls_ >= 3 || platform_pause_requested();
}

// When this is called from the pacer during an empty poll, that poll counts afresh as the first of
// a new run.
void HeadlessDevice::watch_for_key_wait() {
  settled_polls_ = 0;
  if (in_empty_poll_) count_settled_poll();
}

void HeadlessDevice::advance_us(long long us) {
  // In steps of at most a millisecond, so the sound stream is fed and
  // scripted events arrive as they would in real time.
  while (us > 0) {
    long long step = std::min(us, idle_step_us);
    now_us_ += step;
    us -= step;
    sound_pump(elapsed_ms());
    run_due_actions();
    // If a stop is requested, the rest of the requested time is never spent.
    if (pacer_) pacer_(Pace::time_passed);
    // A close request ends a long wait at once.
    if (platform_stop_requested()) return;
  }
}

void HeadlessDevice::run_due_actions() {
  while (!schedule_.empty() && schedule_.begin()->first <= now_us_) {
    // The action is moved out and erased before it runs, so an action that schedules another does
    // not disturb the entry being removed.
    auto action = std::move(schedule_.begin()->second);
    schedule_.erase(schedule_.begin());
    action();
  }
}

void HeadlessDevice::schedule(long long t_ms, std::function<void()> action) {
  // Times are given in milliseconds but kept in microseconds, matching now_us_.
  schedule_.emplace(t_ms * 1000, std::move(action));
}

void HeadlessDevice::press_at(long long t_ms, const std::string& key) {
  schedule(t_ms, [key] { key_push(key); });
}

void HeadlessDevice::press_at(long long t_ms, const std::vector<std::string>& keys) {
  schedule(t_ms, [keys] {
    for (const auto& key : keys) key_push(key);
  });
}

void HeadlessDevice::close_at(long long t_ms) {
  schedule(t_ms, [] { platform_request_stop(); });
}

void HeadlessDevice::answer_boxes(const std::vector<bool>& answers) {
  box_answers_.insert(box_answers_.end(), answers.begin(), answers.end());
}

void HeadlessDevice::log(DeviceEvent event) {
  event.t_ms = elapsed_ms();
  events_.push_back(event);
  if (listener_) listener_(events_.back());
}

void HeadlessDevice::window_show(bool shown) {
  window_shown_ = shown;
  log(make_event(DeviceEvent::Kind::window, shown ? "show" : "hide"));
}

void HeadlessDevice::window_set_title(const std::string& title) {
  window_title_ = title;
  log(make_event(DeviceEvent::Kind::window, "title \"" + title + "\""));
}

void HeadlessDevice::window_move(long x, long y) {
  window_left_ = x;
  window_top_ = y;
  log(make_event(DeviceEvent::Kind::window, "move " + std::to_string(x) + " " + std::to_string(y)));
}

void HeadlessDevice::window_font(const FontFace* face) {
  const FontFace& shown = face ? *face : font_builtin();
  cell_width_ = shown.cell_width;
  cell_height_ = shown.cell_height;
  log(make_event(DeviceEvent::Kind::window,
                 "font " + std::to_string(cell_width_) + " " + std::to_string(cell_height_)));
}

bool HeadlessDevice::error_box(const std::string& title, const std::string& text) {
  bool yes = true;
  // Queued answers are used in order; once they run out, every box is answered yes.
  if (!box_answers_.empty()) {
    yes = box_answers_.front();
    box_answers_.pop_front();
  }
  DeviceEvent event = make_event(DeviceEvent::Kind::box);
  event.lines.push_back(title);
  size_t from = 0;
  // The title is followed by one line per newline-separated piece. For example, "a\nb" gives "a"
  // and "b", and a trailing newline adds an empty last line.
  for (;;) {
    size_t end = text.find('\n', from);
    event.lines.push_back(text.substr(from, end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  event.flag = yes;
  log(event);
  return yes;
}

void HeadlessDevice::critical_box(const std::string& title, const std::string& text) {
  DeviceEvent event = make_event(DeviceEvent::Kind::critical_box);
  event.lines = {title, text};
  log(event);
}

bool HeadlessDevice::run_command(const std::string& command, bool shown) {
  DeviceEvent event = make_event(DeviceEvent::Kind::run, command);
  event.flag = shown;
  log(event);
  // A test's runner replaces the built-in one entirely, and the command is logged either way.
  if (command_runner_) return command_runner_(command, shown);
  // DIR and CD run for real; no program is ever started here.
  return command_run(command, ProgramStarters{});
}

void HeadlessDevice::on_sound_play(const std::string& music_string) {
  log(make_event(DeviceEvent::Kind::sound, music_string));
}

void HeadlessDevice::on_sound_tone(double frequency, double ticks) {
  DeviceEvent event = make_event(DeviceEvent::Kind::tone);
  event.frequency = frequency;
  event.ticks = ticks;
  log(event);
}

std::vector<DeviceEvent> HeadlessDevice::events_of(DeviceEvent::Kind kind) const {
  std::vector<DeviceEvent> found;
  for (const auto& event : events_)
    if (event.kind == kind) found.push_back(event);
  return found;
}

std::vector<std::string> HeadlessDevice::sound_strings() const {
  std::vector<std::string> strings;
  for (const auto& event : events_)
    if (event.kind == DeviceEvent::Kind::sound) strings.push_back(event.text);
  return strings;
}

std::string HeadlessDevice::screen_row_bytes(int row) const {
  // A single snapshot serves the whole row, so every column comes from the same moment.
  PageImage page = text_snapshot();
  std::string bytes;
  for (int column = 1; column <= text_columns; ++column)
    bytes.push_back(static_cast<char>(shown_cell(page, row, column).byte));
  return bytes;
}

std::string HeadlessDevice::screen_row(int row) const {
  // The screen holds code page 437 bytes, and tests compare them as UTF-8 text.
  return cp437_to_utf8(screen_row_bytes(row));
}

std::string HeadlessDevice::screen_text() const {
  std::string text;
  // Every row ends in a newline, including the last one.
  for (int row = 1; row <= text_rows; ++row) {
    text += screen_row(row);
    text += '\n';
  }
  return text;
}

uint8_t HeadlessDevice::attribute(int row, int column) const {
  return shown_cell(text_snapshot(), row, column).attribute;
}

std::vector<uint8_t> HeadlessDevice::row_attributes(int row) const {
  PageImage page = text_snapshot();
  std::vector<uint8_t> attributes;
  for (int column = 1; column <= text_columns; ++column)
    attributes.push_back(shown_cell(page, row, column).attribute);
  return attributes;
}
