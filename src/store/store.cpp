// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/store.h"

#include "store/files.h"
#include "store/renumber.h"

namespace furba {

Store::Store(const std::string& programDir, FileOps& ops)
    : ops_(ops), folder_(ChooseDataFolder(programDir, DataEnv::Current())) {}

bool Store::DeletionUnsettled() const { return !dir().empty() && RenumberingPending(dir()); }

Store::Hold Store::ReadHold(const std::string& path) const {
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
