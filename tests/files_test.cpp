// The file table on a real folder: every test runs in a fresh temporary
// working folder.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "platform/command_interpreter.h"
#include "platform/environment.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/posix_io.h"
#include "platform/processes.h"
#include "tests/support/full_disk.h"
#include "tests/support/no_free_inode.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/scenario.h"

namespace fs = std::filesystem;

namespace {

// Runs `op` as one step with a handler armed; gives the error number it
// raised, 0 when none.
template <class F>
int raised(F&& op) {
  // Stays 0 unless a HandlerJump reaches the catch.
  int number = 0;
  try {
    // The group and the handler live inside the try, so the jump unwinds both. Each call of raised
    // is a step of its own, so a failure here never skips a later call.
    StepGroup step;
    ArmedHandler armed(1);
    op();
  } catch (const HandlerJump& jump) {
    number = jump.error;
  }
  return number;
}

void write_file(const std::string& name, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete on return.
  std::ofstream(name, std::ios::binary) << bytes;
}

std::string read_file(const std::string& name) {
  // A file that cannot be opened reads as an empty string, which the replace tests use for "no
  // file".
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  // Only the names are kept, and a std::set makes comparisons ignore listing order.
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
  return names;
}

class FilesTest : public DeviceTest {
 protected:
  // Each test works in its own new folder under /tmp, made current, so relative names land there.
  void SetUp() override {
    char pattern[] = "/tmp/tk_files_XXXXXX";
    folder_ = mkdtemp(pattern);
    previous_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    // Closing every number first lets the removal see all writes finished and leaves no table
    // entry behind for the next test.
    file_close_all();
    // The previous folder is restored before the removal, so the folder being removed is no longer
    // the working folder.
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }
  std::string folder_;
  fs::path previous_;
};

// ---- Input fields ----------------------------------------------------------

struct FieldCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> fields;  // then the end: error 62 and ""
};

// Byte streams and the fields file_input_string must give from them, in order, before the end is
// reached.
const FieldCase field_cases[] = {
    {"CR LF lines", "abc\r\ndef\r\n", {"abc", "def"}},
    {"blanks and tabs around", "  \tabc  \t,\t def \r\n", {"abc", "def"}},
    {"comma splits a line", "a,b,c", {"a", "b", "c"}},
    {"quoted field keeps commas, rest dropped", "\"a, b\" junk,c\r\n", {"a, b", "c"}},
    {"quoted field runs over a line end", "\"x\r\ny\"\r\nz", {"x\r\ny", "z"}},
    {"quoted field keeps blanks", "  \" a \"\r\n", {" a "}},
    {"unterminated quote", "\"open", {"open"}},
    {"quote inside a field is data", "ab\"c\"d", {"ab\"c\"d"}},
    {"LF CR is one line end", "a\n\rb\n\r", {"a", "b"}},
    {"LF alone", "a\nb", {"a", "b"}},
    {"CR CR is two line ends", "a\r\rb", {"a", "", "b"}},
    {"LF LF is two line ends", "a\n\nb", {"a", "", "b"}},
    {"empty first line", "\r\nabc\r\n", {"", "abc"}},
    {"comma before line end", "a,\r\nb", {"a", "", "b"}},
    {"byte 26 ends the file", std::string("a\r\n\x1a" "b\r\n"), {"a"}},
    {"byte 26 inside a field", std::string("ab\x1a" "cd"), {"ab"}},
    {"first byte 26 reads as empty", std::string("\x1a" "abc"), {}},
    {"empty file", "", {}},
    {"only blanks and tabs", "  \t  ", {}},
};

// Each case reads its fields one by one. One more read must then raise 62 and leave the variable
// untouched, because the step was abandoned.
TEST_F(FilesTest, InputFieldsFollowTheFieldRules) {
  for (const FieldCase& c : field_cases) {
    SCOPED_TRACE(c.name);
    write_file("in.txt", c.bytes);
    // Wrapped in raised, a failing open comes back as a number instead of showing a box.
    ASSERT_EQ(raised([] { file_open("in.txt", FileMode::input, 1); }), 0);
    for (const std::string& expected : c.fields) {
      std::string field;
      EXPECT_EQ(raised([&] { field = file_input_string(1); }), 0);
      EXPECT_EQ(field, expected);
    }
    std::string last = "unchanged";
    EXPECT_EQ(raised([&] { last = file_input_string(1); }), 62);
    EXPECT_EQ(last, "unchanged");  // the step was abandoned
    // Closing number 1 lets the next case open it again.
    file_close(1);
  }
}

// Unarmed, an error shows a box. Answered Yes, the rest of the step does nothing, and the next
// step can use file number 5 again.
TEST_F(FilesTest, UnhandledErrorShowsTheBoxAndYesSkipsTheRestOfTheStep) {
  write_file("Fontnr.ini", "16\r\n");
  file_open("Fontnr.ini", FileMode::input, 5);
  device.answer_boxes({true});
  unsigned failing_line = 0;
  {
    StepGroup step;
    EXPECT_EQ(file_input_string(5), "16");
    std::string size = "x";
    failing_line = __LINE__ + 1;
    // The file holds a single field, so this second read runs past the end.
    size = file_input_string(5);  // past the end
    EXPECT_EQ(size, "");
    EXPECT_EQ(error_last(), 62);
    file_print(5, "ignored");  // same step: does nothing, no second box
  }
  ASSERT_EQ(device.events_of(DeviceEvent::Kind::box).size(), 1u);
  EXPECT_EQ(device.events_of(DeviceEvent::Kind::box)[0].lines,
            (std::vector<std::string>{"Unhandled Error #62",
                                      "Line: " + std::to_string(failing_line) + " (in main module)",
                                      "Input past end of file", "Continue?"}));
  // The close runs in a new step and takes effect, so a later print to 5 is 52: not open.
  file_close(5);  // the next step works again
  EXPECT_EQ(raised([] { file_print(5, "x"); }), 52);
}

// Answered No, the program ends at the failing open. The file opened before it is closed with what
// was written, and the print after the failure never happens.
TEST_F(FilesTest, NoAnswerEndsTheProgramWithFilesClosed) {
  device.answer_boxes({false});
  int status = run([] {
    file_open("kept.txt", FileMode::output, 1);
    file_print(1, "written");
    // The missing folder makes this open fail (76 in the open table), which shows the box.
    file_open("nofolder\\x.txt", FileMode::output, 2);
    file_print(1, "never");
  });
  EXPECT_EQ(status, 0);
  // Each print ends its line with CR LF.
  EXPECT_EQ(read_file("kept.txt"), "written\r\n");
  // No number is left open after the program ends.
  EXPECT_EQ(raised([] { file_print(1, "x"); }), 52);
}

// Numbers come from the same fields as strings. Blanks inside a field are dropped ("1 5 0" gives
// 150), text gives 0 and quotes are removed.
TEST_F(FilesTest, InputNumbersReadTheSameFields) {
  write_file("in.txt", "16\r\n 200 , 1 5 0\r\nabc\r\n\"42\"\r\n-3.5");
  file_open("in.txt", FileMode::input, 1);
  for (double expected : {16.0, 200.0, 150.0, 0.0, 42.0, -3.5}) {
    double value = -1;
    EXPECT_EQ(raised([&] { value = file_input_number(1); }), 0);
    EXPECT_EQ(value, expected);
  }
  EXPECT_EQ(raised([] { file_input_number(1); }), 62);
}

// Byte 26 counts as the end: after the first line eof is true, though bytes follow.
TEST_F(FilesTest, EofOfAnInputFile) {
  write_file("in.txt", std::string("a\r\n\x1a" "more"));
  file_open("in.txt", FileMode::input, 1);
  EXPECT_FALSE(file_eof(1));
  file_input_string(1);
  EXPECT_TRUE(file_eof(1));
}

// ---- Opening and its errors ------------------------------------------------

struct OpenCase {
  const char* name;
  std::string path;
  FileMode mode;
  int number;
  int error;
};

// Paths use backslashes and folder names in any case. Each row gives the error its open must
// raise; none may create or empty a file.
const OpenCase open_cases[] = {
    {"number 0", "a.txt", FileMode::output, 0, 52},
    {"negative number", "a.txt", FileMode::output, -1, 52},
    {"number in use", "b.txt", FileMode::output, 9, 55},
    {"missing file", "missing.txt", FileMode::input, 1, 53},
    {"missing file, other case of its folder", "MORSETXT\\missing.txt", FileMode::input, 1, 53},
    {"missing folder, input", "nofolder\\a.txt", FileMode::input, 1, 76},
    {"missing folder, output", "nofolder\\a.txt", FileMode::output, 1, 76},
    {"missing folder, append", "nofolder\\a.txt", FileMode::append, 1, 76},
    {"missing folder, byte access", "nofolder\\a.txt", FileMode::binary, 1, 76},
    {"a file used as a folder", "plain.txt\\a.txt", FileMode::output, 1, 76},
    {"a folder for input", "Morsetxt", FileMode::input, 1, 70},
    {"a folder for output", "morsetxt", FileMode::output, 1, 70},
    {"a folder for byte access", "Morsetxt", FileMode::binary, 1, 70},
    {"empty name", "", FileMode::input, 1, 64},
    {"name ends in a separator", "Morsetxt\\", FileMode::input, 1, 64},
    {"wildcard in the name", "a*.txt", FileMode::output, 1, 64},
    {"question mark in the name", "a?.txt", FileMode::output, 1, 64},
    {"colon in the name", "c:x.txt", FileMode::output, 1, 64},
    {"control byte in the name", "a\tb.txt", FileMode::output, 1, 64},
    {"name too long", std::string(300, 'n'), FileMode::output, 1, 64},
    {"a loop of links", "loop", FileMode::input, 1, 53},
};

// The setup makes a folder, a plain file, a link to its own name and number 9 in use for the row
// that needs it.
TEST_F(FilesTest, OpenFailuresGiveTheirErrorNumbers) {
  fs::create_directory("Morsetxt");
  write_file("plain.txt", "x");
  // loop points at itself, so following it never reaches a file; that row expects 53.
  fs::create_symlink("loop", "loop");
  file_open("in_use.txt", FileMode::output, 9);
  for (const OpenCase& c : open_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(raised([&] { file_open(c.path, c.mode, c.number); }), c.error);
  }
  // Nothing was created or emptied by the failures.
  EXPECT_EQ(names_in("."), (std::set<std::string>{"Morsetxt", "plain.txt", "loop", "in_use.txt"}));
  // The failed output open through plain.txt left its byte in place.
  EXPECT_EQ(read_file("plain.txt"), "x");
}

// Run as an ordinary user, since root could write a 0444 file.
TEST_F(FilesTest, ReadOnlyFileCannotBeOpenedForOutput) {
  // The folder goes to that user first, so it may make files there.
  give_to_ordinary_user(folder_);
  as_ordinary_user([] {
    write_file("ro.txt", "keep");
    chmod("ro.txt", 0444);
    EXPECT_EQ(raised([] { file_open("ro.txt", FileMode::output, 1); }), 70);
    EXPECT_EQ(raised([] { file_open("ro.txt", FileMode::append, 1); }), 70);
    EXPECT_EQ(raised([] { file_open("ro.txt", FileMode::replace, 1); }), 70);
    EXPECT_EQ(read_file("ro.txt"), "keep");
  });
}

// Where the folder takes no new file, a file that may be written is
// written in place.
TEST_F(FilesTest, ReplaceInAFolderThatTakesNoNewFileWritesInPlace) {
  fs::create_directory("vast");
  write_file("vast/ini.txt", "old");
  give_to_ordinary_user(folder_);
  // 0555 forbids the ordinary user new entries in vast, so replace cannot make a file beside
  // ini.txt and must write in place.
  chmod("vast", 0555);
  as_ordinary_user([] {
    EXPECT_EQ(raised([] { file_open("vast\\ini.txt", FileMode::replace, 5); }), 0);
    EXPECT_EQ(raised([] { file_print(5, "new"); }), 0);
    EXPECT_EQ(raised([] { file_close(5); }), 0);
    EXPECT_EQ(read_file("vast/ini.txt"), "new\r\n");
    // No file is left beside ini.txt.
    EXPECT_EQ(names_in("vast"), std::set<std::string>{"ini.txt"});
  });
  // Write permission is restored, so TearDown can empty the folder.
  chmod("vast", 0755);
}

// Byte access needs only reading: a 0444 file opens and its first byte is read.
TEST_F(FilesTest, ByteAccessReadsAFileThatMayNotBeWritten) {
  give_to_ordinary_user(folder_);
  as_ordinary_user([] {
    write_file("ro.txt", "AB");
    chmod("ro.txt", 0444);
    EXPECT_EQ(raised([] { file_open("ro.txt", FileMode::binary, 1); }), 0);
    // file_get fills the whole buffer, here one byte.
    std::string byte(1, ' ');
    file_get(1, byte);
    EXPECT_EQ(byte, "A");
  });
}

// Number 7, never opened, gives 52 for every operation except close, which raises nothing. A
// number in the wrong mode gives 54, and a position before the first byte gives 63.
TEST_F(FilesTest, OperationsOnANumberNotOpenOrInTheWrongMode) {
  write_file("in.txt", "a");
  file_open("in.txt", FileMode::input, 1);
  file_open("out.txt", FileMode::output, 2);
  file_open("bin.txt", FileMode::binary, 3);
  std::string buffer(1, ' ');
  struct Row {
    const char* name;
    std::function<void()> op;
    int error;
  } rows[] = {
      {"print, not open", [] { file_print(7, "x"); }, 52},
      {"input, not open", [] { file_input_string(7); }, 52},
      {"number, not open", [] { file_input_number(7); }, 52},
      {"get, not open", [&] { file_get(7, buffer); }, 52},
      {"length, not open", [] { file_length(7); }, 52},
      {"eof, not open", [] { file_eof(7); }, 52},
      {"close, not open", [] { file_close(7); }, 0},
      {"input from output", [] { file_input_string(2); }, 54},
      {"input from byte access", [] { file_input_string(3); }, 54},
      {"print to input", [] { file_print(1, "x"); }, 54},
      {"print to byte access", [] { file_print(3, "x"); }, 54},
      {"get from input", [&] { file_get(1, buffer); }, 54},
      {"eof of output", [] { file_eof(2); }, 54},
      {"get before the first byte", [&] { file_get(3, buffer, -1); }, 63},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(raised(row.op), row.error);
  }
}

// ---- Writing ----------------------------------------------------------------

TEST_F(FilesTest, PrintWritesBytesNumbersAndLineEnds) {
  // Strings are written as given. Numbers go through num_item, with a blank before a non-negative
  // number and one after every number. CR LF follows unless the last argument is false.
  file_open("out.txt", FileMode::output, 5);
  file_print(5, " 16");
  file_print(5, num_item(10L));
  file_print(5, num_item(-3.5f), false);
  file_print(5, "\xaf\x1a", false);  // bytes go out as they are
  // The empty print only ends the line that -3.5 and the two bytes began.
  file_print(5, "");
  file_close(5);
  EXPECT_EQ(read_file("out.txt"), " 16\r\n 10 \r\n-3.5 \xaf\x1a\r\n");
}

// FullDisk makes writes fail while it lives; in each mode the failed print must report 75.
TEST_F(FilesTest, AFailedWriteIsReported) {
  for (FileMode mode : {FileMode::output, FileMode::append, FileMode::replace}) {
    // Made inside the loop, so its scope is one mode.
    FullDisk full;
    file_open("out.txt", mode, 1);
    EXPECT_EQ(raised([] { file_print(1, "x"); }), 75) << static_cast<int>(mode);
    file_close(1);
  }
}

// A disk without room or without a free inode, or a quota used up, refuses
// an open as it refuses a write: 75, not "File not found".
TEST_F(FilesTest, OpenRefusedForWantOfRoomIsAnAccessError) {
  // file_open_error_number turns an open's errno into the error number. Lack of room or quota
  // gives 75, while EMFILE stays 53.
  const struct {
    int err;
    FileMode mode;
    int error;
  } rows[] = {
      {ENOSPC, FileMode::output, 75}, {ENOSPC, FileMode::append, 75},
      {ENOSPC, FileMode::binary, 75}, {ENOSPC, FileMode::replace, 75},
      {ENOSPC, FileMode::scratch, 75}, {EDQUOT, FileMode::output, 75},
      {EDQUOT, FileMode::replace, 75}, {EMFILE, FileMode::output, 53},
  };
  for (const auto& row : rows) {
    // strerrorname_np gives the errno's symbolic name for the trace.
    SCOPED_TRACE(std::string(strerrorname_np(row.err)) + " " + std::to_string(int(row.mode)));
    EXPECT_EQ(file_open_error_number(row.err, "Inifiles\\Fontnr.ini", row.mode), row.error);
  }
}

// Without a free inode a file can be written in place but no new one made:
// each open that makes one fails with 75, and what stood there stays.
TEST_F(FilesTest, NoFreeInodeRefusesNewFilesAndKeepsTheOldOnes) {
  // oud.txt is made before the inodes run out; "used up" is the only other name expected beside
  // it.
  write_file("oud.txt", "oud");
  const struct {
    const char* path;
    FileMode mode;
    int error;
  } rows[] = {
      {"nieuw.txt", FileMode::output, 75},  {"nieuw.txt", FileMode::append, 75},
      {"nieuw.txt", FileMode::binary, 75},  {"nieuw.txt", FileMode::replace, 75},
      {"nieuw.txt", FileMode::scratch, 75}, {"oud.txt", FileMode::replace, 75},
      {"oud.txt", FileMode::scratch, 75},   {"nieuw.txt", FileMode::input, 53},
  };
  without_free_inodes(folder_, [&] {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.path) + " " + std::to_string(int(row.mode)));
      EXPECT_EQ(raised([&] { file_open(row.path, row.mode, 5); }), row.error);
      // Number 5 serves every row; closing it after a failed open raises nothing.
      EXPECT_EQ(raised([] { file_close(5); }), 0);
      // No row may add a name or change oud.txt.
      EXPECT_EQ(names_in("."), (std::set<std::string>{"oud.txt", "used up"}));
      EXPECT_EQ(read_file("oud.txt"), "oud");
    }
    // A file that is there is still written in place.
    file_open("oud.txt", FileMode::append, 5);
    EXPECT_EQ(raised([] { file_print(5, " en nieuw"); }), 0);
    file_close(5);
    EXPECT_EQ(read_file("oud.txt"), "oud en nieuw\r\n");
  });
}

// Replace writes into a file beside the name. Only a complete close puts that file in place of the
// old one; a failed write or the end of the program leaves the old one.
TEST_F(FilesTest, ReplaceTakesTheOldFilesPlaceOnlyWhenComplete) {
  struct Case {
    const char* name;
    bool old_file;
    bool full_disk;
    std::function<void()> end;  // how the file is let go
    std::string left;           // "" with old_file false: no file
  };
  const Case cases[] = {
      {"closed", true, false, [] { file_close(5); }, "new\r\n"},
      {"closed with all others", true, false, [] { file_close_all(); }, "new\r\n"},
      {"new file", false, false, [] { file_close(5); }, "new\r\n"},
      {"disk full", true, true, [] { file_close(5); }, "old"},
      {"disk full, no old file", false, true, [] { file_close(5); }, ""},
      {"program ended before the close", true, false, [] { file_table_reset(); }, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no ini.txt.
    fs::remove("ini.txt");
    if (c.old_file) write_file("ini.txt", "old");
    {
      // The optional lets the full disk cover only this block, and only for the cases that ask for
      // it.
      std::optional<FullDisk> full;
      if (c.full_disk) full.emplace();
      file_open("ini.txt", FileMode::replace, 5);
      int error = raised([] { file_print(5, "new"); });
      EXPECT_EQ(error, c.full_disk ? 75 : 0);
      // Until the end the old file is all there is to read.
      EXPECT_EQ(read_file("ini.txt"), c.old_file ? "old" : "");
      // Letting the file go raises nothing, even after a failed write.
      EXPECT_EQ(raised(c.end), 0);
    }
    // With no old file and a full disk nothing is put in place, so no file exists at all.
    EXPECT_EQ(fs::exists("ini.txt"), c.old_file || !c.full_disk);
    // For a missing file read_file gives "", matching that case's expected text.
    EXPECT_EQ(read_file("ini.txt"), c.left);
    // Nothing is left beside it.
    EXPECT_EQ(names_in(".").size(), fs::exists("ini.txt") ? 1u : 0u);
  }
}

// Replace through a link writes the file it points to. The link stays a link, and the target keeps
// its mode 0640.
TEST_F(FilesTest, ReplaceKeepsThePermissionAndALink) {
  fs::create_directory("real");
  write_file("real/ini.txt", "old");
  chmod("real/ini.txt", 0640);
  fs::create_symlink("real/ini.txt", "link.txt");
  file_open("link.txt", FileMode::replace, 5);
  file_print(5, "new");
  file_close(5);
  EXPECT_TRUE(fs::is_symlink("link.txt"));
  EXPECT_EQ(read_file("real/ini.txt"), "new\r\n");
  EXPECT_EQ(names_in("real"), std::set<std::string>{"ini.txt"});
  struct stat st;
  ASSERT_EQ(stat("real/ini.txt", &st), 0);
  // 07777 keeps the permission bits and drops the file type bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A new file is written beside the name it takes the place of, under a
// name of its own: an entry already at "NAME.PID.new" is no concern of it.
TEST_F(FilesTest, FilesWrittenBesideANameLeaveWhatStandsBesideItAlone) {
  // For both modes, an entry already at "NAME.PID.new" must be passed over and left intact.
  for (FileMode mode : {FileMode::replace, FileMode::scratch}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // Built from this process's id, so it hits exactly the name described above.
    const std::string beside = "ini.txt." + std::to_string(getpid()) + ".new";
    write_file("ini.txt", "old");
    write_file(beside, "van een ander");
    file_open("ini.txt", mode, 5);
    file_print(5, "new");
    file_close(5);
    EXPECT_EQ(read_file("ini.txt"), "new\r\n");
    EXPECT_EQ(read_file(beside), "van een ander");
    EXPECT_EQ(names_in("."), (std::set<std::string>{"ini.txt", beside}));
    fs::remove(beside);
  }
}

// A file new at its name gets the permission that the file mode mask leaves.
TEST_F(FilesTest, NewFilesWrittenBesideGetThePermissionOfTheMask) {
  // With mask 022 a new file must be 0644; with 027, 0640.
  for (mode_t mask : {mode_t{022}, mode_t{027}}) {
    // umask returns the mask it replaces, which is restored after both modes.
    const mode_t old_mask = umask(mask);
    for (FileMode mode : {FileMode::replace, FileMode::scratch}) {
      SCOPED_TRACE(std::to_string(mask) + " " + std::to_string(static_cast<int>(mode)));
      fs::remove("new.txt");
      file_open("new.txt", mode, 5);
      file_close(5);
      struct stat st;
      ASSERT_EQ(stat("new.txt", &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
    }
    umask(old_mask);
  }
}

// However long a name is, the file beside it gets a name the folder takes:
// the part taken from the name is cut short, never inside a UTF-8
// sequence; ".PID.XXXXXX.new" stays whole. Replace mode, the scratch file
// and the interpreter's "> FILE" then write it as they do a short name.
TEST_F(FilesTest, FilesBesideALongNameGetANameTheFolderTakes) {
  // Builds names from whole multibyte characters, so that cutting them can split a sequence.
  auto repeated = [](const std::string& text, size_t times) {
    std::string out;
    while (times-- > 0) out += text;
    return out;
  };
  struct Row {
    const char* why;
    std::string name;
  } rows[] = {
      {"1 byte", "a"},
      {"200 bytes", std::string(196, 'b') + ".ini"},
      {"236 bytes", std::string(232, 'c') + ".ini"},
      {"255 bytes", std::string(251, 'd') + ".ini"},
      {"255 bytes of two-byte characters after one byte", "e" + repeated("\xc3\xa9", 127)},
      {"255 bytes of three-byte characters", repeated("\xe2\x82\xac", 85)},
  };
  // longest_name_in gives the longest name the folder takes; every row name and every name made
  // beside it is checked against it.
  const size_t longest = longest_name_in(".");
  const std::string pid_part = "." + std::to_string(getpid()) + ".";
  // tail is what follows the kept part: ".PID." plus "XXXXXX.new". With a 5-digit pid that is 7 +
  // 10 = 17 bytes.
  const size_t tail = pid_part.size() + std::string("XXXXXX.new").size();
  fs::create_directory("Morsetxt");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    ASSERT_LE(row.name.size(), longest);
    std::string beside;
    // create_beside gives an open descriptor and the name it made; the file is closed and removed
    // at once, and only the name is checked.
    int fd = create_beside(row.name, beside);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    close(fd);
    fs::remove(beside);
    EXPECT_LE(beside.size(), longest);
    ASSERT_GE(beside.size(), tail);
    // The part of the original name that comes before ".PID.".
    const std::string kept = beside.substr(0, beside.size() - tail);
    EXPECT_EQ(beside.substr(kept.size(), pid_part.size()), pid_part);
    EXPECT_EQ(beside.substr(beside.size() - 4), ".new");
    EXPECT_EQ(row.name.substr(0, kept.size()), kept);
    if (kept.size() < row.name.size()) {
      // The first byte not kept must not be a continuation byte (10xxxxxx); if it were, the cut
      // would split a UTF-8 sequence.
      EXPECT_NE(static_cast<unsigned char>(row.name[kept.size()]) & 0xC0, 0x80) << "a cut sequence";
      // A cut is allowed only when four more bytes, one whole sequence at most, would not have
      // fitted.
      EXPECT_GT(kept.size() + tail + 4, longest) << "cut shorter than it must be";
    }
    for (FileMode mode : {FileMode::replace, FileMode::scratch}) {
      SCOPED_TRACE(static_cast<int>(mode));
      write_file(row.name, "oud");
      EXPECT_EQ(raised([&] { file_open(row.name, mode, 5); }), 0);
      EXPECT_EQ(raised([] { file_print(5, "nieuw"); }), 0);
      EXPECT_EQ(raised([] { file_close(5); }), 0);
      EXPECT_EQ(read_file(row.name), "nieuw\r\n");
      EXPECT_EQ(names_in("."), (std::set<std::string>{row.name, "Morsetxt"}));
    }
    // The interpreter's "> FILE" must also write the long name as a plain file, holding the
    // listing, with nothing left beside it.
    interpreter_run("/r Dir Morsetxt /-n > " + row.name, {});
    EXPECT_EQ(fs::symlink_status(row.name).type(), fs::file_type::regular);
    EXPECT_NE(read_file(row.name).find("Map van"), std::string::npos);
    EXPECT_EQ(names_in("."), (std::set<std::string>{row.name, "Morsetxt"}));
    fs::remove(row.name);
  }
}

// A path at the length limit of a whole path leaves no room for a name
// beside it: replace mode then writes the old file in place.
TEST_F(FilesTest, ReplaceAtTheLengthLimitOfAPathWritesInPlace) {
  // Folders of 200 bytes, the last one as long as the whole path allows.
  const size_t longest_path = PATH_MAX - 1;
  // Layers of 200 bytes are added while more than 255 bytes remain. A last folder then fills the
  // room exactly, making the path PATH_MAX - 1 bytes.
  const std::string layer(200, 'm'), file = "/ini.txt";
  std::string folder = layer;
  // The bytes left for the next folder name: the limit minus the path so far, one slash and
  // "/ini.txt".
  auto room = [&] { return longest_path - folder.size() - 1 - file.size(); };
  while (room() > 255) folder += "/" + layer;
  folder += "/" + std::string(room(), 'n');
  const std::string path = folder + file;
  ASSERT_EQ(path.size(), longest_path);
  fs::create_directories(folder);
  write_file(path, "oud");
  EXPECT_EQ(raised([&] { file_open(path, FileMode::replace, 5); }), 0);
  EXPECT_EQ(raised([] { file_print(5, "nieuw"); }), 0);
  EXPECT_EQ(raised([] { file_close(5); }), 0);
  EXPECT_EQ(read_file(path), "nieuw\r\n");
  EXPECT_EQ(names_in(folder), std::set<std::string>{"ini.txt"});
  fs::remove_all(layer);  // relative: the whole path would be too long
}

// Scratch mode puts a new plain file at the name, whatever stands there, without writing through a
// link or into a pipe. A folder, a read-only file or another user's file is refused with 70 and
// stays as it was.
TEST_F(FilesTest, ScratchFileTakesThePlaceOfWhateverStandsAtItsName) {
  struct Row {
    const char* name;
    std::function<void()> make;  // what stands at "Hulp.hlp" before
    int error;
    const char* kept = nullptr;  // the bytes of a plain file that stays
    bool roots = false;          // the file is root's
  } rows[] = {
      {"nothing", [] {}, 0},
      {"an old file", [] { write_file("Hulp.hlp", "oud"); }, 0},
      {"a link to a file elsewhere",
       [] { fs::create_symlink("elders/van mij.txt", "Hulp.hlp"); }, 0},
      {"a dangling link", [] { fs::create_symlink("elders/nieuw.txt", "Hulp.hlp"); }, 0},
      {"a link to a folder", [] { fs::create_symlink("elders", "Hulp.hlp"); }, 0},
      {"a pipe", [] { mkfifo("Hulp.hlp", 0644); }, 0},
      {"a folder", [] { fs::create_directory("Hulp.hlp"); }, 70},
      {"a read-only file",
       [] {
         write_file("Hulp.hlp", "alleen lezen");
         chmod("Hulp.hlp", 0444);
       },
       70, "alleen lezen"},
      {"another user's file", [] { write_file("Hulp.hlp", "van een ander"); }, 70, "van een ander",
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Only root can make another user's file.
    if (row.roots && !ordinary_user::running_as_root()) continue;
    // elders holds the file the link rows point to; it is checked afterwards to be unchanged.
    fs::create_directory("elders");
    write_file("elders/van mij.txt", "van mij");
    row.make();
    give_to_ordinary_user(folder_);
    if (row.roots) {
      // lchown changes the entry itself, not a link's target; 0, 0 is root.
      ASSERT_EQ(lchown("Hulp.hlp", 0, 0), 0);
    }
    as_ordinary_user([&] {
      EXPECT_EQ(raised([] { file_open("Hulp.hlp", FileMode::scratch, 5); }), row.error);
      // After a refused open number 5 is not open, so the print gives 52.
      EXPECT_EQ(raised([] { file_print(5, "lijst"); }), row.error ? 52 : 0);
      file_close(5);
      // Only the name itself changed, and nothing is left beside it.
      EXPECT_EQ(names_in("."), (std::set<std::string>{"Hulp.hlp", "elders"}));
      EXPECT_EQ(names_in("elders"), std::set<std::string>{"van mij.txt"});
      EXPECT_EQ(read_file("elders/van mij.txt"), "van mij");
      if (row.kept) {
        EXPECT_EQ(read_file("Hulp.hlp"), row.kept);
      }
      if (!row.error) {
        // Never read a pipe: without a writer that would wait for good.
        ASSERT_EQ(fs::symlink_status("Hulp.hlp").type(), fs::file_type::regular);
        EXPECT_EQ(read_file("Hulp.hlp"), "lijst\r\n");
      }
    });
    fs::remove_all("Hulp.hlp");
    fs::remove_all("elders");
  }
}

// In every mode, a pipe, a socket or a device is refused with 70, without blocking and without
// creating anything. "PIPE" reaches the pipe through case-insensitive lookup.
TEST_F(FilesTest, PipesDevicesAndSocketsAreRefusedAtOnce) {
  // A pipe without a writer would block an open for input for good.
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "socket");
  // bind makes the entry named "socket" in the folder.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const char* paths[] = {"pipe", "PIPE", "socket", "/dev/null"};
  const FileMode modes[] = {FileMode::input, FileMode::output, FileMode::append, FileMode::binary,
                            FileMode::replace};
  for (const char* path : paths)
    for (FileMode mode : modes)
      EXPECT_EQ(raised([&] { file_open(path, mode, 1); }), 70) << path << " " << static_cast<int>(mode);
  close(listener);
  EXPECT_EQ(names_in("."), (std::set<std::string>{"pipe", "socket"}));
}

// Append adds after the old bytes, byte access keeps them, and output empties the file at open.
// Append and byte access both make a file that is missing.
TEST_F(FilesTest, OutputEmptiesAppendAddsByteAccessKeeps) {
  write_file("a.txt", "old\r\n");
  file_open("a.txt", FileMode::append, 1);
  file_print(1, "new");
  file_close(1);
  EXPECT_EQ(read_file("a.txt"), "old\r\nnew\r\n");

  file_open("a.txt", FileMode::binary, 1);
  // 10 bytes: "old\r\n" plus "new\r\n".
  EXPECT_EQ(file_length(1), 10);
  file_close(1);
  EXPECT_EQ(read_file("a.txt"), "old\r\nnew\r\n");

  file_open("a.txt", FileMode::output, 1);
  EXPECT_EQ(read_file("a.txt"), "");
  file_close(1);

  for (FileMode mode : {FileMode::append, FileMode::binary}) {
    fs::remove("new.txt");
    file_open("new.txt", mode, 2);
    file_close(2);
    EXPECT_TRUE(fs::exists("new.txt"));
  }
}

// ---- Byte access ---------------------------------------------------------------

TEST_F(FilesTest, GetReadsBytesAndZerosPastTheEnd) {
  // get reads at a 1-based position or from the current one. Bytes past the end come back as zeros
  // without an error, and eof turns true.
  write_file("b.bin", "ABC");
  file_open("b.bin", FileMode::binary, 1);
  EXPECT_EQ(file_length(1), 3);
  std::string two(2, ' ');
  // Position 2 is the second byte, so "BC".
  file_get(1, two, 2);
  EXPECT_EQ(two, "BC");
  EXPECT_FALSE(file_eof(1));
  // Without a position, reading goes on after "C", past the end.
  EXPECT_EQ(raised([&] { file_get(1, two); }), 0);
  EXPECT_EQ(two, std::string(2, '\0'));
  EXPECT_TRUE(file_eof(1));
  std::string one(1, ' ');
  file_get(1, one, 1);
  EXPECT_EQ(one, "A");
  // Reading goes on after the byte read last.
  file_get(1, one);
  EXPECT_EQ(one, "B");
}

// ---- Closing ------------------------------------------------------------------

TEST_F(FilesTest, CloseFreesTheNumber) {
  // A closed number can be opened again, and file_close_all frees every number.
  file_open("a.txt", FileMode::output, 1);
  file_open("b.txt", FileMode::output, 2);
  file_close(1);
  EXPECT_EQ(raised([] { file_open("c.txt", FileMode::output, 1); }), 0);
  file_close_all();
  EXPECT_EQ(raised([] { file_print(2, "x"); }), 52);
  EXPECT_EQ(raised([] { file_open("b.txt", FileMode::output, 2); }), 0);
}

// ---- Paths ----------------------------------------------------------------

TEST_F(FilesTest, PathsMatchWithoutRegardToCase) {
  fs::create_directory("Morsetxt");
  write_file("Morsetxt/Tekst1.TXT", "hallo");
  // Backslash and slash both separate, and any case matches. A doubled separator and a leading
  // backslash still find the file here.
  const char* spellings[] = {"Morsetxt\\Tekst1.TXT", "MORSETXT\\tekst1.txt", "morsetxt/TEKST1.txt",
                             "\\morsetxt\\tekst1.txt", "Morsetxt\\\\Tekst1.TXT"};
  for (const char* path : spellings) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(file_exists(path));
    EXPECT_EQ(raised([&] { file_open(path, FileMode::input, 1); }), 0);
    EXPECT_EQ(file_input_string(1), "hallo");
    file_close(1);
  }
  // An absolute path from env_current_dir is found even with backslashes and another case.
  EXPECT_TRUE(file_exists(env_current_dir() + "\\MORSETXT\\tekst1.txt"));
}

// The folder keeps its name on disk ("Temp"), while the new file keeps the case it was given.
TEST_F(FilesTest, NewFileKeepsItsCaseInTheExistingFolder) {
  fs::create_directory("Temp");
  file_open("temp\\Randompr.txt", FileMode::output, 23);
  file_close(23);
  EXPECT_EQ(names_in("Temp"), std::set<std::string>{"Randompr.txt"});
  EXPECT_EQ(names_in("."), std::set<std::string>{"Temp"});
}

// With names that differ only in case, an exact spelling opens that file; output then empties only
// that one.
TEST_F(FilesTest, ExactCaseIsPreferredAndOnlyThatFileIsEmptied) {
  write_file("Hulp.hlp", "upper");
  write_file("hulp.hlp", "lower");
  struct Row {
    const char* path;
    const char* content;
  } rows[] = {{"Hulp.hlp", "upper"}, {"hulp.hlp", "lower"}, {"HULP.HLP", "upper"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    file_open(row.path, FileMode::input, 3);
    EXPECT_EQ(file_input_string(3), row.content);
    file_close(3);
  }
  file_open("hulp.hlp", FileMode::output, 5);
  file_close(5);
  EXPECT_EQ(read_file("hulp.hlp"), "");
  EXPECT_EQ(read_file("Hulp.hlp"), "upper");
}

TEST_F(FilesTest, ExistsOnlyForFilesThatAreNoFolder) {
  fs::create_directory("Inifiles");
  write_file("Inifiles/Fontnr.ini", "16\r\n");
  struct Row {
    const char* path;
    bool exists;
  } rows[] = {
      {"Inifiles\\Fontnr.ini", true}, {"INIFILES\\FONTNR.INI", true}, {"Inifiles", false},
      {"Inifiles\\", false},          {"Inifiles\\Other.ini", false}, {"", false},
      {"Nofolder\\Fontnr.ini", false}, {"Inifiles\\*.ini", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(file_exists(row.path), row.exists);
  }
}

// Existing parts resolve to their spelling on disk, and a new file keeps the case it was given.
TEST_F(FilesTest, ResolvedPathNamesTheFileOnDisk) {
  fs::create_directory("Morseles");
  write_file("Morseles/les5.txt", "abc");
  EXPECT_EQ(file_resolve_path("MORSELES\\LES5.TXT"), "Morseles/les5.txt");
  EXPECT_EQ(file_resolve_path("morseles\\New.txt"), "Morseles/New.txt");
  EXPECT_EQ(file_resolve_path(env_current_dir() + "\\morseles"), folder_ + "/Morseles");
}

// ---- Deleting ----------------------------------------------------------------

struct KillCase {
  const char* name;
  std::set<std::string> files;
  std::string pattern;
  int error;
  std::set<std::string> left;
};

// Patterns match without regard to case and must cover the whole name. Only plain files are
// deleted. The error depends on whether nothing matched, a folder is missing or the pattern is
// malformed.
const KillCase kill_cases[] = {
    {"star and extension", {"a.txt", "b.TXT", "c.dat"}, "*.txt", 0, {"c.dat"}},
    {"pattern covers the whole name", {"a.txt", "a.txt.bak", "x.tx"}, "*.txt", 0, {"a.txt.bak", "x.tx"}},
    {"question mark is one byte", {"ab.txt", "abc.txt", "abcd.txt"}, "ab?.txt", 0, {"ab.txt", "abcd.txt"}},
    {"plain name in another case", {"Hulp.hlp", "other"}, "HULP.HLP", 0, {"other"}},
    {"star dot star takes names without a dot", {"a", "b.c"}, "*.*", 0, {}},
    {"nothing matches", {"a.txt"}, "*.dat", 53, {"a.txt"}},
    {"missing plain name", {"a.txt"}, "b.txt", 53, {"a.txt"}},
    {"folders are never deleted", {"sub.txt/"}, "*.txt", 53, {"sub.txt"}},
    {"plain name of a folder", {"sub/"}, "SUB", 53, {"sub"}},
    {"inside a folder", {"Morsetxt/", "Morsetxt/a.txt", "b.txt"}, "morsetxt\\*", 0, {"Morsetxt", "b.txt"}},
    {"missing folder", {"a.txt"}, "nofolder\\*.txt", 76, {"a.txt"}},
    {"empty pattern", {"a.txt"}, "", 64, {"a.txt"}},
    {"wildcard in a folder name", {"a.txt"}, "*\\a.txt", 64, {"a.txt"}},
    {"plain name prefers the exact case", {"Hulp.hlp", "hulp.hlp"}, "hulp.hlp", 0, {"Hulp.hlp"}},
};

TEST_F(FilesTest, KillDeletesThePlainFilesThatMatch) {
  for (const KillCase& c : kill_cases) {
    SCOPED_TRACE(c.name);
    // Each case works in a fresh subfolder, so the names left are only the case's own.
    fs::create_directory("case");
    fs::current_path("case");
    for (const std::string& f : c.files) {
      // A trailing slash marks a name to make as a folder.
      if (f.back() == '/')
        fs::create_directory(f);
      else
        write_file(f, "x");
    }
    EXPECT_EQ(raised([&] { file_kill(c.pattern); }), c.error);
    EXPECT_EQ(names_in("."), c.left);
    fs::current_path("..");
    fs::remove_all("case");
  }
}

TEST_F(FilesTest, KillRefusesAnOpenFileAndDeletesNothing) {
  write_file("a.txt", "x");
  write_file("b.txt", "x");
  file_open("B.TXT", FileMode::input, 1);
  EXPECT_EQ(raised([] { file_kill("*.txt"); }), 55);
  EXPECT_EQ(names_in("."), (std::set<std::string>{"a.txt", "b.txt"}));
  file_close(1);
  EXPECT_EQ(raised([] { file_kill("*.txt"); }), 0);
  EXPECT_TRUE(names_in(".").empty());
}

// ---- Processes ------------------------------------------------------------------

TEST_F(FilesTest, ShellRunHandsTheCommandToTheDeviceAndToleratesFailure) {
  // The device refuses every command, yet both runs must raise nothing.
  device.on_command([](const std::string&, bool) { return false; });
  EXPECT_EQ(raised([] { shell_run_options("start Write.exe temp\\Randompr.txt"); }), 0);
  EXPECT_EQ(raised([] { shell_run("cd\\home\\ham"); }), 0);
  auto runs = device.events_of(DeviceEvent::Kind::run);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "start Write.exe temp\\Randompr.txt");
  EXPECT_FALSE(runs[0].flag);  // window hidden
  EXPECT_EQ(runs[1].text, "cd\\home\\ham");
  // The plain run is expected with its flag set, unlike the hidden one.
  EXPECT_TRUE(runs[1].flag);
}

// ---- Environment -------------------------------------------------------------

TEST_F(FilesTest, CurrentDirIsTheWorkingFolder) {
  // canonical, because the /tmp path given may pass through links.
  EXPECT_EQ(env_current_dir(), fs::canonical(folder_).string());
  fs::current_path("/");
  EXPECT_EQ(env_current_dir(), "/");
  // The folder is made current again, as TearDown expects.
  fs::current_path(folder_);
}

TEST(Environment, GetGivesTheValueOrEmpty) {
  setenv("TK_FILES_TEST_VALUE", "Morse", 1);
  unsetenv("TK_FILES_TEST_UNSET");
  EXPECT_EQ(env_get("TK_FILES_TEST_VALUE"), "Morse");
  EXPECT_EQ(env_get("TK_FILES_TEST_UNSET"), "");
}

}  // namespace
