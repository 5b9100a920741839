#include "sim_script.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/cp437.h"
#include "platform/headless/headless_device.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/sound_stream.h"
#include "platform/text_screen.h"

SimScriptError::SimScriptError(int line_number, const std::string& message)
    : std::runtime_error("script line " + std::to_string(line_number) + ": " + message),
      line(line_number) {}

namespace {

// ---- keys ------------------------------------------------------------------

std::string extended(int scan_code) {
  return std::string(1, '\0') + static_cast<char>(scan_code);
}

struct NamedKey {
  const char* name;
  int plain, shift, ctrl, alt;  // -1: no such key; >= 1000: extended (scan + 1000)
};

constexpr int ext(int scan) { return scan + 1000; }

// Key codes of the PC keyboard as the key buffer receives them.
constexpr NamedKey named_keys[] = {
    {"Enter", 13, 13, 10, -1},
    {"Esc", 27, 27, -1, -1},
    {"Backspace", 8, 8, 127, ext(14)},
    {"Tab", 9, ext(15), ext(148), -1},
    {"Space", 32, 32, 32, 32},
    {"Up", ext(72), ext(72), ext(141), ext(152)},
    {"Down", ext(80), ext(80), ext(145), ext(160)},
    {"Left", ext(75), ext(75), ext(115), ext(155)},
    {"Right", ext(77), ext(77), ext(116), ext(157)},
    {"Home", ext(71), ext(71), ext(119), ext(151)},
    {"End", ext(79), ext(79), ext(117), ext(159)},
    {"PgUp", ext(73), ext(73), ext(132), ext(153)},
    {"PgDn", ext(81), ext(81), ext(118), ext(161)},
    {"Ins", ext(82), ext(82), ext(146), ext(162)},
    {"Del", ext(83), ext(83), ext(147), ext(163)},
    {"F11", ext(133), ext(135), ext(137), ext(139)},
    {"F12", ext(134), ext(136), ext(138), ext(140)},
};

// Alt with a letter gives the letter key's scan code.
constexpr int alt_letter_scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string key_of_code(int code) {
  if (code < 0) return "";
  if (code >= 1000) return extended(code - 1000);
  return std::string(1, static_cast<char>(code));
}

// One code point of UTF-8 text as its code page 437 byte; -1 if none.
int cp437_byte_of(const std::string& text, size_t& pos) {
  unsigned char lead = static_cast<unsigned char>(text[pos]);
  char32_t code = 0;
  int extra = 0;
  if (lead < 0x80) {
    code = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    code = lead & 0x1F;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    code = lead & 0x0F;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    code = lead & 0x07;
    extra = 3;
  } else {
    ++pos;
    return -1;
  }
  ++pos;
  for (int i = 0; i < extra; ++i, ++pos) {
    if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) return -1;
    code = (code << 6) | (static_cast<unsigned char>(text[pos]) & 0x3F);
  }
  if (code < 0x80) return static_cast<int>(code);
  for (int byte = 128; byte < 256; ++byte)
    if (cp437_glyph_map[byte] == code) return byte;
  return -1;
}

// A single character as its byte; -1 if the text is not one character.
int single_character(const std::string& text) {
  size_t pos = 0;
  int byte = cp437_byte_of(text, pos);
  return pos == text.size() ? byte : -1;
}

std::string modified_key(const std::string& modifier, const std::string& base) {
  int character = single_character(base);
  std::string name = lower(base);
  if (name.size() >= 2 && name[0] == 'f' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    int n = std::atoi(name.c_str() + 1);
    if (name == "f" + std::to_string(n) && n >= 1 && n <= 10) {
      int first = modifier == "" ? 59 : modifier == "shift" ? 84 : modifier == "ctrl" ? 94 : 104;
      return extended(first + n - 1);
    }
  }
  for (const auto& key : named_keys) {
    if (name != lower(key.name)) continue;
    int code = modifier == "" ? key.plain
               : modifier == "shift" ? key.shift
               : modifier == "ctrl" ? key.ctrl
                                    : key.alt;
    return key_of_code(code);
  }
  if (character < 0 || base.empty()) return "";
  if (modifier == "") return std::string(1, static_cast<char>(character));
  bool letter = std::isalpha(character) && character < 128;
  if (modifier == "shift") {
    return letter ? std::string(1, static_cast<char>(std::toupper(character))) : "";
  }
  if (modifier == "ctrl") {
    return letter ? std::string(1, static_cast<char>(std::toupper(character) - 'A' + 1)) : "";
  }
  // Alt: letters, digits 1..9 and 0 (120..129), minus and equals.
  if (letter) return extended(alt_letter_scan[std::toupper(character) - 'A']);
  if (character >= '1' && character <= '9') return extended(120 + character - '1');
  if (character == '0') return extended(129);
  if (character == '-') return extended(130);
  if (character == '=') return extended(131);
  return "";
}

// ---- script ----------------------------------------------------------------

struct Command {
  enum class Kind { keys, wait, idle, screen, colors, cursor, answer, close };
  Kind kind = Kind::keys;
  // keys: each an ordinary key, or one of the requests below.
  std::vector<std::string> keys;
  double seconds = 0;
  bool yes = true;
};

// Keys that never reach the buffer, kept in the key list under these marks.
const std::string request_close = "<close>";
const std::string request_pause = "<pause>";
const std::string request_none = "<none>";

std::string script_key(const std::string& token) {
  std::string name = lower(token);
  if (name == "alt+f4" || name == "ctrl+break") return request_close;
  if (name == "pause") return request_pause;
  if (name == "alt+enter") return request_none;  // full screen: nothing to see here
  size_t plus = token.find('+');
  if (plus != std::string::npos && plus > 0 && plus + 1 < token.size()) {
    std::string modifier = lower(token.substr(0, plus));
    if (modifier == "shift" || modifier == "ctrl" || modifier == "alt")
      return modified_key(modifier, token.substr(plus + 1));
  }
  return modified_key("", token);
}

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
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    size_t gap = line.find_first_of(" \t");
    std::string word = line.substr(0, gap);
    std::string rest = gap == std::string::npos ? "" : line.substr(gap + 1);
    Command command;
    if (word == "type") {
      // The rest of the line exactly as written, after one separating blank.
      size_t start = raw.find("type") + 4;
      std::string text = start < raw.size() ? raw.substr(start + 1) : "";
      command.kind = Command::Kind::keys;
      for (size_t pos = 0; pos < text.size();) {
        int byte = cp437_byte_of(text, pos);
        if (byte <= 0) throw SimScriptError(number, "character not in code page 437");
        command.keys.push_back(std::string(1, static_cast<char>(byte)));
      }
      commands.push_back(command);
      continue;
    }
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
      char* end = nullptr;
      if (args.size() == 1) command.seconds = std::strtod(args[0].c_str(), &end);
      if (args.size() != 1 || *end != '\0' || !(command.seconds >= 0) ||
          command.seconds > 1e7)
        throw SimScriptError(number, "wait needs a number of seconds");
      command.kind = Command::Kind::wait;
    } else if (word == "answer") {
      if (args.size() != 1 || (args[0] != "yes" && args[0] != "no"))
        throw SimScriptError(number, "answer needs yes or no");
      command.kind = Command::Kind::answer;
      command.yes = args[0] == "yes";
    } else {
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
  std::snprintf(text, sizeof text, "%lld.%03lld", ms / 1000, ms % 1000);
  return text;
}

std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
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
      for (const auto& text : event.lines) line += " " + quoted(cp437_to_utf8(text));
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

bool same_cells(const PageImage& a, const PageImage& b);

class ScriptRunner {
 public:
  ScriptRunner(std::vector<Command> commands, HeadlessDevice& device, const SimOptions& options)
      : commands_(std::move(commands)), device_(device), options_(options) {}

  void write(const std::string& line) {
    output_ += line;
    output_ += '\n';
    if (options_.echo) *options_.echo << line << '\n' << std::flush;
  }

  // Called by the device wherever the program lets time pass or reads keys.
  void pace(HeadlessDevice::Pace pace) {
    using Pace = HeadlessDevice::Pace;
    if (pace == Pace::key_read) {
      settling_ = 0;
      return;
    }
    if (waiting_ == Waiting::time && device_.now_us() >= until_us_) waiting_ = Waiting::nothing;
    if (waiting_ == Waiting::input && pace == Pace::empty_poll && settled())
      waiting_ = Waiting::nothing;
    while (waiting_ == Waiting::nothing && next_ < commands_.size()) {
      run(commands_[next_++], pace == Pace::empty_poll);
    }
    if (waiting_ == Waiting::nothing && next_ == commands_.size()) {
      platform_request_stop();
      waiting_ = Waiting::closed;
    }
  }

  std::string take_output() { return std::move(output_); }

 private:
  enum class Waiting { nothing, time, input, closed };

  // Waiting for input: the program polled an empty key buffer three times
  // in a row with the page unchanged, so it is going round a wait loop (a
  // key wait first drops keys, then redraws its clock after each poll).
  bool settled() {
    if (key_waiting() != 0) {
      settling_ = 0;
      return false;
    }
    PageImage page = text_snapshot();
    bool same = settling_ > 0 && same_cells(page, last_page_) &&
                page.cursor_row == last_page_.cursor_row &&
                page.cursor_column == last_page_.cursor_column;
    settling_ = same ? settling_ + 1 : 1;
    last_page_ = page;
    return settling_ >= 3;
  }

  void run(const Command& command, bool empty_poll) {
    switch (command.kind) {
      case Command::Kind::keys:
        for (const auto& key : command.keys) press(key);
        break;
      case Command::Kind::wait:
        until_us_ = device_.now_us() + std::llround(command.seconds * 1e6);
        if (until_us_ > device_.now_us()) waiting_ = Waiting::time;
        break;
      case Command::Kind::idle:
        settling_ = 0;
        if (!(empty_poll && settled())) waiting_ = Waiting::input;
        break;
      case Command::Kind::screen:
        write("screen t=" + now_text());
        for (int row = 1; row <= text_rows; ++row) write(device_.screen_row(row));
        break;
      case Command::Kind::colors:
        write("colors t=" + now_text());
        for (int row = 1; row <= text_rows; ++row) {
          std::string line;
          char hex[3];
          for (uint8_t attribute : device_.row_attributes(row)) {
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
        platform_request_stop();
        waiting_ = Waiting::closed;
        break;
    }
  }

  void press(const std::string& key) {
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

  std::vector<Command> commands_;
  HeadlessDevice& device_;
  const SimOptions& options_;
  size_t next_ = 0;
  Waiting waiting_ = Waiting::nothing;
  long long until_us_ = 0;
  bool paused_ = false;
  int settling_ = 0;  // empty polls in a row showing last_page_
  PageImage last_page_;
  std::string output_;
};

bool same_cells(const PageImage& a, const PageImage& b) {
  for (size_t i = 0; i < a.cells.size(); ++i)
    if (a.cells[i].byte != b.cells[i].byte || a.cells[i].attribute != b.cells[i].attribute)
      return false;
  return true;
}

void put_le(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string sim_key(const std::string& name) {
  std::string key = script_key(name);
  return key.empty() || key[0] == '<' ? "" : key;
}

bool sim_parse_start(const std::string& text, LocalTime& start) {
  LocalTime parsed;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &parsed.year, &parsed.month,
                  &parsed.day, &parsed.hour, &parsed.minute, &parsed.second, &tail) != 6)
    return false;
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

// RIFF WAVE, PCM, 2 channels, 44100 Hz, 16 bits, little-endian.
bool sim_write_wav(const std::string& path, const std::vector<int16_t>& samples) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  put_le(out, 36 + data_bytes, 4);
  out.write("WAVEfmt ", 8);
  put_le(out, 16, 4);
  put_le(out, 1, 2);  // PCM
  put_le(out, 2, 2);
  put_le(out, 44100, 4);
  put_le(out, 44100 * 4, 4);
  put_le(out, 4, 2);
  put_le(out, 16, 2);
  out.write("data", 4);
  put_le(out, data_bytes, 4);
  for (int16_t sample : samples) put_le(out, static_cast<uint16_t>(sample), 2);
  return static_cast<bool>(out);
}

std::string run_sim_script(const std::string& script, const SimOptions& options,
                           const std::function<void()>& program) {
  std::vector<Command> commands = parse_script(script);
  HeadlessDevice device(options.start);
  device.keep_samples(!options.wav_file.empty());
  ScriptRunner runner(std::move(commands), device, options);
  device.set_event_listener([&runner](const DeviceEvent& event) { runner.write(event_line(event)); });
  device.set_pace_listener([&runner](HeadlessDevice::Pace pace) { runner.pace(pace); });
  platform_attach(&device);
  int status = platform_run_program(program);
  device.set_pace_listener(nullptr);
  runner.write("exit " + std::to_string(status));
  if (!options.wav_file.empty()) {
    // What was still queued plays out, so the file holds every sample.
    for (int ms = 0; ms < 600000 && (sound_stream().blocks_waiting() > 0 ||
                                     sound_stream().frames_pending() > 0);
         ++ms)
      device.advance_ms(1);
    device.set_event_listener(nullptr);
    if (!sim_write_wav(options.wav_file, device.headless_audio().samples()))
      throw SimScriptError(0, "cannot write " + options.wav_file);
  }
  return runner.take_output();
}
