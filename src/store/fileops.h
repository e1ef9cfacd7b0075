// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few file-system calls a save makes, behind an interface so that tests can
// make any one of them fail.
//
// Every file operation of the game (these calls, the reads, the saves, the
// moves of the renumbering, the password store and the data-folder seeding)
// tells its outcome the same way: a FileResult holding errno, 0 when it went.
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "words/filestamp.h"

namespace furba {

class ContentHash;

// Outcome of a file operation; `error` is errno (0 = fine).
struct FileResult {
  int error = 0;
  explicit operator bool() const { return error == 0; }
  bool operator==(const FileResult&) const = default;
};

// The result of a system call that returned r: errno when r < 0, else none.
FileResult Checked(long r);

class FileOps {
 public:
  virtual ~FileOps() = default;
  // Creates a new, empty, private file in dir whose name starts with prefix;
  // gives its descriptor in fd and sets path.
  virtual FileResult CreateTemp(const std::string& dir, const std::string& prefix, std::string& path, int& fd) = 0;
  // Writes up to size bytes; `written` says how many went.
  virtual FileResult Write(int fd, const char* data, size_t size, size_t& written) = 0;
  virtual FileResult Sync(int fd) = 0;
  virtual FileResult Close(int fd) = 0;
  virtual FileResult Rename(const std::string& from, const std::string& to) = 0;
  // Renames without ever replacing: fails with EEXIST when `to` exists. The
  // real file system uses renameat2(RENAME_NOREPLACE), or link and unlink where
  // the file system lacks it.
  virtual FileResult RenameNoReplace(const std::string& from, const std::string& to);
  virtual FileResult Unlink(const std::string& path) = 0;
  virtual FileResult SyncDir(const std::string& dir) = 0;
  // Gives an open file an owner and a group ((uid_t)-1 or (gid_t)-1 leaves
  // that one as it is), and a mode. The real file system uses fchown, fchmod.
  virtual FileResult SetOwner(int fd, uid_t owner, gid_t group);
  virtual FileResult SetMode(int fd, mode_t mode);
  // Reads a whole regular file into bytes and gives the stamp of what it
  // read. The open never blocks (O_NONBLOCK): a FIFO, a device or a socket
  // is read as missing, ENOENT, and only its stamp is given; a folder cannot
  // be read, EISDIR. May throw std::bad_alloc for a file too big for memory.
  // With `hash`, every piece read is hashed as it comes in.
  virtual FileResult ReadWhole(const std::string& path, std::string& bytes, FileStamp& stamp, ContentHash* hash);
  FileResult ReadWhole(const std::string& path, std::string& bytes, FileStamp& stamp) {
    return ReadWhole(path, bytes, stamp, nullptr);
  }
};

// The real file system.
FileOps& RealFileOps();

}  // namespace furba
