/*
 * Parses the whole script into commands first, so a bad line raises SimScriptError with its number
 * before the program starts. run_sim_script then attaches a HeadlessDevice and installs a
 * ScriptRunner as both its event listener, turning each logged DeviceEvent into a report line, and
 * its pace listener, so commands are consumed from inside the program's own polls and sleeps. The
 * runner's waiting state (nothing, time, input or closed) decides when the next commands run;
 * while it is nothing, commands run in order. After the program returns, the exit status is
 * written, queued sound is played out into the optional WAV file, and an idle that gave up becomes
 * SimIdleGaveUp carrying the report.
 */
#include "sim_script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <system_error>

#include "platform/cp437.h"
#include "platform/headless/headless_device.h"
#include "platform/headless/wav_file.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/ascii_case.h"
#include "platform/runtime.h"
#include "platform/sound_stream.h"
#include "platform/text_screen.h"

namespace {
// Shared by the report line that give_up_idle writes and by the SimIdleGaveUp message, so both say
// the same thing.
const std::string idle_gave_up_reason =
    "the program did not wait for a key in an hour of virtual time";
}  // namespace

SimScriptError::SimScriptError(int line_number, const std::string& message)
    : std::runtime_error("script line " + std::to_string(line_number) + ": " + message),
      line(line_number) {}

// The message reads "script line N: idle gave up: " followed by the shared reason.
SimIdleGaveUp::SimIdleGaveUp(int line_number, std::string report_so_far)
    : SimScriptError(line_number, "idle gave up: " + idle_gave_up_reason),
      report(std::move(report_so_far)) {}

namespace {

// ---- script ----------------------------------------------------------------

struct Command {
  // keys serves both the key and the type lines; the other kinds each match one script word.
  enum class Kind { keys, wait, idle, screen, colors, cursor, answer, close };
  Kind kind = Kind::keys;
  // keys: each an ordinary key, or one of the requests below.
  std::vector<std::string> keys;
  // Used only by wait, in seconds of virtual time.
  double seconds = 0;
  // Used only by answer.
  bool yes = true;
  int line = 0;  // in the script, from 1
};

// Keys that never reach the buffer, kept in the key list under these marks.
const std::string request_close = "<close>";
// press turns this into a pause that the next key of any kind ends.
const std::string request_pause = "<pause>";

// Virtual time runs in steps of a millisecond: a day is already a long run.
constexpr double max_wait_seconds = 86400;
// Accepted by the parser but dropped by press, so the key reaches nothing.
const std::string request_none = "<none>";

// Only the three request names are matched case-insensitively, so "ALT+F4" also becomes
// request_close; every other token goes to key_by_name as written. An empty result means an
// unknown key, which parse_script reports.
std::string script_key(const std::string& token) {
  const std::string name = ascii_lower(token);
  if (name == "alt+f4" || name == "ctrl+break") return request_close;
  if (name == "pause") return request_pause;
  if (name == "alt+enter") return request_none;  // full screen: nothing to see here
  return key_by_name(token);
}

// Only blanks, tabs and carriage returns count; a line of nothing else gives "".
std::string trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A '#' counts only after a blank or a tab, so "wait 1#x" keeps "#x" and then fails as a number.
// Of the two marks the earlier wins; npos, as the largest size_t, never beats a real position.
std::string strip_trailing_comment(const std::string& text) {
  size_t mark = text.find(" #");
  size_t tab_mark = text.find("\t#");
  if (tab_mark < mark) mark = tab_mark;
  return mark == std::string::npos ? text : text.substr(0, mark);
}

std::vector<Command> parse_script(const std::string& script) {
  std::vector<Command> commands;
  std::istringstream in(script);
  int number = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++number;
    // Lets scripts with CRLF line ends parse like LF ones.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line = trim(raw);
    // Blank and comment lines still advance number, so error messages name the real line.
    if (line.empty() || line[0] == '#') continue;
    size_t gap = line.find_first_of(" \t");
    std::string word = line.substr(0, gap);
    std::string rest = gap == std::string::npos ? "" : line.substr(gap + 1);
    Command command;
    command.line = number;
    // type is handled before any comment stripping or splitting, so blanks and '#' in the text are
    // typed too.
    if (word == "type") {
      // The rest of the line exactly as written, after one separating blank.
      size_t start = raw.find("type") + 4;
      std::string text = start < raw.size() ? raw.substr(start + 1) : "";
      command.kind = Command::Kind::keys;
      for (size_t pos = 0; pos < text.size();) {
        // The loop relies on this call moving pos past each character it reads; a result of zero
        // or less is refused.
        int byte = cp437_byte_of_utf8(text, pos);
        if (byte <= 0) throw SimScriptError(number, "character not in code page 437");
        command.keys.push_back(std::string(1, static_cast<char>(byte)));
      }
      commands.push_back(command);
      continue;
    }
    // key lines keep " #" because '#' may itself be a key to press.
    if (word != "key") rest = strip_trailing_comment(rest);
    std::vector<std::string> args = split(rest);
    if (word == "key") {
      if (args.empty()) throw SimScriptError(number, "key needs at least one key");
      for (const auto& token : args) {
        std::string key = script_key(token);
        if (key.empty()) throw SimScriptError(number, "unknown key \"" + token + "\"");
        command.keys.push_back(key);
      }
    } else if (word == "wait") {
      bool whole = false;
      if (args.size() == 1) {
        const std::string& text = args[0];
        // The whole token must be a number: "1.5" passes, while "1.5s" or "1 5" fails. The check
        // below also rejects negatives and NaN, and the day limit catches infinity.
        const auto read = std::from_chars(text.data(), text.data() + text.size(), command.seconds);
        whole = read.ec == std::errc() && read.ptr == text.data() + text.size();
      }
      if (!whole || !(command.seconds >= 0))
        throw SimScriptError(number, "wait needs a number of seconds");
      if (command.seconds > max_wait_seconds)
        throw SimScriptError(number, "wait takes at most 86400 seconds (one day)");
      command.kind = Command::Kind::wait;
    } else if (word == "answer") {
      if (args.size() != 1 || (args[0] != "yes" && args[0] != "no"))
        throw SimScriptError(number, "answer needs yes or no");
      command.kind = Command::Kind::answer;
      command.yes = args[0] == "yes";
    } else {
      // These commands take no arguments; any word after them is an error.
      static const std::pair<const char*, Command::Kind> plain[] = {
          {"idle", Command::Kind::idle},     {"screen", Command::Kind::screen},
          {"colors", Command::Kind::colors}, {"cursor", Command::Kind::cursor},
          {"close", Command::Kind::close},
      };
      bool known = false;
      for (const auto& [name, kind] : plain) {
        if (word != name) continue;
        if (!args.empty()) throw SimScriptError(number, word + " takes nothing after it");
        command.kind = kind;
        known = true;
      }
      if (!known) throw SimScriptError(number, "unknown command \"" + word + "\"");
    }
    commands.push_back(command);
  }
  return commands;
}

// ---- output ----------------------------------------------------------------

std::string time_text(long long ms) {
  char text[32];
  // Milliseconds as seconds with three decimals: 1234 gives "1.234", 5 gives "0.005".
  std::snprintf(text, sizeof text, "%lld.%03lld", ms / 1000, ms % 1000);
  return text;
}

// As printf's "%.10g" in the "C" locale, whatever locale the program set.
std::string number_text(double value) {
  char text[32];
  // to_chars ignores the locale, so a decimal comma never appears in the report.
  return std::string(text, std::to_chars(text, text + sizeof text, value,
                                         std::chars_format::general, 10).ptr);
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string event_line(const DeviceEvent& event) {
  std::string t = " t=" + time_text(event.t_ms);
  switch (event.kind) {
    case DeviceEvent::Kind::sound:
      return "sound" + t + " " + quoted(event.text);
    case DeviceEvent::Kind::tone:
      return "tone" + t + " " + number_text(event.frequency) + " " + number_text(event.ticks);
    case DeviceEvent::Kind::box:
    case DeviceEvent::Kind::critical_box: {
      std::string line = "box" + t;
      // Box texts are held in code page 437 and converted for the UTF-8 report.
      for (const auto& text : event.lines) line += " " + quoted(cp437_to_utf8(text));
      // A critical box offers no choice, so it is always reported as ok.
      if (event.kind == DeviceEvent::Kind::critical_box) return line + " -> ok";
      return line + (event.flag ? " -> yes" : " -> no");
    }
    case DeviceEvent::Kind::run:
      return "run" + t + (event.flag ? " shown " : " hidden ") + quoted(event.text);
    case DeviceEvent::Kind::window:
      return "window" + t + " " + event.text;
  }
  return "";
}

// ---- the run ---------------------------------------------------------------

class ScriptRunner {
 public:
  ScriptRunner(std::vector<Command> commands, HeadlessDevice& device, const SimOptions& options)
      : commands_(std::move(commands)), device_(device), options_(options) {
    // Runs before any pace call, so the device already holds these answers when start-up boxes
    // appear.
    take_start_up_answers();
  }

  void write(const std::string& line) {
    output_ += line;
    output_ += '\n';
    // Flushed at each line so a watcher sees the report while the run is still going.
    if (options_.echo) *options_.echo << line << '\n' << std::flush;
  }

  // Called by the device wherever the program lets time pass or reads keys.
  void pace(HeadlessDevice::Pace pace) {
    using Pace = HeadlessDevice::Pace;
    // Reading a key does not change any waiting condition, so the script does not advance here.
    if (pace == Pace::key_read) return;
    // The limit is checked before anything else: past an hour since the idle began, the idle gives
    // up even if the program is just then waiting.
    if (waiting_ == Waiting::input && device_.now_us() - idle_since_us_ > HeadlessDevice::key_wait_limit_us) {
      give_up_idle();
      return;
    }
    // A wait ends on the first pace at or after its target time.
    if (waiting_ == Waiting::time && device_.now_us() >= until_us_) waiting_ = Waiting::nothing;
    // A paused program polls no keys: it only lets time pass.
    if (waiting_ == Waiting::input && (pace == Pace::empty_poll || paused_) &&
        device_.waiting_for_key())
      waiting_ = Waiting::nothing;
    while (waiting_ == Waiting::nothing && next_ < commands_.size()) run(commands_[next_++]);
    // Once the last command has finished, a single close request is sent; the closed state keeps
    // later paces from doing anything.
    if (waiting_ == Waiting::nothing && next_ == commands_.size()) {
      platform_request_stop();
      waiting_ = Waiting::closed;
    }
  }

  std::string take_output() { return std::move(output_); }
  // The script line of the idle that gave up, 0 when none did.
  int gave_up_line() const { return gave_up_line_; }

 private:
  enum class Waiting { nothing, time, input, closed };

  void run(const Command& command) {
    switch (command.kind) {
      case Command::Kind::keys:
        for (const auto& key : command.keys) press(key);
        break;
      case Command::Kind::wait:
        // Rounded to whole microseconds: wait 0.0004 is 400 us. A wait that rounds to 0 sets no
        // waiting state, so the next command runs in the same pace.
        until_us_ = device_.now_us() + std::llround(command.seconds * 1e6);
        if (until_us_ > device_.now_us()) waiting_ = Waiting::time;
        break;
      case Command::Kind::idle:
        // The wait the device sees, counted from here on.
        device_.watch_for_key_wait();
        waiting_ = Waiting::input;
        idle_since_us_ = device_.now_us();
        idle_line_ = command.line;
        break;
      case Command::Kind::screen:
        write("screen t=" + now_text());
        // Rows are numbered from 1, as screen_row expects.
        for (int row = 1; row <= text_rows; ++row) write(device_.screen_row(row));
        break;
      case Command::Kind::colors:
        write("colors t=" + now_text());
        for (int row = 1; row <= text_rows; ++row) {
          std::string line;
          char hex[3];
          for (uint8_t attribute : device_.row_attributes(row)) {
            // Two lowercase hex digits per cell, e.g. 0x1F gives "1f"; hex needs room for the
            // terminator.
            std::snprintf(hex, sizeof hex, "%02x", attribute);
            line += hex;
          }
          write(line);
        }
        break;
      case Command::Kind::cursor: {
        // From the page image, so a failed step of the program cannot hide it.
        PageImage page = text_snapshot();
        write("cursor " + std::to_string(page.cursor_row) + " " +
              std::to_string(page.cursor_column));
        break;
      }
      case Command::Kind::answer:
        device_.answer_box(command.yes);
        break;
      case Command::Kind::close:
        // Later commands never run, because waiting_ stays closed.
        platform_request_stop();
        waiting_ = Waiting::closed;
        break;
    }
  }

  // Boxes of the start-up come before the program's first poll: answers
  // that stand before the first idle, key or wait are theirs.
  void take_start_up_answers() {
    // Answers are handed to the device in script order. Once the first idle, keys or wait is seen,
    // every later answer stays in the command list and runs at its turn.
    std::vector<Command> rest;
    bool before_first_wait = true;
    for (Command& command : commands_) {
      if (command.kind == Command::Kind::idle || command.kind == Command::Kind::keys ||
          command.kind == Command::Kind::wait)
        before_first_wait = false;
      if (before_first_wait && command.kind == Command::Kind::answer)
        device_.answer_box(command.yes);
      else
        rest.push_back(std::move(command));
    }
    commands_ = std::move(rest);
  }

  void press(const std::string& key) {
    // While paused, even a close or pause request only ends the pause and is then dropped.
    if (paused_) {
      // The key that ends a pause is swallowed.
      paused_ = false;
      platform_release_pause();
      return;
    }
    if (key == request_close) {
      platform_request_stop();
    } else if (key == request_pause) {
      paused_ = true;
      platform_request_pause();
    } else if (key != request_none) {
      key_push(key);
    }
  }

  std::string now_text() const { return time_text(device_.elapsed_ms()); }

  // The rest of the script would act on a program in an unknown state.
  void give_up_idle() {
    write("idle t=" + now_text() + " gave up: " + idle_gave_up_reason);
    // run_sim_script checks this after the run and turns it into SimIdleGaveUp.
    gave_up_line_ = idle_line_;
    platform_request_stop();
    waiting_ = Waiting::closed;
  }

  std::vector<Command> commands_;
  HeadlessDevice& device_;
  const SimOptions& options_;
  // Index of the next command to run in commands_.
  size_t next_ = 0;
  Waiting waiting_ = Waiting::nothing;
  long long until_us_ = 0;
  // Virtual time when the current idle began, for the one-hour limit.
  long long idle_since_us_ = 0;
  int idle_line_ = 0;
  int gave_up_line_ = 0;
  // Set by a Pause key. While it holds, pace accepts a time_passed call as well as an empty poll
  // as the end of an idle.
  bool paused_ = false;
  std::string output_;
};

}  // namespace

bool sim_parse_start(const std::string& text, LocalTime& start) {
  LocalTime parsed;
  char tail = 0;
  // The trailing %c makes any extra character yield 7 conversions, so only exactly six fields
  // pass.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &parsed.year, &parsed.month,
                  &parsed.day, &parsed.hour, &parsed.minute, &parsed.second, &tail) != 6)
    return false;
  // February allows 29 here; the leap check below rejects Feb 29 in other years, e.g. 1900 (not
  // leap) but not 2000.
  static const int month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (parsed.year % 4 == 0 && parsed.year % 100 != 0) || parsed.year % 400 == 0;
  if (parsed.year < 1 || parsed.month < 1 || parsed.month > 12 || parsed.day < 1 ||
      parsed.day > month_days[parsed.month - 1] || (parsed.month == 2 && parsed.day == 29 && !leap) ||
      parsed.hour > 23 || parsed.minute > 59 || parsed.second > 59 || parsed.hour < 0 ||
      parsed.minute < 0 || parsed.second < 0)
    return false;
  start = parsed;
  return true;
}

std::string run_sim_script(const std::string& script, const SimOptions& options,
                           const std::function<void()>& program) {
  std::vector<Command> commands = parse_script(script);
  HeadlessDevice device(options.start);
  // Written as it is played: a long run would not fit in memory.
  WavWriter wav;
  if (!options.wav_file.empty()) {
    if (!wav.open(options.wav_file)) throw SimScriptError(0, "cannot write " + options.wav_file);
    device.listen_to_blocks([&wav](const std::vector<int16_t>& block) { wav.append(block); });
  }
  ScriptRunner runner(std::move(commands), device, options);
  // Both listeners hold the runner by reference; it outlives the run because it lives in this
  // function.
  device.set_event_listener([&runner](const DeviceEvent& event) { runner.write(event_line(event)); });
  device.set_pace_listener([&runner](HeadlessDevice::Pace pace) { runner.pace(pace); });
  platform_attach(&device);
  // Runs on this thread; the script advances only inside the device calls the program makes.
  int status = platform_run_program(program);
  // Cleared so that the play-out below advances the clock without running more script.
  device.set_pace_listener(nullptr);
  runner.write("exit " + std::to_string(status));
  // Advances the clock 1 ms at a time until both stream queues are empty, at most 600000 steps;
  // sound events logged meanwhile still reach the report.
  if (!options.wav_file.empty()) {
    // What was still queued plays out, so the file holds every sample.
    for (int ms = 0; ms < 600000 && (sound_stream().blocks_waiting() > 0 ||
                                     sound_stream().frames_pending() > 0);
         ++ms)
      device.advance_ms(1);
    // Both listeners are dropped before the WAV file closes, so no later block reaches a closed
    // writer.
    device.set_event_listener(nullptr);
    device.listen_to_blocks(nullptr);
    if (!wav.close()) throw SimScriptError(0, "cannot write " + options.wav_file);
  }
  // Thrown only after the WAV file is complete, carrying the report up to the end of the run.
  if (runner.gave_up_line() != 0) throw SimIdleGaveUp(runner.gave_up_line(), runner.take_output());
  return runner.take_output();
}
