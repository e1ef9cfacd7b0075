// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/versions.h"

#include <sodium.h>

#include <cerrno>

#include "store/files.h"

namespace furba {

std::string ContentDigest(std::string_view bytes) {
  unsigned char out[crypto_generichash_BYTES];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr, 0);
  char hex[2 * sizeof out + 1];
  sodium_bin2hex(hex, sizeof hex, out, sizeof out);
  return hex;
}

std::string FileVersions::Key(const std::string& path) { return DirOf(path) + NameKey(NameOf(path)); }

void FileVersions::Read(const std::string& path, FileResult r, std::string_view bytes, const FileStamp& stamp) {
  FileVersion v;
  v.stamp = stamp;
  if (r.error == ENOENT) {
    v.kind = FileVersion::Kind::Missing;
  } else if (!r) {
    v.kind = FileVersion::Kind::Failed;
    v.error = r.error;
  } else {
    v.kind = FileVersion::Kind::Whole;
    v.digest = ContentDigest(bytes);
  }
  known_[Key(path)] = std::move(v);
}

void FileVersions::Wrote(const std::string& path, std::string_view bytes) {
  FileVersion v;
  v.kind = FileVersion::Kind::Whole;
  v.digest = ContentDigest(bytes);
  v.stamp = StampOf(path);
  known_[Key(path)] = std::move(v);
}

void FileVersions::Moved(const std::string& from, const std::string& to) {
  const auto it = known_.find(Key(from));
  if (it == known_.end()) {
    known_.erase(Key(to));
    return;
  }
  FileVersion v = std::move(it->second);
  known_.erase(it);
  // The rename keeps the inode and the time, so the stamp still holds.
  known_[Key(to)] = std::move(v);
}

void FileVersions::Seen(const std::string& path, const std::string& digest) {
  FileVersion v;
  v.kind = FileVersion::Kind::Whole;
  v.digest = digest;
  v.stamp = StampOf(path);
  known_[Key(path)] = std::move(v);
}

void FileVersions::Forget(const std::string& path) { known_.erase(Key(path)); }

const FileVersion* FileVersions::Known(const std::string& path) const {
  const auto it = known_.find(Key(path));
  return it == known_.end() ? nullptr : &it->second;
}

std::string FileVersions::DigestNow(const std::string& path, FileOps& ops, int* error) {
  if (error) *error = 0;
  const FileStamp now = StampOf(path);
  if (!now.exists) return {};
  const auto it = known_.find(Key(path));
  if (it != known_.end() && it->second.kind == FileVersion::Kind::Whole && it->second.stamp == now) {
    return it->second.digest;
  }
  std::string bytes;
  FileStamp stamp;
  const FileResult r = ReadFileBytes(path, bytes, ops, &stamp);
  if (!r) {
    if (error && r.error != ENOENT) *error = r.error;
    return {};
  }
  std::string digest = ContentDigest(bytes);
  // The same bytes under a new stamp: the next look needs no read.
  if (it != known_.end() && it->second.kind == FileVersion::Kind::Whole && it->second.digest == digest) {
    it->second.stamp = stamp;
  }
  return digest;
}

FileVersions::Now FileVersions::Compare(const std::string& path, FileOps& ops, std::string* digest) {
  if (digest) digest->clear();
  const FileVersion* known = Known(path);
  if (known != nullptr && known->kind == FileVersion::Kind::Failed) return Now::Unread;
  int error = 0;
  std::string now = DigestNow(path, ops, &error);
  if (known == nullptr) {
    if (digest) *digest = std::move(now);
    return Now::Unknown;
  }
  if (error != 0) return Now::Unreadable;
  if (now.empty()) return Now::Gone;
  const bool same = known->kind == FileVersion::Kind::Whole && known->digest == now;
  if (digest) *digest = std::move(now);
  return same ? Now::Same : Now::Changed;
}

}  // namespace furba
