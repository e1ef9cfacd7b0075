// Commands in an order that could mix up two words' files: the awards step
// after the reference list was renumbered.
#include <gtest/gtest.h>

#include "support/fakes.h"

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
            Strings{"Не хитри, Малявка ! Слово-Эталон или его Список уже не те, что были в Игре. Слонов не будет !"});
  EXPECT_EQ(g.dir.ReadWords("LWU2.txt"), Strings{"Свой"});
  EXPECT_FALSE(g.dir.Exists("LWP2.txt"));
  // The game's own word, under its new number, gets them.
  Click(f, 0);
  g.ClearRecords();
  f.N9Click();
  EXPECT_EQ(g.dialogs.Messages(), Strings{"Внимание ! Вы уверены в том, что у Вас все слова ПРАВИЛЬНЫЕ ?"});
  EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), Strings{"Пар"});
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
            Strings{"Не хитри, Малявка ! Слово-Эталон или его Список уже не те, что были в Игре. Слонов не будет !"});
  EXPECT_EQ(g.dir.ReadWords("LWU2.txt"), Strings{"Свой"});
  EXPECT_FALSE(g.dir.Exists("LWP2.txt"));
}

}  // namespace
}  // namespace furba::test
