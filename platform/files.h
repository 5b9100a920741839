#pragma once
// The file table. Paths may use "\" or "/"; every component matches without
// regard to case; a new file keeps the case it was given.
#include <memory>
#include <source_location>
#include <string>

#include "short_names.h"

// replace: written like output, but beside the old file, which it takes the
// place of at file_close only when every write succeeded; a failed or
// interrupted write leaves the old file as it was.
// scratch: a short-lived file of the program's own, written like output: a
// new plain file takes the place of whatever stands at the name (a link is
// replaced, never followed; a folder stays and the open fails), except a
// plain file that may not be written, which stays as the open fails; a
// twin of the name that differs only in case counts as standing there.
enum class FileMode { input, output, append, binary, replace, scratch };

void file_open(const std::string& path, FileMode mode, int file_number,
               std::source_location loc = std::source_location::current());
std::string file_input_string(int file_number,
                              std::source_location loc = std::source_location::current());
double file_input_number(int file_number,
                         std::source_location loc = std::source_location::current());
// One item; line_end writes CR LF after it.
void file_print(int file_number, const std::string& item, bool line_end = true,
                std::source_location loc = std::source_location::current());
// Reads buffer.size() bytes at the current position (byte access); zeros
// past the end. position >= 1 seeks first (1 is the first byte).
void file_get(int file_number, std::string& buffer, long position = 0,
              std::source_location loc = std::source_location::current());
long file_length(int file_number, std::source_location loc = std::source_location::current());
// A replace-mode file that cannot take the old one's place is error 75.
void file_close(int file_number, std::source_location loc = std::source_location::current());
void file_close_all(std::source_location loc = std::source_location::current());
void file_kill(const std::string& pattern,
               std::source_location loc = std::source_location::current());
bool file_exists(const std::string& path,
                 std::source_location loc = std::source_location::current());
bool file_eof(int file_number, std::source_location loc = std::source_location::current());

// The real path on disk for a program path (case-insensitive match of the
// existing components), for devices and tests.
std::string file_resolve_path(const std::string& path);
// The error number that an open of `path` in `mode` raises when the system
// refused it with `err`.
int file_open_error_number(int err, const std::string& path, FileMode mode);
// A new plain file at a program path, in place of whatever stands at the
// name it resolves to (the command interpreter's "> FILE"): a link there is
// replaced, never followed. -1 with nothing changed where a folder stands
// there, or a plain file that the user may not write.
int file_create_in_place(const std::string& path);
// The entries of a folder on disk (a path file_resolve_path gave) in
// listing order with their short names: what the file table matches names
// against, and so what a listing of the folder must show. Short names once
// given stay for the run of the program (ShortNameBook).
std::shared_ptr<const FolderNames> file_folder_names(const std::string& real_folder);
// Closes every file outside the error rules (platform_attach and the end of
// the program, which a failed step or a stop request must not skip). A
// replace-mode file still open then was not finished: the old one stays.
void file_table_reset();
// Forgets the short names given so far (platform_attach: a new run).
void file_names_reset();
