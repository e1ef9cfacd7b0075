// SPDX-License-Identifier: GPL-3.0-or-later
// Commands in an order that could mix up two words' files or lists: the
// awards step after the reference list was shown or renumbered.
#include <gtest/gtest.h>

#include "support/fakes.h"
#include "support/texts.h"

namespace furba::test {
namespace {

using Strings = std::vector<std::string>;

void Click(TForm1& f, int i) {
  f.ListProg.itemIndex = i;
  f.ListProgClick();
}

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
  ASSERT_TRUE(f.Playing);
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
  EXPECT_EQ(g.dialogs.Messages(),
            Strings{kListChanged});
  EXPECT_EQ(g.dir.ReadWords("LWU2.txt"), Strings{"Свой"});
  EXPECT_FALSE(g.dir.Exists("LWP2.txt"));
  // Nor for the game's own word under its new number: the board shows the
  // reference list, the game's program words are gone from it.
  Click(f, 0);
  g.ClearRecords();
  f.N9Click();
  EXPECT_EQ(g.dialogs.Messages(),
            Strings{kListChanged});
  EXPECT_FALSE(g.dir.Exists("LWP1.txt"));
  EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), Strings{"Пар"});
  EXPECT_EQ(g.dir.ReadWords("LWU2.txt"), Strings{"Свой"});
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
  EXPECT_EQ(g.dialogs.Messages(),
            Strings{kListChanged});
  EXPECT_EQ(g.dir.ReadWords("LWU2.txt"), Strings{"Свой"});
  EXPECT_FALSE(g.dir.Exists("LWP2.txt"));
}

// After a game the player looks at the reference list (F9) and chooses the
// same word again: the list on screen is the reference list now, not the
// program's words of the game. The awards step would take the player's words
// out of it as "found by both", and the next click would then choose by the
// wrong line numbers.
TEST(FaultsSequence, NoAwardsOverTheReferenceList) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ДОХ", "ПАРОХОД", "ХОД"});
  g.dir.WriteWords("LWP2.txt", {"Пар"});
  TForm1& f = g.Start();
  f.N14Click();
  Click(f, 1);
  f.N2Click();
  g.Enter("дох");
  g.Enter("ход");
  f.N8Click();
  const std::string stored = g.dir.Read("LWP2.txt");
  f.N14Click();
  Click(f, 1);
  g.ClearRecords();
  f.N9Click();
  EXPECT_EQ(g.dialogs.Messages(),
            Strings{kListChanged});
  EXPECT_EQ(Game::Items(f.ListProg), (Strings{"ДОХ", "ПАРОХОД", "ХОД"}));
  EXPECT_EQ(Game::Items(f.ListUser), (Strings{"Дох", "Ход"}));
  EXPECT_EQ(g.dir.Read("LWP2.txt"), stored);
  // Every line still chooses its own word.
  Click(f, 2);
  EXPECT_EQ(f.WordNumber, 3);
  EXPECT_EQ(U(f.Label1.caption), "ХОД");
}

}  // namespace
}  // namespace furba::test
