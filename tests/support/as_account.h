// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a piece of a test as an ordinary account. Root passes every permission
// check, so a test of what an account may not do runs its body in a forked
// child that has dropped to another uid. The child keeps root as its saved uid
// only, so that AsRoot can make a change the account could not make itself
// (give a file to another account halfway through a game); while it does not,
// every check treats it as the ordinary account it is.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace furba::test {

// The ids this test process runs its accounts under: a block of kIdBlock
// numbers of its own, far above the system's and the users' accounts. A block
// is this process's when no passwd or group entry names any of its numbers,
// no running process has one of them as a uid, and this process holds the
// lock on the block's file in /tmp; the lock lasts as long as the process, so
// that test runs at the same moment (other worktrees, CI) never share an
// account, and no other process of "our" account can signal ours. The shell
// tests claim blocks the same way (e2e_own_account in tests/e2e/lib.sh).
constexpr unsigned kIdBlock = 8;
constexpr unsigned kFirstBlockId = 1500000000;
constexpr unsigned kBlocks = 100000;

// Whether any running process has one of the uids [first, first + n).
inline bool AnyProcessHasUid(uid_t first, unsigned n) {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return true;  // nothing known: take no chance
  bool found = false;
  while (const dirent* e = ::readdir(proc)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::ifstream status(std::string("/proc/") + e->d_name + "/status");
    for (std::string line; !found && std::getline(status, line);) {
      if (line.rfind("Uid:", 0) != 0) continue;
      std::istringstream ids(line.substr(4));
      for (unsigned long uid = 0; ids >> uid;) found = found || (uid >= first && uid < first + n);
      break;
    }
    if (found) break;
  }
  ::closedir(proc);
  return found;
}

inline bool IdsNamed(unsigned first, unsigned n) {
  for (unsigned id = first; id < first + n; ++id) {
    if (::getpwuid(id) != nullptr || ::getgrgid(id) != nullptr) return true;
  }
  return false;
}

// Claims a block for this process (see above) and gives its first id; the
// search starts at a block picked by the process id. Aborts the test program
// when no block can be had, rather than share one.
inline unsigned ClaimIdBlock() {
  const unsigned start = static_cast<unsigned>(::getpid()) % kBlocks;
  for (unsigned k = 0; k < kBlocks; ++k) {
    const unsigned first = kFirstBlockId + ((start + k) % kBlocks) * kIdBlock;
    const std::string lock = "/tmp/.furba-test-ids-" + std::to_string(first) + ".lock";
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    // Claimed first, looked at then: a block another run has just claimed is
    // locked, and one it ran processes under shows them. A lock on a file
    // its owner has removed on its way out is no claim.
    struct stat held {
    }, named{};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || ::lstat(lock.c_str(), &named) != 0 ||
        held.st_ino != named.st_ino || held.st_dev != named.st_dev || IdsNamed(first, kIdBlock) ||
        AnyProcessHasUid(first, kIdBlock)) {
      ::close(fd);
      continue;
    }
    // The descriptor stays open, so the lock holds until this process ends;
    // the file goes at its exit (not at a forked child's).
    static std::string held_path;
    static pid_t claimer = 0;
    held_path = lock;
    claimer = ::getpid();
    std::atexit([] {
      if (::getpid() == claimer) ::unlink(held_path.c_str());
    });
    return first;
  }
  std::fputs("no free block of test account ids\n", stderr);
  std::abort();
}

struct TestIds {
  uid_t player, stranger;
  gid_t playerGroup, sharedGroup, strangerGroup;
};

inline const TestIds& Ids() {
  static const TestIds ids = [] {
    const unsigned first = ClaimIdBlock();
    return TestIds{first, first + 1, first, first + 2, first + 1};
  }();
  return ids;
}

// The player's account, and another one whose files the player may not write.
inline const uid_t kPlayer = Ids().player;
inline const uid_t kStranger = Ids().stranger;
// A group the player belongs to besides its own, and one it does not.
inline const gid_t kPlayerGroup = Ids().playerGroup;
inline const gid_t kSharedGroup = Ids().sharedGroup;
inline const gid_t kStrangerGroup = Ids().strangerGroup;

// Turns this (forked) process into the player, without other groups and
// without a way back to root. False when the system refuses.
inline bool BecomePlayer() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(kPlayerGroup) == 0 && ::setuid(kPlayer) == 0;
}

// Why permission cases cannot run here, or empty.
inline std::string NoAccountsHere() {
  return ::geteuid() == 0 ? std::string() : "the permission cases need root to drop to another account";
}

// What the child reported: its exit status (0 when none of its checks failed)
// and the text it wrote with Report.
struct ChildRun {
  int status = -1;
  std::string out;
};

class Account {
 public:
  // Runs body as kPlayer (groups kPlayerGroup and kSharedGroup). body may use
  // gtest's checks; a failed one makes the status non-zero.
  static ChildRun Run(const std::function<void(Account&)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    std::cout.flush();
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) {
      ::close(fds[0]);
      Account a(fds[1]);
      const gid_t groups[] = {kPlayerGroup, kSharedGroup};
      if (::setgroups(2, groups) != 0 || ::setresgid(kPlayerGroup, kPlayerGroup, kPlayerGroup) != 0 ||
          ::setresuid(kPlayer, kPlayer, 0) != 0 || ::geteuid() != kPlayer) {
        ::_exit(99);
      }
      const int failures = Failures();
      body(a);
      std::cout.flush();
      std::fflush(nullptr);
      ::_exit(Failures() > failures ? 1 : 0);
    }
    ::close(fds[1]);
    ChildRun run;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) run.out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
  }

  // The failures and skips the running test has had so far.
  static int Failures() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
  }

  // Sends text to the parent.
  void Report(const std::string& text) {
    for (size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  // Runs change with root's rights, then drops them again.
  static void AsRoot(const std::function<void()>& change) {
    if (::seteuid(0) != 0) {
      ADD_FAILURE() << "cannot take root's rights back";
      return;
    }
    change();
    if (::seteuid(kPlayer) != 0) ::_exit(98);
  }

 private:
  explicit Account(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace furba::test
