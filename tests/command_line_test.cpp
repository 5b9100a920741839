// The rules for starting a command line, and starting without a shell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/command_line.h"
#include "platform/processes.h"

namespace fs = std::filesystem;

// Lets gtest print a CommandAttempt in failure messages as the form number, then the program and
// the parameters in brackets, so a mismatched attempt list shows which field differs.
void PrintTo(const CommandAttempt& a, std::ostream* os) {
  *os << int(a.form) << " [" << a.program << "] [" << a.parameters << "]";
}

namespace {

using Form = CommandForm;

struct AttemptCase {
  std::string line;
  std::vector<CommandAttempt> attempts;
};

// Attempts are listed in the order command_attempts returns them, and every case ends with cmd run
// with /c and the whole line; a quoted first word keeps its quotes as the program.
const AttemptCase attempt_cases[] = {
    {"start Write.exe temp\\Randompr.txt",
     {{Form::whole, "start Write.exe temp\\Randompr.txt", ""},
      {Form::interpreter, "cmd", "/c start Write.exe temp\\Randompr.txt"}}},
    {"cmd /r Dir /home/ham/tk\\morsetxt /-n > hulp.hlp",
     {{Form::whole, "cmd /r Dir /home/ham/tk\\morsetxt /-n > hulp.hlp", ""},
      {Form::split, "cmd", "/r Dir /home/ham/tk\\morsetxt /-n > hulp.hlp"},
      {Form::interpreter, "cmd", "/c cmd /r Dir /home/ham/tk\\morsetxt /-n > hulp.hlp"}}},
    {"cd\\home\\ham",
     {{Form::whole, "cd\\home\\ham", ""}, {Form::interpreter, "cmd", "/c cd\\home\\ham"}}},
    {"dir", {{Form::interpreter, "cmd", "/c dir"}}},
    {"Dir /w", {{Form::whole, "Dir /w", ""}, {Form::interpreter, "cmd", "/c Dir /w"}}},
    {"\"my tool\" a b",
     {{Form::whole, "\"my tool\" a b", ""},
      {Form::split, "\"my tool\"", "a b"},
      {Form::interpreter, "cmd", "/c \"my tool\" a b"}}},
    {"notepad ", {{Form::whole, "notepad ", ""}, {Form::interpreter, "cmd", "/c notepad "}}},
};

TEST(CommandLine, AttemptsFollowTheInterpreterRules) {
  for (const AttemptCase& c : attempt_cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(command_attempts(c.line), c.attempts);
  }
}

TEST(CommandLine, BuiltinWordsCompareUpperCased) {
  // The list holds exactly 46 words; the checks below show case is ignored but a trailing blank or
  // an empty word never matches.
  EXPECT_EQ(std::size(shell_builtin_list), 46u);
  for (const char* word : {"START", "start", "Vol", "graftabl", "ENDLOCAL"}) {
    SCOPED_TRACE(word);
    EXPECT_TRUE(shell_is_builtin(word));
  }
  for (const char* word : {"cmd", "STARTX", "start ", "", "Write.exe"}) {
    SCOPED_TRACE(word);
    EXPECT_FALSE(shell_is_builtin(word));
  }
}

TEST(CommandLine, WordsSplitAtBlanksOutsideQuotes) {
  // Quotes are dropped and join adjacent text, so d"e f"g becomes de fg, while an empty pair still
  // yields an empty word; blanks alone yield none.
  EXPECT_EQ(command_arguments("  a\t\"b c\"  d\"e f\"g \"\""),
            (std::vector<std::string>{"a", "b c", "de fg", ""}));
  EXPECT_TRUE(command_arguments(" \t ").empty());
}

TEST(CommandLine, SpawnPassesArgumentsWithoutAShell) {
  char pattern[] = "/tmp/tk_spawn_XXXXXX";
  fs::path folder = mkdtemp(pattern);
  // The name holds ; and > so a shell would split it into a second command and a redirection into
  // c; c staying absent shows no shell ran.
  fs::path file = folder / "a;b > c";
  EXPECT_TRUE(command_spawn_and_wait({"touch", file.string()}));
  EXPECT_TRUE(fs::exists(file));  // waited for, and no shell split the name
  EXPECT_FALSE(fs::exists(folder / "c"));
  // Both a program that cannot be started and an empty argument list give false.
  EXPECT_FALSE(command_spawn_and_wait({"tk-no-such-program"}));
  EXPECT_FALSE(command_spawn_and_wait({}));
  fs::remove_all(folder);
}

}  // namespace
