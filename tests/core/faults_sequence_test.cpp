// SPDX-License-Identifier: GPL-3.0-or-later
// Commands in an order that could mix up two words' files or lists: the
// awards step after the reference list was shown or renumbered.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/game_helpers.h"
#include "support/fakes.h"
#include "support/texts.h"

namespace furba::test {
namespace {

using Strings = std::vector<std::string>;

// The same word stands twice in the list, neither has a stored list, and the
// second has a saved game of its own.
void WriteTwins(Game& g) {
  g.dir.WriteWords("ListWord.txt", {"КОТ", "ПАРОХОД", "ПАРОХОД"});
  g.dir.WriteWords("LWU3.txt", {"Свой"});
}

void PlayWordTwo(Game& g, TForm1& f) {
  f.N14Click();
  Click(f, 1);
  f.N2Click();  // "НЕ известно это Слово-Эталон", nothing to resume
  ASSERT_TRUE(f.Playing());
  g.Enter("пар");
  f.N8Click();
  ASSERT_EQ(g.dir.ReadWords("LWU2.txt"), Strings{"Пар"});
}

TEST(FaultsSequence, AwardsAfterARenumberingNeverWriteAnotherWordsFiles) {
  Game g;
  WriteTwins(g);
  TForm1& f = g.Start();
  PlayWordTwo(g, f);
  // Word 1 goes: the game's word is number 1 now, its twin number 2.
  f.N16Click();
  Click(f, 0);
  ASSERT_EQ(g.dir.ReadWords("ListWord.txt"), (Strings{"ПАРОХОД", "ПАРОХОД"}));
  ASSERT_EQ(g.dir.ReadWords("LWU1.txt"), Strings{"Пар"});
  ASSERT_EQ(g.dir.ReadWords("LWU2.txt"), Strings{"Свой"});
  // The twin, now under the game's old number, is chosen: no awards for it.
  f.N8Click();
  f.N14Click();
  Click(f, 1);
  g.ClearRecords();
  f.N9Click();
  EXPECT_EQ(g.dialogs.Messages(), Strings{kListChanged});
  EXPECT_EQ(g.dir.ReadWords("LWU2.txt"), Strings{"Свой"});
  EXPECT_FALSE(g.dir.Exists("LWP2.txt"));
  // The game's own word under its new number: its files moved with it, and
  // the step shows the game's program words again in place of the list.
  Click(f, 0);
  g.ClearRecords();
  f.N9Click();
  EXPECT_EQ(g.dialogs.Messages(), Strings{kSure});
  EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), Strings{"Пар"});
  EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), Strings{"Пар"});
  EXPECT_EQ(g.dir.ReadWords("LWU2.txt"), Strings{"Свой"});
  EXPECT_FALSE(g.dir.Exists("LWP2.txt"));
}

TEST(FaultsSequence, AwardsAfterTheGamesWordWasDeleted) {
  Game g;
  WriteTwins(g);
  TForm1& f = g.Start();
  PlayWordTwo(g, f);
  // The game's own word goes: its twin becomes number 2.
  f.N16Click();
  Click(f, 1);
  ASSERT_EQ(g.dir.ReadWords("LWU2.txt"), Strings{"Свой"});
  f.N8Click();
  f.N14Click();
  Click(f, 1);
  g.ClearRecords();
  f.N9Click();
  EXPECT_EQ(g.dialogs.Messages(), Strings{kListChanged});
  EXPECT_EQ(g.dir.ReadWords("LWU2.txt"), Strings{"Свой"});
  EXPECT_FALSE(g.dir.Exists("LWP2.txt"));
}

// After a game the player looks at the reference list (F9), with or without
// choosing the same word again: the awards step first shows the game's
// program words again, takes the common words out of them rather than out of
// the reference list, and clicks no longer choose by the list's lines.
TEST(FaultsSequence, AwardsOverTheReferenceListShowTheGamesWordsFirst) {
  for (bool chooseAgain : {false, true}) {
    SCOPED_TRACE(chooseAgain ? "the same word chosen again" : "nothing chosen");
    Game g;
    g.dir.WriteWords("ListWord.txt", {"ДОХ", "ПАРОХОД", "ХОД"});
    g.dir.WriteWords("LWP2.txt", {"Пар", "Род"});
    TForm1& f = g.Start();
    f.N14Click();
    Click(f, 1);
    f.N2Click();
    g.Enter("дох");
    g.Enter("пар");
    f.N8Click();
    ASSERT_EQ(Game::Items(f.ListProg), (Strings{"Пар", "Род"}));
    f.N14Click();
    if (chooseAgain) Click(f, 1);
    f.N8Click();
    g.ClearRecords();
    f.N9Click();
    EXPECT_EQ(g.dialogs.Messages(), Strings{kSure});
    EXPECT_EQ(Game::Items(f.ListProg), Strings{"Род"});
    EXPECT_EQ(Game::Items(f.ListUser), Strings{"Дох"});
    EXPECT_EQ(g.dir.ReadWords("LWP2.txt"), (Strings{"Дох", "Пар", "Род"}));
    EXPECT_EQ(g.dir.ReadWords("LWU2.txt"), (Strings{"Дох", "Пар"}));
    EXPECT_EQ(g.dir.ReadWords("ListWord.txt"), (Strings{"ДОХ", "ПАРОХОД", "ХОД"}));
    // A click in the program's words chooses nothing.
    Click(f, 0);
    EXPECT_EQ(U(f.Label1.caption), "ПАРОХОД");
  }
}

// ---- the game's own actions are no other program's change ----

constexpr char kResume[] =
    "Внимание ! Программа обнаружила на диске Вашу Игру для этого слова. Вы желаете ее возобновить ?";

// Chooses reference word `index` + 1, plays it (a saved game not resumed)
// with the words typed, and ends it.
void PlayWord(Game& g, TForm1& f, int index, const Strings& words) {
  f.N8Click();
  f.N14Click();
  Click(f, index);
  g.dialogs.AnswerTo(kResume, BoxAnswer::Cancel);
  f.N2Click();
  ASSERT_TRUE(f.Playing());
  for (const std::string& w : words) g.Enter(w);
  f.N8Click();
  ASSERT_FALSE(f.Playing());
}

// No box but the game's own questions and verdicts: no refusal, no question
// about another program.
void ExpectNoRefusal(const Game& g) {
  for (const ShownBox& b : g.dialogs.shown) {
    EXPECT_NE(b.kind, BoxKind::Error) << b.text;
    EXPECT_EQ(b.text.find("другая программа"), std::string::npos) << b.text;
  }
}

// A game after a renumbering saves the player's list under the word's new
// number, where another word's saved game was renamed to.
TEST(FaultsSequence, AGameAfterARenumberingSavesThePlayersWords) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ПАРОХОД", "ЭЛЕКТРИЧЕСТВО", "ЁЛКА"});
  g.dir.WriteWords("LWU3.txt", {"Лак"});
  TForm1& f = g.Start();
  PlayWord(g, f, 1, {"ток"});
  ASSERT_EQ(g.dir.ReadWords("LWU2.txt"), Strings{"Ток"});
  f.N8Click();
  f.N16Click();
  Click(f, 0);  // ПАРОХОД goes: LWU2 → LWU1, LWU3 → LWU2
  ASSERT_EQ(g.dir.ReadWords("LWU2.txt"), Strings{"Лак"});
  g.ClearRecords();
  PlayWord(g, f, 1, {"кал"});
  f.N9Click();
  ExpectNoRefusal(g);
  EXPECT_EQ(g.dir.ReadWords("LWU2.txt"), Strings{"Кал"});
  EXPECT_EQ(g.dir.ReadWords("LWP2.txt"), Strings{"Кал"});
  EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), Strings{"Ток"});
}

// The word's list saved by the game's own editor between two games, and
// between a game and its awards step: the awards step merges, never refuses.
TEST(FaultsSequence, AwardsAfterTheGamesOwnEditorLearnTheWords) {
  for (bool betweenGames : {true, false}) {
    SCOPED_TRACE(betweenGames ? "edited between two games" : "edited between the game and its awards");
    Game g;
    g.dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
    TForm1& f = g.Start();
    PlayWord(g, f, 0, {"пар"});
    f.N9Click();
    ASSERT_EQ(g.dir.ReadWords("LWP1.txt"), Strings{"Пар"});
    auto edit = [&] {
      g.dialogs.editor = [&g](WordEditor& e) {
        g.dialogs.Type("дар");
        e.BitBtn1Click();
        return true;
      };
      g.dialogs.Type("kolbex");
      f.N17Click();
      Click(f, 0);
      f.N8Click();
      ASSERT_EQ(g.dir.ReadWords("LWP1.txt"), (Strings{"Дар", "Пар"}));
    };
    if (betweenGames) edit();
    g.ClearRecords();
    PlayWord(g, f, 0, {"род"});
    if (!betweenGames) edit();
    f.N9Click();
    ExpectNoRefusal(g);
    EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), Strings{"Род"});
    EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), (Strings{"Дар", "Пар", "Род"}));
  }
}

// A new time alone, or the same bytes written again, is no change.
TEST(FaultsSequence, ATouchOrTheSameBytesRefuseNothing) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
  g.dir.WriteWords("Library.txt", {"Ход"});
  TForm1& f = g.Start();
  g.dialogs.Type("kolbex");
  f.N22Click();
  ASSERT_TRUE(f.dictionary.AutoExtend);
  auto touchAll = [&] {
    for (const char* name : {"LWP1.txt", "LWU1.txt"}) {
      const auto later = std::filesystem::last_write_time(g.dir / name) + std::chrono::seconds(5);
      std::filesystem::last_write_time(g.dir / name, later);
    }
    g.dir.Write("Library.txt", g.dir.Read("Library.txt"));
  };
  PlayWord(g, f, 0, {"пар"});
  f.N9Click();
  touchAll();
  g.ClearRecords();
  PlayWord(g, f, 0, {"род"});
  touchAll();
  f.N9Click();
  ExpectNoRefusal(g);
  EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), Strings{"Род"});
  EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), (Strings{"Пар", "Род", "Ход"}));
  EXPECT_EQ(g.dir.ReadWords("Library.txt"), (Strings{"Пар", "Род", "Ход"}));
}

// Looking at the reference list after a game forfeits nothing.
TEST(FaultsSequence, AwardsAfterLookingAtTheReferenceList) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ПАРОХОД", "ЁЛКА"});
  TForm1& f = g.Start();
  PlayWord(g, f, 0, {"пар", "ход"});
  f.N14Click();
  f.N8Click();
  g.ClearRecords();
  f.N9Click();
  ExpectNoRefusal(g);
  EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), (Strings{"Пар", "Ход"}));
  EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), (Strings{"Пар", "Ход"}));
  EXPECT_EQ(g.dir.ReadWords("ListWord.txt"), (Strings{"ПАРОХОД", "ЁЛКА"}));
}

}  // namespace
}  // namespace furba::test
