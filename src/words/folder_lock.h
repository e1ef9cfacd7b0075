// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One game per folder: an advisory lock (flock) on a lock file in the folder of
// the word files, held from start-up to the end of the process. The system
// drops it when the process ends, however it ends, so no stale lock survives.
#include <string>

namespace furba {

class FolderLock {
 public:
  enum class State {
    kHeld,   // this game has the folder
    kBusy,   // another game holds it
    kNone,   // no lock could be had (a read-only folder, no lock file): play unguarded
  };
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock on the file at path, creating it where the folder is
  // writable. Never blocks.
  State Take(const std::string& path);

 private:
  int fd_ = -1;
};

}  // namespace furba
