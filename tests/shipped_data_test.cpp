// The lessons and messages that come with the program: each one loads and
// works through the trainer as a user would use it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "tests/support/messages_fixture.h"
#include "tests/support/scenario.h"

namespace {

namespace fs = std::filesystem;

// The source tree's data, or a copy of it that TK_SHIPPED_DATA names where
// the tests run from a copy (tools/test.sh's run as nobody).
const fs::path shipped = std::getenv("TK_SHIPPED_DATA") ? fs::path(std::getenv("TK_SHIPPED_DATA"))
                                                        : fs::path(TK_SOURCE_DIR) / "data";

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> shipped_messages() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(shipped / "Morsetxt"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ShippedData : public MessagesScenario {
 protected:
  void copy_shipped(const std::string& folder) {
    for (const auto& entry : fs::directory_iterator(shipped / folder))
      write_file(folder + "/" + entry.path().filename().string(), file_bytes(entry.path()));
  }
  // The set as the lesson loader stores it: the first field, upper case.
  std::string lesson_set;
};

}  // namespace

TEST_F(ShippedData, SeventeenLessonsEachAddingToTheLastUpToEverySign) {
  copy_shipped("Morseles");
  std::string previous;
  for (int lesson = 1; lesson <= 17; ++lesson) {
    SCOPED_TRACE("lesson " + std::to_string(lesson));
    new_run();
    keys("F9 End");
    type(std::to_string(lesson) + "\r");
    step("the editor offers the lesson's set", [&] {
      EXPECT_EQ(row_bytes(23, 1, 8), " Tekst: ");
      lesson_set = trainer.work_text;
      press("Esc");
    });
    keys("Enter");
    step("the ready screen shows the set", [&] {
      EXPECT_EQ(row_bytes(23), centred("Random 36 groepen. Elke toets start"));
      EXPECT_EQ(row_bytes(25), centred(lesson_set));
    });
    run();
    EXPECT_TRUE(error_boxes().empty());
    // Nothing of an earlier lesson is dropped, and every lesson adds some.
    for (char c : previous) EXPECT_NE(lesson_set.find(c), std::string::npos) << c;
    EXPECT_GT(lesson_set.size(), previous.size());
    EXPECT_LE(lesson_set.size() - previous.size(), 4u);
    previous = lesson_set;
  }
  EXPECT_EQ(previous.substr(0, 4), "EITM");
  const std::string everything = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/?.,=";
  EXPECT_EQ(std::set<char>(previous.begin(), previous.end()),
            std::set<char>(everything.begin(), everything.end()));
  EXPECT_EQ(previous.size(), everything.size());
}

TEST_F(ShippedData, EveryMessageLoadsAndIsSentToItsEnd) {
  const std::vector<std::string> names = shipped_messages();
  ASSERT_GE(names.size(), 3u);
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const std::string bytes = file_bytes(shipped / "Morsetxt" / names[i]);
    EXPECT_LT(bytes.size(), 10000u);
    EXPECT_EQ(bytes.find('\n', 0), bytes.find("\r\n") + 1) << "CR LF line ends";
    new_run();
    copy_shipped("Morsetxt");
    speed_35();
    // The list: ".", "..", then the files in name order.
    load_item(static_cast<int>(i) + 3);
    int words = 0;
    step("the messages screen with the message", [&] {
      ASSERT_TRUE(at_messages_screen());
      words = trainer.message_word_count;
      EXPECT_GT(words, 20);
      expect_centred(19, in_memory(static_cast<long>(bytes.size()), words));
      mark_sounds();
      press("C");
    });
    step("the totals of the sender", [&] {
      EXPECT_EQ(row_bytes(25).find("Totaal" + num_print_form(words) + " woorden geseind."),
                row_bytes(25).find_first_not_of(' '))
          << row_bytes(25);
      // Every character of every word was keyed: its own string and a lead-in.
      size_t characters = 0;
      for (int w = 1; w <= words; ++w) characters += trainer.message_words[w].size() + 1;
      EXPECT_GE(sounds_since_mark().size(), characters);
    });
    run();
    EXPECT_TRUE(error_boxes().empty());
  }
}
