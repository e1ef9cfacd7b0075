// SPDX-License-Identifier: GPL-3.0-or-later
// A first start killed while it seeded the player's folder leaves a folder
// ".furba~seed~XXXXXX" beside it. The next start removes it, when it is this
// account's, holds only plain files of this account, and no start is seeding
// it now; anything else there stays.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "store/leftovers.h"
#include "support/as_account.h"
#include "support/fakes.h"

namespace furba::test {
namespace {

void WriteAt(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

bool There(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

TEST(Leftovers, HalfSeededFoldersBesideThePlayersFolder) {
  struct Case {
    const char* name;
    std::string folder;
    std::function<void(const std::string&)> fill;
    bool removed;
  } cases[] = {
      {"a half-seeded folder", ".furba~seed~a1B2c3",
       [](const std::string& d) {
         WriteAt(d + "/ListWord.txt", "ПАРОХОД\r\n");
         WriteAt(d + "/Library.txt", std::string(1000, 'x'));
       },
       true},
      {"an empty one", ".furba~seed~Zz9Yy8", [](const std::string&) {}, true},
      {"another account's", ".furba~seed~q1q2q3",
       [](const std::string& d) { ASSERT_EQ(::chown(d.c_str(), 65533, 65533), 0); }, false},
      {"with a folder in it", ".furba~seed~w1w2w3",
       [](const std::string& d) { ASSERT_EQ(::mkdir((d + "/x").c_str(), 0700), 0); }, false},
      {"with another account's file in it", ".furba~seed~e1e2e3",
       [](const std::string& d) {
         WriteAt(d + "/ListWord.txt", "x");
         ASSERT_EQ(::chown((d + "/ListWord.txt").c_str(), 65533, 65533), 0);
       },
       false},
      {"not of the pattern", ".furba~seed~a1B2c", [](const std::string&) {}, false},
      // A person's own folders beside the player's folder, however alike.
      {"a backup", ".furba-backup", [](const std::string& d) { WriteAt(d + "/ListWord.txt", "x"); }, false},
      {"a name of the older pattern", ".furba-a1B2c3", [](const std::string& d) { WriteAt(d + "/Library.txt", "x"); },
       false},
      {"not hidden", "furba~seed~a1B2c3", [](const std::string&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir base;
    const std::string folder = base / c.folder;
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    c.fill(folder);
    const auto removed = RemoveSeedLeftovers(base.path());
    EXPECT_EQ(!There(folder), c.removed);
    EXPECT_EQ(removed, c.removed ? std::vector<std::string>{c.folder} : std::vector<std::string>{});
  }
  {
    SCOPED_TRACE("a link to a half-seeded folder");
    TempDir base, elsewhere;
    elsewhere.Write("ListWord.txt", "x");
    ASSERT_EQ(::symlink(elsewhere.path().c_str(), (base / ".furba~seed~l1l2l3").c_str()), 0);
    EXPECT_TRUE(RemoveSeedLeftovers(base.path()).empty());
    EXPECT_TRUE(elsewhere.Exists("ListWord.txt"));
  }
  {
    SCOPED_TRACE("a folder another start is seeding now");
    TempDir base;
    const std::string folder = base / ".furba~seed~s1s2s3";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    WriteAt(folder + "/ListWord.txt", "x");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const pid_t pid = fork();  // another process: a lock of its own
    if (pid == 0) ::_exit(RemoveSeedLeftovers(base.path()).empty() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(There(folder + "/ListWord.txt"));
    ::close(fd);
  }
}

// The whole road as a player of a shared install: a first start, then a start
// after one killed while seeding, in a program folder the player cannot write.
TEST(Leftovers, TheStartInThePlayersFolderRemovesAHalfSeededOne) {
  Game g;
  g.dir.WriteWords("ListWord.txt", {"ПАРОХОД"});
  ASSERT_EQ(::chmod(g.dir.path().c_str(), 0755), 0);  // the player may read it, not write it
  TempDir home;
  ASSERT_EQ(::chown(home.path().c_str(), kPlayer, kPlayerGroup), 0);
  const std::string half = home / ".furba~seed~k1L2m3";
  ASSERT_EQ(::mkdir(half.c_str(), 0700), 0);
  WriteAt(half + "/Library.txt", std::string(1 << 20, 'x'));
  ASSERT_EQ(::chown(half.c_str(), kPlayer, kPlayerGroup), 0);
  ASSERT_EQ(::chown((half + "/Library.txt").c_str(), kPlayer, kPlayerGroup), 0);
  std::cout.flush();
  const pid_t pid = fork();
  if (pid == 0) {
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    if (!BecomePlayer()) ::_exit(99);
    TForm1& f = g.Start();
    const bool ok = f.DataDir == home / "furba/" && f.ListProg.items.Count() == 1 && !There(half) &&
                    g.dialogs.shown.empty();
    if (!ok) {
      std::cerr << "data folder " << f.DataDir << ", " << f.ListProg.items.Count() << " words\n";
      for (const auto& m : g.dialogs.Messages()) std::cerr << m << "\n";
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(There(half));
  EXPECT_TRUE(There(home / "furba/ListWord.txt"));
}

}  // namespace
}  // namespace furba::test
