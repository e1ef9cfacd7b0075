// SPDX-License-Identifier: GPL-3.0-or-later
// The settings menu: reading numbers, game length, minimum word length, slow
// mode and the use of the player's words.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "settings/number.h"
#include "support/fakes.h"

namespace furba::test {
namespace {

// Fixes the grammar the number boxes rely on: outer blanks are dropped, then comes at most one
// sign, then decimal digits or $ with hex digits, and nothing may follow. A decimal must fit
// int32_t, so 2147483648 is refused. Hex is taken as a 32-bit pattern, so $FFFFFFFF reads as -1,
// and -$80000000 stays INT32_MIN because its negation wraps onto itself. Leading zeros don't count
// towards the width: $00000000FFFFFFFF passes, $100000000 does not.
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
    // A marker no row expects: a failed read that still wrote to v would show up as a value other
    // than 12345.
    int32_t v = 12345;
    const bool ok = ReadNumber(C(c.text), v);
    // The quoted text names the failing row; the quotes make blank and empty inputs visible.
    EXPECT_EQ(ok, c.value.has_value()) << '"' << c.text << '"';
    EXPECT_EQ(v, c.value.value_or(12345)) << '"' << c.text << '"';  // untouched on failure
  }
}

// A setting of the menu read from an input box: its handler, where the value
// goes, the caption showing it and the box asking for it.
struct Setting {
  // Used just in the trace of a failing row.
  const char* name;
  // A pointer to member, so one loop can drive both menu handlers on whichever form the row's game
  // owns.
  void (TForm1::*click)();
  // Gives both settings as int32_t, whatever type the form keeps them in, so one comparison serves
  // both.
  int32_t (*value)(const TForm1&);
  std::string (*caption)(const TForm1&);
  // The caption must be exactly captionBefore, the number in decimal, then captionAfter.
  std::string captionBefore, captionAfter;  // around the value
  const char* title;
  const char* prompt;
  // The text the box offers in a freshly started game, which is the setting's start value; it
  // holds only while nothing has changed the setting.
  const char* initial;
};

// The sign is dropped first and the result then held to 5..60: -30 gives 30, -4 becomes 4 and then
// 5, and $FFFFFFFF is -1, so 1 and then 5.
const Setting kGameLength = {
    "game length",
    &TForm1::N4Click,
    [](const TForm1& f) { return f.GameMinutes; },
    [](const TForm1& f) { return U(f.N4.caption); },
    "Время Игры = ",
    " мин.",
    "Время Игры",
    "Введите время(мин.) :",
    "15",
};
// Here the size without the sign is capped at 4 and 0 is allowed: -7 gives 4, $FFFFFFFF gives 1.
// The suffix is empty because the caption ends with the number.
const Setting kMinimumLength = {
    "minimum word length",
    &TForm1::N3Click,
    [](const TForm1& f) { return static_cast<int32_t>(f.MinLetters); },
    [](const TForm1& f) { return U(f.N3.caption); },
    "Мин.кол-во букв в словах = ",
    "",
    "Ограничение на длину слов",
    "Введите кол-во букв в слове:",
    "0",
};

// A number out of range is corrected silently; only text that is no number beeps, and it leaves
// the start value, 15 or 0, in place.
TEST(Settings, TypedValues) {
  const struct Case {
    const Setting* setting;
    const char* typed;
    int32_t stored;
    bool beep;  // the default beep for a text that is no number
  } cases[] = {
      {&kGameLength, "30", 30, false},
      {&kGameLength, "-30", 30, false},
      {&kGameLength, "0", 5, false},
      {&kGameLength, "3", 5, false},
      {&kGameLength, "-4", 5, false},
      {&kGameLength, "5", 5, false},
      {&kGameLength, "60", 60, false},
      {&kGameLength, "61", 60, false},
      {&kGameLength, "100000", 60, false},
      {&kGameLength, "-2147483648", 60, false},
      {&kGameLength, "2147483647", 60, false},
      {&kGameLength, " 20 ", 20, false},
      {&kGameLength, "$1E", 30, false},
      {&kGameLength, "$FFFFFFFF", 5, false},
      {&kGameLength, "$80000000", 60, false},
      {&kGameLength, "20 мин", 15, true},
      {&kGameLength, "2 0", 15, true},
      {&kGameLength, "", 15, true},
      {&kGameLength, "-", 15, true},
      {&kGameLength, "+", 15, true},
      {&kGameLength, "2147483648", 15, true},
      {&kMinimumLength, "3", 3, false},
      {&kMinimumLength, "-3", 3, false},
      {&kMinimumLength, "0", 0, false},
      {&kMinimumLength, "4", 4, false},
      {&kMinimumLength, "7", 4, false},
      {&kMinimumLength, "-7", 4, false},
      {&kMinimumLength, "40000", 4, false},
      {&kMinimumLength, "-32768", 4, false},
      {&kMinimumLength, "-2147483648", 4, false},
      {&kMinimumLength, "$FFFFFFFF", 1, false},
      {&kMinimumLength, " 2 ", 2, false},
      {&kMinimumLength, "буквы", 0, true},
      {&kMinimumLength, "abc", 0, true},
      {&kMinimumLength, "", 0, true},
      {&kMinimumLength, "3 3", 0, true},
  };
  for (const auto& c : cases) {
    const Setting& s = *c.setting;
    SCOPED_TRACE(std::string(s.name) + ": \"" + c.typed + "\"");
    // A new game for each row, as the expected initial text and the values kept after bad input
    // are the start values.
    Game g;
    g.Start();
    // Drops the greeting played at the start, which would otherwise fail the check that no effect
    // was played.
    g.ClearRecords();
    // The answer is queued before the click, because the handler opens the box and reads its
    // result within that one call.
    g.dialogs.Type(c.typed);
    (g.f().*s.click)();
    EXPECT_EQ(s.value(g.f()), c.stored);
    EXPECT_EQ(s.caption(g.f()), s.captionBefore + std::to_string(c.stored) + s.captionAfter);
    EXPECT_EQ(g.beeper.beeps, c.beep ? std::vector<unsigned>{kBeepDefault} : std::vector<unsigned>{});
    // Stops the row here if no box opened, since the checks below read box 0.
    ASSERT_EQ(g.dialogs.shown.size(), 1u);
    const ShownBox box = g.dialogs.ShownAt(0);
    EXPECT_EQ(box.what, ShownBox::Input);
    EXPECT_EQ(box.text, s.title);
    EXPECT_EQ(box.prompt, s.prompt);
    EXPECT_EQ(box.initial, s.initial);
    EXPECT_FALSE(box.masked);
    EXPECT_TRUE(g.effects.played.empty());
  }
}

// Both settings are first moved off their start values, so a refused text that reset them to 15
// and 0 would be told apart from one that kept them.
TEST(Settings, BoxOffersCurrentValueAndBadTextKeepsIt) {
  Game g;
  g.Start();
  g.dialogs.Type("30");
  g.f().N4Click();
  g.dialogs.Type("3");
  g.f().N3Click();
  // Forgets the first two boxes, so that indexes 0 and 1 below are those of the refused texts.
  g.ClearRecords();

  g.dialogs.Type("полчаса");
  g.f().N4Click();
  g.dialogs.Type("x");
  g.f().N3Click();
  ASSERT_EQ(g.dialogs.shown.size(), 2u);
  EXPECT_EQ(g.dialogs.ShownAt(0).initial, "30");
  EXPECT_EQ(g.dialogs.ShownAt(1).initial, "3");
  EXPECT_EQ(g.beeper.beeps, (std::vector<unsigned>{kBeepDefault, kBeepDefault}));
  EXPECT_EQ(g.f().GameMinutes, 30);
  EXPECT_EQ(g.f().MinLetters, 3);
  EXPECT_EQ(U(g.f().N4.caption), "Время Игры = 30 мин.");
  EXPECT_EQ(U(g.f().N3.caption), "Мин.кол-во букв в словах = 3");
}

// Cancelling differs from confirming an empty text, which beeps.
TEST(Settings, CancelChangesNothing) {
  Game g;
  g.Start();
  const std::string n4 = g.f().N4.caption, n3 = g.f().N3.caption;
  g.ClearRecords();
  g.dialogs.CancelInput();
  g.f().N4Click();
  g.dialogs.CancelInput();
  g.f().N3Click();
  // Shows that both boxes did open, so the values stayed because of the cancel and not because the
  // clicks were ignored.
  EXPECT_EQ(g.dialogs.shown.size(), 2u);
  EXPECT_EQ(g.f().GameMinutes, 15);
  EXPECT_EQ(g.f().MinLetters, 0);
  EXPECT_EQ(g.f().N4.caption, n4);
  EXPECT_EQ(g.f().N3.caption, n3);
  EXPECT_TRUE(g.beeper.beeps.empty());
}

// The two number settings ignore the click silently during a game, while the slowness switch
// answers with a beep.
TEST(Settings, DuringAGameLengthMinimumAndSlownessStay) {
  Game g;
  g.Start();
  SetBoard(g.f(), &Board::playing, true);
  const std::string n4 = g.f().N4.caption, n3 = g.f().N3.caption, n24 = g.f().N24.caption;
  g.ClearRecords();
  // Answers are waiting on purpose: if a box did open, 30 and 3 would be stored and the checks
  // below would fail.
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
  // Clears the record of the greeting but does not stop it, which is why it can still be cut off
  // below.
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
  // The second effect is still sounding, so it has no report yet and just two are pending.
  EXPECT_TRUE(g.effects.playing);
}

TEST(Settings, SlownessSwitchesSilentlyWithSoundOff) {
  Game g;
  g.Start();
  // Switching the sound off comes before the clearing, so the greeting's record does not count
  // against the check for silence.
  g.f().N20Click();
  g.ClearRecords();
  g.f().N24Click();
  EXPECT_TRUE(g.f().SlowProgram);
  EXPECT_EQ(U(g.f().N24.caption), "Тупость Программы : ОЧЕНЬ");
  EXPECT_TRUE(g.effects.played.empty());
  EXPECT_TRUE(g.beeper.beeps.empty());
}

// Unlike the other settings here, this one may change in the middle of a game, with no box and no
// beep.
TEST(Settings, PlayerExperienceFollowsTheMarkAlsoDuringAGame) {
  Game g;
  g.Start();
  // The clicks below only toggle, so the expected order of off and then on depends on starting
  // with the mark set.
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
