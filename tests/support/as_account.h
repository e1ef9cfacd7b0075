// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a piece of a test as an ordinary account. Root passes every permission
// check, so a test of what an account may not do runs its body in a forked
// child that has dropped to another uid. The child keeps root as its saved uid
// only, so that AsRoot can make a change the account could not make itself
// (give a file to another account halfway through a game); while it does not,
// every check treats it as the ordinary account it is.
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace furba::test {

// The player's account, and another one whose files the player may not write.
constexpr uid_t kPlayer = 65534;   // nobody
constexpr uid_t kStranger = 65533;
// A group the player belongs to besides its own, and one it does not.
constexpr gid_t kPlayerGroup = 65534;
constexpr gid_t kSharedGroup = 65530;
constexpr gid_t kStrangerGroup = 65533;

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
