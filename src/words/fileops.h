// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few file-system calls a save makes, behind an interface so that tests can
// make any one of them fail. Each returns 0 (or a byte count) or -errno.
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "words/filestamp.h"

namespace furba {

class FileOps {
 public:
  virtual ~FileOps() = default;
  // Creates a new, empty, private file in dir whose name starts with prefix;
  // returns its descriptor and sets path.
  virtual int CreateTemp(const std::string& dir, const std::string& prefix, std::string& path) = 0;
  virtual long Write(int fd, const char* data, size_t size) = 0;
  virtual int Sync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // Renames without ever replacing: fails with -EEXIST when `to` exists. The
  // real file system uses renameat2(RENAME_NOREPLACE), or link and unlink where
  // the file system lacks it.
  virtual int RenameNoReplace(const std::string& from, const std::string& to);
  virtual int Unlink(const std::string& path) = 0;
  virtual int SyncDir(const std::string& dir) = 0;
  // Gives an open file an owner and a group ((uid_t)-1 or (gid_t)-1 leaves
  // that one as it is), and a mode. The real file system uses fchown, fchmod.
  virtual int SetOwner(int fd, uid_t owner, gid_t group);
  virtual int SetMode(int fd, mode_t mode);
  // Reads a whole regular file into bytes and gives the stamp of what it
  // read. The open never blocks (O_NONBLOCK): anything that is no regular
  // file (a FIFO, a device, a socket) is read as missing, -ENOENT, and only
  // its stamp is given. May throw std::bad_alloc for a file too big for memory.
  virtual int ReadWhole(const std::string& path, std::string& bytes, FileStamp& stamp);
};

// The real file system.
FileOps& RealFileOps();

}  // namespace furba
