// SPDX-License-Identifier: GPL-3.0-or-later
// The settings menu: reading numbers, game length, minimum word length, slow
// mode and the use of the player's words.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "settings/number.h"
#include "support/fakes.h"

namespace furba::test {
namespace {

TEST(ReadNumber, Table) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;  // nullopt: not a number
  } cases[] = {
      {"30", 30},
      {"-30", -30},
      {"+30", 30},
      {"0", 0},
      {"-0", 0},
      {"007", 7},
      {" 20 ", 20},
      {"   -4", -4},
      {"100000", 100000},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"+2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"$1E", 30},
      {"$1e", 30},
      {"-$1E", -30},
      {"+$1E", 30},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"$7FFFFFFF", INT32_MAX},
      {"-$80000000", INT32_MIN},
      {"$00000000FFFFFFFF", -1},
      {"$100000000", std::nullopt},
      {"$", std::nullopt},
      {"-$", std::nullopt},
      {"$G", std::nullopt},
      {"$-1", std::nullopt},
      {"$ 1E", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"- 1", std::nullopt},
      {"2 0", std::nullopt},
      {"20 мин", std::nullopt},
      {"30x", std::nullopt},
      {"1e3", std::nullopt},
      {"0x1E", std::nullopt},
      {"1.5", std::nullopt},
      {"\t20", std::nullopt},  // only the blank is trimmed
      {"abc", std::nullopt},
  };
  for (const auto& c : cases) {
    int32_t v = 12345;
    const bool ok = ReadNumber(C(c.text), v);
    EXPECT_EQ(ok, c.value.has_value()) << '"' << c.text << '"';
    EXPECT_EQ(v, c.value.value_or(12345)) << '"' << c.text << '"';  // untouched on failure
  }
}

struct Setting {
  const char* typed;
  int32_t stored;
  bool beep;  // the default beep for a text that is no number
};

TEST(Settings, GameLength) {
  const Setting cases[] = {
      {"30", 30, false},         {"-30", 30, false},
      {"0", 5, false},           {"3", 5, false},
      {"-4", 5, false},          {"5", 5, false},
      {"60", 60, false},         {"61", 60, false},
      {"100000", 60, false},     {"-2147483648", 60, false},
      {"2147483647", 60, false}, {" 20 ", 20, false},
      {"$1E", 30, false},        {"$FFFFFFFF", 5, false},
      {"$80000000", 60, false},  {"20 мин", 15, true},
      {"2 0", 15, true},         {"", 15, true},
      {"-", 15, true},           {"+", 15, true},
      {"2147483648", 15, true},
  };
  for (const auto& c : cases) {
    Game g;
    g.Start();
    g.ClearRecords();
    g.dialogs.Type(c.typed);
    g.f().N4Click();
    EXPECT_EQ(g.f().GameMinutes, c.stored) << c.typed;
    EXPECT_EQ(U(g.f().N4.caption), "Время Игры = " + std::to_string(c.stored) + " мин.") << c.typed;
    EXPECT_EQ(g.beeper.beeps, c.beep ? std::vector<unsigned>{kBeepDefault} : std::vector<unsigned>{}) << c.typed;
    ASSERT_EQ(g.dialogs.shown.size(), 1u) << c.typed;
    const ShownBox& box = g.dialogs.shown[0];
    EXPECT_EQ(box.what, ShownBox::Input);
    EXPECT_EQ(box.text, "Время Игры");
    EXPECT_EQ(box.prompt, "Введите время(мин.) :");
    EXPECT_EQ(box.initial, "15");
    EXPECT_FALSE(box.masked);
    EXPECT_TRUE(g.effects.played.empty());
  }
}

TEST(Settings, MinimumWordLength) {
  const Setting cases[] = {
      {"3", 3, false},           {"-3", 3, false},        {"0", 0, false},     {"4", 4, false},
      {"7", 4, false},           {"-7", 4, false},        {"40000", 4, false}, {"-32768", 4, false},
      {"-2147483648", 4, false}, {"$FFFFFFFF", 1, false}, {" 2 ", 2, false},   {"буквы", 0, true},
      {"abc", 0, true},          {"", 0, true},           {"3 3", 0, true},
  };
  for (const auto& c : cases) {
    Game g;
    g.Start();
    g.ClearRecords();
    g.dialogs.Type(c.typed);
    g.f().N3Click();
    EXPECT_EQ(g.f().MinLetters, c.stored) << c.typed;
    EXPECT_EQ(U(g.f().N3.caption), "Мин.кол-во букв в словах = " + std::to_string(c.stored)) << c.typed;
    EXPECT_EQ(g.beeper.beeps, c.beep ? std::vector<unsigned>{kBeepDefault} : std::vector<unsigned>{}) << c.typed;
    ASSERT_EQ(g.dialogs.shown.size(), 1u) << c.typed;
    const ShownBox& box = g.dialogs.shown[0];
    EXPECT_EQ(box.what, ShownBox::Input);
    EXPECT_EQ(box.text, "Ограничение на длину слов");
    EXPECT_EQ(box.prompt, "Введите кол-во букв в слове:");
    EXPECT_EQ(box.initial, "0");
    EXPECT_FALSE(box.masked);
  }
}

TEST(Settings, BoxOffersCurrentValueAndBadTextKeepsIt) {
  Game g;
  g.Start();
  g.dialogs.Type("30");
  g.f().N4Click();
  g.dialogs.Type("3");
  g.f().N3Click();
  g.ClearRecords();

  g.dialogs.Type("полчаса");
  g.f().N4Click();
  g.dialogs.Type("x");
  g.f().N3Click();
  ASSERT_EQ(g.dialogs.shown.size(), 2u);
  EXPECT_EQ(g.dialogs.shown[0].initial, "30");
  EXPECT_EQ(g.dialogs.shown[1].initial, "3");
  EXPECT_EQ(g.beeper.beeps, (std::vector<unsigned>{kBeepDefault, kBeepDefault}));
  EXPECT_EQ(g.f().GameMinutes, 30);
  EXPECT_EQ(g.f().MinLetters, 3);
  EXPECT_EQ(U(g.f().N4.caption), "Время Игры = 30 мин.");
  EXPECT_EQ(U(g.f().N3.caption), "Мин.кол-во букв в словах = 3");
}

TEST(Settings, CancelChangesNothing) {
  Game g;
  g.Start();
  const std::string n4 = g.f().N4.caption, n3 = g.f().N3.caption;
  g.ClearRecords();
  g.dialogs.CancelInput();
  g.f().N4Click();
  g.dialogs.CancelInput();
  g.f().N3Click();
  EXPECT_EQ(g.dialogs.shown.size(), 2u);
  EXPECT_EQ(g.f().GameMinutes, 15);
  EXPECT_EQ(g.f().MinLetters, 0);
  EXPECT_EQ(g.f().N4.caption, n4);
  EXPECT_EQ(g.f().N3.caption, n3);
  EXPECT_TRUE(g.beeper.beeps.empty());
}

TEST(Settings, DuringAGameLengthMinimumAndSlownessStay) {
  Game g;
  g.Start();
  SetBoard(g.f(), &Board::playing, true);
  const std::string n4 = g.f().N4.caption, n3 = g.f().N3.caption, n24 = g.f().N24.caption;
  g.ClearRecords();
  g.dialogs.Type("30");
  g.dialogs.Type("3");
  g.f().N4Click();
  g.f().N3Click();
  EXPECT_TRUE(g.dialogs.shown.empty());
  EXPECT_TRUE(g.beeper.beeps.empty());
  EXPECT_EQ(g.f().GameMinutes, 15);
  EXPECT_EQ(g.f().MinLetters, 0);
  EXPECT_EQ(g.f().N4.caption, n4);
  EXPECT_EQ(g.f().N3.caption, n3);

  g.f().N24Click();
  EXPECT_EQ(g.beeper.beeps, std::vector<unsigned>{kBeepCriticalStop});
  EXPECT_TRUE(g.effects.played.empty());
  EXPECT_TRUE(g.dialogs.shown.empty());
  EXPECT_FALSE(g.f().SlowProgram);
  EXPECT_EQ(g.f().N24.caption, n24);
}

TEST(Settings, SlownessSwitchesWithItsSound) {
  Game g;
  g.Start();
  g.ClearRecords();
  g.f().N24Click();
  EXPECT_TRUE(g.f().SlowProgram);
  EXPECT_EQ(U(g.f().N24.caption), "Тупость Программы : ОЧЕНЬ");
  g.f().N24Click();
  EXPECT_FALSE(g.f().SlowProgram);
  EXPECT_EQ(U(g.f().N24.caption), "Тупость Программы : НЕ очень");
  EXPECT_EQ(g.effects.played, (std::vector<std::string>{"AblBla.wav", "Roar.wav"}));
  EXPECT_TRUE(g.beeper.beeps.empty());
  EXPECT_TRUE(g.dialogs.shown.empty());
  // Each effect cuts off the one before: the greeting, then "AblBla.wav".
  EXPECT_EQ(g.effects.pending, (std::deque<NotifyResult>{NotifyResult::Superseded, NotifyResult::Superseded}));
  EXPECT_TRUE(g.effects.playing);
}

TEST(Settings, SlownessSwitchesSilentlyWithSoundOff) {
  Game g;
  g.Start();
  g.f().N20Click();
  g.ClearRecords();
  g.f().N24Click();
  EXPECT_TRUE(g.f().SlowProgram);
  EXPECT_EQ(U(g.f().N24.caption), "Тупость Программы : ОЧЕНЬ");
  EXPECT_TRUE(g.effects.played.empty());
  EXPECT_TRUE(g.beeper.beeps.empty());
}

TEST(Settings, PlayerExperienceFollowsTheMarkAlsoDuringAGame) {
  Game g;
  g.Start();
  ASSERT_TRUE(g.f().N21.checked);
  SetBoard(g.f(), &Board::playing, true);
  g.ClearRecords();
  g.f().N21Click();
  EXPECT_FALSE(g.f().N21.checked);
  EXPECT_FALSE(g.f().UseExperience);
  g.f().N21Click();
  EXPECT_TRUE(g.f().N21.checked);
  EXPECT_TRUE(g.f().UseExperience);
  EXPECT_TRUE(g.beeper.beeps.empty());
  EXPECT_TRUE(g.dialogs.shown.empty());
}

}  // namespace
}  // namespace furba::test
