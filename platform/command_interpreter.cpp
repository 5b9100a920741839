#include "command_interpreter.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "ascii_case.h"
#include "files.h"
#include "posix_io.h"
#include "short_names.h"

namespace {

// ---- Parsing ------------------------------------------------------------------

bool is_blank(char c) { return c == ' ' || c == '\t'; }

struct Word {
  std::string text;
  bool quoted = false;
};

// Words at blanks and tabs outside double quotes, the quotes removed.
std::vector<Word> split_words(const std::string& text) {
  std::vector<Word> words;
  Word word;
  bool quoted = false, in_word = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      word.quoted = in_word = true;
    } else if (is_blank(c) && !quoted) {
      if (in_word) words.push_back(word);
      word = Word{};
      in_word = false;
    } else {
      word.text += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

// Takes "> FILE" (outside double quotes) out of `text`. False for what we do
// not carry out: ">>", a second ">", or no FILE.
bool take_redirection(std::string& text, std::string& target) {
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] != '>' || quoted) continue;
    size_t from = i + 1;
    while (from < text.size() && is_blank(text[from])) ++from;
    size_t end = from;
    bool quoted_target = false;
    while (end < text.size() && (quoted_target || !is_blank(text[end])) && text[end] != '>') {
      if (text[end] == '"') quoted_target = !quoted_target;
      ++end;
    }
    std::vector<Word> words = split_words(text.substr(from, end - from));
    if (words.size() != 1 || words[0].text.empty()) return false;
    target = words[0].text;
    text = text.substr(0, i) + " " + text.substr(end);
    quoted = false;
    for (char c : text) {
      if (c == '"') quoted = !quoted;
      if (c == '>' && !quoted) return false;
    }
    return true;
  }
  return true;
}

// The interpreter accepts "cd\", "dir/w": the command word ends at a
// separator as well as at a blank.
InterpreterVerb verb_of(const std::string& word) {
  std::string upper = ascii_upper(word);
  if (upper == "DIR") return InterpreterVerb::dir;
  if (upper == "CD" || upper == "CHDIR") return InterpreterVerb::cd;
  if (upper == "START") return InterpreterVerb::start;
  return InterpreterVerb::none;
}

// DIR's switches hold no further separator, which tells them from an
// unquoted absolute folder such as /home/ham/tk\morsetxt.
bool is_dir_switch(const Word& word) {
  return !word.quoted && word.text.size() > 1 && word.text[0] == '/' &&
         word.text.find_first_of("/\\", 1) == std::string::npos;
}

// ---- The listing ----------------------------------------------------------------

std::string working_folder() {
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string absolute(const std::string& real) {
  if (!real.empty() && real[0] == '/') return real;
  std::string cwd = working_folder();
  if (real.empty() || real == ".") return cwd;
  return cwd == "/" ? "/" + real : cwd + "/" + real;
}

// The listing is read back field by field: a comma would split a line, a
// double quote would start a quoted field, a control byte end one.
std::string readable(std::string text) {
  for (char& c : text)
    if ((unsigned char)c < 32 || c == ',' || c == '"') c = '_';
  return text;
}

std::string padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string right_aligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// 1234567 as "1.234.567".
std::string with_thousands(unsigned long long value) {
  std::string digits = std::to_string(value), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return out;
}

std::string changed_at(time_t when) {
  struct tm t {};
  localtime_r(&when, &t);
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d", t.tm_mday, t.tm_mon + 1,
                t.tm_year % 100, t.tm_hour, t.tm_min);
  return text;
}

bool entry_stat(const std::string& path, struct stat& st) {
  return stat(path.c_str(), &st) == 0 || lstat(path.c_str(), &st) == 0;
}

// NNNNNNNN EEE       SIZE dd-mm-jj hh:mm long name
std::string entry_line(const std::string& base, const std::string& extension,
                       const struct stat& st, const std::string& long_name) {
  std::string size = S_ISDIR(st.st_mode) ? padded("<MAP>", 11)
                                         : right_aligned(with_thousands(st.st_size), 11);
  return padded(base, 8) + " " + padded(extension, 3) + " " + size + " " +
         changed_at(st.st_mtime) + " " + readable(long_name) + "\r\n";
}

std::string heading(const std::string& folder) {
  struct statvfs vfs {};
  statvfs(folder.c_str(), &vfs);
  char serial[16];
  unsigned long id = vfs.f_fsid & 0xFFFFFFFFul;
  std::snprintf(serial, sizeof serial, "%04lX-%04lX", id >> 16, id & 0xFFFF);
  return " Volume zonder naam\r\n"
         " Volumenummer " + std::string(serial) + "\r\n"
         "\r\n"
         " Map van " + readable(absolute(folder)) + "\r\n";
}

std::string summary(long files, unsigned long long file_bytes, long folders,
                    const std::string& folder) {
  struct statvfs vfs {};
  unsigned long long free_bytes = 0;
  if (statvfs(folder.c_str(), &vfs) == 0)
    free_bytes = (unsigned long long)vfs.f_bavail * vfs.f_frsize;
  return right_aligned(std::to_string(files), 8) + " bestand(en) " +
         right_aligned(with_thousands(file_bytes), 15) + " bytes\r\n" +
         right_aligned(std::to_string(folders), 8) + " map(pen)    " +
         right_aligned(with_thousands(free_bytes), 15) + " bytes vrij\r\n";
}


void run_dir(const InterpreterCommand& command, int out) {
  if (out < 0) return;  // no window to show it in
  // A listing cut short by a full disk would read as a shorter one, its
  // last items taken for the summary: all of it, or an empty file.
  if (write_all(out, dir_listing(command.words.empty() ? "" : command.words[0]))) return;
  [[maybe_unused]] int emptied = ftruncate(out, 0);
}

void run_start(const InterpreterCommand& command, const ProgramStarter& start) {
  std::vector<std::string> argv = start_program(command.words);
  // Nothing startable is no error: the caller goes on as after success.
  if (!argv.empty() && start) start(argv);
}

}  // namespace

InterpreterCommand interpreter_parse(const std::string& parameters) {
  InterpreterCommand command;
  size_t at = parameters.find_first_not_of(" \t");
  if (at == std::string::npos || parameters.size() < at + 2 || parameters[at] != '/')
    return command;
  char option = parameters[at + 1];
  if (option != 'c' && option != 'C' && option != 'r' && option != 'R') return command;
  std::string text = parameters.substr(at + 2);
  std::string target;
  if (!take_redirection(text, target)) return command;

  size_t from = text.find_first_not_of(" \t");
  if (from == std::string::npos) return command;
  size_t end = text.find_first_of(" \t\\/\"", from);
  if (end == std::string::npos) end = text.size();
  InterpreterVerb verb = verb_of(text.substr(from, end - from));
  if (verb == InterpreterVerb::none) return command;

  command.verb = verb;
  command.redirection = target;
  for (const Word& word : split_words(text.substr(end))) {
    if (verb == InterpreterVerb::dir && is_dir_switch(word))
      command.switches.push_back(word.text);
    else
      command.words.push_back(word.text);
  }
  return command;
}

void interpreter_run(const std::string& parameters, const ProgramStarter& start) {
  InterpreterCommand command = interpreter_parse(parameters);
  if (command.verb == InterpreterVerb::none) return;
  // The output file is a new one before the command runs, in place of
  // whatever stood at its name, so nothing is written through a link there;
  // when it cannot be made, or a plain file there may not be written, the
  // command does not run.
  int out = -1;
  if (!command.redirection.empty()) {
    out = file_create_in_place(command.redirection);
    if (out < 0) return;
  }
  switch (command.verb) {
    case InterpreterVerb::dir: run_dir(command, out); break;
    case InterpreterVerb::start: run_start(command, start); break;
    case InterpreterVerb::cd:  // the program's working folder never changes
    case InterpreterVerb::none: break;
  }
  if (out >= 0) close(out);
}

std::vector<std::string> start_program(const std::vector<std::string>& words) {
  if (words.empty()) return {};
  if (ascii_upper(words[0]) == "WRITE.EXE") {
    if (words.size() < 2) return {};
    return {"xdg-open", absolute(file_resolve_path(words[1]))};
  }
  return words;
}

std::string dir_listing(const std::string& folder) {
  std::string real = file_resolve_path(folder);
  struct stat st;
  if (stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";

  std::string text = heading(real);
  long files = 0, folders = 0;
  unsigned long long file_bytes = 0;
  for (const char* dot : {".", ".."}) {
    struct stat dot_st;
    if (!entry_stat(real + "/" + dot, dot_st)) dot_st = st;
    text += entry_line(dot, "", dot_st, dot);
    ++folders;
  }
  // The names and short names the file table opens them by.
  std::shared_ptr<const FolderNames> entries = file_folder_names(real);
  const std::vector<std::string>& names = entries->names();
  const std::vector<ShortName>& shorts = entries->shorts();
  for (size_t i = 0; i < names.size(); ++i) {
    struct stat entry;
    if (!entry_stat(real + "/" + names[i], entry)) continue;  // gone meanwhile
    text += entry_line(shorts[i].base, shorts[i].extension, entry, names[i]);
    if (S_ISDIR(entry.st_mode)) {
      ++folders;
    } else {
      ++files;
      file_bytes += (unsigned long long)entry.st_size;
    }
  }
  text += summary(files, file_bytes, folders, real);
  return text;
}
