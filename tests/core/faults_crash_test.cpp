// SPDX-License-Identifier: GPL-3.0-or-later
// A crash in the middle of a save: a child process runs the game and is
// killed (SIGKILL) at a chosen call of the save, before or after it. The word
// file it leaves is whole, the old one or the new one, never a mixture; a
// fresh start loads it; and the temporary file a crash leaves behind disturbs
// neither the next start nor the next save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <iostream>

#include "core/game_helpers.h"
#include "store/files.h"
#include "support/fakes.h"
#include "support/fault_ops.h"

namespace furba::test {
namespace {

using Strings = std::vector<std::string>;

// Two words, a withdrawn entry in word 1's list, a dictionary of twelve.
WordFiles Folder() {
  Strings dictionary;
  for (int i = 0; i < 12; ++i) dictionary.push_back("Слово" + std::to_string(100 + i));
  return {
      {"ListWord.txt", {"ПАРОХОД", "АВТОМОБИЛЬ"}},
      {"LWP1.txt", {"Пар", "Ход", "*Знак"}},
      {"LWU1.txt", {"Пора", "Род"}},
      {"Library.txt", dictionary},
  };
}

struct CrashSave {
  const char* name;
  std::string file;
  std::function<void(Game&, TForm1&)> act;       // the action that saves `file`
  std::function<Strings(Game&, TForm1&)> shown;  // what a fresh start shows of it
};

const std::vector<CrashSave>& Saves() {
  static const std::vector<CrashSave> saves = {
      {"dictionary in its editor", "Library.txt",
       [](Game& g, TForm1& f) {
         g.dialogs.editor = [&g](WordEditor& e) {
           g.dialogs.Type("мачта");
           e.BitBtn1Click();
           return true;
         };
         f.N23Click();
       },
       [](Game&, TForm1& f) { return Game::Items(f.dictionary.ListMyWord); }},
      {"reference list on adding", "ListWord.txt",
       [](Game& g, TForm1& f) {
         g.dialogs.Type("самолет");
         f.N15Click();
       },
       [](Game&, TForm1& f) { return Game::Items(f.ListProg); }},
      {"player's list at the game end", "LWU1.txt", PlayAndStop,
       [](Game& g, TForm1& f) {
         g.dialogs.Answer(BoxAnswer::Ok);  // resumed
         f.N2Click();
         return Game::Items(f.ListUser);
       }},
      {"program's list at the awards", "LWP1.txt",
       [](Game& g, TForm1& f) {
         PlayAndStop(g, f);
         f.N9Click();
       },
       [](Game&, TForm1& f) {
         f.SlowProgram = true;  // the stored list alone
         f.N2Click();
         Strings all = Game::Items(f.ListProg);
         return all;
       }},
  };
  return saves;
}

// A crash point: before or after the n-th call of the file's save.
struct Point {
  FsCall call;
  int nth;  // among the save's calls, 1-based
  bool after;
};

constexpr size_t kWriteSize = 5;

// The calls of a clean save of the file, and what the file then holds.
std::vector<FsCall> CleanSave(const CrashSave& s, std::string& bytes) {
  Game g;
  WriteFolder(g.dir, Folder());
  FaultOps ops;
  ops.maxWrite = kWriteSize;
  TForm1& f = g.Start(&ops);
  s.act(g, f);
  bytes = g.dir.Read(s.file);
  std::vector<FsCall> calls;
  for (const FsCall& c : ops.calls)
    if (c.file == s.file && IsSaveCall(c.kind)) calls.push_back(c);
  return calls;
}

Strings ShownAfterStart(Game& g, const CrashSave& s) {
  TForm1& f = g.Start();
  return s.shown(g, f);
}

Strings Hidden(const TempDir& dir) {
  Strings out;
  for (const auto& name : dir.Files())
    if (name[0] == '.') out.push_back(name);
  return out;
}

TEST(FaultsCrash, KilledAtEveryCallOfASave) {
  int crashes = 0, survived = 0;
  for (const CrashSave& s : Saves()) {
    SCOPED_TRACE(s.name);
    std::string newBytes;
    const std::vector<FsCall> calls = CleanSave(s, newBytes);
    ASSERT_GE(std::count(calls.begin(), calls.end(), FsCall{"write", s.file}), 2) << "spread over several writes";
    Strings oldShown, newShown, twiceShown;
    std::string oldBytes;
    {
      Game g;
      WriteFolder(g.dir, Folder());
      oldBytes = g.dir.Read(s.file);
      oldShown = ShownAfterStart(g, s);
    }
    {
      Game g;
      WriteFolder(g.dir, Folder());
      TForm1& f = g.Start();
      s.act(g, f);
      newShown = ShownAfterStart(g, s);
      // And once more from there, as a save after a crash that had replaced the file.
      TForm1& again = g.Start();
      s.act(g, again);
      twiceShown = ShownAfterStart(g, s);
    }
    ASSERT_NE(oldShown, newShown);

    std::vector<Point> points;
    for (size_t i = 0; i < calls.size(); ++i) {
      points.push_back({calls[i], static_cast<int>(i + 1), false});
      points.push_back({calls[i], static_cast<int>(i + 1), true});
    }
    for (const Point& p : points) {
      SCOPED_TRACE((p.after ? "after " : "before ") + p.call.kind + " (call " + std::to_string(p.nth) + ")");
      const int failures = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
      Game g;
      WriteFolder(g.dir, Folder());
      std::cout.flush();
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        FaultOps ops;
        ops.maxWrite = kWriteSize;
        int seen = 0;
        auto check = [&](const FsCall& c, bool after) {
          if (c.file != s.file || !IsSaveCall(c.kind)) return;
          if (!after) ++seen;
          if (seen == p.nth && after == p.after) ::raise(SIGKILL);
        };
        ops.before = [&](const FsCall& c) {
          check(c, false);
          return 0;
        };
        ops.after = [&](const FsCall& c) { check(c, true); };
        TForm1& f = g.Start(&ops);
        s.act(g, f);
        ::_exit(3);  // never reached: the save makes every call
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
      ++crashes;

      // The rename is the moment the new file replaces the old one.
      const bool replaced = p.call.kind == "syncdir" || (p.call.kind == "rename" && p.after);
      EXPECT_EQ(g.dir.Read(s.file), replaced ? newBytes : oldBytes);
      // A crash before the rename leaves the temporary file, after it nothing.
      const Strings left = Hidden(g.dir);
      const bool tempMade = !(p.call.kind == "create" && !p.after) && !replaced;
      ASSERT_EQ(left.size(), tempMade ? 1u : 0u);
      std::string leftBytes;
      if (tempMade) {
        EXPECT_EQ(left[0].rfind(TemporaryPrefix(s.file), 0), 0u) << left[0];
        leftBytes = g.dir.Read(left[0]);
        EXPECT_EQ(newBytes.rfind(leftBytes, 0), 0u) << "the temporary file holds the start of the new one";
      }

      // A fresh start shows the file as it is and removes the leftover; the
      // next save goes through.
      EXPECT_EQ(ShownAfterStart(g, s), replaced ? newShown : oldShown);
      EXPECT_EQ(Hidden(g.dir), Strings{}) << "the start removed the leftover";
      g.ClearRecords();
      TForm1& f = g.Start();
      s.act(g, f);
      for (const auto& b : g.dialogs.shown) EXPECT_NE(b.kind, BoxKind::Error) << b.text;
      EXPECT_EQ(ShownAfterStart(g, s), replaced ? twiceShown : newShown);
      EXPECT_EQ(Hidden(g.dir), Strings{});
      survived += ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() == failures;
    }
  }
  std::cout << "[ crash    ] " << Saves().size() << " saves, " << crashes << " crashes, " << survived
            << " left a whole file\n";
  EXPECT_EQ(survived, crashes);
}

// What a crash left beside the word files: the next start removes the
// temporary files of the game's own saves, plain files of this account, and
// nothing else; none of them is ever loaded, and the game plays as ever.
TEST(FaultsCrash, TheNextStartRemovesOnlyLeftoversOfTheGamesOwnSaves) {
  Game g;
  WriteFolder(g.dir, Folder());
  const std::string junk = C("Мусор\r\nиз прошлого\x1A");
  const std::string t = kTemporaryInfix;
  const Strings removed = {".Library.txt" + t + "a1B2c3",
                           ".library.TXT" + t + "zzzzzz",
                           ".ListWord.txt" + t + "Q9x8W7",
                           ".LWP1.txt" + t + "000000",
                           ".lwu12.TXT" + t + "AbCdEf",
                           ".furba-password.conf" + t + "x1Y2z3",
                           ".furba-delete.journal" + t + "Q1w2E3",
                           ".furba-shipped-Library.txt" + t + "k1K2k3"};
  // Names a person gives copies, and names the pattern does not fit: a
  // temporary of a file the game does not keep, of another account, a
  // folder, a link.
  const Strings kept = {".ListWord.txt.backup",         ".Library.txt.before",
                        ".Library.txt.a1B2c3",          ".LWP1.txt.000000",
                        ".LWP2.txt" + t + "deleted",    ".Library.txt" + t + "a1B2c",
                        ".Library.txt" + t + "a1B2c3d", ".Library.txt" + t + "a1-2c3",
                        ".Notes.txt" + t + "a1B2c3",    ".LWP01.txt" + t + "a1B2c3",
                        "Library.txt" + t + "a1B2c3",   ".Library.txt." + t + "a1B2c3",
                        ".ListWord.txt" + t + "S1s2S3", ".ListWord.txt" + t + "D1d2D3",
                        ".ListWord.txt" + t + "L1l2L3"};
  for (const auto& name : removed) g.dir.Write(name, junk);
  for (const auto& name : kept) {
    if (name == ".ListWord.txt" + t + "D1d2D3") {
      ASSERT_EQ(::mkdir((g.dir / name).c_str(), 0700), 0);  // a folder
    } else if (name == ".ListWord.txt" + t + "L1l2L3") {
      ASSERT_EQ(::symlink("Library.txt", (g.dir / name).c_str()), 0);  // a link, to the dictionary
    } else {
      g.dir.Write(name, junk);
    }
  }
  ASSERT_EQ(::chown((g.dir / (".ListWord.txt" + t + "S1s2S3")).c_str(), 65533, 65533), 0);  // another account's
  const std::string dictionary = g.dir.Read("Library.txt");

  TForm1& f = g.Start();
  Strings expected;
  for (const auto& name : kept)
    if (name[0] == '.') expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Hidden(g.dir), expected);
  EXPECT_TRUE(g.dir.Exists("Library.txt" + t + "a1B2c3"));
  for (const auto& name : kept) {
    if (name != ".ListWord.txt" + t + "D1d2D3" && name != ".ListWord.txt" + t + "L1l2L3") {
      EXPECT_EQ(g.dir.Read(name), junk) << name;
    }
  }
  EXPECT_EQ(g.dir.Read("Library.txt"), dictionary) << "nothing removed through the link";
  for (const auto& b : g.dialogs.shown) EXPECT_NE(b.kind, BoxKind::Error) << b.text;

  // The game plays on its own files: a game, the awards, the editors, an
  // addition and a deletion.
  EXPECT_EQ(Game::Items(f.ListProg), (Strings{"ПАРОХОД", "АВТОМОБИЛЬ"}));
  EXPECT_EQ(f.dictionary.ListMyWord.items.Count(), 12);
  g.dialogs.Type("kolbex");
  f.N22Click();
  PlayAndStop(g, f);
  f.N9Click();
  EXPECT_EQ(g.dir.ReadWords("LWP1.txt"), (Strings{"*Знак", "Пар", "Ход", "Хорда"}));
  g.dialogs.editor = [&](WordEditor& e) {
    EXPECT_EQ(e.ListBox1.items.Count(), 13);  // the 12, and the word learnt
    return true;
  };
  f.N23Click();
  g.dialogs.Type("самолет");
  f.N15Click();
  f.N8Click();
  g.dir.WriteWords("LWP2.txt", {"Мотор"});
  f.N16Click();
  Click(f, 1);
  for (const auto& b : g.dialogs.shown) EXPECT_NE(b.kind, BoxKind::Error) << b.text;
  EXPECT_EQ(g.dir.ReadWords("ListWord.txt"), (Strings{"ПАРОХОД", "САМОЛЕТ"}));
  EXPECT_FALSE(g.dir.Exists("LWP2.txt"));
  EXPECT_EQ(Hidden(g.dir), expected);
}

}  // namespace
}  // namespace furba::test
