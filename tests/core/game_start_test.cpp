// SPDX-License-Identifier: GPL-3.0-or-later
// Starting a game: the board, the stored and the resumed lists, music, the
// immediate search and the clock; and boxes during the start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "game_helpers.h"
#include "store/files.h"
#include "support/fakes.h"
#include "support/texts.h"

namespace furba::test {
namespace {

using Strings = std::vector<std::string>;
const char* const kResume =
    "Внимание ! Программа обнаружила на диске Вашу Игру для этого слова. Вы желаете ее возобновить ?";

TEST(GameStart, SetsUpTheBoardAndStartsTheClock) {
  Game g;
  WriteBoard(g, "ПАРОХОД", Strings{"Ход", "пар"}, {"ХОР", "кот", "пора"});
  g.ticks.now = 5000;
  TForm1& f = g.Start();
  SetBoard(f, &Board::mode, Mode::Editing);
  SetBoard(f, &Board::choosing, true);
  f.ListProg.itemIndex = 0;  // the reference word chosen by a click
  g.ClearRecords();
  f.N2Click();

  EXPECT_TRUE(f.Playing());
  EXPECT_TRUE(g.timer.enabled);
  EXPECT_EQ(f.ListMode(), Mode::None);
  EXPECT_FALSE(f.Choosing());
  EXPECT_EQ(Game::Items(f.ListProg), (Strings{"пар", "пора", "Ход", "ХОР"}));
  EXPECT_TRUE(f.ListProg.items.Sorted());
  EXPECT_FALSE(f.ListProg.visible);
  EXPECT_EQ(f.ListProg.itemIndex, -1);
  EXPECT_FALSE(f.Label2.visible);
  EXPECT_FALSE(f.Image2.visible);
  EXPECT_TRUE(f.Label4.visible && f.Label6.visible && f.Image3.visible && f.Label5.visible);
  EXPECT_EQ(f.Label4.caption, "00:00");
  EXPECT_EQ(f.Label6.caption, "");
  EXPECT_EQ(U(f.Label3.caption), CountText(0));
  EXPECT_TRUE(f.Edit1.enabled && f.BitBtn1.enabled);
  EXPECT_EQ(f.ActiveControl, Focus::Edit1);
  EXPECT_EQ(f.ScanIndex, -1);
  EXPECT_EQ(f.StartTick, 5000u);
  EXPECT_EQ(f.NowTick, 5000u);
  EXPECT_EQ(f.sound.TrackNumber, 1);
  // Track 1 is asked for as "Canon.mid" and found as canon.mid.
  EXPECT_EQ(g.events, (Strings{"MP2 canon.mid"}));
  EXPECT_TRUE(f.sound.MusicOn);
  EXPECT_FALSE(g.cursor.busy);
  EXPECT_EQ(g.cursor.busyCount, 1);
}

// The boxes of a game start wait for the player under the normal cursor (the
// fake boxes fail a test that shows one under the hourglass); the hourglass
// comes back for the rest of the start.
TEST(GameStart, BoxesWaitUnderTheNormalCursor) {
  const struct {
    const char* name;
    std::function<void(Game&)> prepare;
    std::string box;
    bool plays;
  } cases[] = {
      {"an unknown word", [](Game& g) { WriteBoard(g, "ПАРОХОД", std::nullopt); },
       "Программе НЕ известно это Слово-Эталон !!!", true},
      {"a saved game",
       [](Game& g) {
         WriteBoard(g, "ПАРОХОД", Strings{"Ход"});
         g.dir.WriteWords("LWU1.txt", {"Пар"});
       },
       kResume, true},
      {"no track",
       [](Game& g) {
         WriteBoard(g, "ПАРОХОД", Strings{"Ход"});
         std::filesystem::remove(g.dir / "canon.mid");
       },
       "НЕ обнаружен файл %dCanon.mid. Музыкальное сопровождение не возможно !", true},
      {"no word", [](Game&) {}, "НЕ задано СЛОВО для игры !!!", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    c.prepare(g);
    TForm1& f = g.Start();
    g.ClearRecords();
    f.N2Click();
    ASSERT_EQ(g.dialogs.shown.size(), 1u);
    std::string box = c.box;
    if (const auto at = box.find("%d"); at != std::string::npos) box.replace(at, 2, g.dir.path());
    EXPECT_EQ(g.dialogs.ShownAt(0).text, box);
    EXPECT_FALSE(g.dialogs.ShownAt(0).underHourglass);
    EXPECT_EQ(f.Playing(), c.plays);
    EXPECT_EQ(g.cursor.busyCount, c.plays ? 2 : 1) << "the hourglass again after the box";
    EXPECT_FALSE(g.cursor.busy);
  }
}

TEST(GameStart, DuringAGameChangesNothing) {
  Game g;
  WriteBoard(g, "ПАРОХОД", Strings{"Ход"});
  TForm1& f = StartGame(g);
  g.Enter("пар");
  g.TickAfter(5000);
  g.ClearRecords();
  const int busy = g.cursor.busyCount;
  f.N2Click();
  EXPECT_TRUE(g.events.empty());
  EXPECT_TRUE(f.Playing());
  EXPECT_TRUE(g.timer.enabled);
  EXPECT_EQ(f.Label4.caption, "00:05");
  EXPECT_EQ(Game::Items(f.ListUser), (Strings{"Пар"}));
  EXPECT_EQ(Game::Items(f.ListProg), (Strings{"Ход"}));
  EXPECT_EQ(g.cursor.busyCount, busy);
}

TEST(GameStart, WithoutAWordClearsTheBoardAndRefuses) {
  Game g;  // no ListWord.txt: no word is chosen
  TForm1& f = g.Start();
  f.ListProg.items.Add("old");
  f.ListUser.items.Add("old");
  f.ListBuf.items.Add("old");
  f.ListProg.visible = f.Label2.visible = f.Image2.visible = true;
  f.Label4.caption = "12:34";
  SetBoard(f, &Board::choosing, true);
  SetBoard(f, &Board::mode, Mode::Deleting);
  g.ClearRecords();
  f.N2Click();

  EXPECT_EQ(g.events, (Strings{"beep 16", "box НЕ задано СЛОВО для игры !!!"}));
  EXPECT_EQ(g.dialogs.ShownAt(0).kind, BoxKind::Error);
  EXPECT_EQ(g.dialogs.ShownAt(0).buttons, BoxButtons::Ok);
  EXPECT_TRUE(f.ListProg.items.Empty() && f.ListUser.items.Empty() && f.ListBuf.items.Empty());
  EXPECT_FALSE(f.ListProg.visible || f.Label2.visible || f.Image2.visible);
  EXPECT_TRUE(f.Image3.visible && f.Label4.visible);
  EXPECT_EQ(f.Label4.caption, "00:00");
  EXPECT_FALSE(f.Playing());
  EXPECT_FALSE(g.timer.enabled);
  EXPECT_EQ(f.ListMode(), Mode::None);
  EXPECT_TRUE(f.Choosing());  // left set: the player runs the choice again
  EXPECT_FALSE(f.Edit1.enabled);
  EXPECT_FALSE(g.cursor.busy);
}

TEST(GameStart, UnknownWordStartsWithAnEmptyProgramList) {
  Game g;
  WriteBoard(g, "ПАРОХОД", std::nullopt, {"ход", "кот"});
  TForm1& f = g.Start();
  g.ClearRecords();
  f.N2Click();
  EXPECT_EQ(g.events, (Strings{"beep 16", "box Программе НЕ известно это Слово-Эталон !!!", "MP2 canon.mid"}));
  EXPECT_EQ(g.dialogs.ShownAt(0).kind, BoxKind::Information);
  EXPECT_TRUE(f.Playing());
  EXPECT_EQ(Game::Items(f.ListProg), (Strings{"ход"}));
}

TEST(GameStart, ResumingTheSavedGame) {
  struct Case {
    BoxAnswer answer;
    int16_t minLetters;
    Strings saved;
    Strings resumed;
  } cases[] = {
      {BoxAnswer::Ok, 0, {"Ход", "*Кот", "*Ток", "Пар", "*"}, {"Пар", "Ход"}},
      {BoxAnswer::Ok, 0, {"  *пора"}, {}},
      {BoxAnswer::Ok, 3, {"Ох", "Я", "", "  ", "Ход", " Пора "}, {"", "  ", " Пора ", "Ход"}},
      {BoxAnswer::Cancel, 0, {"Ход", "Пар"}, {}},
  };
  for (const auto& c : cases) {
    Game g;
    WriteBoard(g, "ПАРОХОД", Strings{"Ход"});
    g.dir.WriteWords("LWU1.txt", c.saved);
    TForm1& f = g.Start();
    f.MinLetters = c.minLetters;
    g.ClearRecords();
    g.dialogs.Answer(c.answer);
    f.N2Click();
    ASSERT_EQ(g.dialogs.shown.size(), 1u);
    EXPECT_EQ(g.dialogs.ShownAt(0).text, kResume);
    EXPECT_EQ(g.dialogs.ShownAt(0).kind, BoxKind::Confirmation);
    EXPECT_EQ(g.dialogs.ShownAt(0).buttons, BoxButtons::OkCancel);
    EXPECT_TRUE(g.beeper.beeps.empty());
    EXPECT_EQ(Game::Items(f.ListUser), c.resumed) << c.saved.size();
    EXPECT_EQ(U(f.Label3.caption), CountText(static_cast<int>(c.resumed.size())));
    EXPECT_TRUE(f.Playing());
    EXPECT_FALSE(f.ListProg.visible);
    // The saved file stays until the end of this game.
    EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), c.saved);
  }
}

TEST(GameStart, StartingTheSameWordAgainOffersTheSavedList) {
  Game g;
  WriteBoard(g, "ПАРОХОД", Strings{"Ход"});
  TForm1& f = StartGame(g);
  g.Enter("пора");
  f.N8Click();
  g.ClearRecords();
  f.N2Click();
  EXPECT_EQ(g.dialogs.Messages(), Strings{kResume});
  EXPECT_EQ(Game::Items(f.ListUser), (Strings{"Пора"}));
}

TEST(GameStart, SlowProgramSearchesNothingAtTheStart) {
  for (bool slow : {false, true}) {
    Game g;
    WriteBoard(g, "ПАРОХОД", Strings{"Ход"}, {"пар", "кот", "хор"});
    TForm1& f = g.Start();
    f.SlowProgram = slow;
    f.N2Click();
    EXPECT_EQ(Game::Items(f.ListProg), slow ? Strings({"Ход"}) : Strings({"пар", "Ход", "хор"}));
    EXPECT_EQ(f.ScanIndex, -1);
  }
}

TEST(GameStart, MissingMusicStillStartsTheGame) {
  Game g;
  WriteBoard(g, "ПАРОХОД", Strings{"Ход"});
  std::filesystem::remove(g.dir / "canon.mid");
  TForm1& f = g.Start();
  g.ClearRecords();
  f.N2Click();
  ASSERT_EQ(g.events.size(), 2u);
  EXPECT_EQ(g.events[0], "beep 16");
  EXPECT_EQ(g.events[1].rfind("box НЕ обнаружен файл ", 0), 0u) << g.events[1];
  EXPECT_TRUE(f.Playing());
  EXPECT_TRUE(g.timer.enabled);
  EXPECT_FALSE(f.sound.MusicOn);
}

TEST(GameStart, NoTickCanComeWhileItsBoxesAreOpen) {
  Game g;
  WriteBoard(g, "ПАРОХОД", std::nullopt, {"ход"});
  g.dir.WriteWords("LWU1.txt", {"Пар"});
  TForm1& f = g.Start();
  int boxes = 0;
  g.dialogs.whileWaiting = [&] {
    ++boxes;
    EXPECT_FALSE(g.timer.enabled);
    EXPECT_FALSE(g.TickAfter(60000));
  };
  f.N2Click();
  EXPECT_EQ(boxes, 2);  // the unknown word, then the resume question
  EXPECT_TRUE(f.Playing());
  EXPECT_EQ(f.Label4.caption, "00:00");
  EXPECT_EQ(Game::Items(f.ListUser), (Strings{"Пар"}));
}

// While the resume question waits, another word is chosen (as the choosing
// command does it): this start gives up and leaves the new choice alone.
TEST(GameStart, GivesUpWhenTheWordChangesDuringTheResumeQuestion) {
  Game g;
  WriteBoard(g, "ПАРОХОД", Strings{"Ход"});
  g.dir.WriteWords("LWU1.txt", {"Пар"});
  TForm1& f = g.Start();
  OnFirstBox(g, [&] {
    f.ListProg.items.SetSorted(false);
    LoadWordList(f.ListProg.items, g.dir / "ListWord.txt");
    SetBoard(f, &Board::number, 0);
    SetBoard(f, &Board::choosing, true);
  });
  g.ClearRecords();
  f.N2Click();  // answered OK
  EXPECT_FALSE(f.Playing());
  EXPECT_FALSE(g.timer.enabled);
  EXPECT_TRUE(f.ListUser.items.Empty());
  EXPECT_EQ(Game::Items(f.ListProg), (Strings{"ПАРОХОД"}));
  EXPECT_TRUE(f.Choosing());
  EXPECT_TRUE(g.music.played.empty());
  EXPECT_FALSE(f.Edit1.enabled);
  EXPECT_FALSE(g.cursor.busy);
  EXPECT_EQ(g.dialogs.Messages(), Strings{kResume});
}

// While the resume question waits, a whole other start runs: the outer start
// gives up, and the game the inner one started is the one that runs.
TEST(GameStart, GivesUpWhenAnotherStartTookTheBoard) {
  Game g;
  WriteBoard(g, "ПАРОХОД", Strings{"Ход"});
  g.dir.WriteWords("LWU1.txt", {"Пар"});
  TForm1& f = g.Start();
  OnFirstBox(g, [&] { f.N2Click(); });
  g.dialogs.Answer(BoxAnswer::Ok);  // the inner question
  g.dialogs.Answer(BoxAnswer::Ok);  // the outer one
  g.ClearRecords();
  f.N2Click();
  EXPECT_TRUE(f.Playing());
  EXPECT_TRUE(g.timer.enabled);
  EXPECT_EQ(g.music.played, Strings{"canon.mid"});
  EXPECT_EQ(Game::Items(f.ListUser), (Strings{"Пар"}));
  EXPECT_EQ(Game::Items(f.ListProg), (Strings{"Ход"}));
  EXPECT_EQ(g.dialogs.Messages(), (Strings{kResume, kResume}));
  EXPECT_FALSE(g.cursor.busy);
  g.Enter("пора");
  EXPECT_EQ(Game::Items(f.ListUser), (Strings{"Пар", "Пора"}));
}

// The box about a missing music file is open when the game is stopped: the
// start goes no further (no search, no clock) and the game stays over.
TEST(GameStart, GivesUpWhenTheGameEndedDuringTheMusicBox) {
  Game g;
  WriteBoard(g, "ПАРОХОД", Strings{"Ход"}, {"пар", "хор"});
  std::filesystem::remove(g.dir / "canon.mid");
  TForm1& f = g.Start();
  OnFirstBox(g, [&] { f.N8Click(); });
  g.ClearRecords();
  f.N2Click();
  EXPECT_FALSE(f.Playing());
  EXPECT_FALSE(g.timer.enabled);
  EXPECT_FALSE(f.Edit1.enabled);
  EXPECT_NE(f.ActiveControl, Focus::Edit1);
  EXPECT_EQ(Game::Items(f.ListProg), (Strings{"Ход"}));  // revealed before any search
  EXPECT_TRUE(f.ListProg.visible);
  const Strings messages = g.dialogs.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(Recorded(messages, 1), kProgramWins);
  EXPECT_TRUE(g.dir.Exists("LWU1.txt"));
}

TEST(GameStart, AnUnreadableStoredListStopsTheStart) {
  Game g;
  WriteBoard(g, "ПАРОХОД");
  // A file that exists but gives a read error.
  if (symlink("/proc/self/mem", (g.dir / "LWP1.txt").c_str()) != 0) GTEST_SKIP() << "no symlink";
  TForm1& f = g.Start();
  g.ClearRecords();
  f.N2Click();
  ASSERT_EQ(g.events.size(), 2u);
  EXPECT_EQ(g.events[0], "beep 16");
  EXPECT_EQ(g.events[1], "box " + ReadFailed(g.dir / "LWP1.txt", kIoFailed));
  EXPECT_FALSE(f.Playing());
  EXPECT_FALSE(g.timer.enabled);
  EXPECT_FALSE(g.cursor.busy);
  EXPECT_TRUE(g.music.played.empty());
}

}  // namespace
}  // namespace furba::test
