// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a game: the program's full list kept, the revealed list pruned
// and capped, the player's list saved, the verdict; "Стоп" outside a game.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <random>

#include "game_helpers.h"
#include "store/files.h"
#include "support/fakes.h"
#include "support/fault_ops.h"
#include "support/texts.h"
#include "words/text.h"

namespace furba::test {
namespace {

using Strings = std::vector<std::string>;
const char* const kPlayerHolds = "А ты, вообще-то, ничего !  Не забудь Слона забрать ...";

Strings Animals(int n) {
  const Strings all = {"Аист", "Бобр", "Волк", "Гусь", "Дрозд", "Ёж", "Жук", "Заяц", "Индюк", "Кот", "Лиса", "Мышь"};
  return Strings(all.begin(), all.begin() + n);
}

Strings PlayerWords(int n) {
  const Strings all = {"Один", "Два", "Три", "Четыре", "Пять", "Шесть"};
  return Strings(all.begin(), all.begin() + n);
}

TEST(GameEnd, RevealsAtMostOneWordMoreThanThePlayerFound) {
  struct Case {
    int player, program;
    Strings revealed;
    bool programWins;
  } cases[] = {
      {5, 12, {"Жук", "Заяц", "Индюк", "Кот", "Лиса", "Мышь"}, true},
      {5, 5, Animals(5), false},
      {6, 5, Animals(5), false},
      {0, 3, {"Волк"}, true},
      {0, 0, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.player) + " : " + std::to_string(c.program));
    Game g;
    if (c.program > 0) {
      WriteBoard(g, "ПАРОХОД", Animals(c.program));
    } else {
      WriteBoard(g, "ПАРОХОД");
    }
    TForm1& f = StartGame(g);
    for (const auto& w : PlayerWords(c.player)) f.ListUser.items.Add(C(w));
    g.TickAfter(3000);
    g.ClearRecords();
    f.N8Click();

    EXPECT_EQ(Game::Items(f.ListProg), c.revealed);
    EXPECT_EQ(Game::Items(f.ListBuf), Animals(c.program));
    EXPECT_EQ(U(f.Label2.caption), CountText(static_cast<int>(c.revealed.size())));
    EXPECT_EQ(U(f.Label3.caption), CountText(c.player));
    const char* verdict = c.programWins ? kProgramWins : kPlayerHolds;
    EXPECT_EQ(g.events, (Strings{"MP1 Victoria.wav", "beep 64", c.programWins ? "MP1 AblBla.wav" : "MP1 Exit.wav",
                                 std::string("box ") + verdict}));
    EXPECT_EQ(g.dialogs.ShownAt(0).kind, BoxKind::Information);
    EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), Game::Items(f.ListUser));
    if (c.player == 0) {
      EXPECT_EQ(g.dir.Read("LWU1.txt"), "");
    }

    EXPECT_FALSE(f.Playing());
    EXPECT_FALSE(g.timer.enabled);
    EXPECT_FALSE(f.Edit1.enabled || f.BitBtn1.enabled);
    EXPECT_FALSE(f.Label4.visible || f.Label6.visible || f.Image3.visible || f.Label5.visible);
    EXPECT_TRUE(f.Label2.visible && f.Image2.visible && f.ListProg.visible);
    EXPECT_EQ(f.Label4.caption, "00:03");
    EXPECT_TRUE(g.music.calls.empty());  // the music goes on
    EXPECT_FALSE(g.cursor.busy);
  }
}

TEST(GameEnd, WithdrawnAndShortWordsAreHiddenButKept) {
  Game g;
  WriteBoard(g, "ПАРОХОД", Strings{"*Кот", " *Ток", "  Ход ", "Пар", "Ох", "", "   ", "Пора"});
  TForm1& f = g.Start();
  f.MinLetters = 3;
  f.N2Click();
  for (const auto& w : PlayerWords(6)) f.ListUser.items.Add(C(w));
  f.N8Click();
  EXPECT_EQ(Game::Items(f.ListProg), (Strings{"", "   ", "  Ход ", "Пар", "Пора"}));
  EXPECT_EQ(Game::Items(f.ListBuf), (Strings{"", "", "*Кот", "*Ток", "Ох", "Пар", "Пора", "Ход"}));
}

// The copy, pruning and cap give what the rules' one-entry-at-a-time steps give.
TEST(GameEnd, MatchesTheStepByStepEndOnRandomLists) {
  std::mt19937 rng(7);
  const Strings pieces = {"а", "Б", "в", "*", " ", "ё", "Е", "к"};
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    Strings stored;
    for (int n = std::uniform_int_distribution<int>(0, 40)(rng); n > 0; --n) {
      std::string w;
      for (int k = std::uniform_int_distribution<int>(0, 6)(rng); k > 0; --k)
        w += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(rng)];
      stored.push_back(w);
    }
    Game g;
    WriteBoard(g, "ПАРОХОД", stored);
    TForm1& f = g.Start();
    f.MinLetters = static_cast<int16_t>(std::uniform_int_distribution<int>(0, 4)(rng));
    f.N2Click();
    for (int n = std::uniform_int_distribution<int>(0, 30)(rng); n > 0; --n) f.ListUser.items.Add("x");

    WordList buf(true), shown(true);
    ParseWordFile(g.dir.Read("LWP1.txt"), shown);
    for (int i = 0; i < shown.Count(); ++i) buf.Add(Trimmed(shown.View(i)));
    for (int i = 0; i < shown.Count();) {
      const std::string t = Trimmed(shown.View(i));
      if (!t.empty() && (t[0] == '*' || static_cast<int>(t.size()) < f.MinLetters)) {
        shown.Delete(i);
      } else {
        ++i;
      }
    }
    int keep = shown.Count();
    if (f.ListUser.items.Count() < shown.Count()) keep = f.ListUser.items.Count() + 1;
    while (shown.Count() > keep) shown.Delete(0);

    f.N8Click();
    EXPECT_EQ(Utf8Items(f.ListBuf.items), Utf8Items(buf));
    EXPECT_EQ(Utf8Items(f.ListProg.items), Utf8Items(shown));
  }
}

// The lists of the end and of the awards step take words by one merge; it
// must give what adding them one by one gives, sorted input or not, and also
// when a few words go into a long list (each place looked up).
TEST(GameEnd, OneMergeEqualsOneByOneInsertion) {
  std::mt19937 rng(3);
  const Strings pieces = {"а", "А", "б", "Б", " ", "ё", "Е"};
  auto word = [&] {
    std::string w;
    for (int k = std::uniform_int_distribution<int>(0, 3)(rng); k > 0; --k)
      w += C(pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(rng)]);
    return w;
  };
  for (int round = 0; round < 200; ++round) {
    const bool fewIntoMany = round % 4 >= 2;
    WordList one(true), many(true);
    for (int n = std::uniform_int_distribution<int>(0, fewIntoMany ? 400 : 20)(rng); n > 0; --n) {
      const std::string w = word();
      one.Add(w);
      many.Add(w);
    }
    std::vector<std::string> added;
    for (int n = std::uniform_int_distribution<int>(0, fewIntoMany ? 6 : 30)(rng); n > 0; --n) added.push_back(word());
    if (round % 2 == 0) {
      WordList sorted(true);
      sorted.AddMany(added);
      added = sorted.Items();
    }
    for (const auto& w : added) one.Add(w);
    many.AddMany(added);
    ASSERT_EQ(many.Items(), one.Items()) << round;
  }
}

TEST(GameEnd, StopOutsideAGameOnlyLeavesTheModes) {
  Game g;
  WriteBoard(g, "ПАРОХОД");
  TForm1& f = g.Start();
  for (Mode mode : {Mode::None, Mode::Adding, Mode::Deleting, Mode::Editing}) {
    SetBoard(f, &Board::choosing, mode == Mode::None);
    SetBoard(f, &Board::mode, mode);
    f.ListProg.visible = true;
    g.ClearRecords();
    f.N8Click();
    EXPECT_FALSE(f.Choosing());
    EXPECT_EQ(f.ListMode(), Mode::None);
    EXPECT_TRUE(g.events.empty());
    EXPECT_EQ(Game::Items(f.ListProg), (Strings{"ПАРОХОД"}));
    EXPECT_TRUE(f.ListProg.visible);
    EXPECT_FALSE(g.dir.Exists("LWU1.txt"));
  }
}

// The player's list cannot be saved: the error box says so, the old file
// stays whole, and the game is over with its verdict all the same.
TEST(GameEnd, AFailedSaveStillEndsTheGameWithItsVerdict) {
  Game g;
  WriteBoard(g, "ПАРОХОД", Strings{"Ход"});
  g.dir.WriteWords("LWU1.txt", {"Старое"});
  FaultOps ops;
  ops.before = FailNthOfKind("rename", 1, EIO);
  TForm1& f = g.Start(&ops);
  g.dialogs.Answer(BoxAnswer::Cancel);  // not resumed
  f.N2Click();
  g.Enter("пар");
  g.Enter("пора");
  g.ClearRecords();
  f.N8Click();
  EXPECT_EQ(g.events, (Strings{"MP1 Victoria.wav", "beep 16", "box " + SaveFailed(g.dir / "LWU1.txt", kIoFailed),
                               "beep 64", "MP1 Exit.wav", std::string("box ") + kPlayerHolds}));
  EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), Strings{"Старое"});
  EXPECT_FALSE(f.Playing());
  EXPECT_FALSE(g.timer.enabled);
  EXPECT_FALSE(f.Edit1.enabled);
  EXPECT_TRUE(f.ListProg.visible);
  EXPECT_FALSE(g.cursor.busy);
}

// "Стоп" comes again while the box about the missing victory sound waits:
// the inner end does the whole work once, the outer one stops there.
TEST(GameEnd, AnEndDuringItsOwnFirstBoxHappensOnce) {
  Game g;
  WriteBoard(g, "ПАРОХОД", Animals(4));
  std::filesystem::remove(g.dir / "Victoria.wav");
  TForm1& f = StartGame(g);
  g.Enter("пар");
  OnFirstBox(g, [&] { f.N8Click(); });
  g.ClearRecords();
  f.N8Click();
  const Strings messages = g.dialogs.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(Recorded(messages, 0).rfind("НЕ обнаружен файл ", 0), 0u);
  EXPECT_EQ(Recorded(messages, 1), kProgramWins);
  EXPECT_EQ(Game::Items(f.ListBuf), Animals(4));
  EXPECT_EQ(Game::Items(f.ListProg), (Strings{"Волк", "Гусь"}));
  EXPECT_FALSE(f.Playing());
}

}  // namespace
}  // namespace furba::test

namespace furba::test {
namespace {

// The player's saved game changed by another program during the game: the
// end asks; OK writes the player's words, Cancel keeps the file and the words
// in the window, and the awards step asks again and can still save them.
TEST(GameEnd, AskedBeforeWritingOverAnotherProgramsChange) {
  for (bool overwrite : {true, false}) {
    SCOPED_TRACE(overwrite ? "OK" : "Cancel, then OK at the awards");
    Game g;
    g.dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
    g.dir.WriteWords("LWU1.txt", {"Пар"});
    TForm1& f = g.Start();
    g.dialogs.Answer(BoxAnswer::Ok);  // resume
    f.N2Click();
    ASSERT_TRUE(f.Playing());
    g.Enter("ход");
    g.dir.WriteWords("LWU1.txt", {"Чужое"});
    const std::string question = OverwriteQuestion(g.dir / "LWU1.txt");
    g.dialogs.AnswerTo(question, overwrite ? BoxAnswer::Ok : BoxAnswer::Cancel);
    g.ClearRecords();
    f.N8Click();
    EXPECT_EQ(g.dialogs.MessageAt(0), question);
    EXPECT_EQ(g.dialogs.ShownAt(0).buttons, BoxButtons::OkCancelDefaultCancel);
    EXPECT_EQ(g.beeper.beeps.front(), kBeepQuestion);
    EXPECT_FALSE(g.cursor.busy) << "no hourglass over the question";
    EXPECT_EQ(Game::Items(f.ListUser), (Strings{"Пар", "Ход"}));
    if (overwrite) {
      EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), (Strings{"Пар", "Ход"}));
      continue;
    }
    EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), Strings{"Чужое"});
    g.ClearRecords();
    g.dialogs.AnswerTo(question, BoxAnswer::Ok);
    f.N9Click();
    EXPECT_EQ(g.dialogs.Messages().size(), 2u);  // sure?, then the question
    EXPECT_EQ(g.dialogs.LastMessage(), question);
    EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), (Strings{"Пар", "Ход"}));
  }
}

// Whatever the game found of the player's saved list at the start, no file
// or one not resumed, is the version it knows: a file another program
// writes during the game (a backup restored, a sync) is asked about, and
// Cancel keeps it. The game's own saves are never asked about.
TEST(GameEnd, EveryLookAtTheStartIsAVersion) {
  const struct Case {
    const char* name;
    bool savedBefore;   // LWU1.txt is there at the start
    bool outsideWrite;  // another program writes it during the game
  } cases[] = {
      {"no file, another program's during the game", false, true},
      {"not resumed, another program's during the game", true, true},
      {"no file, nothing else wrote it", false, false},
      {"not resumed, nothing else wrote it", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    g.dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
    if (c.savedBefore) g.dir.WriteWords("LWU1.txt", {"Пар"});
    TForm1& f = g.Start();
    const std::string resume =
        "Внимание ! Программа обнаружила на диске Вашу Игру для этого слова. Вы желаете ее возобновить ?";
    g.dialogs.AnswerTo(resume, BoxAnswer::Cancel);  // not resumed, where asked
    f.N2Click();
    ASSERT_TRUE(f.Playing());
    g.Enter("ход");
    if (c.outsideWrite) g.dir.WriteWords("LWU1.txt", {"Чужое"});
    const std::string question = OverwriteQuestion(g.dir / "LWU1.txt");
    g.dialogs.AnswerTo(question, BoxAnswer::Cancel);
    g.ClearRecords();
    f.N8Click();
    const Strings messages = g.dialogs.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), question), c.outsideWrite ? 1 : 0);
    EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), c.outsideWrite ? Strings{"Чужое"} : Strings{"Ход"});
    EXPECT_EQ(Game::Items(f.ListUser), Strings{"Ход"}) << "the words stay in the window";
    // A second game on the word looks at the file as it is then: no question.
    g.dir.WriteWords("LWU1.txt", {"Свое"});
    g.dialogs.answersTo.clear();
    g.dialogs.AnswerTo(resume, BoxAnswer::Cancel);
    f.N2Click();
    g.Enter("пар");
    g.ClearRecords();
    f.N8Click();
    EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), Strings{"Пар"});
    for (const auto& b : g.dialogs.shown) EXPECT_NE(b.kind, BoxKind::Confirmation) << b.text;
  }
}

}  // namespace
}  // namespace furba::test
