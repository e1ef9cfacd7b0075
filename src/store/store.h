// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data folder: the one owner of the files the game keeps there. It chose
// the folder once, holds the lock on it for the whole run, keeps the record
// of the versions this run read, wrote or looked at, and knows whether a
// deletion of a reference word is unsettled. Whatever reads or writes a word
// file asks it first whether the file may be touched now (Hold), so that a
// guard is consulted by every path, not only by the one that added it.
#include <string>
#include <string_view>

#include "store/fileops.h"
#include "store/folder_lock.h"
#include "store/folders.h"
#include "store/names.h"
#include "store/versions.h"
#include "words/wordlist.h"

namespace furba {

class Store {
 public:
  // Chooses the data folder for the program folder (store/folders.h).
  Store(const std::string& programDir, FileOps& ops);
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const DataFolder& folder() const { return folder_; }
  // The data folder, ending in '/'; empty when it is unknown.
  const std::string& dir() const { return folder_.dir; }
  // A file's path in the data folder: empty while the folder is unknown, so
  // that nothing is ever read from the working folder.
  std::string PathOf(std::string_view name) const { return dir().empty() ? "" : dir() + std::string(name); }
  FileOps& ops() { return ops_; }
  FileVersions& versions() { return versions_; }

  // Takes the folder for this run (one game per folder).
  FolderLock::State Lock() { return lock_.Take(dir()); }
  bool Locked() const { return lock_.Held(); }
  // The folder this run holds was renamed or moved since: follows it there
  // (the lock goes with it, being on the folder itself) and gives the old
  // path in `from`. False when it is where it was, or where it is cannot be
  // told (removed, say): then the saves say why they fail.
  bool Follow(std::string& from);
  int lockError() const { return lock_.error(); }

  // A deletion's journal is in the folder: the deletion is unsettled, and
  // which LWP and LWU file belongs to which word is not known until the next
  // start (or a person) has put the files right and the journal is gone.
  bool DeletionUnsettled() const;

  // Why the file at path may not be read for a game or written now.
  enum class Hold {
    None,
    NoFolder,       // this run saves nothing: the data folder is unusable
    WordFilesHeld,  // an LWP or LWU file while a deletion is unsettled
  };
  // For a read: only WordFilesHeld holds. For a write: both.
  Hold ReadHold(const std::string& path) const;
  Hold WriteHold(const std::string& path) const;

  // Reads a word file into list and records the version read.
  FileResult Load(WordList& list, const std::string& path);
  // Reads a file's bytes and records the version read ("missing" included).
  FileResult Read(const std::string& path, std::string& bytes);
  // Records the version the file at path is now, "missing" included, without
  // keeping its bytes: a later save then knows whether another program wrote
  // it meanwhile.
  void Look(const std::string& path);

 private:
  FileOps& ops_;
  DataFolder folder_;
  FolderLock lock_;
  FileVersions versions_;
};

}  // namespace furba
