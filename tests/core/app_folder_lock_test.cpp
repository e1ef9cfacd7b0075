// SPDX-License-Identifier: GPL-3.0-or-later
// One game per folder: a second start on a folder where a game runs says so
// and quits without touching a word file; the lock goes with the process that
// held it; a folder that allows no lock file is played unguarded.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "support/as_account.h"
#include "support/fakes.h"
#include "words/folder_lock.h"
#include "words/renumber.h"

namespace furba::test {
namespace {

std::map<std::string, std::string> Snapshot(const TempDir& dir) {
  std::map<std::string, std::string> out;
  for (const auto& name : dir.Files()) out[name] = dir.Read(name);
  return out;
}

void WriteFolder(const TempDir& dir) {
  dir.WriteWords("ListWord.txt", {"ПАРОХОД", "АВТОМОБИЛЬ"});
  dir.WriteWords("Library.txt", {"Пар", "Ход"});
  dir.WriteWords("LWP2.txt", {"Мотор"});
}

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
  EXPECT_EQ(second.dialogs.shown[0].kind, BoxKind::Error);
  EXPECT_EQ(second.dialogs.shown[0].text, "Фурба уже играет в папке " + dir.path() +
                                              " ! Две Фурбы на одних файлах передерутся. Доиграй в той, что уже "
                                              "открыта.");
  EXPECT_TRUE(second.effects.played.empty()) << "no greeting";
  EXPECT_EQ(f.ListProg.items.Count(), 0);
  EXPECT_EQ(f.ListMyWord.items.Count(), 0);
  EXPECT_EQ(f.WordNumber, 0);
}

TEST(FolderLock, SecondGameOnTheFolderQuitsWithoutTouchingAWordFile) {
  Game g;
  WriteFolder(g.dir);
  TForm1& first = g.Start();
  ASSERT_FALSE(first.StartRefused);
  // A deletion's journal the second game must leave to the first.
  g.dir.Write(kRenumberJournal, "furba delete journal 1\n");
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
  EXPECT_EQ(next.ListMyWord.items.Count(), 2);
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
  WriteFolder(g.dir);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    FolderLock lock;  // as a game holds it
    const char ok = lock.Take(g.dir / "furba.lock") == FolderLock::State::kHeld ? 'y' : 'n';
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

// What FolderLock::Take gives on lock files of every kind.
TEST(FolderLock, LockFilesOfEveryKind) {
  using State = FolderLock::State;
  enum Who { kRoot, kPlayerAccount };
  struct Case {
    const char* name;
    Who who;
    std::function<void(const TempDir&)> prepare;
    bool heldByRootMeanwhile;
    State expected;
    bool fileAfter;  // furba.lock exists afterwards
  } cases[] = {
      {"a fresh folder", kRoot, [](const TempDir&) {}, false, State::kHeld, true},
      {"held by a game of another account", kPlayerAccount, [](const TempDir&) {}, true, State::kBusy, true},
      {"another account's lock file, 0644, free", kPlayerAccount,
       [](const TempDir& d) {
         d.Write("furba.lock", "");
         ::chmod((d / "furba.lock").c_str(), 0644);
       },
       false, State::kHeld, true},
      {"a folder without write bits", kRoot, [](const TempDir& d) { ::chmod(d.path().c_str(), 0555); }, false,
       State::kNone, false},
      {"a folder this account cannot write", kPlayerAccount, [](const TempDir&) {}, false, State::kNone, false},
      {"a FIFO", kRoot, [](const TempDir& d) { ::mkfifo((d / "furba.lock").c_str(), 0666); }, false, State::kNone,
       true},
      {"a symbolic link", kRoot,
       [](const TempDir& d) { (void)!::symlink((d / "elsewhere").c_str(), (d / "furba.lock").c_str()); }, false,
       State::kNone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);  // the other account may look in, not write
    c.prepare(dir);
    const std::string path = dir / "furba.lock";
    FolderLock held;
    if (c.heldByRootMeanwhile) {
      ::chmod(dir.path().c_str(), 0777);
      ASSERT_EQ(held.Take(path), State::kHeld);
      ::chmod(dir.path().c_str(), 0755);
    }
    const int got = InChild([&] {
      if (c.who == kPlayerAccount && !BecomePlayer()) return 99;
      FolderLock lock;
      return static_cast<int>(lock.Take(path));
    });
    ASSERT_NE(got, 99) << "could not become the ordinary account";
    EXPECT_EQ(got, static_cast<int>(c.expected));
    ::chmod(dir.path().c_str(), 0755);
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st) == 0, c.fileAfter);
    EXPECT_FALSE(dir.Exists("elsewhere")) << "nothing made through a link";
    const mode_t umask = ::umask(0);
    ::umask(umask);
    if (c.expected == State::kHeld && c.who == kRoot) {
      EXPECT_EQ(st.st_mode & 0777, 0666u & ~umask);
    }
  }
}

TEST(FolderLock, ReadOnlyFolderIsPlayedUnguarded) {
  Game g;
  WriteFolder(g.dir);
  ASSERT_EQ(::chmod(g.dir.path().c_str(), 0555), 0);
  TForm1& f = g.Start();
  Second s(g);
  TForm1& second = s.Start();
  ::chmod(g.dir.path().c_str(), 0755);
  EXPECT_FALSE(f.StartRefused);
  EXPECT_FALSE(second.StartRefused);
  EXPECT_EQ(f.ListProg.items.Count(), 2);
  EXPECT_FALSE(g.dir.Exists("furba.lock"));
}

}  // namespace
}  // namespace furba::test
