// SPDX-License-Identifier: GPL-3.0-or-later
// Commands run while a handler's box waits: what the handler does after the
// box belongs to the board it was shown for, or is not done.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/game_helpers.h"
#include "support/fault_ops.h"

namespace furba::test {
namespace {

using Strings = std::vector<std::string>;

// The program-list editor of word 1 is open; meanwhile word 1 is deleted, so
// that LWP1.txt becomes the next word's. The edited list is not saved there.
TEST(Boxes, TheEditorNeverSavesOverTheNextWordsList) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ПАРОХОД", "САМОЛЕТ"});
  g.dir.WriteWords("LWP1.txt", {"Ход"});
  g.dir.WriteWords("LWP2.txt", {"Лет"});
  g.dir.WriteWords("Library.txt", {});
  TForm1& f = g.Start();
  g.dialogs.Type("kolbex");
  f.N17Click();
  ASSERT_EQ(f.ListMode(), Mode::Editing);
  g.dialogs.editor = [&](WordEditor& e) {
    g.dialogs.editor = nullptr;
    e.ListBox1.items.Add(C("Пар"));
    f.N8Click();
    f.N16Click();
    Click(f, 0);  // both questions answered OK
    return true;
  };
  g.ClearRecords();
  Click(f, 0);
  EXPECT_EQ(g.dir.ReadWords("ListWord.txt"), Strings{"САМОЛЕТ"});
  EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), Strings{"Лет"});
  EXPECT_FALSE(g.dir.Exists("LWP2.txt"));
  const Strings shown = g.dialogs.Messages();
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(LastRecorded(shown).find("Список для слова ПАРОХОД НЕ записан"), std::string::npos) << LastRecorded(shown);
}

// The editor's save goes on when nothing changed meanwhile.
TEST(Boxes, TheEditorSavesItsOwnWordsList) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ПАРОХОД", "САМОЛЕТ"});
  g.dir.WriteWords("LWP1.txt", {"Ход"});
  TForm1& f = g.Start();
  g.dialogs.Type("kolbex");
  f.N17Click();
  g.dialogs.editor = [&](WordEditor& e) {
    e.ListBox1.items.Add(C("Пар"));
    return true;
  };
  Click(f, 0);
  EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), (Strings{"Пар", "Ход"}));
}

// Adding a reference word whose save fails: while the error box waits the
// reference list is loaded again by another command. Nothing throws, and
// ListProg is the list of the file, whole.
TEST(Boxes, AFailedAdditionLeavesTheListWhole) {
  for (const bool interfere : {false, true}) {
    SCOPED_TRACE(interfere ? "the list reloaded in the box" : "nothing in the box");
    Game g;
    g.dir.WriteWords("ListWord.txt", {"ПАРОХОД", "САМОЛЕТ"});
    FaultOps ops;
    TForm1& f = g.Start(&ops);
    g.dialogs.CancelInput();
    f.N15Click();
    ops.before = [](const FsCall& c) { return c.kind == "create" ? ENOSPC : 0; };
    // The second box is the save's error box, after the word's input box.
    g.dialogs.whileWaiting = [&, boxes = 0]() mutable {
      if (++boxes != 2 || !interfere) return;
      ops.before = nullptr;
      g.dialogs.CancelInput();
      f.N15Click();
    };
    g.dialogs.Type("вертолет");
    EXPECT_NO_THROW(f.N15Click());
    EXPECT_EQ(Game::Items(f.ListProg), (Strings{"ПАРОХОД", "САМОЛЕТ"}));
    EXPECT_EQ(g.dir.ReadWords("ListWord.txt"), (Strings{"ПАРОХОД", "САМОЛЕТ"}));
    EXPECT_EQ(f.ListMode(), Mode::Adding);
  }
}

// The question to delete a player's word waits; meanwhile the game is ended
// and a new one resumes the same saved list. The board and the list look as
// they did, but the list is another one: the deletion the question asked for
// is not carried out on it. With nothing done in the box it is.
TEST(Boxes, ADeletionAskedForListsSinceReplacedIsNotDone) {
  for (const bool newGame : {false, true}) {
    SCOPED_TRACE(newGame ? "a new game on the same list in the box" : "nothing in the box");
    Game g;
    g.dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
    g.dir.WriteWords("LWP1.txt", {"Ход"});
    g.dir.WriteWords("LWU1.txt", {"Пар", "Пора"});
    g.dir.WriteWords("Library.txt", {});
    TForm1& f = g.Start();
    f.N2Click();  // the saved game resumed (OK)
    ASSERT_TRUE(f.Playing());
    ASSERT_EQ(Game::Items(f.ListUser), (Strings{"Пар", "Пора"}));
    const Board board = f.board();
    bool ran = false;
    if (newGame) {
      OnFirstBox(g, [&] {
        f.N8Click();
        f.N2Click();  // the same saved list resumed (OK)
        ran = Game::Items(f.ListUser) == Strings{"Пар", "Пора"} && f.board() == board;
      });
    }
    g.ClearRecords();
    f.ListUser.itemIndex = 0;
    f.ListUserClick();  // answered OK
    EXPECT_EQ(ran, newGame) << "the new game in the box showed the board and the list as before";
    EXPECT_EQ(g.dialogs.MessageAt(0), "Внимание ! Вы желаете удалить это слово из Списка Пар ?");
    EXPECT_EQ(Game::Items(f.ListUser), newGame ? (Strings{"Пар", "Пора"}) : Strings{"Пора"});
  }
}

// Every handler that shows a box, with a whole other game played while its
// first box waits: nothing throws, no word file is written for a board that
// is gone, no box or setting of the first board comes after, and the window
// is in one state, the other game's.
TEST(Boxes, AnotherGameInsideEveryKindOfBox) {
  using Step = std::function<void(Game&, TForm1&)>;
  const Step none = [](Game&, TForm1&) {};
  const Step playing = [](Game&, TForm1& f) { f.N2Click(); };
  const Step afterGame = [](Game& g, TForm1& f) {
    f.N2Click();
    g.Enter("пар");
    f.N8Click();
  };
  const struct Case {
    const char* handler;
    Step before;  // what the board is when the handler runs
    Step prepare;
    Step run;
    Step inBox = nullptr;   // done in the box, before the other game
    bool boxAfter = false;  // the handler then says that it did not save
  } cases[] = {
      {"Старт: unknown word", none, [](Game& g, TForm1&) { std::filesystem::remove(g.dir / "LWP1.txt"); },
       [](Game&, TForm1& f) { f.N2Click(); }},
      {"Старт: resume question", none, [](Game& g, TForm1&) { g.dir.WriteWords("LWU1.txt", {"Пар"}); },
       [](Game&, TForm1& f) { f.N2Click(); }},
      {"Старт: no track", none, [](Game& g, TForm1&) { std::filesystem::remove(g.dir / "canon.mid"); },
       [](Game&, TForm1& f) { f.N2Click(); }},
      {"Стоп: no effect", playing, [](Game& g, TForm1&) { std::filesystem::remove(g.dir / "Victoria.wav"); },
       [](Game&, TForm1& f) { f.N8Click(); }},
      {"a rejected word", playing, none, [](Game& g, TForm1&) { g.Enter("зебра"); }},
      {"deleting a player's word", afterGame, none,
       [](Game&, TForm1& f) {
         f.ListUser.itemIndex = 0;
         f.ListUserClick();
       }},
      {"the awards question", afterGame, none, [](Game&, TForm1& f) { f.N9Click(); }},
      {"adding a reference word", none, [](Game& g, TForm1&) { g.dialogs.Type("вертолет"); },
       [](Game&, TForm1& f) { f.N15Click(); }},
      {"deleting a reference word", none, none,
       [](Game&, TForm1& f) {
         f.N16Click();
         Click(f, 1);
       }},
      {"the edit password", none, [](Game& g, TForm1&) { g.dialogs.Type("kolbex"); },
       [](Game&, TForm1& f) { f.N17Click(); }},
      {"the program-list editor", none,
       [](Game& g, TForm1& f) {
         g.dialogs.Type("kolbex");
         f.N17Click();
       },
       [](Game&, TForm1& f) { Click(f, 1); }, nullptr, true},
      {"auto-extension's password", none, [](Game& g, TForm1&) { g.dialogs.Type("kolbex"); },
       [](Game&, TForm1& f) { f.N22Click(); }},
      {"the verdict: no effect", playing,
       [](Game& g, TForm1&) {
         std::filesystem::remove(g.dir / "AblBla.wav");
         std::filesystem::remove(g.dir / "Exit.wav");
       },
       [](Game&, TForm1& f) { f.N8Click(); }},
      {"the time is up: the verdict", playing, none,
       [](Game& g, TForm1& f) {
         g.ticks.Advance(15 * 60 * 1000);
         f.Timer1Timer();
       }},
      {"no reference list to add to", none,
       [](Game& g, TForm1&) {
         std::filesystem::rename(g.dir / "ListWord.txt", g.dir / "ListWord.bak");
         g.dialogs.Type("вертолет");
       },
       [](Game&, TForm1& f) { f.N15Click(); },
       [](Game& g, TForm1&) { std::filesystem::rename(g.dir / "ListWord.bak", g.dir / "ListWord.txt"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handler);
    Game g;
    g.dir.WriteWords("ListWord.txt", {"ПАРОХОД", "САМОЛЕТ"});
    g.dir.WriteWords("LWP1.txt", {"Ход"});
    g.dir.WriteWords("LWP2.txt", {"Лет"});
    g.dir.WriteWords("Library.txt", {"пар"});
    TForm1& f = g.Start();
    c.before(g, f);
    c.prepare(g, f);
    g.dialogs.editor = [&](WordEditor& e) {
      e.ListBox1.items.Add(C("Сом"));
      return true;
    };
    auto files = Snapshot(g.dir);
    bool ran = false;
    size_t shownByThen = 0;
    OnFirstBox(g, [&] {
      ran = true;
      if (c.inBox) {
        c.inBox(g, f);
        for (const auto& [name, bytes] : Snapshot(g.dir)) files.emplace(name, bytes);
      }
      // Another game, on the other word.
      g.dialogs.editor = nullptr;
      f.N8Click();
      f.N14Click();
      Click(f, 1);
      f.N2Click();
      shownByThen = g.dialogs.shown.size();
    });
    EXPECT_NO_THROW(c.run(g, f));
    ASSERT_TRUE(ran);
    if (!c.boxAfter) {
      const std::vector<std::string> shown = g.dialogs.Messages();
      EXPECT_EQ(g.dialogs.shown.size(), shownByThen) << (shown.empty() ? "" : shown.back());
    }
    // The other game runs, on its own word, and nothing of the first board
    // came after it.
    EXPECT_TRUE(f.Playing());
    EXPECT_EQ(f.WordNumber(), 2);
    EXPECT_EQ(U(f.Label1.caption), "САМОЛЕТ");
    EXPECT_EQ(f.ListMode(), Mode::None);
    EXPECT_TRUE(g.timer.enabled && f.Edit1.enabled);
    const auto now = Snapshot(g.dir);
    for (const char* name : {"ListWord.txt", "LWP1.txt", "LWP2.txt", "Library.txt"}) {
      EXPECT_EQ(now.count(name) ? now.at(name) : "", files.count(name) ? files.at(name) : "") << name;
    }
    EXPECT_EQ(f.GameMinutes, 15);
    EXPECT_EQ(f.MinLetters, 0);
    EXPECT_FALSE(f.SlowProgram);
    EXPECT_FALSE(f.dictionary.AutoExtend);
    EXPECT_FALSE(f.N22.checked);
  }
}

}  // namespace
}  // namespace furba::test
