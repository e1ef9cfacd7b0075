// SPDX-License-Identifier: GPL-3.0-or-later
// The player's words: the three tests of a typed word, deleting a word, and
// the game ending while one of these boxes is open.
#include <gtest/gtest.h>

#include "game_helpers.h"
#include "support/fakes.h"
#include "support/texts.h"

namespace furba::test {
namespace {

using Strings = std::vector<std::string>;

TEST(PlayerWords, TypedWordsAreTestedInOrder) {
  struct Case {
    const char* typed;
    int16_t minLetters;
    Strings before;
    const char* message;  // nullptr: accepted
    BoxKind kind;
    Strings after;
  } cases[] = {
      {"  пАРОХОД  ", 0, {}, nullptr, {}, {"Пароход"}},
      {"ход", 0, {"Пар"}, nullptr, {}, {"Пар", "Ход"}},
      {"о", 0, {}, nullptr, {}, {"О"}},
      {"пора", 4, {}, nullptr, {}, {"Пора"}},
      {"пар ох", 0, {}, "НЕ правильное слово : Пар ох", BoxKind::Information, {}},
      {"парк", 0, {}, "НЕ правильное слово : Парк", BoxKind::Information, {}},
      {"додо", 0, {}, "НЕ правильное слово : Додо", BoxKind::Information, {}},
      {"хо✓д", 0, {}, "НЕ правильное слово : Хо\uFFFDд", BoxKind::Information, {}},
      {"дд", 3, {}, "НЕ правильное слово : Дд", BoxKind::Information, {}},  // only the first failure
      {" ХОД", 0, {"Ход"}, "Такое слово уже есть : Ход", BoxKind::Error, {"Ход"}},
      {"ох", 3, {"Ох"}, "Такое слово уже есть : Ох", BoxKind::Error, {"Ох"}},
      {"ох", 3, {}, "Бестолочь ! Это слово - слишком короткое : Ох", BoxKind::Error, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Game g;
    WriteBoard(g, "ПАРОХОД");
    g.dir.WriteWords("LWU1.txt", c.before);
    TForm1& f = StartGame(g);  // the saved list is resumed
    f.MinLetters = c.minLetters;
    f.ActiveControl = Focus::ListUser;
    f.Label3.caption = "x";
    g.ClearRecords();
    g.Enter(c.typed);
    EXPECT_EQ(Game::Items(f.ListUser), c.after);
    EXPECT_EQ(f.ActiveControl, Focus::Edit1);
    if (c.message == nullptr) {
      EXPECT_TRUE(g.events.empty());
      EXPECT_EQ(f.Edit1.text, "");
      EXPECT_EQ(U(f.Label3.caption), CountText(static_cast<int>(c.after.size())));
    } else {
      EXPECT_EQ(g.events, (Strings{"beep 64", "MP1 Toilet.wav", std::string("box ") + c.message}));
      EXPECT_EQ(g.dialogs.ShownAt(0).kind, c.kind);
      EXPECT_EQ(g.dialogs.ShownAt(0).buttons, BoxButtons::Ok);
      EXPECT_EQ(f.Edit1.text, C(c.typed));
      EXPECT_EQ(f.Label3.caption, "x");
    }
  }
}

TEST(PlayerWords, TheReferenceWordCountsOnce) {
  Game g;
  WriteBoard(g, "ПАРОХОД");
  TForm1& f = StartGame(g);
  f.Edit1.text = C("пароход");
  EXPECT_TRUE(f.AddPlayerWord());
  f.Edit1.text = C("ПАРОХОД");
  EXPECT_FALSE(f.AddPlayerWord());
  EXPECT_EQ(Game::Items(f.ListUser), (Strings{"Пароход"}));
}

TEST(PlayerWords, EmptyInputOnlyBeeps) {
  for (const char* typed : {"", "   "}) {
    Game g;
    WriteBoard(g, "ПАРОХОД");
    TForm1& f = StartGame(g);
    f.ActiveControl = Focus::None;
    g.ClearRecords();
    g.Enter(typed);
    EXPECT_EQ(g.events, Strings{"beep 0"});
    EXPECT_EQ(U(f.Edit1.text), typed);
    EXPECT_EQ(f.ActiveControl, Focus::Edit1);
    EXPECT_TRUE(f.ListUser.items.Empty());
  }
}

TEST(PlayerWords, TheButtonAddsLikeEnterAndNeitherWorksOutsideAGame) {
  Game g;
  WriteBoard(g, "ПАРОХОД");
  TForm1& f = g.Start();
  for (auto press : {&TForm1::N10Click, &TForm1::BitBtn1Click}) {
    f.Edit1.text = C("ход");
    (f.*press)();
    EXPECT_TRUE(f.ListUser.items.Empty());
    EXPECT_EQ(f.ActiveControl, Focus::None);
    EXPECT_TRUE(g.beeper.beeps.empty());
  }
  f.N2Click();
  f.Edit1.text = C("ход");
  f.BitBtn1Click();
  EXPECT_EQ(Game::Items(f.ListUser), (Strings{"Ход"}));
  f.N8Click();
  g.ClearRecords();
  f.Edit1.text = C("пар");
  f.N10Click();
  EXPECT_EQ(Game::Items(f.ListUser), (Strings{"Ход"}));
  EXPECT_TRUE(g.events.empty());
}

TEST(PlayerWords, DeletingAWord) {
  struct Case {
    bool inGame;
    BoxAnswer answer;
    Strings after;
  } cases[] = {
      {true, BoxAnswer::Ok, {"Пар"}},
      {true, BoxAnswer::Cancel, {"  ход ", "Пар"}},
      {false, BoxAnswer::Ok, {"Пар"}},
      {false, BoxAnswer::Cancel, {"  ход ", "Пар"}},
  };
  for (const auto& c : cases) {
    Game g;
    WriteBoard(g, "ПАРОХОД");
    g.dir.WriteWords("LWU1.txt", {"Пар", "  ход "});
    TForm1& f = StartGame(g);
    if (!c.inGame) f.N8Click();
    f.ActiveControl = Focus::ListUser;
    f.Label3.caption = "x";
    f.ListUser.itemIndex = 0;  // blanks sort first
    g.ClearRecords();
    g.dialogs.Answer(c.answer);
    f.ListUserClick();
    EXPECT_EQ(g.events, (Strings{"beep 32", "box Внимание ! Вы желаете удалить это слово из Списка   ход  ?"}));
    EXPECT_EQ(g.dialogs.ShownAt(0).kind, BoxKind::Confirmation);
    EXPECT_EQ(g.dialogs.ShownAt(0).buttons, BoxButtons::OkCancel);
    EXPECT_EQ(Game::Items(f.ListUser), c.after);
    // Cancel leaves the word highlighted; a deleted word takes the highlight along.
    EXPECT_EQ(f.ListUser.itemIndex, c.answer == BoxAnswer::Ok ? -1 : 0);
    EXPECT_EQ(U(f.Label3.caption), CountText(static_cast<int>(c.after.size())));
    EXPECT_EQ(f.ActiveControl, c.inGame ? Focus::Edit1 : Focus::ListUser);
  }
}

TEST(PlayerWords, AClickWithoutASelectionIsIgnored) {
  Game g;
  WriteBoard(g, "ПАРОХОД");
  TForm1& f = StartGame(g);
  g.Enter("ход");
  g.ClearRecords();
  for (int index : {-1, 1}) {
    f.ListUser.itemIndex = index;
    f.ListUserClick();
  }
  EXPECT_TRUE(g.events.empty());
  EXPECT_EQ(Game::Items(f.ListUser), (Strings{"Ход"}));
}

// A tick during the rejection box reaches the time limit: the verdict and the
// time-out message come while the box waits, and afterwards the disabled
// Edit1 does not take the focus.
TEST(PlayerWords, TheGameEndsWhileARejectionIsShown) {
  Game g;
  WriteBoard(g, "ПАРОХОД", Strings{"Ход", "Пар"});
  TForm1& f = StartGame(g);
  g.Enter("пора");
  f.ActiveControl = Focus::ListUser;
  OnFirstBox(g, [&] { EXPECT_TRUE(g.TickAfter(15 * 60 * 1000)); });
  g.ClearRecords();
  g.Enter("парк");
  EXPECT_EQ(g.dialogs.Messages(),
            (Strings{"НЕ правильное слово : Парк", kProgramWins, "Ну что, Малявка !  Время вышло !"}));
  EXPECT_FALSE(f.Playing());
  EXPECT_FALSE(f.Edit1.enabled);
  EXPECT_EQ(f.ActiveControl, Focus::ListUser);
  EXPECT_EQ(U(f.Edit1.text), "парк");
  EXPECT_EQ(Game::Items(f.ListUser), (Strings{"Пора"}));
  EXPECT_FALSE(g.timer.enabled);
}

// The game ends while the deletion question waits: the confirmed deletion is
// still done, the count refreshed, and no focus goes to the disabled Edit1.
TEST(PlayerWords, TheGameEndsWhileTheDeletionQuestionIsOpen) {
  Game g;
  WriteBoard(g, "ПАРОХОД", Strings{"Ход"});
  TForm1& f = StartGame(g);
  g.Enter("пора");
  g.Enter("пар");
  f.ActiveControl = Focus::ListUser;
  f.ListUser.itemIndex = 0;
  OnFirstBox(g, [&] { EXPECT_TRUE(g.TickAfter(15 * 60 * 1000)); });
  g.ClearRecords();
  f.ListUserClick();
  EXPECT_FALSE(f.Playing());
  EXPECT_EQ(Game::Items(f.ListUser), (Strings{"Пора"}));
  EXPECT_EQ(U(f.Label3.caption), CountText(1));
  EXPECT_EQ(f.ActiveControl, Focus::ListUser);
  // The player's list was saved at the end, before the deletion.
  EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), (Strings{"Пар", "Пора"}));
}

// While the deletion question waits, a new game starts and resumes the saved
// list: the confirmed deletion must not hit another word in its place.
TEST(PlayerWords, TheDeletionNeverHitsAnotherWord) {
  Game g;
  WriteBoard(g, "ПАРОХОД");
  TForm1& f = StartGame(g);
  g.Enter("ход");
  g.Enter("пар");
  f.N8Click();  // saves Пар, Ход
  f.ListUser.itemIndex = 1;
  g.dir.WriteWords("LWU1.txt", {"Дар", "Ор"});
  OnFirstBox(g, [&] { f.N2Click(); });  // resumes Дар, Ор
  g.dialogs.Answer(BoxAnswer::Ok);      // the resume question
  g.dialogs.Answer(BoxAnswer::Ok);      // delete Ход
  f.ListUserClick();
  EXPECT_EQ(Game::Items(f.ListUser), (Strings{"Дар", "Ор"}));
  EXPECT_TRUE(f.Playing());
  EXPECT_EQ(f.ActiveControl, Focus::Edit1);
}

}  // namespace
}  // namespace furba::test
