// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace furba {

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

FolderLock::State FolderLock::Take(const std::string& dir) {
  if (fd_ >= 0) return State::kHeld;
  // A read-only descriptor locks as well, in a folder of any permissions this
  // account may list.
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error_ = errno;
    return State::kNone;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    return State::kHeld;
  }
  const int err = errno;
  ::close(fd);
  if (err == EWOULDBLOCK) return State::kBusy;
  error_ = err;
  return State::kNone;
}

}  // namespace furba
