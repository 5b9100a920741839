// The print files and their hand-over, on the whole trainer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/messages_fixture.h"
#include "tests/support/scenario.h"

namespace {

const std::string groups_file = "temp/Randompr.txt";
// Row 25 is compared from column 8 over 65 characters, so the message must be exactly this text,
// with no padding around it.
const std::string printer_message =
    "Foutmelding. Printer niet gereed / op on line? Elke toets verder.";
const std::string crlf = "\r\n";

class PrintScenario : public Scenario {
 protected:
  // The printer message as show_status_line centres it (65 characters).
  bool shows_printer_message() const { return row_bytes(25, 8, 65) == printer_message; }

  // A group exercise of `count` groups at the top speed, Escape at the
  // `escape_at`-th sound after the start (0: none), then `key` at the totals.
  void groups_then(int count, const std::string& key, int escape_at = 0) {
    // The comment above calls 35 the top speed; the count typed after F1 End is the number that
    // the start prompt on row 23 must then name.
    keys("F6");
    type("35\r");
    keys("F1 End");
    type(std::to_string(count) + "\r");
    step("start", [this, count, escape_at] {
      EXPECT_EQ(row_bytes(23), centred("Random" + num_print_form(count) + " groepen. Elke toets start"));
      press("A");
      // The hook counts sounds from the start of the run, so Escape comes during the exercise,
      // before the totals.
      if (escape_at > 0) at_sound(escape_at, "Escape", [] { press("Esc"); });
    });
    step("totals, " + key, [this, key] {
      EXPECT_TRUE(shows_totals()) << row_bytes(25);
      press(key);
    });
  }
  // Only two pieces of the hint are looked for, since the totals line carries figures between them
  // that vary from run to run.
  bool shows_totals() const {
    const std::string hint = row_bytes(25);
    return hint.find("Totaal") != std::string::npos &&
           hint.find(" sec.).  Printen.  Elke andere toets menu.") != std::string::npos;
  }

  // The file as it must be: the heading, the groups as sent, eight a line.
  static std::string expected_groups_file() {
    // The heading counts group_number - 1 because the last entry written is the end mark (the "+"
    // when the first group is stopped), not a group.
    std::string bytes = crlf + "Random" + num_item(trainer.group_number - 1) + " woorden" + crlf +
                        std::string(48, '-') + crlf;
    // Entries are numbered from 1, and a line end follows every eighth. For 36 groups there are 37
    // entries, with line ends after 8, 16, 24 and 32; add three heading ends, the closing end and
    // the rule's end, and that gives 9.
    for (int i = 1; i <= trainer.group_number; ++i) {
      bytes += trainer.sent_groups[i];
      if (i % 8 == 0) bytes += crlf;
    }
    // This closing line end is added even when the eighth entry has just ended the line, so 7
    // groups (8 entries) leave an empty line before the rule.
    return bytes + crlf + std::string(48, '-') + crlf;
  }

  // Each run event is one program that the trainer asked the device to start; its text is the
  // command and its flag is whether it was shown.
  std::vector<DeviceEvent> commands() const { return device.events_of(DeviceEvent::Kind::run); }
};

}  // namespace

TEST_F(PrintScenario, GroupsFileForEveryLengthOfLine) {
  struct Case {
    const char* name;
    int count, escape_at;
    int lines;  // CR LF in the file
  };
  // The heading has three line ends and the closing rule one; then one a
  // full line of eight entries, and the line end after the last entry.
  const Case cases[] = {
      {"Escape during the first group", 3, 5, 5},
      {"7 groups: the end mark fills the line", 7, 0, 6},
      {"8 groups: the end mark on a line of its own", 8, 0, 6},
      {"36 groups", 36, 0, 9},
  };
  // Each case starts a fresh run, so trainer state and the file from the case before cannot leak
  // into it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    groups_then(c.count, "P", c.escape_at);
    step("the menu after the printout", [&] { EXPECT_TRUE(at_full_menu()); });
    run();
    const std::string bytes = read_file(groups_file);
    // The expected bytes are built from the trainer state after the run, so this checks that the
    // file matches what was sent, not a fixed text.
    EXPECT_EQ(bytes, expected_groups_file());
    size_t line_ends = 0;
    // Searching again from two bytes past each find counts every CR LF once, even when two come
    // back to back.
    for (size_t at = bytes.find(crlf); at != std::string::npos; at = bytes.find(crlf, at + 2))
      ++line_ends;
    EXPECT_EQ(line_ends, static_cast<size_t>(c.lines));
    EXPECT_TRUE(error_boxes().empty());
  }
}

TEST_F(PrintScenario, FirstGroupStoppedGivesAnEmptyCountAndTheEndMarkAlone) {
  // A lower-case p prints just as P does; Escape at the fifth sound stops the exercise within its
  // first group.
  groups_then(3, "p", 5);
  step("the menu", [&] { EXPECT_TRUE(at_full_menu()); });
  run();
  EXPECT_EQ(read_file(groups_file), crlf + "Random 0  woorden" + crlf + std::string(48, '-') + crlf +
                                        "+" + crlf + std::string(48, '-') + crlf);
}

TEST_F(PrintScenario, TheFileIsHandedOverHiddenAndReplacedNextTime) {
  // The old content is longer than the new printout, so an exact match afterwards shows that the
  // file was replaced rather than written over in place.
  write_file(groups_file, std::string(5000, 'x'));
  groups_then(2, "P");
  groups_then(1, "P");
  step("the menu", [&] { EXPECT_TRUE(at_full_menu()); });
  run();
  EXPECT_EQ(read_file(groups_file), expected_groups_file());  // the second exercise's
  ASSERT_EQ(commands().size(), 2u);
  for (const auto& command : commands()) {
    // The path uses backslashes, and the flag being false means the program was started hidden.
    EXPECT_EQ(command.text, "start Write.exe temp\\Randompr.txt");
    EXPECT_FALSE(command.flag) << "shown";
  }
}

TEST_F(PrintScenario, OtherKeysAtTheTotalsPrintNothing) {
  // Esc, like any key but P, goes to the menu: no file and no started program.
  groups_then(1, "Esc");
  step("the menu", [&] { EXPECT_TRUE(at_full_menu()); });
  run();
  EXPECT_FALSE(has_file(groups_file));
  EXPECT_TRUE(commands().empty());
}

TEST_F(PrintScenario, PrinterMessageWhenTheFileCannotBeWritten) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"no folder temp", [this] { remove_file("temp"); }},
      {"a folder in the file's place", [this] { write_file(groups_file + "/x", ""); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    // Each spoil makes the write fail, either with a missing folder or with a folder standing in
    // the file's place.
    c.spoil();
    groups_then(1, "P");
    step("the printer message", [&] {
      EXPECT_TRUE(shows_printer_message()) << row_bytes(25);
      EXPECT_EQ(error_target, 0);
      // Any key leaves the message; Q is just one of them.
      press("Q");
    });
    step("the menu", [&] { EXPECT_TRUE(at_full_menu()); });
    run();
    EXPECT_TRUE(error_boxes().empty());
    EXPECT_TRUE(commands().empty());
  }
}

TEST_F(PrintScenario, APrintoutAfterAFailedOneSucceeds) {
  // The failed printout starts no program, so the single command expected below belongs to the
  // second, successful one.
  remove_file("temp");
  groups_then(1, "P");
  step("the printer message, then temp is made", [&] {
    EXPECT_TRUE(shows_printer_message());
    write_file("temp/.keep", "");
    press("Enter");
  });
  groups_then(2, "P");
  step("the menu", [&] { EXPECT_TRUE(at_full_menu()); });
  run();
  EXPECT_EQ(read_file(groups_file), expected_groups_file());
  EXPECT_EQ(commands().size(), 1u);
}

TEST_F(PrintScenario, AnErrorAfterAFailedPrintoutShowsTheBoxNotTheMessage) {
  // The arming ended with the printout: F10 without "Inifiles" shows boxes.
  remove_file("temp");
  remove_file("Inifiles");
  // The boxes are expected in this order; any missing box or extra box fails the test by name.
  expect_boxes({"Unhandled Error #76", "Unhandled Error #52", "Unhandled Error #52",
                "Unhandled Error #52"});
  groups_then(1, "P");
  step("the printer message", [&] { press("Enter"); });
  keys("F10");
  // The program must end after F10 rather than wait for another key.
  expect_end();
  run();
}

// ---------------------------------------------------------------- the message

namespace {

const std::string message_file = "temp/flmorse.txt";

// Uses the messages fixture for its screen helpers, with the same view of started programs as the
// groups fixture.
class MessagePrintScenario : public MessagesScenario {
 protected:
  std::vector<DeviceEvent> commands() const { return device.events_of(DeviceEvent::Kind::run); }
};

}  // namespace

TEST_F(MessagePrintScenario, NothingLoadedGivesAnEmptyNameAndNoWords) {
  keys_each("F5 P");
  step("the messages screen again", [&] { EXPECT_TRUE(at_messages_screen()); });
  run();
  const std::string rule(79, '-');
  // With nothing loaded the name is empty, hence the two blanks after File; the message rule is 79
  // wide against 48 for the groups.
  EXPECT_EQ(read_file(message_file),
            crlf + "File  bevat 0 tekens en 0 woorden." + crlf + rule + crlf + crlf + rule + crlf);
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(commands()[0].text, "start Write.exe temp\\flmorse.txt");
  EXPECT_FALSE(commands()[0].flag) << "shown";
}

TEST_F(MessagePrintScenario, WordsInTheirOwnCaseOnOneLine) {
  // Blank, CR and LF separate; the CR before the LF starts an empty last word.
  write_file("Morsetxt/hallo.txt", "Hallo WERELD cq\r\n");
  // Longer than the new printout, so the exact match below shows that it was replaced.
  write_file(message_file, std::string(3000, 'x'));  // an older printout
  load_item(3);
  keys("P");
  step("the messages screen again", [&] { EXPECT_TRUE(at_messages_screen()); });
  run();
  const std::string rule(79, '-');
  // The 17 characters are every byte of the file, CR LF included. Each of the 4 words is followed
  // by a blank, so the empty last word leaves two blanks after cq. The name comes out upper-cased.
  EXPECT_EQ(read_file(message_file), crlf + "File HALLO.TXT bevat 17 tekens en 4 woorden." + crlf +
                                         rule + crlf + "Hallo WERELD cq  " + crlf + rule + crlf);
  EXPECT_TRUE(error_boxes().empty());
}

TEST_F(MessagePrintScenario, AFailedPrintoutEndsAtTheMainMenu) {
  remove_file("temp");
  keys_each("F5 P");
  step("the printer message", [&] {
    EXPECT_EQ(row_bytes(25, 8, 65), printer_message);
    EXPECT_EQ(error_target, 0);
    press("Esc");
  });
  // A failed printout from the messages screen does not return there.
  step("the full menu, not the messages screen", [&] { EXPECT_TRUE(at_full_menu()); });
  run();
  EXPECT_TRUE(commands().empty());
  EXPECT_TRUE(error_boxes().empty());
}
