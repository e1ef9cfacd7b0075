// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One game per folder: an advisory lock (flock) on the folder of the word
// files itself, held from start-up to the end of the process. Nothing put in
// the folder can take the lock's place, and the system drops it when the
// process ends, however it ends, so no stale lock survives.
#include <string>

namespace furba {

class FolderLock {
 public:
  enum class State {
    kHeld,  // this game has the folder
    kBusy,  // another game holds it
    kNone,  // no lock could be had (error() says why): play unguarded
  };
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock on the folder at dir. Never blocks; creates nothing.
  State Take(const std::string& dir);
  bool Held() const { return fd_ >= 0; }
  // The folder held open, wherever it has moved since; -1 when none.
  int fd() const { return fd_; }
  // errno of the last Take that gave kNone.
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace furba
