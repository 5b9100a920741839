// Our command interpreter: parsing, short names, the folder listing as the
// trainer reads it back, START, and command lines that never reach a shell.
// Tests that touch files run in a fresh temporary working folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/ascii_case.h"
#include "platform/command_interpreter.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/short_names.h"
#include "tests/support/full_disk.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/scenario.h"

namespace fs = std::filesystem;

// Lets gtest print an InterpreterCommand when an EXPECT_EQ fails: the verb as its number, then
// each word, each switch and the redirection target in angle brackets, so empty or blank entries
// stay visible in the message.
void PrintTo(const InterpreterCommand& c, std::ostream* os) {
  *os << "verb " << int(c.verb) << " words [";
  for (const auto& w : c.words) *os << "<" << w << ">";
  *os << "] switches [";
  for (const auto& s : c.switches) *os << "<" << s << ">";
  *os << "] > <" << c.redirection << ">";
}

namespace {

using Verb = InterpreterVerb;

// ---- Parsing ------------------------------------------------------------------

struct ParseCase {
  // The text after the program name, as the trainer passes it, with the /c or /r switch first.
  const char* parameters;
  // The command the parse must give; a value-initialized command `{}` stands for a line that is
  // refused and has no effect.
  InterpreterCommand command;
};

// Worked cases: "/r Dir \"...\\morsetxt\" /-n > hulp.hlp" gives verb dir, the quoted path as one
// word with its backslash kept, "/-n" as a switch and "hulp.hlp" as target. A quoted "/a" is a
// word, not a switch; "dir/w" splits the switch off the verb; "|" is only a word. Refused: ">>",
// an empty or second target, /k, no switch, an unknown verb, del and echo.
const ParseCase parse_cases[] = {
    {"/r Dir \"/home/ham/tk\\morsetxt\" /-n > hulp.hlp",
     {Verb::dir, {"/home/ham/tk\\morsetxt"}, {"/-n"}, "hulp.hlp"}},
    {"/r Dir /home/ham/tk\\morsetxt /-n > hulp.hlp",
     {Verb::dir, {"/home/ham/tk\\morsetxt"}, {"/-n"}, "hulp.hlp"}},
    {"  /R   dir", {Verb::dir, {}, {}, ""}},
    {"/C dir/w", {Verb::dir, {}, {"/w"}, ""}},
    {"/c dir /a", {Verb::dir, {}, {"/a"}, ""}},
    {"/c dir \"/a\"", {Verb::dir, {"/a"}, {}, ""}},
    {"/c DIR \"a > b\" >out.txt", {Verb::dir, {"a > b"}, {}, "out.txt"}},
    {"/c dir > \"my file.txt\" x", {Verb::dir, {"x"}, {}, "my file.txt"}},
    {"/c dir x | touch m", {Verb::dir, {"x", "|", "touch", "m"}, {}, ""}},
    {"/c cd\\home/ham/tk", {Verb::cd, {"\\home/ham/tk"}, {}, ""}},
    {"/c CHDIR ..", {Verb::cd, {".."}, {}, ""}},
    {"/c start Write.exe temp\\Randompr.txt",
     {Verb::start, {"Write.exe", "temp\\Randompr.txt"}, {}, ""}},
    {"/c START \"my prog\" a;b", {Verb::start, {"my prog", "a;b"}, {}, ""}},
    // Not carried out: no effect at all.
    {"/c dir >> log", {}},
    {"/c dir >", {}},
    {"/c dir > a > b", {}},
    {"/k dir", {}},
    {"dir", {}},
    {"/c", {}},
    {"", {}},
    {"/c dirx", {}},
    {"/c del *.*", {}},
    {"/c echo hallo > f.txt", {}},
};

// Each case runs under its own parameter text, so a failure names the line that parsed wrongly.
TEST(Interpreter, ParsesSwitchesQuotesAndRedirection) {
  for (const ParseCase& c : parse_cases) {
    SCOPED_TRACE(c.parameters);
    EXPECT_EQ(interpreter_parse(c.parameters), c.command);
  }
}

// START turns its words into an argv: Write.exe, in any case, with a document becomes xdg-open
// plus that document unchanged; Write.exe alone or no words at all give an empty argv, meaning
// nothing to start; any other program keeps its words as given.
TEST(Interpreter, StartOpensWriteDocumentsWithTheDesktopProgram) {
  using Argv = std::vector<std::string>;
  EXPECT_EQ(start_program({"wRITE.EXE", "/no/such/folder/a b.txt"}),
            (Argv{"xdg-open", "/no/such/folder/a b.txt"}));
  EXPECT_EQ(start_program({"Write.exe"}), Argv{});
  EXPECT_EQ(start_program({"gedit", "a b", "c"}), (Argv{"gedit", "a b", "c"}));
  EXPECT_EQ(start_program({}), Argv{});
}

// ---- Short names ----------------------------------------------------------------

struct ShortNameCase {
  // The label that SCOPED_TRACE shows when the case fails.
  const char* why;
  // The long names of one folder, in the order they are handed over.
  std::vector<std::string> names;
  // The short names expected, one per name and in the same order as names, not in sorted order.
  std::vector<std::string> shorts;
};

// Numbers follow the sorted order of the names, not the order given: "mijn bericht.txt" sorts
// before "mijn berichten.txt", so it gets ~1 although it is listed second. A name that already is
// a valid short name keeps it, and its twin in another case must take a number instead.
const ShortNameCase short_name_cases[] = {
    {"valid name, upper-cased", {"qso.txt"}, {"QSO.TXT"}},
    {"no extension", {"LEESMIJ"}, {"LEESMIJ"}},
    {"every special byte a short name may hold",
     {"{ok}!#.$%&", "(x)-@^_'"},
     {"{OK}!#.$%&", "(X)-@^_'"}},
    {"blank", {"a b"}, {"AB~1"}},
    {"numbered in sorted order",
     {"Mijn berichten.txt", "Mijn bericht.txt"},
     {"MIJNBE~2.TXT", "MIJNBE~1.TXT"}},
    {"all dots but the last dropped", {"a.b.c.txt"}, {"ABC~1.TXT"}},
    {"long extension cut to three", {"pagina.html"}, {"PAGINA~1.HTM"}},
    {"non-ASCII bytes", {"B\xC3\xBC" "cher.txt"}, {"B__CHE~1.TXT"}},
    {"bytes a short name cannot hold", {"my file+x=y;[z],q.txt"}, {"MYFILE~1.TXT"}},
    {"base too long", {"berichten.txt"}, {"BERICH~1.TXT"}},
    {"trailing dot", {"abc.", "abc"}, {"ABC~1", "ABC"}},
    {"no base", {".profile"}, {"PROFIL~1"}},
    {"nothing left", {"..."}, {"_~1"}},
    {"a taken short name is skipped",
     {"Mijn bericht.txt", "MIJNBE~1.TXT"},
     {"MIJNBE~2.TXT", "MIJNBE~1.TXT"}},
    {"two spellings of one short name", {"qso.txt", "QSO.TXT"}, {"QSO~1.TXT", "QSO.TXT"}},
    {"extension keeps names apart",
     {"Mijn bericht.txt", "Mijn bericht.doc"},
     {"MIJNBE~1.TXT", "MIJNBE~1.DOC"}},
};

// short_names returns one ShortName per input name, aligned with the input, so the texts gathered
// here compare straight against the expected list.
TEST(ShortNames, FollowTheEightDotThreeRules) {
  for (const ShortNameCase& c : short_name_cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> got;
    for (const ShortName& s : short_names(c.names)) got.push_back(s.text());
    EXPECT_EQ(got, c.shorts);
  }
}

// Once the number has two digits the tail "~10" is three bytes, and the prefix drops from six to
// five so the base stays at eight bytes.
TEST(ShortNames, NumbersFromTenShortenThePrefix) {
  std::vector<std::string> names;
  // The names are built in numeric order, but numbering runs over their sorted order.
  for (int i = 1; i <= 11; ++i) names.push_back("Verslag " + std::to_string(i) + ".txt");
  // shorts[i] belongs to names[i], whatever the numbering order.
  std::vector<ShortName> shorts = short_names(names);
  // Sorted: "verslag 1.txt", "verslag 10.txt", "verslag 11.txt", "verslag 2.txt", ...
  EXPECT_EQ(shorts[0].text(), "VERSLA~1.TXT");
  EXPECT_EQ(shorts[9].text(), "VERSLA~2.TXT");
  EXPECT_EQ(shorts[10].text(), "VERSLA~3.TXT");
  // Sorted order is 1, 10, 11, 2, ..., 8, 9, so "Verslag 8.txt" (index 7) is the tenth and gets
  // ~10, and "Verslag 9.txt" the eleventh gets ~11.
  EXPECT_EQ(shorts[7].text(), "VERSL~10.TXT");  // "verslag 8.txt"
  EXPECT_EQ(shorts[8].text(), "VERSL~11.TXT");
}

// One folder where every rule of the numbering counts: a short name that a
// file already holds, numbers past 9 that two stems of one five-character
// prefix share, a sequence of its own per extension, and two spellings of
// one short name. Given out of order, as a folder is read.
TEST(ShortNames, AssignmentInAFolderOfSharedPrefixes) {
  // Trace for "Bericht": 1 gets ~1, 10 gets ~2, ~3 is held by the file "BERICH~3.TXT", so 11 takes
  // ~4; 6 to 9 reach ~10 to ~13 under the five-byte prefix "BERIC". "Bericxt" 1 to 8 take ~1 to ~9
  // under "BERICX", and 9 needs "BERIC~nn" too, so it takes ~14, the first number that prefix has
  // left.
  const std::pair<const char*, const char*> assigned[] = {
      {"Bericxt 9.txt", "BERIC~14.TXT"},   // ~10 to ~13 went to "Bericht"
      {"Bericht 5.txt", "BERICH~9.TXT"},   {"qso.txt", "QSO~1.TXT"},
      {"Bericht 1.txt", "BERICH~1.TXT"},   {"Bericht 10.txt", "BERICH~2.TXT"},
      {"BERICH~3.TXT", "BERICH~3.TXT"},    {"Bericht 11.txt", "BERICH~4.TXT"},
      {"Bericht 12.txt", "BERICH~5.TXT"},  {"Bericht 2.txt", "BERICH~6.TXT"},
      {"Bericht 3.txt", "BERICH~7.TXT"},   {"Bericht 4.txt", "BERICH~8.TXT"},
      {"Bericht 6.txt", "BERIC~10.TXT"},   {"Bericht 7.txt", "BERIC~11.TXT"},
      {"Bericht 8.txt", "BERIC~12.TXT"},   {"Bericht 9.txt", "BERIC~13.TXT"},
      {"Bericxt 1.txt", "BERICX~1.TXT"},   {"Bericxt 10.txt", "BERICX~2.TXT"},
      {"Bericxt 2.txt", "BERICX~3.TXT"},   {"Bericxt 3.txt", "BERICX~4.TXT"},
      {"Bericxt 4.txt", "BERICX~5.TXT"},   {"Bericxt 5.txt", "BERICX~6.TXT"},
      {"Bericxt 6.txt", "BERICX~7.TXT"},   {"Bericxt 7.txt", "BERICX~8.TXT"},
      {"Bericxt 8.txt", "BERICX~9.TXT"},   {"Bericht 1.doc", "BERICH~1.DOC"},
      {"QSO.TXT", "QSO.TXT"},
  };
  // Only the long names go in; the expected short names stay in assigned for the comparison.
  std::vector<std::string> names;
  for (const auto& [name, short_name] : assigned) names.push_back(name);
  std::vector<ShortName> shorts = short_names(names);
  // The per-index check below needs exactly one short name per input name.
  ASSERT_EQ(shorts.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(shorts[i].text(), assigned[i].second) << names[i];
}

// 3000 names of one stem number straight on, the prefix shortening at
// ~10, ~100 and ~1000 so the base stays eight long.
TEST(ShortNames, ThreeThousandNamesOfOneStem) {
  // Names built with five-digit numbers, numbered through the one stem.
  std::vector<std::string> names;
  for (int n = 1; n <= 3000; ++n) {
    char name[32];
    // The %05d zero padding makes the sorted order the numeric order, which is why name n gets ~n.
    std::snprintf(name, sizeof name, "Bericht nummer %05d.txt", n);
    names.push_back(name);
  }
  std::vector<ShortName> shorts = short_names(names);
  for (int n = 1; n <= 3000; ++n) {
    std::string tail = "~" + std::to_string(n);
    // The prefix is six bytes, cut so prefix and tail fill eight: n = 42 gives "~42" and "BERIC",
    // n = 1000 gives "~1000" and "BER", so "BER~1000.TXT".
    std::string expected = std::string("BERICH").substr(0, std::min<size_t>(6, 8 - tail.size())) +
                           tail + ".TXT";
    // ASSERT stops at the first mismatch instead of printing up to 3000 failures.
    ASSERT_EQ(shorts[static_cast<size_t>(n - 1)].text(), expected) << names[n - 1];
  }
}

// A folder that changes between readings, read through one book: each
// state's entries in listing order with their short names.
struct ChangingFolderCase {
  // The label shown when the case fails.
  const char* why;
  // One list per reading of the folder, each entry a long name with the short name expected, in
  // listing order.
  std::vector<std::vector<std::pair<std::string, std::string>>> states;
};

// The book keeps numbers across readings: a new name takes the next free number even when it sorts
// first, a removed name's number is not reused by another, a returning name gets its old number
// back, and a new entry spelled like a held short name takes that name from its holder.
const ChangingFolderCase changing_folder_cases[] = {
    {"a new name that sorts first takes the next number",
     {{{"Bericht lang.txt", "BERICH~1.TXT"}, {"qso.txt", "QSO.TXT"}},
      {{"Bericht a.txt", "BERICH~2.TXT"}, {"Bericht lang.txt", "BERICH~1.TXT"},
       {"qso.txt", "QSO.TXT"}}}},
    {"a removed name's number goes to no other",
     {{{"Bericht a.txt", "BERICH~1.TXT"}, {"Bericht b.txt", "BERICH~2.TXT"}},
      {{"Bericht b.txt", "BERICH~2.TXT"}},
      {{"Bericht b.txt", "BERICH~2.TXT"}, {"Bericht c.txt", "BERICH~3.TXT"}}}},
    {"a name that returns gets its number back",
     {{{"Bericht a.txt", "BERICH~1.TXT"}, {"Bericht b.txt", "BERICH~2.TXT"}},
      {{"Bericht b.txt", "BERICH~2.TXT"}},
      {{"Bericht a.txt", "BERICH~1.TXT"}, {"Bericht b.txt", "BERICH~2.TXT"}}}},
    {"a short name that a removed name was goes to no other",
     {{{"Bericht a.txt", "BERICH~1.TXT"}, {"BERICH~2.TXT", "BERICH~2.TXT"}},
      {{"Bericht a.txt", "BERICH~1.TXT"}, {"Bericht b.txt", "BERICH~3.TXT"}}}},
    {"a new name that is a short name takes it from the entry that held it",
     {{{"Bericht lang.txt", "BERICH~1.TXT"}},
      {{"Bericht lang.txt", "BERICH~2.TXT"}, {"BERICH~1.TXT", "BERICH~1.TXT"}}}},
    {"a twin that sorts first takes the short name it spells",
     {{{"qso.txt", "QSO.TXT"}},
      {{"QSO.TXT", "QSO.TXT"}, {"qso.txt", "QSO~1.TXT"}},
      {{"qso.txt", "QSO~1.TXT"}}}},
    {"from ~10 on the numbers go on",
     {{{"Verslag 1.txt", "VERSLA~1.TXT"}, {"Verslag 2.txt", "VERSLA~2.TXT"},
       {"Verslag 3.txt", "VERSLA~3.TXT"}, {"Verslag 4.txt", "VERSLA~4.TXT"},
       {"Verslag 5.txt", "VERSLA~5.TXT"}, {"Verslag 6.txt", "VERSLA~6.TXT"},
       {"Verslag 7.txt", "VERSLA~7.TXT"}, {"Verslag 8.txt", "VERSLA~8.TXT"},
       {"Verslag 9.txt", "VERSLA~9.TXT"}},
      {{"Verslag 0.txt", "VERSL~10.TXT"}, {"Verslag 1.txt", "VERSLA~1.TXT"},
       {"Verslag 2.txt", "VERSLA~2.TXT"}, {"Verslag 3.txt", "VERSLA~3.TXT"},
       {"Verslag 4.txt", "VERSLA~4.TXT"}, {"Verslag 5.txt", "VERSLA~5.TXT"},
       {"Verslag 6.txt", "VERSLA~6.TXT"}, {"Verslag 7.txt", "VERSLA~7.TXT"},
       {"Verslag 8.txt", "VERSLA~8.TXT"}, {"Verslag 9.txt", "VERSLA~9.TXT"}}}},
};

// One ShortNameBook is shared by all readings of a case, so each FolderNames built from it sees
// what earlier readings assigned.
TEST(ShortNames, StayWithTheirEntriesWhileTheFolderChanges) {
  for (const ChangingFolderCase& c : changing_folder_cases) {
    SCOPED_TRACE(c.why);
    // A fresh book per case, so numbers from one case never carry into the next.
    ShortNameBook book;
    for (size_t state = 0; state < c.states.size(); ++state) {
      SCOPED_TRACE("reading " + std::to_string(state + 1));
      std::vector<std::string> names;
      // Inserting at the front reverses the listing order, so FolderNames must sort the names
      // itself.
      for (const auto& [name, short_name] : c.states[state]) names.insert(names.begin(), name);
      // names() and shorts() of the folder are read together by index, each short name beside its
      // own long name.
      FolderNames folder(names, book);  // given out of order, as a folder is read
      std::vector<std::pair<std::string, std::string>> got;
      for (size_t i = 0; i < folder.names().size(); ++i)
        got.emplace_back(folder.names()[i], folder.shorts()[i].text());
      EXPECT_EQ(got, c.states[state]);
    }
  }
}

// ---- On a real folder ----------------------------------------------------------

class FolderTest : public DeviceTest {
 protected:
  // Creates a unique folder with mkdtemp, moves into it, then rereads folder_ from current_path so
  // it holds the path as the system resolves it, which is the form the listing's heading and the
  // file table report. PATH is saved because several tests change it.
  void SetUp() override {
    char pattern[] = "/tmp/tk_cmd_XXXXXX";
    folder_ = mkdtemp(pattern);
    previous_ = fs::current_path();
    fs::current_path(folder_);
    folder_ = fs::current_path().string();
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
  }
  // Restores PATH, closes any file numbers a failing test left open, and leaves the folder before
  // removing it with everything in it.
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    file_close_all();
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

  // Binary mode keeps the bytes exactly as given; the temporary stream is flushed and closed at
  // the end of the statement.
  static void write_file(const fs::path& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // Reads the whole file in binary mode; a file that cannot be opened gives an empty string.
  static std::string read_file(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A shell script with its #! line, made readable, writable and executable for its owner only.
  static void write_program(const fs::path& name, const std::string& script) {
    write_file(name, "#!/bin/sh\n" + script);
    fs::permissions(name, fs::perms::owner_all);
  }

  // Every field of a file as the trainer reads them, up to error 62.
  std::vector<std::string> read_fields(const std::string& path) {
    // Fields in the order the trainer reads them, so a listing's layout is checked as the trainer
    // will see it.
    std::vector<std::string> fields;
    // Opened for input under file number 3, through the file table, not straight from the file
    // system.
    EXPECT_EQ(error_of([&] { file_open(path, FileMode::input, 3); }), 0);
    for (;;) {
      std::string field;
      int error = error_of([&] { field = file_input_string(3); });
      if (error != 0) {
        // Reading stops at the first error; any error other than 62 fails the test.
        EXPECT_EQ(error, 62);
        break;
      }
      fields.push_back(field);
    }
    file_close(3);
    return fields;
  }

  // Absolute path of the working folder created for this test.
  std::string folder_;
  // The working folder to return to in TearDown.
  fs::path previous_;
  // PATH as it stood before the test, or empty when it was unset.
  std::string old_path_;
};


// Seven files with known sizes, a subfolder and a fixed date and time on every entry, so each
// listing line can be compared byte for byte.
TEST_F(FolderTest, ListingReadsBackAsHeadingItemsAndSummary) {
  fs::create_directory("Morsetxt");
  struct Entry {
    std::string name;
    size_t size;  // folder: 0
  } entries[] = {
      {"qso.txt", 1234},          {"Mijn bericht.txt", 10},     {"Mijn berichten.txt", 10},
      {"a,b.txt", 10},            {"B\xC3\xBC" "cher.txt", 10}, {"LEESMIJ", 10},
      {"zeg \"hoi\".txt", 10},    {"Archief", 0},
  };
  for (const Entry& e : entries) {
    if (e.name == "Archief")
      fs::create_directory("Morsetxt/" + e.name);
    else
      write_file("Morsetxt/" + e.name, std::string(e.size, 'x'));
    set_listing_time("Morsetxt/" + e.name);
  }
  set_listing_time("Morsetxt");

  // The path joins folder_ and lower-case "morsetxt" with a backslash; the folder on disk is
  // "Morsetxt", so the listing must find it regardless of case.
  shell_run_options("cmd /r Dir \"" + folder_ + "\\morsetxt\" /-n > hulp.hlp");
  // Written as "hulp.hlp" and read as "Hulp.hlp": the file table must find it under either
  // spelling.
  std::vector<std::string> fields = read_fields("Hulp.hlp");

  // Four heading lines, ten items (the eight entries plus "." and ".."), then two summary lines.
  ASSERT_EQ(fields.size(), 4u + 10u + 2u);
  EXPECT_EQ(fields[0], "Volume zonder naam");
  EXPECT_EQ(fields[1].substr(0, 13), "Volumenummer ");
  EXPECT_EQ(fields[2], "");
  EXPECT_EQ(fields[3], "Map van " + folder_ + "/Morsetxt");

  // Items sorted by short name. A comma or quote in a long name is shown as "_", as in "a_b.txt"
  // and "zeg _hoi_.txt", so the trainer's field reader does not split or cut the line there.
  struct Item {
    const char* first12;
    const char* long_name;
  } items[] = {
      {".           ", "."},
      {"..          ", ".."},
      {"A_B~1    TXT", "a_b.txt"},
      {"ARCHIEF     ", "Archief"},
      {"B__CHE~1 TXT", "B\xC3\xBC" "cher.txt"},
      {"LEESMIJ     ", "LEESMIJ"},
      {"MIJNBE~1 TXT", "Mijn bericht.txt"},
      {"MIJNBE~2 TXT", "Mijn berichten.txt"},
      {"QSO      TXT", "qso.txt"},
      {"ZEG_HO~1 TXT", "zeg _hoi_.txt"},
  };
  for (size_t i = 0; i < std::size(items); ++i) {
    const std::string& field = fields[4 + i];
    SCOPED_TRACE(field);
    EXPECT_EQ(field.substr(0, 12), items[i].first12);
    std::string long_name = items[i].long_name;
    ASSERT_GE(field.size(), long_name.size());
    EXPECT_EQ(field.substr(field.size() - long_name.size()), long_name);
  }
  // The size uses "." as the thousands separator, 1234 shown as "1.234".
  EXPECT_EQ(fields[4 + 8], "QSO      TXT       1.234 05-03-24 14:07 qso.txt");
  EXPECT_EQ(fields[4 + 3], "ARCHIEF      <MAP>       05-03-24 14:07 Archief");
  EXPECT_EQ(fields[4 + 0].substr(12), " <MAP>       05-03-24 14:07 .");

  // Seven files of 1234 + 6 × 10 = 1294 bytes; the three folders counted next are ".", ".." and
  // Archief.
  EXPECT_EQ(fields[14], "7 bestand(en)           1.294 bytes");
  EXPECT_EQ(fields[15].substr(0, 9), "3 map(pen");
  EXPECT_EQ(fields[15].substr(fields[15].size() - 11), " bytes vrij");

  // Checked on the raw bytes as well: no comma or quote anywhere, every newline preceded by a CR,
  // and 16 lines for 16 fields.
  std::string bytes = read_file("hulp.hlp");
  EXPECT_EQ(bytes.find(','), std::string::npos);
  EXPECT_EQ(bytes.find('"'), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  size_t lines = 0;
  for (size_t at = 0; (at = bytes.find('\n', at)) != std::string::npos; ++at) {
    EXPECT_EQ(bytes[at - 1], '\r');
    ++lines;
  }
  EXPECT_EQ(lines, 16u);
}

// Unquoted, a path with a blank splits into two words, so the folder named is not there and the
// listing file stays empty; quoted, both working folders list.
TEST_F(FolderTest, QuotedFolderListsAlsoWithABlankInThePath) {
  struct Row {
    const char* working_folder;
    bool quoted;
    bool listed;
  } rows[] = {
      {"plain", true, true},
      {"plain", false, true},
      {"with blank", true, true},
      {"with blank", false, false},  // unquoted, it names a folder that is not there
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.working_folder) + (row.quoted ? ", quoted" : ", unquoted"));
    // Each row works in its own subfolder, the one with a blank in its name.
    fs::create_directories(fs::path(folder_) / row.working_folder / "Morsetxt");
    fs::current_path(fs::path(folder_) / row.working_folder);
    write_file("Morsetxt/qso.txt", "cq");
    std::string cwd = fs::current_path().string();
    std::string quote = row.quoted ? "\"" : "";
    shell_run_options("cmd /r Dir " + quote + cwd + "\\morsetxt" + quote + " /-n > hulp.hlp");
    std::string listing = read_file("hulp.hlp");
    EXPECT_EQ(listing.find("QSO      TXT") != std::string::npos, row.listed);
    // A listing that failed still leaves the output file, but empty, never a partial listing.
    EXPECT_EQ(listing.empty(), !row.listed);
    // Back to the test folder before the next row.
    fs::current_path(folder_);
  }
}

// An existing "Hulp.hlp" with old content: the command names "hulp.hlp", and the listing must
// empty the file under its existing spelling rather than make a second one.
TEST_F(FolderTest, MissingFolderGivesAnEmptiedListingFile) {
  write_file("Hulp.hlp", "old listing\r\n");
  shell_run_options("cmd /r Dir \"" + folder_ + "\\morsetxt\" /-n > hulp.hlp");
  EXPECT_TRUE(fs::exists("Hulp.hlp"));
  // Either no "hulp.hlp" exists beside it, or the two names are one file on a case-insensitive
  // file system.
  EXPECT_FALSE(fs::exists("hulp.hlp") && !fs::equivalent("hulp.hlp", "Hulp.hlp"));
  EXPECT_EQ(read_file("Hulp.hlp"), "");
  EXPECT_TRUE(read_fields("HULP.HLP").empty());  // the first read is past the end
}

// A listing cut short would have its last items read as its summary: a
// failed write leaves the file empty, as for a folder that is not there.
TEST_F(FolderTest, ListingCutShortByAFullDiskLeavesAnEmptyFile) {
  fs::create_directory("Morsetxt");
  for (int n = 1; n <= 9; ++n) write_file("Morsetxt/bericht " + std::to_string(n) + ".txt", "cq");
  // Size of the full listing in bytes, used to size the room left on the disk.
  const size_t whole = dir_listing("Morsetxt").size();
  // Each amount of room is less than the whole listing, so the write cannot finish and the old
  // "oud" must not survive either.
  for (size_t room : {size_t{0}, whole / 2, whole - 20}) {
    SCOPED_TRACE(room);
    write_file("Hulp.hlp", "oud");
    {
      // The scope ends after the command, so the room limit holds only for this run.
      FullDisk full(room);
      shell_run_options("cmd /r Dir Morsetxt /-n > Hulp.hlp");
    }
    EXPECT_EQ(read_file("Hulp.hlp"), "");
  }
  {
    // Twenty bytes more than the listing needs, so the write completes.
    FullDisk full(whole + 20);
    shell_run_options("cmd /r Dir Morsetxt /-n > Hulp.hlp");
  }
  std::vector<std::string> fields = read_fields("Hulp.hlp");
  // Four heading lines, eleven items (nine files plus "." and ".."), two summary lines.
  ASSERT_EQ(fields.size(), 4u + 11u + 2u);
  EXPECT_EQ(fields.back().substr(fields.back().size() - 10), "bytes vrij");
}

// A file is opened through its short name in any case and with backslashes, or through its long
// name with slashes; the two names of one file reach the same content.
TEST_F(FolderTest, FileTableOpensAnEntryThroughItsShortName) {
  fs::create_directories("Morsetxt/Archief");
  write_file("Morsetxt/Mijn bericht.txt", "een");
  write_file("Morsetxt/Mijn berichten.txt", "twee");
  write_file("Morsetxt/LEESMIJ", "drie");
  struct Row {
    const char* path;
    const char* content;
  } rows[] = {
      {"Morsetxt\\MIJNBE~1.TXT", "een"},
      {"morsetxt\\mijnbe~2.txt", "twee"},
      {"MORSETXT\\LEESMIJ", "drie"},
      {"Morsetxt/Mijn bericht.txt", "een"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    ASSERT_EQ(error_of([&] { file_open(row.path, FileMode::input, 1); }), 0);
    EXPECT_EQ(file_input_string(1), row.content);
    file_close(1);
  }
  // A folder and a short name no entry holds are refused with two different errors.
  EXPECT_EQ(error_of([] { file_open("Morsetxt\\ARCHIEF", FileMode::input, 1); }), 70);
  EXPECT_EQ(error_of([] { file_open("Morsetxt\\MIJNBE~3.TXT", FileMode::input, 1); }), 53);
}

// A folder removed and made again under its old name is a new folder, also
// when it gets the old one's inode back (as ext4 gives it): its files are
// numbered afresh, not on from the old folder's numbers.
TEST_F(FolderTest, AFolderMadeAgainNumbersItsFilesAfresh) {
  // Inode of the entry at path, or 0 when stat fails.
  auto inode_of = [](const char* path) {
    struct stat st;
    return stat(path, &st) == 0 ? st.st_ino : ino_t{0};
  };
  // The short names that the file table assigns in Morsetxt, in listing order.
  auto shorts_of = [] {
    std::vector<std::string> texts;
    for (const ShortName& s : file_folder_names(file_resolve_path("Morsetxt"))->shorts())
      texts.push_back(s.text());
    return texts;
  };
  fs::create_directory("Morsetxt");
  write_file("Morsetxt/Bericht een.txt", "een");
  write_file("Morsetxt/Bericht twee.txt", "twee");
  // Before removal, the two files hold ~1 and ~2.
  ASSERT_EQ(shorts_of(), (std::vector<std::string>{"BERICH~1.TXT", "BERICH~2.TXT"}));
  // Recorded before removal, to recognise a new folder that gets the same inode.
  const ino_t old_inode = inode_of("Morsetxt");
  fs::remove_all("Morsetxt");
  // The freed inode goes to one of the next new folders, unless another
  // process takes it first: make folders until one has it, and give that
  // one the old name.
  bool reused = false;
  // At most a hundred folders are tried.
  for (int n = 0; n < 100 && !reused; ++n) {
    const std::string made = "nieuw " + std::to_string(n);
    fs::create_directory(made);
    reused = inode_of(made.c_str()) == old_inode;
    if (reused) fs::rename(made, "Morsetxt");
  }
  // Skipped, not failed, where the file system gives no folder this inode back.
  if (!reused) GTEST_SKIP() << "this file system gives no new folder the old one's inode";
  write_file("Morsetxt/Bericht twee.txt", "opnieuw");
  // "Bericht twee.txt" held ~2 in the old folder; in the new one it is alone and must get ~1.
  EXPECT_EQ(shorts_of(), std::vector<std::string>{"BERICH~1.TXT"});
  // The listing and the file table both must use the fresh numbering.
  EXPECT_NE(dir_listing("Morsetxt").find("\r\nBERICH~1 TXT "), std::string::npos);
  ASSERT_EQ(error_of([] { file_open("Morsetxt\\BERICH~1.TXT", FileMode::input, 1); }), 0);
  EXPECT_EQ(file_input_string(1), "opnieuw");
  file_close(1);
}

// The output file of "> FILE" is a new plain file in place of whatever
// stands at its name: a link there, dangling or not, is never written
// through.
TEST_F(FolderTest, RedirectionReplacesALinkAndNeverWritesThroughIt) {
  fs::create_directory("Morsetxt");
  fs::create_directory("elders");
  write_file("elders/van mij.txt", "van mij");
  // The link points at an existing file, at a file that does not exist, and at a folder.
  const char* targets[] = {"elders/van mij.txt", "elders/nieuw.txt", "elders"};
  for (const char* target : targets) {
    SCOPED_TRACE(target);
    // The link is named "hulp.hlp" while the command writes "Hulp.hlp", so the name must resolve
    // to the link.
    fs::create_symlink(target, "hulp.hlp");
    interpreter_run("/r Dir Morsetxt /-n > Hulp.hlp", {});
    // symlink_status does not follow links: the entry itself must now be a plain file with the
    // listing.
    EXPECT_EQ(fs::symlink_status("hulp.hlp").type(), fs::file_type::regular);
    EXPECT_NE(read_file("hulp.hlp").find("Map van"), std::string::npos);
    // The link's targets are unchanged, and the missing target is not created.
    EXPECT_EQ(read_file("elders/van mij.txt"), "van mij");
    EXPECT_FALSE(fs::exists("elders/nieuw.txt"));
    fs::remove("hulp.hlp");
  }
  // Only Morsetxt and elders remain; no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 2);  // nothing left beside
}

// What stands at a spelling of the listing file's name.
enum class Stands { writable, read_only, roots, link, pipe, folder };

// The entries whose names are a spelling of "hulp.hlp": a plain file as its
// bytes ("listing" when it holds a listing), else "link", "pipe", "folder".
using Spellings = std::map<std::string, std::string>;

// Looks at every entry of the working folder whose name equals "hulp.hlp" ignoring ASCII case.
// symlink_status classifies the entry itself, so links are not followed and a pipe is never opened
// for reading.
Spellings spellings_in_folder() {
  Spellings found;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (ascii_lower(name) != "hulp.hlp") continue;
    switch (fs::symlink_status(name).type()) {
      case fs::file_type::symlink: found[name] = "link"; break;
      case fs::file_type::fifo: found[name] = "pipe"; break;
      case fs::file_type::directory: found[name] = "folder"; break;
      default: {
        std::ifstream in(name, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        // A file holding a listing maps to "listing", so the expectations do not depend on the
        // listing's bytes.
        found[name] = bytes.find("Map van") != std::string::npos ? "listing" : bytes;
      }
    }
  }
  return found;
}

// The trainer's scratch file and "> FILE" put a new file in place of what
// stands at the name, but never of a plain file that the user may not
// write, under whichever spelling. The scratch file asks every spelling: it
// is deleted by its name, which then names a twin, and made again there by
// "> FILE", which asks the file its name resolves to.
TEST_F(FolderTest, PlainFilesThatMayNotBeWrittenStayUnderEverySpellingOfTheName) {
  // One entry to create before the run, by name and kind.
  struct Made {
    const char* name;
    Stands what;
  };
  struct Row {
    // The label shown when the row fails.
    const char* name;
    // Entries created under spellings of the name before the run.
    std::vector<Made> made;
    std::optional<Spellings> scratch;  // after "lijst" was written; none: refused with 70
    std::optional<Spellings> redirected;  // after DIR; none: the command did not run
  };
  using S = Stands;
  // With a read-only or root-owned file at any spelling the scratch file is refused; DIR writes
  // the file its name resolves to and runs only when that file may be written, so a writable exact
  // spelling takes the listing while a protected twin keeps "beschermd".
  const Row rows[] = {
      {"read-only, exact spelling", {{"Hulp.hlp", S::read_only}}, {}, {}},
      {"read-only twin", {{"hulp.hlp", S::read_only}}, {}, {}},
      {"read-only upper-case twin", {{"HULP.HLP", S::read_only}}, {}, {}},
      {"read-only twin beside a writable file",
       {{"Hulp.hlp", S::writable}, {"hulp.hlp", S::read_only}},
       {},
       Spellings{{"Hulp.hlp", "listing"}, {"hulp.hlp", "beschermd"}}},
      {"read-only upper-case twin beside a writable file",
       {{"Hulp.hlp", S::writable}, {"HULP.HLP", S::read_only}},
       {},
       Spellings{{"Hulp.hlp", "listing"}, {"HULP.HLP", "beschermd"}}},
      {"read-only, a writable twin beside",
       {{"Hulp.hlp", S::read_only}, {"hulp.hlp", S::writable}}, {}, {}},
      {"another user's, exact spelling", {{"Hulp.hlp", S::roots}}, {}, {}},
      {"another user's upper-case twin", {{"HULP.HLP", S::roots}}, {}, {}},
      {"another user's twin beside a writable file",
       {{"Hulp.hlp", S::writable}, {"hulp.hlp", S::roots}},
       {},
       Spellings{{"Hulp.hlp", "listing"}, {"hulp.hlp", "beschermd"}}},
      {"writable twin",
       {{"hulp.hlp", S::writable}},
       Spellings{{"hulp.hlp", "lijst\r\n"}},
       Spellings{{"hulp.hlp", "listing"}}},
      {"a link",
       {{"Hulp.hlp", S::link}},
       Spellings{{"Hulp.hlp", "lijst\r\n"}},
       Spellings{{"Hulp.hlp", "listing"}}},
      {"a link at the twin",
       {{"HULP.HLP", S::link}},
       Spellings{{"HULP.HLP", "lijst\r\n"}},
       Spellings{{"HULP.HLP", "listing"}}},
      {"a pipe",
       {{"Hulp.hlp", S::pipe}},
       Spellings{{"Hulp.hlp", "lijst\r\n"}},
       Spellings{{"Hulp.hlp", "listing"}}},
      {"a folder", {{"hulp.hlp", S::folder}}, {}, {}},
  };
  fs::create_directory("Morsetxt");
  fs::create_directory("elders");
  write_file("elders/van mij.txt", "van mij");
  // Rows are skipped for another user's file when the test does not run as root.
  for (const Row& row : rows) {
    // Only root can make another user's file.
    const bool roots = std::any_of(row.made.begin(), row.made.end(),
                                   [](const Made& m) { return m.what == S::roots; });
    if (roots && !ordinary_user::running_as_root()) continue;
    // Each row runs twice, once opening the scratch file and once as the target of "> Hulp.hlp".
    for (bool redirect : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (redirect ? ", > Hulp.hlp" : ", scratch file"));
      // Entries are created first under the test's own user.
      for (const Made& m : row.made) {
        switch (m.what) {
          case S::writable: write_file(m.name, "oud"); break;
          case S::read_only:
          case S::roots: write_file(m.name, "beschermd"); break;
          case S::link: fs::create_symlink("elders/van mij.txt", m.name); break;
          case S::pipe: ASSERT_EQ(mkfifo(m.name, 0644), 0); break;
          case S::folder: fs::create_directory(m.name); break;
        }
      }
      // Read-only modes and root ownership are set after this call, so they are what stands when
      // the ordinary user runs.
      give_to_ordinary_user(folder_);
      for (const Made& m : row.made) {
        if (m.what == S::read_only) {
          ASSERT_EQ(chmod(m.name, 0444), 0);
        }
        if (m.what == S::roots) {
          // lchown changes the entry itself, so a link's target is never touched.
          ASSERT_EQ(lchown(m.name, 0, 0), 0);
        }
      }
      // The state before the run; when no change is expected, the folder must match it exactly.
      const Spellings made = spellings_in_folder();
      const std::optional<Spellings>& expected = redirect ? row.redirected : row.scratch;
      // Run as an ordinary user, since permission bits on the protected files would not hold for
      // root.
      as_ordinary_user([&] {
        if (redirect) {
          interpreter_run("/r Dir Morsetxt /-n > Hulp.hlp", {});
        } else {
          // A refused open must give 70; the print and close still run so a refusal cannot leave
          // file 5 open for the next row.
          EXPECT_EQ(error_of([] { file_open("Hulp.hlp", FileMode::scratch, 5); }),
                    expected ? 0 : 70);
          file_print(5, "lijst");
          file_close(5);
        }
        EXPECT_EQ(spellings_in_folder(), expected ? *expected : made);
        EXPECT_EQ(read_file("elders/van mij.txt"), "van mij");
        // Nothing is left beside the name.
        EXPECT_EQ(std::distance(fs::directory_iterator("."), {}),
                  2 + static_cast<long>(spellings_in_folder().size()));
      });
      // Cleared as the test's own user; remove_all also removes a folder left at the name.
      for (const auto& [name, what] : spellings_in_folder()) fs::remove_all(name);
    }
  }
}

// Twins that differ only in case: through any spelling of the folder, DIR
// lists the entries that the file table then opens by the listed names.
TEST_F(FolderTest, ListingAndFileTableResolveTwinsAlike) {
  // Two folders that differ only in case, with twins of one name inside; each file holds its own
  // path, so a read shows which file was opened.
  const char* files[] = {"MORSETXT/QSO.TXT", "MORSETXT/Qso.txt", "MORSETXT/qso.txt",
                         "MORSETXT/Mijn bericht.txt", "MORSETXT/mijn bericht.txt",
                         "morsetxt/qso.txt", "morsetxt/ander.txt"};
  for (const char* file : files) {
    fs::create_directories(fs::path(file).parent_path());
    write_file(file, file);  // each holds its own path
  }
  // Relative, upper- and lower-case, rooted with a backslash, and absolute with a backslash.
  const std::string spellings[] = {"Morsetxt", "MORSETXT", "morsetxt", "\\MorseTXT",
                                   folder_ + "\\morseTXT"};
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    // The folder this spelling resolves to, whose name prefixes the contents of its files.
    std::string real = file_resolve_path(spelling);
    std::string folder_name = fs::path(real).filename().string();
    std::istringstream listing(dir_listing(spelling));
    int items = 0;
    for (std::string line; std::getline(listing, line);) {
      line.pop_back();  // the CR
      // Skips heading and summary lines, which are short or start with a blank, and the "." and
      // ".." items; the rest have base in columns 0-7, extension in 9-11 and the long name from
      // 40.
      if (line.size() < 40 || line[0] == ' ' || line[0] == '.') continue;
      std::string base = line.substr(0, 8), extension = line.substr(9, 3);
      base.erase(base.find_last_not_of(' ') + 1);
      extension.erase(extension.find_last_not_of(' ') + 1);
      std::string short_name = extension.empty() ? base : base + "." + extension;
      SCOPED_TRACE(line);
      file_open(spelling + "\\" + short_name, FileMode::input, 1);
      // The content is the file's own path, proving the listed short name opens the listed entry.
      EXPECT_EQ(file_input_string(1), folder_name + "/" + line.substr(40));
      file_close(1);
      ++items;
    }
    // The lower-case folder holds two files, the upper-case one five.
    EXPECT_EQ(items, folder_name == "morsetxt" ? 2 : 5);
  }
}

// ---- Starting programs -----------------------------------------------------------

bool wait_until(const std::function<bool()>& done) {
  // Polls every 10 ms for about ten seconds, then checks one last time, so a result that arrives
  // late is still seen.
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// PATH has empty entries, "." and the relative "rel"; only the absolute folder bin is searched.
// Words with a slash or backslash are not looked up on PATH, a file without execute bits and a
// folder are not programs, and an absolute path is found in any case with backslashes.
TEST_F(FolderTest, ProgramsAreFoundOnlyThroughAbsolutePathFolders) {
  for (const char* folder : {"bin", "rel", "bin/sub"}) fs::create_directories(folder);
  for (const char* program : {"tool", "rel/tool2", "bin/tool3"}) write_program(program, "");
  write_file("bin/plain", "");
  setenv("PATH", ("::.:rel:" + folder_ + "/bin").c_str(), 1);
  std::string tool3 = folder_ + "/bin/tool3";
  struct Row {
    std::string word, found;
  } rows[] = {
      {"tool3", tool3},      {"tool", ""},           {"tool2", ""},
      {"plain", ""},         {"sub", ""},            {"./tool", ""},
      {"bin/tool3", ""},     {"bin\\tool3", ""},     {tool3, tool3},
      {folder_ + "\\BIN\\tool3", tool3},           {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    EXPECT_EQ(command_find_program(row.word), row.found);
  }
  // With no PATH at all, nothing is found, not even a program in bin.
  unsetenv("PATH");
  EXPECT_EQ(command_find_program("tool3"), "");
}

// Session id of a process, from /proc/PID/stat (after the command name).
long session_of(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream rest(stat.substr(stat.rfind(')') + 1));
  std::string state;
  long parent, group, session = -1;
  rest >> state >> parent >> group >> session;
  return session;
}

// The fake xdg-open writes its pid to a temporary name and renames it, so the test never reads a
// half-written pid; it waits up to about twenty seconds for the release file.
TEST_F(FolderTest, StartHandsTheAbsolutePathToXdgOpenAndDoesNotWait) {
  fs::create_directories("bin");
  fs::create_directories("Temp");
  write_file("Temp/Randompr.txt", "groepen");
  // The fake records what it got and runs until the test lets it end.
  write_program("bin/xdg-open", "printf '%s\\n' \"$@\" > " + folder_ + "/args\n"
                                "echo $$ > " + folder_ + "/pid.new\n"
                                "mv " + folder_ + "/pid.new " + folder_ + "/pid\n"
                                "i=0\n"
                                "while [ ! -e " + folder_ + "/release ] && [ $i -lt 1000 ]; do\n"
                                "  sleep 0.02; i=$((i + 1))\n"
                                "done\n");
  // The fake's folder comes first on PATH, so it is found before any real xdg-open.
  setenv("PATH", (folder_ + "/bin:" + old_path_).c_str(), 1);

  // command_run returns at once, while the fake is still running.
  EXPECT_TRUE(command_run("start Write.exe temp\\Randompr.txt", command_real_starters()));
  // Returned while the fake still waits for its release.
  ASSERT_TRUE(wait_until([] { return fs::exists("pid"); }));
  long pid = std::stol(read_file("pid"));
  // The document is handed over as an absolute path with slashes, and "temp" resolved to the
  // folder "Temp".
  EXPECT_EQ(read_file("args"), folder_ + "/Temp/Randompr.txt\n");
  // A session id equal to its pid shows the program was started in a session of its own.
  EXPECT_EQ(session_of(pid), pid);
  for (int fd : {0, 1, 2})
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd)),
              "/dev/null");

  // Lets the fake end; its process entry must then vanish, which needs it to have been reaped.
  write_file("release", "");
  // Once it ended it was reaped: no zombie stays behind.
  EXPECT_TRUE(wait_until([pid] { return !fs::exists("/proc/" + std::to_string(pid)); }));
}

TEST_F(FolderTest, StartWithNothingToStartReturnsSilently) {
  // With an empty PATH neither xdg-open nor any other program can be found.
  setenv("PATH", "", 1);
  for (const char* line : {"start Write.exe temp\\Randompr.txt", "cmd /c start tk-no-such-program",
                           "start", "cmd /c start \"\""}) {
    SCOPED_TRACE(line);
    // Each line returns true with nothing started and no error.
    EXPECT_TRUE(command_run(line, command_real_starters()));
  }
}

// The trainer's lines reach our interpreter and nothing else, whatever
// programs of those names lie in the working folder or on PATH.
TEST_F(FolderTest, TrainerLinesStartNoProgramOfTheirWords) {
  fs::create_directories("bin");
  fs::create_directories("Morsetxt");
  // "cd\tmp/x" read as a relative path, with "\" kept or taken as a separator.
  std::string cwd_without_root = folder_.substr(1);
  // "cd\\..." read as one file name with a backslash in it.
  fs::path cd_line_program = "cd\\" + cwd_without_root;
  // The same line read with "\\" taken as a path separator.
  fs::path cd_line_path = "cd/" + cwd_without_root;
  fs::create_directories(cd_line_program.parent_path());
  fs::create_directories(cd_line_path.parent_path());
  std::vector<fs::path> decoys = {"bin/start", "bin/cmd", "bin/CMD", "bin/Write.exe", "bin/cd",
                                  "start",     "cmd",     cd_line_program, cd_line_path};
  // Each decoy leaves the file "ran" when it runs.
  for (const fs::path& decoy : decoys) write_program(decoy, ": > " + folder_ + "/ran\n");
  // PATH holds bin, "." and an empty entry, so a shell or a naive search would reach the decoys.
  setenv("PATH", (folder_ + "/bin:.:").c_str(), 1);

  const std::string lines[] = {
      "cmd /r Dir Morsetxt /-n > Hulp.hlp",
      "cd .",
      "cmd /r Dir \"" + folder_ + "\\morsetxt\" /-n > hulp.hlp",
      "cmd /r Dir " + folder_ + "\\morsetxt /-n > hulp.hlp",
      "cd\\" + cwd_without_root,
      "start Write.exe temp\\Randompr.txt",
      "start Write.exe temp\\flmorse.txt",
      "start",
      "CMD",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    // Each line must succeed without any decoy running.
    EXPECT_TRUE(command_run(line, command_real_starters()));
    EXPECT_FALSE(fs::exists("ran"));
  }
  EXPECT_NE(read_file("Hulp.hlp").find("Map van"), std::string::npos);
  // Yet the decoys do run when a program of that name is started.
  EXPECT_TRUE(command_spawn_and_wait({"start"}));
  EXPECT_TRUE(fs::exists("ran"));
}

TEST_F(FolderTest, ShellSyntaxIsNeverCarriedOut) {
  // Absolute path, so the marker is found whatever folder a stray command runs in.
  std::string marker = folder_ + "/marker";
  // Each line would create the marker if a shell ever saw it.
  const std::string lines[] = {
      "true ; touch " + marker,          "true | touch " + marker,
      "true $(touch " + marker + ")",    "true `touch " + marker + "`",
      "true && touch " + marker,         "cmd /c dir | touch " + marker,
      "cmd /c dir && touch " + marker,   "cmd /c cd $(touch " + marker + ")",
      "cmd /c dir > x;touch " + marker,  "touch$IFS" + marker,
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    command_run(line, command_real_starters());
    EXPECT_FALSE(fs::exists(marker));
  }
  // START hands the words over as they stand.
  std::vector<std::vector<std::string>> started;
  // Records each argv instead of starting a program, and reports success.
  ProgramStarter record = [&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  };
  // START splits on blanks only: shell characters stay inside the words and reach the program
  // unchanged.
  interpreter_run("/c start echo $(touch m); `touch m` && touch m | touch m", record);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (std::vector<std::string>{"echo", "$(touch", "m);", "`touch", "m`", "&&",
                                                  "touch", "m", "|", "touch", "m"}));
}

TEST_F(FolderTest, HeadlessDeviceListsButNeverStartsAProgram) {
  fs::create_directories("bin");
  fs::create_directories("Morsetxt");
  write_program("bin/xdg-open", ": > " + folder_ + "/ran\n");
  write_program("bin/tk-tool", ": > " + folder_ + "/ran\n");
  setenv("PATH", (folder_ + "/bin:" + old_path_).c_str(), 1);

  // Through the device: START, a bare program, a cd and a DIR with redirection, in this order.
  shell_run_options("start Write.exe temp\\Randompr.txt");
  shell_run_options("tk-tool a");
  shell_run("cd\\" + folder_.substr(1));
  shell_run_options("cmd /r Dir \"" + folder_ + "\\morsetxt\" /-n > hulp.hlp");
  // No program ran, yet the listing was written under the resolved folder name.
  EXPECT_FALSE(fs::exists("ran"));
  EXPECT_NE(read_file("hulp.hlp").find("Map van " + folder_ + "/Morsetxt"), std::string::npos);
  // Each of the four lines is recorded as one run event, in the order it was given.
  auto runs = device.events_of(DeviceEvent::Kind::run);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, "start Write.exe temp\\Randompr.txt");
  EXPECT_TRUE(runs[2].flag);  // window shown
}

}  // namespace
