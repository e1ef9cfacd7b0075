// SPDX-License-Identifier: GPL-3.0-or-later
// The awards step: the common words leave both lists, the program learns the
// player's other words, the word files are written; and it never writes a
// game's lists over the files of another word or over a changed stored list.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <random>

#include "core/game_helpers.h"
#include "game_helpers.h"
#include "support/fakes.h"
#include "support/fault_ops.h"
#include "support/texts.h"
#include "words/text.h"

namespace furba::test {
namespace {

using Strings = std::vector<std::string>;
const char* const kRemoveWrong = "Удалите НЕ Правильные Слова из Списка !";
const char* const kNoGame = "Ишь, шустрый ! Слонов раздают только после Игры. Сначала сыграй, Малявка !";

// A game on ПАРОХОД (word 1) with this stored list, in which the player has
// these entries, ended by "Стоп".
TForm1& PlayAndStop(Game& g, const std::optional<Strings>& stored, const Strings& player, FileOps* ops = nullptr) {
  if (!g.dir.Exists("ListWord.txt")) WriteBoard(g, "ПАРОХОД", stored);
  TForm1& f = StartGame(g, ops);
  for (const auto& w : player) f.ListUser.items.Add(C(w));
  f.N8Click();
  g.ClearRecords();
  return f;
}

TEST(Awards, CommonWordsLeaveBothListsAndTheRestIsLearnt) {
  Game g;
  TForm1& f = PlayAndStop(g, Strings{"  ХОД ", "Пора", "Пар", "Пар"}, {"ход", "Пар", "Дох"});
  ASSERT_EQ(Game::Items(f.ListProg), (Strings{"  ХОД ", "Пар", "Пар", "Пора"}));
  SetBoard(f, &Board::mode, Mode::Deleting);
  f.N9Click();
  EXPECT_EQ(g.events, (Strings{"beep 64", std::string("box ") + kSure}));
  EXPECT_EQ(g.dialogs.ShownAt(0).kind, BoxKind::Confirmation);
  EXPECT_EQ(g.dialogs.ShownAt(0).buttons, BoxButtons::OkCancel);
  EXPECT_EQ(f.ListMode(), Mode::None);
  EXPECT_EQ(Game::Items(f.ListUser), (Strings{"Дох"}));
  EXPECT_EQ(Game::Items(f.ListProg), (Strings{"Пар", "Пора"}));
  EXPECT_EQ(U(f.Label2.caption), CountText(2));
  EXPECT_EQ(U(f.Label3.caption), CountText(1));
  EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), (Strings{"Дох", "Пар", "ход"}));
  EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), (Strings{"Дох", "Пар", "Пар", "Пора", "ХОД"}));
  EXPECT_FALSE(g.cursor.busy);
}

TEST(Awards, Learning) {
  struct Case {
    const char* what;
    bool useExperience, autoExtend;
    Strings stored;      // written with LF only, so that a rewrite shows
    Strings dictionary;  // written with LF only too
    Strings player;
    Strings storedAfter;               // empty: the stored file is not rewritten
    std::optional<Strings> dictAfter;  // nullopt: the dictionary file is not rewritten
  } cases[] = {
      {"known in another case, new one capitalised",
       true,
       false,
       {"ДАР", "Ор", "Пар", "ХОД"},
       {},
       {"дар", "  рОД "},
       {"ДАР", "Ор", "Пар", "РОД", "ХОД"},
       std::nullopt},
      {"no experience: the stored list is still rewritten",
       false,
       false,
       {"ДАР", "Ор", "Пар", "ХОД"},
       {},
       {"дар", "род"},
       {"ДАР", "Ор", "Пар", "ХОД"},
       std::nullopt},
      {"a withdrawn entry does not match",
       true,
       false,
       {"*Род", "Ор", "Пар", "Хор"},
       {},
       {"род"},
       {"*Род", "Ор", "Пар", "Род", "Хор"},
       std::nullopt},
      {"every word in the dictionary already",
       false,
       true,
       {"Ор", "Пар", "Хор", "Ход"},
       {" ДАР", "род "},
       {"дар", "Род"},
       {"Ор", "Пар", "Ход", "Хор"},
       std::nullopt},
      {"one new word for the dictionary",
       false,
       true,
       {"Ор", "Пар", "Хор", "Ход"},
       {"ДАР", "род"},
       {"дар", "  пОД"},
       {"Ор", "Пар", "Ход", "Хор"},
       Strings{"ДАР", "ПОД", "род"}},
      {"nothing left to learn", true, true, {"Пар"}, {"род"}, {"пар"}, {"Пар"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    auto lf = [](const Strings& words) {
      std::string bytes;
      for (const auto& w : words) bytes += C(w) + "\n";
      return bytes;
    };
    WriteBoard(g, "ПАРОХОД");
    g.dir.Write("LWP1.txt", lf(c.stored));
    g.dir.Write("Library.txt", lf(c.dictionary));
    // A slow program that never ticks: the dictionary adds nothing to the game.
    TForm1& f = g.Start();
    f.SlowProgram = true;
    f.N2Click();
    for (const auto& w : c.player) f.ListUser.items.Add(C(w));
    f.N8Click();
    f.UseExperience = c.useExperience;
    f.dictionary.AutoExtend = c.autoExtend;
    f.N9Click();
    EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), c.storedAfter);
    EXPECT_NE(g.dir.Read("LWP1.txt").find("\r\n"), std::string::npos);
    if (c.dictAfter) {
      EXPECT_EQ(g.dir.ReadWords("Library.txt"), *c.dictAfter);
      EXPECT_EQ(Game::Items(f.dictionary.ListMyWord), *c.dictAfter);
    } else {
      EXPECT_EQ(g.dir.Read("Library.txt"), lf(c.dictionary));
    }
  }
}

TEST(Awards, TwoCopiesInTheProgramsListAndOneInThePlayers) {
  Game g;
  TForm1& f = PlayAndStop(g, Strings{"Пар", "пар", "Ход"}, {"ПАР", "Ход", "Ор"});
  f.N9Click();
  EXPECT_EQ(Game::Items(f.ListProg), (Strings{"пар"}));
  EXPECT_EQ(Game::Items(f.ListUser), (Strings{"Ор"}));
}

TEST(Awards, CancelChangesNothing) {
  Game g;
  TForm1& f = PlayAndStop(g, Strings{"Ход", "Пар"}, {"ход", "пора"});
  const auto files = Snapshot(g.dir);
  const Strings user = Game::Items(f.ListUser), prog = Game::Items(f.ListProg), buf = Game::Items(f.ListBuf);
  SetBoard(f, &Board::mode, Mode::Adding);
  g.dialogs.Answer(BoxAnswer::Cancel);
  f.N9Click();
  EXPECT_EQ(g.events, (Strings{"beep 64", std::string("box ") + kSure, std::string("box ") + kRemoveWrong}));
  EXPECT_EQ(g.dialogs.ShownAt(1).kind, BoxKind::Confirmation);
  EXPECT_EQ(g.dialogs.ShownAt(1).buttons, BoxButtons::Ok);
  EXPECT_EQ(f.ListMode(), Mode::None);
  EXPECT_EQ(Game::Items(f.ListUser), user);
  EXPECT_EQ(Game::Items(f.ListProg), prog);
  EXPECT_EQ(Game::Items(f.ListBuf), buf);
  EXPECT_EQ(Snapshot(g.dir), files);
  EXPECT_EQ(g.cursor.busy, false);
}

TEST(Awards, NothingAtAllDuringAGame) {
  Game g;
  WriteBoard(g, "ПАРОХОД", Strings{"Ход"});
  TForm1& f = StartGame(g);
  SetBoard(f, &Board::mode, Mode::Deleting);  // cannot be during a game, but shows that nothing is touched
  g.ClearRecords();
  f.N9Click();
  EXPECT_TRUE(g.events.empty());
  EXPECT_EQ(f.ListMode(), Mode::Deleting);
}

// After the game the chosen word or its number changed: the step refuses and
// writes nothing. The stored list changed meanwhile (by another program or
// the game's own editor) is merged: the file as it now is, plus what this
// game added; no number chosen since leaves the game's.
TEST(Awards, RefusesAnotherWordAndMergesAChangedStoredList) {
  using Files = std::optional<Strings>;
  struct Case {
    const char* what;
    bool storedAtStart;
    std::function<void(Game&, TForm1&)> change;
    Files lwp;  // none: refused
  } cases[] = {
      // The program found ход in its dictionary, unless it stored Ход already.
      {"nothing changed", true, [](Game&, TForm1&) {}, Strings{"Пар", "Ход"}},
      {"nothing changed, no stored list", false, [](Game&, TForm1&) {}, Strings{"Пар", "ход"}},
      {"no word chosen since", true, [](Game&, TForm1& f) { SetBoard(f, &Board::number, 0); }, Strings{"Пар", "Ход"}},
      {"stored list written again unchanged", true,
       [](Game& g, TForm1&) { g.dir.Write("LWP1.txt", g.dir.Read("LWP1.txt")); }, Strings{"Пар", "Ход"}},
      {"another word chosen", true,
       [](Game&, TForm1& f) {
         SetBoard(f, &Board::number, 2);
         ShowWord(f, C("АВТОМОБИЛЬ"));
       },
       std::nullopt},
      {"same number, other word", true, [](Game&, TForm1& f) { ShowWord(f, C("АВТОМОБИЛЬ")); }, std::nullopt},
      {"same word, other number", true, [](Game&, TForm1& f) { SetBoard(f, &Board::number, 2); }, std::nullopt},
      // Ход removed by the other side stays removed; Дар is theirs.
      {"stored list edited", true, [](Game& g, TForm1&) { g.dir.WriteWords("LWP1.txt", {"Дар"}); },
       Strings{"Дар", "Пар"}},
      {"stored list edited in the game's editor", true,
       [](Game& g, TForm1& f) {
         g.dialogs.Type("kolbex");
         f.N17Click();
         g.dialogs.editor = [&g](WordEditor& e) {
           g.dialogs.Type("дар");
           e.BitBtn1Click();
           return true;
         };
         Click(f, 0);
         f.N8Click();
       },
       Strings{"Дар", "Пар", "Ход"}},
      {"stored list deleted", true, [](Game& g, TForm1&) { std::filesystem::remove(g.dir / "LWP1.txt"); },
       Strings{"Пар", "Ход"}},
      {"stored list created", false, [](Game& g, TForm1&) { g.dir.WriteWords("LWP1.txt", {"Дар"}); },
       Strings{"Дар", "Пар", "ход"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    g.dir.WriteWords("ListWord.txt", {"ПАРОХОД", "ПАРОХОД"});
    g.dir.WriteWords("Library.txt", {"ход"});
    if (c.storedAtStart) g.dir.WriteWords("LWP1.txt", {"Ход"});
    g.dir.WriteWords("LWU2.txt", {"Чужое"});
    g.dir.WriteWords("LWP2.txt", {"Чужое"});
    TForm1& f = PlayAndStop(g, std::nullopt, {"пар"});
    c.change(g, f);
    const auto files = Snapshot(g.dir);
    g.ClearRecords();
    f.N9Click();
    if (c.lwp) {
      EXPECT_EQ(g.dialogs.Messages(), Strings{kSure});
      EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), *c.lwp);
      EXPECT_EQ(Game::Items(f.ListBuf), *c.lwp);
      EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), Strings{"пар"});
      EXPECT_EQ(g.dir.ReadWords("LWP2.txt"), Strings{"Чужое"});
    } else {
      EXPECT_EQ(g.events, (Strings{"beep 16", std::string("box ") + kListChanged}));
      EXPECT_EQ(g.dialogs.ShownAt(0).kind, BoxKind::Error);
      EXPECT_EQ(Snapshot(g.dir), files);
      EXPECT_EQ(Game::Items(f.ListUser), Strings{"пар"});
    }
  }
}

TEST(Awards, RefusesWithoutAGameInThisRun) {
  for (bool refusedStart : {false, true}) {
    Game g;
    WriteBoard(g, "ПАРОХОД", Strings{"Ход"});
    g.dir.WriteWords("LWU1.txt", {"Сохранённое"});
    TForm1& f = g.Start();
    if (refusedStart) {
      // A game on word 1, then a start refused for want of a word: the board was cleared.
      f.N2Click();
      f.N8Click();
      SetBoard(f, &Board::number, 0);
      f.N2Click();
      SetBoard(f, &Board::number, 1);
    }
    g.ClearRecords();
    const auto files = Snapshot(g.dir);
    f.N9Click();
    EXPECT_EQ(g.events, (Strings{"beep 16", std::string("box ") + kNoGame}));
    EXPECT_EQ(Snapshot(g.dir), files);
  }
}

TEST(Awards, CanBeRepeated) {
  Game g;
  TForm1& f = PlayAndStop(g, Strings{"Ход", "Пар", "Ор", "Дар"}, {"ход", "пора"});
  f.N9Click();
  EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), (Strings{"Дар", "Ор", "Пар", "Пора", "Ход"}));
  EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), (Strings{"пора", "ход"}));
  f.ListUserClick();  // nothing selected: nothing happens
  f.ListUser.itemIndex = 0;
  f.ListUserClick();  // the player deletes his last word
  for (int run = 0; run < 2; ++run) {
    g.ClearRecords();
    f.N9Click();
    EXPECT_EQ(g.dialogs.Messages(), Strings{kSure});
    EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), Strings{});
    EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), (Strings{"Дар", "Ор", "Пар", "Пора", "Ход"}));
  }
}

TEST(Awards, ReChecksAfterTheQuestion) {
  Game g;
  TForm1& f = PlayAndStop(g, Strings{"Ход"}, {"пар"});
  const auto files = Snapshot(g.dir);
  OnFirstBox(g, [&] { SetBoard(f, &Board::number, 0); });
  f.N9Click();
  EXPECT_EQ(g.dialogs.Messages(), (Strings{kSure, kListChanged}));
  EXPECT_EQ(Snapshot(g.dir), files);
  EXPECT_EQ(Game::Items(f.ListUser), Strings{"пар"});
}

// A save fails: the error box, nothing after it is done, the old file stays,
// and the step can be run again once the disk is fine.
TEST(Awards, AFailedSaveStopsTheStep) {
  struct Case {
    const char* what;
    bool autoExtend;
    const char* failing;  // the file whose save fails (the 2nd or 3rd save of the run)
    int k;
  } cases[] = {
      {"player's list", false, "LWU1.txt", 2},
      {"dictionary", true, "Library.txt", 3},
      {"stored list", false, "LWP1.txt", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    WriteBoard(g, "ПАРОХОД", Strings{"Ход"}, {"дар"});
    g.dir.WriteWords("LWU1.txt", {"Старое"});
    FaultOps ops;
    ops.before = FailNthOfKind("rename", c.k, EIO);
    g.dialogs.Answer(BoxAnswer::Cancel);  // not resumed
    TForm1& f = PlayAndStop(g, std::nullopt, {"пар", "ход"}, &ops);
    f.dictionary.AutoExtend = c.autoExtend;
    const auto files = Snapshot(g.dir);
    f.N9Click();
    EXPECT_EQ(g.dialogs.LastMessage(), SaveFailed(g.dir / c.failing, kIoFailed));
    EXPECT_EQ(g.dir.Read(c.failing), files.at(c.failing));
    EXPECT_FALSE(g.cursor.busy);
    if (c.k == 2) {
      EXPECT_EQ(Game::Items(f.ListUser), (Strings{"пар", "ход"}));  // nothing after the failure
    }
    if (c.autoExtend) {
      EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), Strings{"Ход"});
      EXPECT_EQ(Game::Items(f.dictionary.ListMyWord), Strings{"дар"});  // as its file holds it
    }

    g.ClearRecords();
    f.N9Click();
    EXPECT_EQ(g.dialogs.Messages(), Strings{kSure});
    EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), (Strings{"дар", "Пар", "Ход"}));  // дар found in the dictionary
    if (c.autoExtend) {
      EXPECT_EQ(g.dir.ReadWords("Library.txt"), (Strings{"дар", "Пар"}));
    }
  }
}

// The step exactly as the rules put it, one entry at a time with linear searches.
struct PlainLists {
  WordList user{true}, prog{true}, buf{true}, dict{true};
  bool dictChanged = false;
};

void PlainAwards(PlainLists& l, bool useExperience, bool autoExtend) {
  for (int u = 0; u < l.user.Count() && l.prog.Count() > 0;) {
    const std::string w = ComparisonForm(l.user.View(u));
    int found = -1;
    for (int p = 0; p < l.prog.Count() && found < 0; ++p) {
      if (ComparisonForm(l.prog.View(p)) == w) found = p;
    }
    if (found >= 0) {
      l.user.Delete(u);
      l.prog.Delete(found);
    } else {
      ++u;
    }
  }
  if (l.user.Empty()) return;
  auto learn = [&](WordList& target) {
    int added = 0;
    for (int u = 0; u < l.user.Count(); ++u) {
      const std::string w = ComparisonForm(l.user.View(u));
      bool known = false;
      for (int k = 0; k < target.Count() && !known; ++k) known = ComparisonForm(target.View(k)) == w;
      if (!known) {
        target.Add(CapitalisedForm(l.user.View(u)));
        ++added;
      }
    }
    return added;
  };
  if (useExperience) learn(l.buf);
  if (autoExtend) l.dictChanged = learn(l.dict) > 0;
}

TEST(Awards, MatchesTheStepByStepRulesOnRandomLists) {
  std::mt19937 rng(99);
  const Strings pieces = {"а", "А", "б", "Б", "ё", "Е", "*", " "};
  auto randomList = [&](int most) {
    Strings out;
    for (int n = std::uniform_int_distribution<int>(0, most)(rng); n > 0; --n) {
      std::string w;
      for (int k = std::uniform_int_distribution<int>(0, 4)(rng); k > 0; --k)
        w += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(rng)];
      out.push_back(w);
    }
    return out;
  };
  for (int round = 0; round < 80; ++round) {
    SCOPED_TRACE(round);
    Game g;
    TForm1& f = PlayAndStop(g, Strings{"Ход"}, {});
    f.UseExperience = round % 4 != 1;
    f.dictionary.AutoExtend = round % 3 != 0;
    PlainLists plain;
    auto fill = [&](WordList& mine, WordList& theirs, const Strings& words) {
      mine.Clear();
      for (const auto& w : words) {
        mine.Add(C(w));
        theirs.Add(C(w));
      }
    };
    fill(f.ListUser.items, plain.user, randomList(25));
    fill(f.ListProg.items, plain.prog, randomList(25));
    fill(f.ListBuf.items, plain.buf, randomList(40));
    fill(f.dictionary.ListMyWord.items, plain.dict, randomList(60));
    const Strings userBefore = Utf8Items(plain.user);
    const std::string libraryBefore = g.dir.Read("Library.txt");

    f.N9Click();
    PlainAwards(plain, f.UseExperience, f.dictionary.AutoExtend);
    ASSERT_EQ(Utf8Items(f.ListUser.items), Utf8Items(plain.user));
    ASSERT_EQ(Utf8Items(f.ListProg.items), Utf8Items(plain.prog));
    ASSERT_EQ(Utf8Items(f.ListBuf.items), Utf8Items(plain.buf));
    ASSERT_EQ(Utf8Items(f.dictionary.ListMyWord.items), Utf8Items(plain.dict));
    EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), userBefore);
    EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), plain.buf.Empty() ? Strings{"Ход"} : Utf8Items(plain.buf));
    if (plain.dictChanged) {
      EXPECT_EQ(g.dir.ReadWords("Library.txt"), Utf8Items(plain.dict));
    } else {
      EXPECT_EQ(g.dir.Read("Library.txt"), libraryBefore);
    }
  }
}

// A deletion between the game and the awards renumbers the game's files
// with its word: the step follows the word to its new number and shows the
// game's word again. Only a deletion of the game's own word refuses it.
TEST(Awards, FollowTheGameThroughADeletion) {
  const struct Case {
    const char* what;
    int game;     // the game's word number, of ПЕРВОЕ, ВТОРОЕ, ТРЕТЬЕ
    int deleted;  // the word deleted after the game
    int after;    // the game's number afterwards; 0: its word is gone
  } cases[] = {
      {"an earlier word", 3, 2, 2},
      {"a later word", 1, 3, 1},
      {"the game's own word", 2, 2, 0},
  };
  const Strings words = {"ПЕРВОЕ", "ВТОРОЕ", "ТРЕТЬЕ"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    g.dir.WriteWords("ListWord.txt", words);
    g.dir.WriteWords("Library.txt", {"вор"});
    TForm1& f = g.Start();
    f.N14Click();
    Click(f, c.game - 1);
    f.N2Click();
    ASSERT_TRUE(f.Playing());
    const std::string& word = words[static_cast<size_t>(c.game - 1)];
    f.ListUser.items.Add(C("Тропе"));
    f.N8Click();
    f.N16Click();
    Click(f, c.deleted - 1);  // OK, and OK again
    ASSERT_EQ(f.ListProg.items.Count(), 2);
    g.ClearRecords();
    f.N9Click();
    if (c.after == 0) {
      EXPECT_EQ(g.dialogs.Messages(), Strings{kListChanged});
      continue;
    }
    EXPECT_EQ(g.dialogs.Messages(), Strings{kSure});
    EXPECT_EQ(U(f.Label1.caption), word) << "the game's word is shown again";
    EXPECT_EQ(f.WordNumber(), c.after);
    EXPECT_EQ(g.dir.ReadWords(PlayerListName(c.after)), Strings{"Тропе"});
    const Strings stored = g.dir.ReadWords(ProgramListName(c.after));
    EXPECT_EQ(std::count(stored.begin(), stored.end(), "Тропе"), 1) << "learnt under the new number";
  }
}

}  // namespace
}  // namespace furba::test
