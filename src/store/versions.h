// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The versions of the word files this run knows: for each path, what the file
// held when the game last read or wrote it there. A save asks it whether the
// file on disk is still that version; only different bytes count as a change,
// so a new time, a rewrite with the same bytes or a file put in place by a
// rename (a new inode) with the same bytes is none, and a file deleted since
// is none either.
#include <string>
#include <string_view>
#include <unordered_map>

#include "store/fileops.h"

struct XXH3_state_s;
using XXH3_state_t = XXH3_state_s;

namespace furba {

// A digest of a file's bytes (XXH3, 128 bits, hex): equal digests, equal
// bytes, short of a collision no file the game meets comes near. It tells a
// file another program changed from the one the game knows; nothing needs it
// to resist a forger, who could write the file anyway.
std::string ContentDigest(std::string_view bytes);

// The same digest taken piece by piece, in the pass that reads or writes the
// bytes, so that no second pass over a large file is needed.
class ContentHash {
 public:
  ContentHash();
  ~ContentHash();
  ContentHash(const ContentHash&) = delete;
  ContentHash& operator=(const ContentHash&) = delete;
  void Update(const char* data, size_t size);
  // The digest of everything given so far, as ContentDigest gives it.
  std::string Digest() const;

 private:
  XXH3_state_t* state_;
};

struct FileVersion {
  enum class Kind {
    Missing,  // no file was there
    Whole,    // read or written whole: `digest` holds its bytes' digest
    Failed,   // there, but it could not be read: never to be written over
  };
  Kind kind = Kind::Missing;
  std::string digest;
  FileStamp stamp;  // the file as it stood then; the same stamp now spares a read
  int error = 0;    // for Failed: errno
};

class FileVersions {
 public:
  // After a read of path that gave r (ENOENT: no file) and, when it went,
  // bytes of this digest.
  void Read(const std::string& path, FileResult r, std::string digest, const FileStamp& stamp);
  // After a save of bytes of this digest to path.
  void Wrote(const std::string& path, std::string digest);
  // The file was renamed: what was known of `from` is now known of `to`, and
  // nothing of `from`.
  void Moved(const std::string& from, const std::string& to);
  void Forget(const std::string& path);
  // The folder `from` (ending in '/') is now `to`: what was known of its
  // files is known of them there.
  void MovedFolder(const std::string& from, const std::string& to);
  // The file now, whose bytes have this digest, is the version known.
  void Seen(const std::string& path, const std::string& digest);
  // The version known at path, or none.
  const FileVersion* Known(const std::string& path) const;

  // The file now, against the version known at path.
  enum class Now {
    Unknown,     // nothing is known of the path: the run never read or wrote it
    Same,        // the known version, or other metadata and the same bytes
    Gone,        // no file now (or nothing that is a plain file)
    Changed,     // other bytes than the known version
    Unread,      // the last read failed: never to be written over
    Unreadable,  // known, but the file cannot be read now to tell
  };
  // Reads the file only when its stamp differs from the known one; a read
  // that finds the same bytes keeps the new stamp. `digest` (if given) gets
  // the digest of the file now, "" when there is none or it cannot be read.
  Now Compare(const std::string& path, FileOps& ops, std::string* digest = nullptr);
  // The digest of the file now (read when its stamp is not the known one);
  // "" when there is none or it cannot be read, with its errno in `error`.
  std::string DigestNow(const std::string& path, FileOps& ops, int* error = nullptr);

 private:
  // Names are matched without regard to letter case, as the game finds them.
  static std::string Key(const std::string& path);
  std::unordered_map<std::string, FileVersion> known_;
};

}  // namespace furba
