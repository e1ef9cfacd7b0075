// SPDX-License-Identifier: GPL-3.0-or-later
// One game per folder: a second start on a folder where a game runs says so
// and quits without touching a word file, whatever lies in the folder; the
// lock goes with the process that held it; where no lock can be had the game
// says so and plays.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <cerrno>
#include <iostream>
#include <map>

#include "core/game_helpers.h"
#include "store/folder_lock.h"
#include "store/renumber.h"
#include "support/as_account.h"
#include "support/fakes.h"

namespace furba::test {
namespace {

const WordFiles kFolder = {
    {"ListWord.txt", {"ПАРОХОД", "АВТОМОБИЛЬ"}},
    {"Library.txt", {"Пар", "Ход"}},
    {"LWP2.txt", {"Мотор"}},
};

// A second game on g's folder, with fakes of its own.
struct Second {
  Game other;
  explicit Second(const Game& g) { other.platform->programDir = g.dir.path(); }
  TForm1& Start() { return other.Start(); }
};

void ExpectRefused(Game& second, const TempDir& dir) {
  TForm1& f = second.f();
  EXPECT_TRUE(f.StartRefused);
  EXPECT_EQ(second.beeper.beeps, std::vector<unsigned>{kBeepCriticalStop});
  ASSERT_EQ(second.dialogs.shown.size(), 1u);
  EXPECT_EQ(second.dialogs.ShownAt(0).kind, BoxKind::Error);
  EXPECT_EQ(second.dialogs.ShownAt(0).text, "Фурба уже играет в папке " + dir.path() +
                                                " ! Две Фурбы на одних файлах передерутся. Доиграй в той, что уже "
                                                "открыта.");
  EXPECT_TRUE(second.effects.played.empty()) << "no greeting";
  EXPECT_EQ(f.ListProg.items.Count(), 0);
  EXPECT_EQ(f.dictionary.ListMyWord.items.Count(), 0);
  EXPECT_EQ(f.WordNumber(), 0);
}

TEST(FolderLock, SecondGameOnTheFolderQuitsWithoutTouchingAWordFile) {
  Game g;
  WriteFolder(g.dir, kFolder);
  TForm1& first = g.Start();
  ASSERT_FALSE(first.StartRefused);
  // A deletion's journal and a save's temporary file the second game must
  // leave to the first.
  g.dir.Write(kRenumberJournal, "furba delete journal 2\n");
  g.dir.Write(".Library.txt.a1B2c3", "half a save");
  const auto before = Snapshot(g.dir);

  Second s(g);
  s.Start();
  ExpectRefused(s.other, g.dir);
  EXPECT_EQ(Snapshot(g.dir), before);
  ::unlink((g.dir / kRenumberJournal).c_str());

  // Once the first game is gone, the folder is free again.
  g.form.reset();
  Second t(g);
  TForm1& next = t.Start();
  EXPECT_FALSE(next.StartRefused);
  EXPECT_EQ(next.ListProg.items.Count(), 2);
  EXPECT_EQ(next.dictionary.ListMyWord.items.Count(), 2);
}

// Runs fn in a child and gives its exit status (or 128 + signal).
int InChild(const std::function<int()>& fn) {
  const pid_t pid = fork();
  if (pid == 0) ::_exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(FolderLock, AnotherProcessHoldsItUntilItIsKilled) {
  Game g;
  WriteFolder(g.dir, kFolder);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    FolderLock lock;  // as a game holds it
    const char ok = lock.Take(g.dir.path()) == FolderLock::State::kHeld ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  EXPECT_EQ(ok, 'y');
  g.Start();
  ExpectRefused(g, g.dir);

  ::kill(holder, SIGKILL);  // killed: no stale lock survives it
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  g.ClearRecords();
  TForm1& f = g.Start();
  EXPECT_FALSE(f.StartRefused);
  EXPECT_EQ(f.ListProg.items.Count(), 2);
  ::close(ready[0]);
  ::close(ready[1]);
}

// Whatever is put where an older game kept its lock file, before the first
// game or while it runs, the second game on the folder says so and quits.
TEST(FolderLock, NothingInTheFolderTakesTheLocksPlace) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> before, meanwhile;
  } cases[] = {
      {"a symbolic link", nullptr,
       [](const TempDir& d) { ASSERT_EQ(::symlink((d / "elsewhere").c_str(), (d / "furba.lock").c_str()), 0); }},
      {"a FIFO", nullptr, [](const TempDir& d) { ASSERT_EQ(::mkfifo((d / "furba.lock").c_str(), 0666), 0); }},
      {"a folder", nullptr, [](const TempDir& d) { ASSERT_EQ(::mkdir((d / "furba.lock").c_str(), 0700), 0); }},
      {"a lock file deleted mid-game", [](const TempDir& d) { d.Write("furba.lock", ""); },
       [](const TempDir& d) { ASSERT_EQ(::unlink((d / "furba.lock").c_str()), 0); }},
      {"a read-only folder", nullptr, [](const TempDir& d) { ASSERT_EQ(::chmod(d.path().c_str(), 0555), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    WriteFolder(g.dir, kFolder);
    if (c.before) c.before(g.dir);
    ASSERT_FALSE(g.Start().StartRefused);
    EXPECT_FALSE(g.dir.Exists("furba.lock") && !c.before) << "the game makes no lock file";
    c.meanwhile(g.dir);
    const auto before = Snapshot(g.dir);
    Second s(g);
    s.Start();
    ExpectRefused(s.other, g.dir);
    ::chmod(g.dir.path().c_str(), 0755);
    EXPECT_EQ(Snapshot(g.dir), before);
    EXPECT_FALSE(g.dir.Exists("elsewhere")) << "nothing made through a link";
  }
}

// What FolderLock::Take gives, by who holds the folder and who asks.
TEST(FolderLock, TakenByAnyAccountThatMayListTheFolder) {
  using State = FolderLock::State;
  enum Who { kRoot, kPlayerAccount };
  struct Case {
    const char* name;
    Who who;
    mode_t mode;  // of the folder, owned by root
    bool heldByRootMeanwhile;
    State expected;
  } cases[] = {
      {"a free folder", kRoot, 0755, false, State::kHeld},
      {"held by this account's game", kRoot, 0755, true, State::kBusy},
      {"held by a game of another account", kPlayerAccount, 0755, true, State::kBusy},
      {"another account's folder, free", kPlayerAccount, 0755, false, State::kHeld},
      {"a folder without write bits", kRoot, 0555, false, State::kHeld},
      {"a folder this account may not list", kPlayerAccount, 0711, false, State::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ::chmod(dir.path().c_str(), c.mode);
    const auto files = dir.Files();
    FolderLock held;
    if (c.heldByRootMeanwhile) {
      ASSERT_EQ(held.Take(dir.path()), State::kHeld);
    }
    const int got = InChild([&] {
      if (c.who == kPlayerAccount && !BecomePlayer()) return 99;
      FolderLock lock;
      const State state = lock.Take(dir.path());
      if (state == State::kNone && lock.error() != EACCES) return 98;
      return static_cast<int>(state);
    });
    ASSERT_NE(got, 99) << "could not become the ordinary account";
    EXPECT_EQ(got, static_cast<int>(c.expected));
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(dir.Files(), files) << "nothing made";
  }
}

// A folder that cannot be locked is said so once, and the game plays.
TEST(FolderLock, WithoutALockTheGameSaysSoAndPlays) {
  Game g;
  WriteFolder(g.dir, kFolder);
  // The player's own folder that the player may write and enter, not list.
  ASSERT_EQ(::chown(g.dir.path().c_str(), kPlayer, kPlayerGroup), 0);
  ASSERT_EQ(::chmod(g.dir.path().c_str(), 0300), 0);
  const int got = InChild([&] {
    if (!BecomePlayer()) return 99;
    TForm1& f = g.Start();
    if (f.StartRefused || f.ListProg.items.Count() != 2) return 1;
    const auto messages = g.dialogs.Messages();
    if (messages.size() != 1 ||
        Recorded(messages, 0) !=
            "Не удалось запереть папку " + g.dir.path() +
                " (нет прав на чтение), так что вторую Фурбу в этой папке никто не остановит. Играть "
                "можно, только не запускайте в ней вторую Фурбу.") {
      for (const auto& m : messages) std::cerr << m << "\n";
      return 2;
    }
    if (g.beeper.beeps != std::vector<unsigned>{kBeepCriticalStop}) return 3;
    return 0;
  });
  ::chmod(g.dir.path().c_str(), 0755);
  EXPECT_EQ(got, 0);
}

// The data folder renamed during a game: the game goes on in it where it is
// now, says so once, and its next save lands there with the words the game
// knew; a second game at the old path gets a folder of its own, and the two
// never play on one path. Where nothing moved, nothing is said.
TEST(FolderLock, TheGameFollowsItsFolderWhereverItMoves) {
  Game g;
  WriteFolder(g.dir, kFolder);
  g.dir.WriteWords("LWU1.txt", {"Пар"});
  TForm1& f = g.Start();
  f.FollowDataFolder();
  EXPECT_TRUE(g.dialogs.shown.empty()) << "nothing moved, nothing said";
  g.dialogs.Answer(BoxAnswer::Ok);  // the saved game resumed
  f.N2Click();
  ASSERT_TRUE(f.Playing());
  g.Enter("ход");

  TempDir elsewhere;
  const std::string old = g.dir.path();
  const std::string moved = elsewhere / "moved";
  ASSERT_EQ(::rename(old.substr(0, old.size() - 1).c_str(), moved.c_str()), 0);
  // What a second start finds at the old path: an empty folder of its own.
  ASSERT_EQ(::mkdir(old.substr(0, old.size() - 1).c_str(), 0700), 0);
  g.ClearRecords();
  f.FollowDataFolder();
  EXPECT_EQ(f.DataDir, moved + "/");
  ASSERT_EQ(g.dialogs.shown.size(), 1u);
  EXPECT_NE(g.dialogs.ShownAt(0).text.find(moved + "/"), std::string::npos) << g.dialogs.ShownAt(0).text;
  f.FollowDataFolder();
  EXPECT_EQ(g.dialogs.shown.size(), 1u) << "said once";

  g.ClearRecords();
  f.N8Click();
  for (const auto& b : g.dialogs.shown) EXPECT_NE(b.kind, BoxKind::Error) << b.text;
  EXPECT_EQ(::access((moved + "/LWU1.txt").c_str(), F_OK), 0);
  EXPECT_NE(::access((old + "LWU1.txt").c_str(), F_OK), 0) << "nothing written at the old path";
  // The record of versions went along: the game's own file is no other
  // program's at the next game end.
  g.dialogs.Answer(BoxAnswer::Ok);
  f.N2Click();
  g.ClearRecords();
  f.N8Click();
  for (const auto& b : g.dialogs.shown) EXPECT_NE(b.kind, BoxKind::Confirmation) << b.text;

  ASSERT_EQ(::rmdir(old.substr(0, old.size() - 1).c_str()), 0);
  ASSERT_EQ(::rename(moved.c_str(), old.substr(0, old.size() - 1).c_str()), 0);
  EXPECT_EQ(g.dir.ReadWords("LWU1.txt"), (std::vector<std::string>{"Пар", "Ход"}));
}

}  // namespace
}  // namespace furba::test
