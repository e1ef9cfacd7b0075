// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "words/wordfile.h"

namespace furba {

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

FolderLock::State FolderLock::Take(const std::string& path) {
  if (fd_ >= 0) return State::kHeld;
  constexpr int kFlags = O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY;
  // Like the saves, the game creates nothing in a folder without write bits.
  int fd = ::open(path.c_str(), O_RDWR | kFlags | (HasNoWriteBits(DirOf(path)) ? 0 : O_CREAT), 0666);
  // A lock file of another account may be one this account can only read;
  // a read-only descriptor locks as well.
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | kFlags);
  if (fd < 0) return State::kNone;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return State::kNone;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    return State::kHeld;
  }
  const int err = errno;
  ::close(fd);
  return err == EWOULDBLOCK ? State::kBusy : State::kNone;
}

}  // namespace furba
