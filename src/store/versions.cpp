// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/versions.h"

#include <xxhash.h>

#include <cerrno>
#include <new>

#include "store/files.h"

namespace furba {

namespace {

// The canonical form has a fixed byte order, so the same hash gives the same 32 characters on any
// machine.
std::string Hex(XXH128_hash_t h) {
  XXH128_canonical_t c;
  XXH128_canonicalFromHash(&c, h);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * sizeof c.digest);
  for (const unsigned char b : c.digest) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

}  // namespace

std::string ContentDigest(std::string_view bytes) { return Hex(XXH3_128bits(bytes.data(), bytes.size())); }

ContentHash::ContentHash() : state_(XXH3_createState()) {
  if (state_ == nullptr) throw std::bad_alloc();
  XXH3_128bits_reset(state_);
}

ContentHash::~ContentHash() { XXH3_freeState(state_); }

void ContentHash::Update(const char* data, size_t size) { XXH3_128bits_update(state_, data, size); }

// Taking the digest leaves the state as it was, so Update may go on afterwards. Bytes fed in
// pieces give the same text as ContentDigest gives for them at once.
std::string ContentHash::Digest() const { return Hex(XXH3_128bits_digest(state_)); }

// Only the last part of the path goes through NameKey; the folder stays as written, which
// MovedFolder relies on to find its prefix.
std::string FileVersions::Key(const std::string& path) { return DirOf(path) + NameKey(NameOf(path)); }

void FileVersions::Read(const std::string& path, FileResult r, std::string digest, const FileStamp& stamp) {
  FileVersion v;
  v.stamp = stamp;
  // A missing file is also a failed read, so ENOENT is tested first. Recorded as Failed, it would
  // make Compare answer Unread instead of looking at the disk.
  if (r.error == ENOENT) {
    v.kind = FileVersion::Kind::Missing;
  } else if (!r) {
    v.kind = FileVersion::Kind::Failed;
    v.error = r.error;
  } else {
    v.kind = FileVersion::Kind::Whole;
    v.digest = std::move(digest);
  }
  known_[Key(path)] = std::move(v);
}

void FileVersions::Wrote(const std::string& path, std::string digest) {
  FileVersion v;
  v.kind = FileVersion::Kind::Whole;
  v.digest = std::move(digest);
  v.stamp = StampOf(path);
  known_[Key(path)] = std::move(v);
}

void FileVersions::Moved(const std::string& from, const std::string& to) {
  const auto it = known_.find(Key(from));
  if (it == known_.end()) {
    // Nothing is known of the file that now has the target's name, so an older record under that
    // name must not be left to describe it.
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

void FileVersions::MovedFolder(const std::string& from, const std::string& to) {
  std::unordered_map<std::string, FileVersion> moved;
  moved.reserve(known_.size());
  for (auto& [key, version] : known_) {
    // A key is the folder as given and the name's key: only the folder's own files move.
    const bool inFolder = key.compare(0, from.size(), from) == 0 && key.find('/', from.size()) == std::string::npos;
    moved.emplace(inFolder ? to + key.substr(from.size()) : key, std::move(version));
  }
  known_ = std::move(moved);
}

const FileVersion* FileVersions::Known(const std::string& path) const {
  const auto it = known_.find(Key(path));
  return it == known_.end() ? nullptr : &it->second;
}

// An empty result means either no file or a failed read; only `error` tells them apart. While the
// stamp equals the recorded one, the recorded digest is given without reading the file.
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
  std::string digest;
  const FileResult r = ReadFileBytes(path, bytes, ops, &stamp, &digest);
  if (!r) {
    // A file removed between the stamp and the read counts as missing, not as an error.
    if (error && r.error != ENOENT) *error = r.error;
    return {};
  }
  // The same bytes under a new stamp: the next look needs no read.
  if (it != known_.end() && it->second.kind == FileVersion::Kind::Whole && it->second.digest == digest) {
    it->second.stamp = stamp;
  }
  return digest;
}

// Sets what was recorded against what is on the disk. A recorded failure answers Unread without a
// look, as there is nothing to compare with. A file recorded as Missing gives Gone while it is
// still absent and Changed once it is there.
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
