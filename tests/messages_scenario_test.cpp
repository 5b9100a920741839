// The messages screen, the loader and the file chooser, on the whole
// trainer with message files in the run folder's "Morsetxt".
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/command_line.h"
#include "platform/text_screen.h"
#include "tests/support/full_disk.h"
#include "tests/support/messages_fixture.h"
#include "tests/support/ordinary_user.h"

namespace {

const std::string mark_byte = "\xAF";
const std::string lead_in = "MFT86P12";  // at 12 words per minute

class MessagesScreenScenario : public MessagesScenario {
 protected:
  // Columns 13 to 68 of rows 9 to 21: the blue panel, its red top three rows
  // and the texts on it.
  void expect_panel(const std::string& title, long length, int words) const {
    const std::string inside(54, ' ');
    auto line = [](char left, char middle, char right) {
      return std::string(1, left) + std::string(54, middle) + std::string(1, right);
    };
    std::string rows[22];
    rows[9] = line('\xDA', '\xC4', '\xBF');
    rows[11] = line('\xC0', '\xC4', '\xD9');
    rows[21] = line('\xC0', '\xC4', '\xD9');
    for (int r = 10; r <= 20; ++r)
      if (r != 11) rows[r] = "\xB3" + inside + "\xB3";
    auto put = [&](int r, const std::string& text) {
      rows[r].replace(static_cast<size_t>(column_of(text) - 13), text.size(), text);
    };
    put(10, " Berichten ");
    put(13, " A ... Van schijf laden.");
    put(14, " B ............... Zien.");
    put(15, " C .......... Uitzenden.");
    put(17, " " + title + " ");
    put(19, in_memory(length, words));
    for (int r = 9; r <= 21; ++r) EXPECT_EQ(row_bytes(r, 13, 56), rows[r]) << "row " << r;

    EXPECT_EQ(attribute(9, 13), text_attribute(4, 1));
    EXPECT_EQ(attribute(10, 68), text_attribute(4, 1));
    EXPECT_EQ(attribute(11, 40), text_attribute(4, 1));
    EXPECT_EQ(attribute(12, 13), text_attribute(1, 1));
    EXPECT_EQ(attribute(21, 68), text_attribute(1, 1));
    EXPECT_EQ(attribute(10, 36), text_attribute(10, 1));
    EXPECT_EQ(attribute(13, 29), text_attribute(11, 1));
    EXPECT_EQ(attribute(17, column_of(" " + title + " ") + 1), text_attribute(15, 1));
    EXPECT_EQ(attribute(19, column_of(in_memory(length, words))), text_attribute(11, 1));
  }

  // Word i of the loaded message, 1 to the count.
  static std::vector<std::string> loaded_words() {
    std::vector<std::string> words;
    for (int i = 1; i <= trainer.message_word_count; ++i) words.push_back(trainer.message_words[i]);
    return words;
  }
  // Row 2 of the viewer: each word and a blank over the page's top line.
  static std::string viewer_row(const std::vector<std::string>& words) {
    std::string shown;
    for (const auto& w : words) shown += w + " ";
    return shown + frame_top().substr(shown.size());
  }
};

// ---------------------------------------------------------------- the screen

TEST_F(MessagesScreenScenario, NothingLoadedShowsTheEmptyPanelOverTheMenu) {
  keys("F5");
  step("messages screen", [&] {
    mark_sounds();
    expect_panel("", 0, 0);
    // The menu as last drawn around the panel, the hint of an empty memory.
    EXPECT_EQ(row_bytes(5, 30, 23), "Tekst groepen .....  F1");
    EXPECT_EQ(row_bytes(22, 30, 23), "Einde ............. F10");
    EXPECT_EQ(attribute(12, 12), text_attribute(5, 5));
    EXPECT_EQ(row_bytes(1, 2, 13), "Do 01.02.2024");
    expect_hint("Geen data aanwezig. ESCMenu");
    EXPECT_EQ(row_bytes(25, 28, 20), "Geen data aanwezig. ");
    EXPECT_EQ(foreground(25, 48), 14);
    EXPECT_EQ(foreground(25, 51), 3);
  });
  run();
  // Nothing to send: not even the lead-in.
  EXPECT_TRUE(sounds_since_mark().empty());
  expect_no_error_box();
}

enum class Screen { messages, list, viewer, sender_totals, full_menu };

struct ScreenKeyCase {
  const char* key;
  Screen after;
};

TEST_F(MessagesScreenScenario, KeysOfTheMessagesScreen) {
  const ScreenKeyCase cases[] = {
      {"X", Screen::messages},     {"P", Screen::messages},      {"p", Screen::messages},
      {"Enter", Screen::messages}, {"Down", Screen::messages},   {"F5", Screen::messages},
      {"A", Screen::list},         {"a", Screen::list},          {"B", Screen::viewer},
      {"b", Screen::viewer},       {"C", Screen::sender_totals}, {"c", Screen::sender_totals},
      {"Esc", Screen::full_menu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    new_run();
    write_file("Morsetxt/kort.txt", "ab");
    load_item(3);
    step("loaded", [&] {
      EXPECT_TRUE(at_messages_screen());
      // A mark in the panel that only a fresh drawing takes away.
      text_locate(18, 20);
      text_print("x");
      mark_sounds();
      press(c.key);
    });
    step("after the key", [&] {
      switch (c.after) {
        case Screen::messages:
          EXPECT_TRUE(at_messages_screen());
          EXPECT_EQ(row_bytes(18, 20, 1), " ");  // drawn afresh
          EXPECT_EQ(sounds_since_mark(), std::vector<std::string>{lead_in});
          break;
        case Screen::list:
          EXPECT_TRUE(at_list());
          break;
        case Screen::viewer:
          EXPECT_EQ(row_bytes(2, 1, 3), "ab ");
          expect_hint(" Elke toets retour ");
          break;
        case Screen::sender_totals:
          EXPECT_NE(row_bytes(25).find("Totaal 1 woorden geseind. ("), std::string::npos);
          break;
        case Screen::full_menu:
          EXPECT_TRUE(at_full_menu());
          break;
      }
    });
    run();
    expect_no_error_box();
  }
}

// ---------------------------------------------------------------- the loader

struct SplitCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> words;
};

TEST_F(MessagesScreenScenario, LoaderSplitsTheFileIntoWords) {
  const SplitCase cases[] = {
      {"a line with CR LF ends in an empty word", "HELLO WORLD\r\n", {"HELLO", "WORLD", ""}},
      {"a run of blanks is one separator", "A  B", {"A", "B"}},
      {"a blank before CR gives an empty word", "A \r\nB", {"A", "", "B"}},
      {"blanks after a line end are skipped", "A\r\n  B", {"A", "B"}},
      {"an empty line gives an empty word", "A\r\n\r\nB", {"A", "", "B"}},
      {"a line feed alone separates nothing", "A\nB", {"AB"}},
      {"a tab separates nothing", "A\tB", {"AB"}},
      {"dropped signs vanish inside a word", "Don't stop!", {"Dont", "stop"}},
      {"an asterisk is dropped", "a*b", {"ab"}},
      {"bytes above 127 are dropped", "x\xE9\x80\xFFy", {"xy"}},
      {"lower case is kept", "Hallo", {"Hallo"}},
      {"a blank first leaves word 1 empty", " A", {"", "A"}},
      {"every kept sign", "+,-./09=?AZaz", {"+,-./09=?AZaz"}},
      {"every dropped sign", "a\"#$%&'()*:;<>@[\\]^_`{|}~b", {"ab"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    write_file("Morsetxt/t.txt", c.bytes);
    load_item(3);
    step("loaded", [&] {
      const int count = static_cast<int>(c.words.size());
      expect_centred(19, in_memory(static_cast<long>(c.bytes.size()), count));
      expect_centred(17, " T ");
      expect_hint(loaded_hint("T.TXT", count));
      EXPECT_EQ(loaded_words(), c.words);
      press("B");
    });
    step("viewer", [&] { EXPECT_EQ(row_bytes(2), viewer_row(c.words)); });
    run();
    expect_no_error_box();
  }
}

TEST_F(MessagesScreenScenario, EmptyFileLoadsOneEmptyWordAndShowsNoData) {
  write_file("Morsetxt/leeg.txt", "");
  load_item(3);
  step("loaded", [&] {
    expect_panel("LEEG", 0, 1);
    expect_hint("Geen data aanwezig. ESCMenu");
    EXPECT_EQ(trainer.message_word_count, 1);
  });
  run();
  expect_no_error_box();
}

struct SizeCase {
  const char* name;
  std::string bytes;
  long length;
  int words;
  std::string last_word;
};

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The 256 byte values in order: CR starts word 2, the blank after it is
// skipped, and only + , - . / digits = ? and letters are kept.
std::string all_bytes() {
  std::string out;
  for (int b = 0; b < 256; ++b) out += static_cast<char>(b);
  return out;
}
const std::string kept_bytes =
    "+,-./0123456789=?ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

TEST_F(MessagesScreenScenario, LoaderLimitsAndBinaryFiles) {
  const SizeCase cases[] = {
      {"10000 bytes are used whole", std::string(9998, 'a') + " b", 10000, 2, "b"},
      {"of 10001 bytes the last is not used", std::string(9999, 'a') + " b", 10000, 2, ""},
      {"3000 words fit", repeated("e ", 2999) + "e", 5999, 3000, "e"},
      {"a binary file", repeated(all_bytes(), 4), 1024, 5, kept_bytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    write_file("Morsetxt/m.bin", c.bytes);
    fix_listing_times();
    load_item(3);
    step("loaded", [&] {
      expect_centred(19, in_memory(c.length, c.words));
      EXPECT_EQ(trainer.message_length, c.length);
      ASSERT_EQ(trainer.message_word_count, c.words);
      EXPECT_EQ(trainer.message_words[c.words], c.last_word);
      EXPECT_EQ(error_target, 0);
    });
    run();
    expect_no_error_box();
    // Only read: the file and its folder are as they were.
    EXPECT_EQ(read_file("Morsetxt/m.bin"), c.bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder() / "Morsetxt"), {}), 1);
  }
}

TEST_F(MessagesScreenScenario, FilesOfAnySizeLoadTheirFirst10000Bytes) {
  // Sparse files: the rest of each reads as zeros, which are dropped bytes.
  struct Case {
    const char* name;
    off_t size;
  };
  const Case cases[] = {
      {"2 GiB", off_t{2} << 30},
      {"3 GiB", off_t{3} << 30},
      {"4 GiB and 100 bytes", (off_t{4} << 30) + 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    write_file("Morsetxt/groot.txt", "een twee");
    ASSERT_EQ(truncate((folder() / "Morsetxt/groot.txt").c_str(), c.size), 0);
    load_item(3);
    step("loaded, then printed", [&] {
      expect_centred(19, in_memory(10000, 2));
      EXPECT_EQ(trainer.message_length, 10000);
      EXPECT_EQ(loaded_words(), (std::vector<std::string>{"een", "twee"}));
      press("P");
    });
    step("the messages screen again", [&] { EXPECT_TRUE(at_messages_screen()); });
    run();
    expect_no_error_box();
    EXPECT_EQ(read_file("temp/flmorse.txt").substr(0, 51),
              "\r\nFile GROOT.TXT bevat 10000 tekens en 2 woorden.\r\n");
  }
}

struct FailedLoadCase {
  const char* name;
  const char* failing_entry;  // in Morsetxt; a name ending in "/" is a folder
  std::string failing_bytes;
  int failing_item;  // its place in the list
  bool removed_before_enter;
  const char* title;  // as the chooser sets it
};

TEST_F(MessagesScreenScenario, FailedLoadShowsTheDiskErrorAndKeepsThePreviousMessage) {
  const FailedLoadCase cases[] = {
      {"a folder chosen as a file", "Archief/", "", 3, false, "ARCHIEF"},
      {"a file removed after the listing", "weg.txt", "x", 4, true, "WEG"},
      {"a 3001st word", "zzz.txt", repeated("z ", 3000) + "z", 4, false, "ZZZ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    remove_file("Morsetxt");
    write_file("Morsetxt/oud.txt", "een twee");
    const std::string entry = c.failing_entry;
    if (entry.back() == '/')
      std::filesystem::create_directories(folder() / "Morsetxt" / entry);
    else
      write_file("Morsetxt/" + entry, c.failing_bytes);
    const int old_item = c.failing_item == 3 ? 4 : 3;
    load_item(old_item);
    keys("A");
    for (int i = 1; i < c.failing_item; ++i) keys("Down");
    step("enter on the item", [&] {
      if (c.removed_before_enter) remove_file("Morsetxt/" + entry);
      press("Enter");
    });
    step("disk error", [&] {
      expect_hint(" Er is een foutmelding. Schijf niet in orde?");
      EXPECT_EQ(foreground(25, 43), 14);  // "Schijf niet in orde"
      EXPECT_EQ(error_target, 0);
      press("Enter");
    });
    step("full menu", [&] { EXPECT_TRUE(at_full_menu()); });
    keys("F5");
    step("messages screen", [&] {
      // The new title over the words of the previous load.
      expect_panel(c.title, 8, 2);
      expect_hint(std::string(c.title) + (entry.back() == '/' ? "" : ".TXT") +
                  ".  2 woorden.  Printen  ESCMenu");
      EXPECT_EQ(trainer.message_words[1], "een");
      EXPECT_EQ(trainer.message_words[2], "twee");
    });
    run();
    expect_no_error_box();
    // The loader never makes a file that was gone.
    if (c.removed_before_enter) {
      EXPECT_FALSE(has_file("Morsetxt/" + entry));
    }
  }
}

// ---------------------------------------------------------------- the chooser

class ChooserScenario : public MessagesScenario {
 protected:
  // The list shows items top.. on rows 4 on, with item `selected` marked.
  void expect_view(int top, int selected, int offered, const std::vector<std::string>& items) {
    const int bottom = std::min(top + 18, offered);
    for (int i = top; i <= bottom; ++i) {
      const int r = i - top + 4;
      SCOPED_TRACE("item " + std::to_string(i));
      // An item is printed over the one before it, whose tail may remain.
      const std::string shown = items[static_cast<size_t>(i - 1)].substr(0, 50);
      EXPECT_EQ(row_bytes(r, 29, static_cast<int>(shown.size())), shown);
      if (i == selected) {
        EXPECT_EQ(row_bytes(r, 28, 1), mark_byte);
        EXPECT_EQ(attribute(r, 28), text_attribute(28, 1));
        EXPECT_EQ(attribute(r, 29), text_attribute(0, 7));
      } else {
        EXPECT_EQ(row_bytes(r, 28, 1), " ");
        EXPECT_EQ(attribute(r, 29), text_attribute(7, 1));
      }
    }
    EXPECT_EQ(row_bytes(25), centred(items[static_cast<size_t>(selected - 1)]));
  }

  // "F01.TXT" ... as the list shows them after "." and "..".
  std::vector<std::string> numbered_files(int count, int digits = 2) {
    std::vector<std::string> items = {item(".", "", "<MAP>", "."), ""};
    for (int n = 1; n <= count; ++n) {
      char base[16];
      std::snprintf(base, sizeof base, "F%0*d", digits, n);
      write_file("Morsetxt/" + std::string(base) + ".txt", "x");
      items.push_back(item(base, "TXT", "1", base + std::string(".txt")));
    }
    fix_listing_times();
    return items;
  }
  // A run folder of that name inside the test's folder, with the font and
  // "Morsetxt/qso.txt", made the working folder.
  std::filesystem::path enter_run_folder(const std::string& name) {
    const std::filesystem::path run_folder = folder() / name;
    std::filesystem::create_directories(run_folder / "Morsetxt");
    std::filesystem::copy_file(folder() / "Lucon.ttf", run_folder / "Lucon.ttf");
    std::ofstream(run_folder / "Morsetxt" / "qso.txt") << "cq";
    std::filesystem::current_path(run_folder);
    return run_folder;
  }
  // F5 and A: the list offers ".", ".." and qso.txt; Escape leaves it.
  void list_qso_and_leave() {
    keys("F5");
    keys("A");
    step("list", [&] {
      EXPECT_EQ(trainer.listing_count, 3);
      EXPECT_EQ(trainer.folder_listing[3].substr(0, 12), "QSO     .TXT");
      press("Esc");
    });
    step("messages screen", [&] { EXPECT_TRUE(at_messages_screen()); });
  }

  // ".." carries the time of the run folder, which the chooser itself changes.
  static void take_dotdot_from_the_list(std::vector<std::string>& items) {
    items[1] = trainer.folder_listing[2];
  }
};

TEST_F(ChooserScenario, ListOfThreeFiles) {
  write_file("Morsetxt/qso.txt", std::string(1234, 'q'));
  write_file("Morsetxt/weer.txt", "wx");
  write_file("Morsetxt/LEESMIJ", "lees");
  fix_listing_times();
  std::vector<std::string> items = {
      item(".", "", "<MAP>", "."),          "",
      item("LEESMIJ", "", "4", "LEESMIJ"),  item("QSO", "TXT", "1.234", "qso.txt"),
      item("WEER", "TXT", "2", "weer.txt"),
  };
  keys("F5");
  keys("A");
  step("list", [&] {
    take_dotdot_from_the_list(items);
    EXPECT_EQ(items[1].substr(0, 25), "..           <MAP>       ");
    EXPECT_EQ(trainer.listing_count, 5);
    // The box: rows 3 to 9, red frame on blue, title and back key on it.
    EXPECT_EQ(row_bytes(3, 27, 17), "\xDA" + std::string(16, '\xC4'));
    EXPECT_EQ(row_bytes(3, 44, 21), " Inhoud Map Morsetxt ");
    EXPECT_EQ(attribute(3, 44), text_attribute(15, 4));
    EXPECT_EQ(row_bytes(3, 79, 1), "\xBF");
    EXPECT_EQ(attribute(3, 27), text_attribute(4, 1));
    for (int r = 4; r <= 8; ++r) {
      EXPECT_EQ(row_bytes(r, 27, 1), "\xB3") << r;
      EXPECT_EQ(row_bytes(r, 79, 1), "\xB3") << r;
    }
    EXPECT_EQ(row_bytes(9, 27, 23), "\xC0" + std::string(22, '\xC4'));
    EXPECT_EQ(row_bytes(9, 50, 12), " [ESC]Terug ");
    EXPECT_EQ(attribute(9, 50), text_attribute(4, 1));
    EXPECT_EQ(row_bytes(9, 79, 1), "\xD9");
    EXPECT_TRUE(blinking(4, 28));
    expect_view(1, 1, 5, items);
    // The messages screen stays around the box.
    EXPECT_EQ(row_bytes(13, 29, 24), " A ... Van schijf laden.");
    // Read and deleted before the list is shown, nothing left armed.
    EXPECT_FALSE(has_file("Hulp.hlp"));
    EXPECT_EQ(error_target, 0);
    const auto runs = device.events_of(DeviceEvent::Kind::run);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, listing_command());
    EXPECT_FALSE(runs[0].flag);
  });
  run();
  expect_no_error_box();
}

struct ScrollCase {
  const char* name;
  int files;
  std::string keys;
  int top, selected;
};

TEST_F(ChooserScenario, SelectionMovesAndTheListScrolls) {
  const ScrollCase cases[] = {
      {"down to the last of five", 3, repeated("Down ", 4), 1, 5},
      {"down from the last of five selects the first", 3, repeated("Down ", 5), 1, 1},
      {"up from the first keeps it", 3, "Up", 1, 1},
      {"Enter on . and .. moves down", 3, "Enter Enter", 1, 3},
      {"any other key moves down", 3, "X F1", 1, 3},
      {"down from 19 of 25 shows 2 to 20", 23, repeated("Down ", 19), 2, 20},
      {"down on 25 of 25 keeps it", 23, repeated("Down ", 25), 7, 25},
      {"up above the view scrolls back", 23, repeated("Down ", 19) + repeated("Up ", 19), 1, 1},
      {"down from the last of 18 selects the first", 16, repeated("Down ", 18), 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    remove_file("Morsetxt");
    std::vector<std::string> items = numbered_files(c.files);
    const int offered = c.files + 2;
    keys("F5");
    keys("A");
    keys_each(c.keys);
    step("list", [&] {
      take_dotdot_from_the_list(items);
      EXPECT_EQ(trainer.list_box_bottom, std::min(offered + 4, 23));
      expect_view(c.top, c.selected, offered, items);
    });
    run();
    expect_no_error_box();
  }
}

TEST_F(ChooserScenario, OfAHundredTwentyFilesTheFirst99ItemsAreOffered) {
  std::vector<std::string> items = numbered_files(120, 3);
  keys("F5");
  keys("A");
  step("list", [&] {
    take_dotdot_from_the_list(items);
    EXPECT_EQ(trainer.listing_count, 99);
    EXPECT_EQ(trainer.list_box_bottom, 23);
    expect_view(1, 1, 99, items);
  });
  keys_each(repeated("Down ", 99));
  step("last item", [&] {
    expect_view(81, 99, 99, items);
    EXPECT_EQ(row_bytes(22, 29, 12), "F097    .TXT");
    EXPECT_FALSE(has_file("Hulp.hlp"));
  });
  run();
  expect_no_error_box();
}

TEST_F(ChooserScenario, EmptyMessagesFolderListsOnlyItsTwoFolderEntries) {
  fix_listing_times();
  keys("F5");
  keys("A");
  step("list", [&] {
    EXPECT_EQ(trainer.listing_count, 2);
    EXPECT_EQ(row_bytes(6, 27, 1), "\xC0");
    EXPECT_EQ(row_bytes(6, 50, 12), " [ESC]Terug ");
    EXPECT_EQ(row_bytes(4, 29, 50), item(".", "", "<MAP>", ".") + std::string(9, ' '));
    EXPECT_EQ(row_bytes(5, 29, 2), "..");
  });
  run();
  expect_no_error_box();
}

TEST_F(ChooserScenario, MissingMessagesFolderListsNothing) {
  remove_file("Morsetxt");
  keys("F5");
  keys("A");
  step("nothing listed", [&] {
    expect_hint("Er is niets aanwezig.");
    EXPECT_FALSE(has_file("Hulp.hlp"));
    EXPECT_EQ(error_target, 0);
    press("Enter");
  });
  step("full menu", [&] { EXPECT_TRUE(at_full_menu()); });
  run();
  expect_no_error_box();
}

// A listing that the disk cut short offers nothing, rather than its first
// items with the last two taken for its summary.
TEST_F(ChooserScenario, ListingCutShortByAFullDiskListsNothing) {
  for (int n = 1; n <= 9; ++n) write_file("Morsetxt/bericht " + std::to_string(n) + ".txt", "cq");
  device.on_command([](const std::string& command, bool) {
    FullDisk full(700);  // room for the heading and a few items
    return command_run(command, ProgramStarters{});
  });
  keys("F5");
  keys("A");
  step("nothing listed", [&] {
    expect_hint("Er is niets aanwezig.");
    EXPECT_FALSE(has_file("Hulp.hlp"));
    press("Enter");
  });
  step("full menu", [&] { EXPECT_TRUE(at_full_menu()); });
  run();
  expect_no_error_box();
}

// Whatever stands at the listing file's name is replaced, unless it may
// not be: then the drive error shows, nothing is listed, and a plain file
// there stays as it was.
TEST_F(ChooserScenario, ListingFileThatMayNotBeReplacedShowsTheDriveError) {
  struct Row {
    const char* name;
    std::function<void()> make;  // as the tests' own user, after the run folder was given away
    bool drive_error;
    const char* kept = nullptr;  // the bytes of a plain "Hulp.hlp" that stays
  };
  const std::filesystem::path hulp = folder() / "Hulp.hlp";
  const Row rows[] = {
      {"a read-only file",
       [&] {
         write_file("Hulp.hlp", "alleen lezen");
         chmod(hulp.c_str(), 0444);
         give_to_ordinary_user(hulp);
       },
       true, "alleen lezen"},
      {"another user's file", [&] { write_file("Hulp.hlp", "van een ander"); }, true,
       "van een ander"},
      {"a folder", [&] { std::filesystem::create_directory(hulp); }, true},
      {"a working folder that may not be written", [&] { chmod(folder().c_str(), 0555); }, true},
      {"a pipe", [&] { mkfifo(hulp.c_str(), 0644); }, false},
      {"a link to a file", [&] { std::filesystem::create_symlink(folder() / "van mij.txt", hulp); },
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Only root can make another user's file.
    if (row.name == std::string("another user's file") && !ordinary_user::running_as_root())
      continue;
    new_run();
    chmod(folder().c_str(), 0755);
    remove_file("Hulp.hlp");
    write_file("Morsetxt/qso.txt", "cq");
    write_file("van mij.txt", "van mij");
    give_to_ordinary_user(folder());
    row.make();
    const auto made = std::filesystem::symlink_status(hulp).type();
    as_ordinary_user([&] {
      keys("F5");
      keys("A");
      if (row.drive_error) {
        step("drive error", [&] {
          expect_hint(working_folder() + "\\morsetxt drivefout ");
          EXPECT_EQ(error_target, 0);
          press("Enter");
        });
        step("full menu", [&] { EXPECT_TRUE(at_full_menu()); });
      } else {
        step("list", [&] {
          EXPECT_TRUE(at_list());
          EXPECT_EQ(trainer.folder_listing[3].substr(0, 12), "QSO     .TXT");
        });
      }
      run();
      expect_no_error_box();
      EXPECT_EQ(device.events_of(DeviceEvent::Kind::run).empty(), row.drive_error);
      // What stood there stays, or the listing file is gone after its reading.
      const auto left = std::filesystem::symlink_status(hulp).type();
      EXPECT_EQ(left, row.drive_error ? made : std::filesystem::file_type::not_found);
      if (row.kept) {
        EXPECT_EQ(read_file("Hulp.hlp"), row.kept);
      }
      EXPECT_EQ(read_file("van mij.txt"), "van mij");
    });
  }
  chmod(folder().c_str(), 0755);
}

// The three spellings of the listing file name one file: a twin beside it
// that may not be written stops the listing as the file itself would, and
// neither file is touched.
TEST_F(ChooserScenario, ProtectedTwinOfTheListingFileShowsTheDriveErrorAndKeepsBoth) {
  struct Row {
    const char* protected_name;  // beside a writable "Hulp.hlp", unless it is that
    bool roots;                  // root's file; else the user's, read-only
  };
  const Row rows[] = {
      {"hulp.hlp", false}, {"HULP.HLP", false}, {"hulp.hlp", true},
      {"HULP.HLP", true},  {"Hulp.hlp", false},
  };
  for (const Row& row : rows) {
    const std::string twin = row.protected_name == std::string("Hulp.hlp") ? "hulp.hlp" : "Hulp.hlp";
    SCOPED_TRACE(std::string(row.protected_name) + (row.roots ? ", root's" : ", read-only") +
                 ", beside " + twin);
    // Only root can make another user's file.
    if (row.roots && !ordinary_user::running_as_root()) continue;
    new_run();
    const std::filesystem::path kept = folder() / row.protected_name;
    write_file(twin, "van mij");
    write_file(row.protected_name, "beschermd");
    give_to_ordinary_user(folder());
    if (row.roots) {
      ASSERT_EQ(lchown(kept.c_str(), 0, 0), 0);
    } else {
      ASSERT_EQ(chmod(kept.c_str(), 0444), 0);
    }
    as_ordinary_user([&] {
      keys("F5");
      keys("A");
      step("drive error", [&] {
        expect_hint(working_folder() + "\\morsetxt drivefout ");
        press("Enter");
      });
      step("full menu", [&] { EXPECT_TRUE(at_full_menu()); });
      run();
      expect_no_error_box();
      EXPECT_TRUE(device.events_of(DeviceEvent::Kind::run).empty());
      std::set<std::string> left;
      for (const auto& entry : std::filesystem::directory_iterator(folder()))
        if (ascii_lower(entry.path().filename().string()) == "hulp.hlp")
          left.insert(entry.path().filename().string());
      EXPECT_EQ(left, (std::set<std::string>{twin, row.protected_name}));
      EXPECT_EQ(read_file(twin), "van mij");
      EXPECT_EQ(read_file(row.protected_name), "beschermd");
    });
    for (const std::string& name : {twin, std::string(row.protected_name)}) remove_file(name);
  }
}

struct ShortNameCase {
  const char* file;
  const char* title;
  const char* file_name;
};

TEST_F(ChooserScenario, FileIsLoadedThroughItsShortName) {
  const ShortNameCase cases[] = {
      {"Mijn bericht.txt", "MIJNBE~1", "MIJNBE~1.TXT"},
      {"LEESMIJ", "LEESMIJ", "LEESMIJ"},
      {"qso.txt", "QSO", "QSO.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    new_run();
    remove_file("Morsetxt");
    write_file(std::string("Morsetxt/") + c.file, "cq cq");
    load_item(3);
    step("loaded", [&] {
      EXPECT_EQ(trainer.message_title, c.title);
      EXPECT_EQ(trainer.message_file_name, c.file_name);
      expect_centred(17, std::string(" ") + c.title + " ");
      expect_centred(19, in_memory(5, 2));
      expect_hint(loaded_hint(c.file_name, 2));
    });
    run();
    expect_no_error_box();
  }
}

// A file added to or removed from "Morsetxt" while the list is shown
// changes no short name that the list shows: Enter on a line opens the
// file that it names.
TEST_F(ChooserScenario, ChosenLineOpensItsFileAlsoWhenTheFolderChangedMeanwhile) {
  struct Case {
    const char* name;
    std::vector<std::string> added, removed;
    std::vector<std::string> relisted;  // the short names of a new listing, from item 3
  };
  const Case cases[] = {
      {"a file added that sorts before it", {"Bericht a.txt"}, {},
       {"BERICH~3.TXT", "BERICH~1.TXT", "BERICH~2.TXT"}},
      {"the file before it removed", {}, {"Bericht b.txt"}, {"BERICH~2.TXT"}},
      {"one removed, one added after it", {"Bericht d.txt"}, {"Bericht b.txt"},
       {"BERICH~2.TXT", "BERICH~3.TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    remove_file("Morsetxt");
    write_file("Morsetxt/Bericht b.txt", "bee");
    write_file("Morsetxt/Bericht c.txt", "cee");
    keys("F5");
    keys("A");
    keys("Down");
    keys("Down");
    keys("Down");
    step("the folder changes, then Enter", [&] {
      ASSERT_EQ(trainer.folder_listing[4].substr(0, 12), "BERICH~2.TXT");
      ASSERT_NE(row_bytes(25).find("Bericht c.txt"), std::string::npos);
      for (const auto& name : c.added) write_file("Morsetxt/" + name, "fout");
      for (const auto& name : c.removed) remove_file("Morsetxt/" + name);
      press("Enter");
    });
    step("loaded", [&] {
      EXPECT_TRUE(at_messages_screen());
      EXPECT_EQ(trainer.message_file_name, "BERICH~2.TXT");
      EXPECT_EQ(trainer.message_word_count, 1);
      EXPECT_EQ(trainer.message_words[1], "cee");
    });
    // A new listing shows the names the folder has now, the kept ones too.
    keys("A");
    step("listed again", [&] {
      std::vector<std::string> shown;
      for (int i = 3; i <= trainer.listing_count; ++i)
        shown.push_back(trainer.folder_listing[i].substr(0, 12));
      EXPECT_EQ(shown, c.relisted);
    });
    run();
    expect_no_error_box();
  }
}

TEST_F(ChooserScenario, EscapeGoesBackToTheMessagesScreenWithTheMessageUnchanged) {
  write_file("Morsetxt/qso.txt", "cq de pa3abc");
  load_item(3);
  keys("A");
  keys("Down");
  keys("Esc");
  step("messages screen", [&] {
    EXPECT_TRUE(at_messages_screen());
    expect_centred(17, " QSO ");
    expect_centred(19, in_memory(12, 3));
    expect_hint(loaded_hint("QSO.TXT", 3));
    EXPECT_FALSE(has_file("Hulp.hlp"));
    const auto runs = device.events_of(DeviceEvent::Kind::run);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, listing_command());
    EXPECT_EQ(runs[1].text, listing_command());
    EXPECT_EQ(runs[2].text, "cd .");
    EXPECT_TRUE(runs[2].flag);
  });
  run();
  expect_no_error_box();
}

// Folders and files whose names differ only in case, side by side: every
// item the list offers loads the file that its line names.
struct TwinCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // path in the run folder, bytes
  std::vector<std::pair<std::string, std::string>> items;  // from item 3: long name, first word
};

TEST_F(ChooserScenario, WhatIsListedIsWhatIsLoaded) {
  const std::string stale_listing = "a\r\nb\r\nc\r\nd\r\nOUD      TXT\r\ne\r\nf\r\n";
  const TwinCase cases[] = {
      {"twin folders, one spelled as the program spells it",
       {{"Morsetxt/bericht.txt", "juist"}, {"morsetxt/bericht.txt", "fout"},
        {"morsetxt/ander.txt", "ander"}},
       {{"bericht.txt", "juist"}}},
      {"twin folders, neither spelled so",
       {{"MORSETXT/bericht.txt", "juist"}, {"morsetxt/bericht.txt", "fout"},
        {"morsetxt/ander.txt", "ander"}},
       {{"bericht.txt", "juist"}}},
      {"twin files",
       {{"Morsetxt/qso.txt", "klein"}, {"Morsetxt/QSO.TXT", "groot"},
        {"Morsetxt/Qso.txt", "midden"}},
       {{"QSO.TXT", "groot"}, {"Qso.txt", "midden"}, {"qso.txt", "klein"}}},
      {"old listing files in three spellings",
       {{"Morsetxt/qso.txt", "cq"}, {"HULP.HLP", stale_listing}, {"Hulp.hlp", stale_listing},
        {"hulp.hlp", stale_listing}},
       {{"qso.txt", "cq"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i < c.items.size(); ++i) {
      SCOPED_TRACE("item " + std::to_string(i + 3));
      new_run();
      for (const char* entry : {"Morsetxt", "morsetxt", "MORSETXT", "HULP.HLP", "Hulp.hlp", "hulp.hlp"})
        remove_file(entry);
      for (const auto& [path, bytes] : c.files) write_file(path, bytes);
      load_item(static_cast<int>(i) + 3);
      step("loaded", [&] {
        EXPECT_TRUE(at_messages_screen());
        EXPECT_EQ(trainer.listing_count, static_cast<float>(c.items.size() + 2));
        const std::string& line = trainer.folder_listing[static_cast<int>(i) + 3];
        const std::string& long_name = c.items[i].first;
        ASSERT_GE(line.size(), long_name.size());
        EXPECT_EQ(line.substr(line.size() - long_name.size()), long_name);
        EXPECT_EQ(trainer.message_word_count, 1);
        EXPECT_EQ(trainer.message_words[1], c.items[i].second);
      });
      run();
      expect_no_error_box();
    }
  }
}

// Every file below `top` with its bytes, every folder as "<MAP>".
using Tree = std::map<std::string, std::string>;
Tree tree_of(const std::filesystem::path& top) {
  Tree tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
    std::ifstream in(entry.path(), std::ios::binary);
    tree[entry.path().lexically_relative(top).string()] =
        entry.is_directory() ? "<MAP>" : std::string(std::istreambuf_iterator<char>(in), {});
  }
  return tree;
}

// The entries that differ between two trees, one line each with their
// sizes (a font's bytes are no help in a failure); "" when none do.
std::string tree_changes(const Tree& before, const Tree& after) {
  auto size = [](const std::string& bytes) {
    return bytes == "<MAP>" ? std::string("folder") : std::to_string(bytes.size()) + " bytes";
  };
  std::string changes;
  for (const auto& [name, bytes] : before) {
    auto now = after.find(name);
    if (now == after.end()) {
      changes += "gone: " + name + " (" + size(bytes) + ")\n";
    } else if (now->second != bytes) {
      const std::string& now_bytes = now->second;
      const auto differ =
          std::mismatch(bytes.begin(), bytes.end(), now_bytes.begin(), now_bytes.end()).first;
      changes += "changed: " + name + " (" + size(bytes) + ", now " + size(now_bytes) +
                 ", first difference at offset " + std::to_string(differ - bytes.begin()) + ")\n";
    }
  }
  for (const auto& [name, bytes] : after)
    if (!before.count(name)) changes += "new: " + name + " (" + size(bytes) + ")\n";
  return changes;
}

// The run folder's own name never reaches a command: the listing lists
// "Morsetxt", the "cd" of Escape does nothing, and no file is written or
// emptied, in the run folder or beside it.
TEST_F(ChooserScenario, NoCharacterOfTheRunFolderChangesACommand) {
  const char* run_folders[] = {
      "run>Lucon.ttf", "x\" >..\\victim.txt ", "zeg \"hoi\"", "a & b", "a|b",
      "run ",          "..\\..\\boven",        "a,b,c,d,e",
  };
  for (const char* name : run_folders) {
    SCOPED_TRACE(name);
    new_run();
    enter_run_folder(name);
    const Tree before = tree_of(folder());
    list_qso_and_leave();
    run();
    expect_no_error_box();
    EXPECT_EQ(tree_changes(before, tree_of(folder())), "");
    std::vector<std::string> commands;
    for (const auto& ran : device.events_of(DeviceEvent::Kind::run)) commands.push_back(ran.text);
    EXPECT_EQ(commands, (std::vector<std::string>{listing_command(), "cd ."}));
    std::filesystem::current_path(folder());
  }
}

// The listing file is the program's own: a link at its name, to a file
// outside the run folder or to none, is replaced and never written through.
TEST_F(ChooserScenario, LinkAtTheListingFileIsNeverFollowed) {
  struct Row {
    const char* link;    // in the run folder
    const char* target;  // in the test's folder, beside the run folder
    bool target_exists;
    bool plain_twin;  // an old listing "Hulp.hlp" beside the link
  } rows[] = {
      {"Hulp.hlp", "elders.txt", false, false},
      {"Hulp.hlp", "elders.txt", true, false},
      {"hulp.hlp", "elders.txt", false, false},
      {"HULP.HLP", "elders.txt", true, false},
      {"Hulp.hlp", "Morsetxt", true, false},  // a folder
      {"hulp.hlp", "elders.txt", true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.link) + " to " + row.target +
                 (row.target_exists ? "" : ", dangling") + (row.plain_twin ? ", a twin beside" : ""));
    new_run();
    const std::filesystem::path run_folder = enter_run_folder("run");
    if (row.target_exists && !std::filesystem::exists(folder() / row.target))
      std::ofstream(folder() / row.target) << "van mij";
    std::filesystem::create_symlink(folder() / row.target, run_folder / row.link);
    if (row.plain_twin) std::ofstream(run_folder / "Hulp.hlp") << "oud";
    Tree before = tree_of(folder());
    before.erase("run/" + std::string(row.link));
    before.erase("run/Hulp.hlp");
    list_qso_and_leave();
    run();
    expect_no_error_box();
    EXPECT_EQ(tree_changes(before, tree_of(folder())), "");
    std::filesystem::current_path(folder());
    std::filesystem::remove_all(run_folder);
    std::filesystem::remove(folder() / "elders.txt");
  }
}

struct LongItemCase {
  const char* name;
  std::string file;
};

TEST_F(ChooserScenario, LongItemShowsItsFirst80CharactersOnTheHintLine) {
  const LongItemCase cases[] = {
      {"a name of 60 characters", std::string(56, 'a') + ".txt"},
      {"a name of brackets", std::string(40, '[') + ".txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_run();
    write_file("Morsetxt/" + c.file, "x");
    keys("F5");
    keys("A");
    keys("Down");
    keys("Down");
    step("long item selected", [&] {
      const std::string& long_item = trainer.folder_listing[3];
      ASSERT_GT(long_item.size(), 80u);
      if (long_item.find('[') == std::string::npos)
        EXPECT_EQ(row_bytes(25), long_item.substr(0, 80));
      else
        EXPECT_NE(row_bytes(25).find(long_item.substr(0, 40)), std::string::npos);
      // Nothing above row 25 moved.
      EXPECT_EQ(row_bytes(1, 2, 13), "Do 01.02.2024");
      EXPECT_EQ(row_bytes(2), frame_top());
      EXPECT_EQ(row_bytes(24), frame_bottom());
      EXPECT_EQ(row_bytes(6, 28, 1), mark_byte);
    });
    run();
    expect_no_error_box();
  }
}

}  // namespace
