// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/store.h"

#include <sys/stat.h>
#include <unistd.h>

#include "store/files.h"
#include "store/renumber.h"

namespace furba {

Store::Store(const std::string& programDir, FileOps& ops)
    : ops_(ops), folder_(ChooseDataFolder(programDir, DataEnv::Current())) {}

// The descriptor of the lock stays on the folder itself, so its device and inode tell whether the
// path still leads there. A different folder now standing under the old path counts as moved too.
bool Store::Follow(std::string& from) {
  if (!lock_.Held() || dir().empty()) return false;
  struct stat held {
  }, named{};
  if (::fstat(lock_.fd(), &held) != 0) return false;
  if (::stat(dir().c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) return false;
  // Where the folder held open is now, as the system names it.
  const std::string link = "/proc/self/fd/" + std::to_string(lock_.fd());
  std::string now(4096, '\0');
  const ssize_t n = ::readlink(link.c_str(), now.data(), now.size());
  // readlink cuts a long path short without saying so, so a result that fills the whole buffer is
  // taken as a failure.
  if (n <= 0 || static_cast<size_t>(n) >= now.size()) return false;
  now.resize(static_cast<size_t>(n));
  struct stat there {};
  if (now.front() != '/' || ::stat(now.c_str(), &there) != 0 || there.st_ino != held.st_ino ||
      there.st_dev != held.st_dev) {
    return false;  // " (deleted)", or not reachable by that name
  }
  if (now != "/") now += '/';
  // dir() refers to folder_.dir, so the old path must be copied before it is overwritten;
  // MovedFolder then needs both to rename the keys of the records.
  from = dir();
  folder_.dir = now;
  versions_.MovedFolder(from, now);
  return true;
}

bool Store::DeletionUnsettled() const { return !dir().empty() && RenumberingPending(dir()); }

Store::Hold Store::ReadHold(const std::string& path) const {
  // The kind is tested first, so the folder is searched for a journal only when a word file is
  // asked about.
  if (IsWordFile(ParseName(NameOf(path)).kind) && DeletionUnsettled()) return Hold::WordFilesHeld;
  return Hold::None;
}

Store::Hold Store::WriteHold(const std::string& path) const {
  if (!folder_.SavesAllowed()) return Hold::NoFolder;
  return ReadHold(path);
}

FileResult Store::Load(WordList& list, const std::string& path) { return LoadWordList(list, path, ops_, &versions_); }

FileResult Store::Read(const std::string& path, std::string& bytes) {
  std::string digest;
  FileStamp stamp;
  const FileResult r = ReadFileBytes(path, bytes, ops_, &stamp, &digest);
  versions_.Read(path, r, std::move(digest), stamp);
  return r;
}

void Store::Look(const std::string& path) {
  std::string bytes;
  Read(path, bytes);
}

}  // namespace furba
