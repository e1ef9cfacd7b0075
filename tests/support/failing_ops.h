// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File operations that fail at the k-th call of one kind, with a given errno;
// every other call goes to the real file system.
#include <string>

#include "words/fileops.h"

namespace furba::test {

// Set `k` (and reset `count`) to choose which call fails.
class FailingOps : public FileOps {
 public:
  enum What { kCreate, kWrite, kSync, kClose, kRename } what;
  int k;
  int err;
  int count = 0;
  FailingOps(What w, int kth, int e) : what(w), k(kth), err(e) {}
  bool Hit(What w) { return w == what && ++count == k; }
  int CreateTemp(const std::string& dir, const std::string& prefix, std::string& path) override {
    return Hit(kCreate) ? -err : RealFileOps().CreateTemp(dir, prefix, path);
  }
  long Write(int fd, const char* data, size_t size) override {
    return Hit(kWrite) ? -err : RealFileOps().Write(fd, data, size);
  }
  int Sync(int fd) override { return Hit(kSync) ? -err : RealFileOps().Sync(fd); }
  int Close(int fd) override {
    const int r = RealFileOps().Close(fd);
    return Hit(kClose) ? -err : r;
  }
  int Rename(const std::string& a, const std::string& b) override {
    return Hit(kRename) ? -err : RealFileOps().Rename(a, b);
  }
  int Unlink(const std::string& p) override { return RealFileOps().Unlink(p); }
  int SyncDir(const std::string& d) override { return RealFileOps().SyncDir(d); }
};

}  // namespace furba::test
