// The letter sets of the group exercise and the random-letter generator.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/clock.h"
#include "platform/random.h"
#include "tests/support/scenario.h"
#include "trainer/random_groups.h"
#include "trainer/trainer.h"

namespace {

class RandomLetterTest : public DeviceTest {
 protected:
  // Each test starts from a fresh trainer and a generator reset to its start state, so its draws
  // are the same on every run.
  RandomLetterTest() {
    trainer = TrainerState{};
    num_random_reset();
  }

  // The generator draws from the codes, not from the text itself, so they are rebuilt whenever the
  // text changes.
  void use_set(const std::string& letters) {
    trainer.work_text = letters;
    rebuild_letter_codes();
  }

  // Weight of a code in the generator: two draw values a code, one at the
  // ends and at 55, 68 and 81; codes outside 43..92 never come out.
  static int weight(int code) {
    if (code < 43 || code > 92) return 0;
    // For A to Z the weights sum to 24 times 4 plus 2 times 2, which is 100: D (68) and Q (81)
    // come 2 % of the time and the others 4 %.
    if (code == 43) return 3;
    if (code == 55 || code == 68 || code == 81) return 2;
    return 4;
  }

  // Chi-square of the counts of `draws` letters against the weights.
  static double chi_square(const std::map<char, long>& counts, const std::string& set, long draws) {
    double total_weight = 0;
    for (char c : set) total_weight += weight(static_cast<unsigned char>(c));
    double chi = 0;
    for (char c : set) {
      // For a letter of weight 4 in A to Z over 200000 draws, the expected count is 200000 times 4
      // over 100, which is 8000.
      const double expected = draws * weight(static_cast<unsigned char>(c)) / total_weight;
      // A letter never drawn is missing from the map and counts as 0.
      const long seen = counts.count(c) ? counts.at(c) : 0;
      chi += (seen - expected) * (seen - expected) / expected;
    }
    return chi;
  }
};

std::string all_drawable() {
  std::string set;
  // The 50 codes give 49 degrees of freedom.
  for (int code = 43; code <= 92; ++code) set += static_cast<char>(code);
  return set;
}

// Critical values of chi-square at p = 0.001.
struct DistributionCase {
  const char* name;
  std::string set;
  double critical;
};

TEST_F(RandomLetterTest, DistributionOf200000DrawsMatchesTheWeights) {
  const DistributionCase cases[] = {
      {"every drawable code", all_drawable(), 85.35},                  // 49 degrees
      {"letters", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 52.62},                 // 25
      {"complete groups", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890/.,=?", 73.40},  // 40
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset before each case makes its draws independent of the cases before it.
    num_random_reset();
    use_set(c.set);
    std::map<char, long> counts;
    const long draws = 200000;
    for (long i = 0; i < draws; ++i) {
      const std::string letter = draw_random_letter();
      ASSERT_EQ(letter.size(), 1u);
      ASSERT_NE(c.set.find(letter[0]), std::string::npos) << int(letter[0]);
      ++counts[letter[0]];
    }
    EXPECT_LT(chi_square(counts, c.set, draws), c.critical);
  }
}

TEST_F(RandomLetterTest, ReseedBeforeEveryGroupKeepsTheWeights) {
  // As the exercise draws: a reseed from the timer, then five letters;
  // groups a few seconds apart.
  use_set("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  std::map<char, long> counts;
  const long groups = 40000;
  for (long g = 0; g < groups; ++g) {
    // A reseed before each group of five draws, with a timer value that moves on with each group,
    // as the exercise does it.
    num_randomize(clock_timer_value(36000, g * 3300));
    for (int i = 0; i < 5; ++i) ++counts[draw_random_letter()[0]];
  }
  EXPECT_LT(chi_square(counts, trainer.work_text, groups * 5), 52.62);
}

TEST_F(RandomLetterTest, DAndQComeAtHalfTheWeightOfTheOtherLetters) {
  use_set("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  std::map<char, long> counts;
  const long draws = 200000;
  for (long i = 0; i < draws; ++i) ++counts[draw_random_letter()[0]];
  // 2 % and 4 %, within about five standard deviations.
  for (char c = 'A'; c <= 'Z'; ++c) {
    const double share = counts[c] / double(draws);
    const double expected = (c == 'D' || c == 'Q') ? 0.02 : 0.04;
    // One standard deviation of a 4 % share over 200000 draws is about 0.00044, so 0.0025 is close
    // to 5.7 of them.
    EXPECT_NEAR(share, expected, 0.0025) << c;
  }
}

TEST_F(RandomLetterTest, OnlyDrawableCharactersOfTheSetComeOut) {
  struct Case {
    const char* set;
    char only;
  } cases[] = {{"E", 'E'}, {" *]^_a~E", 'E'}, {"EEEE", 'E'}, {"+", '+'}, {"\\", '\\'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    use_set(c.set);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(draw_random_letter(), std::string(1, c.only));
  }
}

TEST_F(RandomLetterTest, DAndQAloneComeEquallyOften) {
  // D and Q have equal weight, so each should come half of the time.
  use_set("DQ");
  long d = 0;
  const long draws = 20000;
  for (long i = 0; i < draws; ++i) d += draw_random_letter() == "D";
  EXPECT_NEAR(d / double(draws), 0.5, 0.02);
}

TEST_F(RandomLetterTest, AListedTwiceCharacterIsNotMoreLikely) {
  // A repeated character adds no weight: A and B are each expected half of the time.
  use_set("AAAAB");
  long a = 0;
  const long draws = 20000;
  for (long i = 0; i < draws; ++i) a += draw_random_letter() == "A";
  EXPECT_NEAR(a / double(draws), 0.5, 0.02);
}

TEST_F(RandomLetterTest, UsableSets) {
  struct Case {
    const char* set;
    bool usable;
  } cases[] = {
      {"", false},    {" ", false},   {"*", false},  {"]^_", false}, {"{|}~", false},
      {"abc", false},  // lower case never reaches the codes: they come upper-cased
      {"+", true},    {"\\", true},   {"[", true},   {" *E", true},  {"7", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    use_set(c.set);
    EXPECT_EQ(letter_set_usable(), c.usable);
  }
}

TEST_F(RandomLetterTest, OwnLettersAreStoredUpperCasedAndHeldAt80) {
  // The text is 100 characters long: 20 e and 80 k.
  trainer.edit_text = std::string(20, 'e') + std::string(80, 'k');
  set_own_letters();
  EXPECT_EQ(trainer.typed_text, trainer.edit_text);
  // Of the 80 kept characters, 20 are E and only 60 are K; the rest of the text is dropped.
  EXPECT_EQ(trainer.work_text, std::string(20, 'E') + std::string(60, 'K'));
  EXPECT_EQ(trainer.letter_count, 80);
  // The codes are numbered from 1, so index 80 holds the last kept character.
  EXPECT_EQ(trainer.letter_codes[80], 'K');
  EXPECT_EQ(trainer.exercise_mode, mode_own_letters);
  EXPECT_TRUE(device.events_of(DeviceEvent::Kind::box).empty());
}

}  // namespace
