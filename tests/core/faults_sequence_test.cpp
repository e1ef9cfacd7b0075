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
  EXPECT_EQ(g.dialogs.Messages(),
            Strings{kListChanged});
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

}  // namespace
}  // namespace furba::test
