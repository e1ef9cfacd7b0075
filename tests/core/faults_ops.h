// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file system for the fault tests: every call goes to the real one and is
// recorded with the name of the file it concerns; a rule may fail any call
// before it is made, a hook may run after it went through, and writes may be
// cut short to spread a save over many write calls.
#include <cerrno>
#include <cstddef>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "words/fileops.h"

namespace furba::test {

// One file-system call: its kind ("create", "write", "sync", "close",
// "rename", "rename-noreplace", "unlink", "syncdir") and the name (last part)
// of the word file it concerns: the file a save replaces, the file a move
// takes away, the file removed.
struct FsCall {
  std::string kind;
  std::string file;
  bool operator==(const FsCall&) const = default;
};

class FaultOps : public FileOps {
 public:
  std::vector<FsCall> calls;
  // Gives the errno a call fails with, or 0 to let it through.
  std::function<int(const FsCall&)> before;
  // Runs after a call that went through.
  std::function<void(const FsCall&)> after;
  // Each write hands at most this many bytes to the system.
  size_t maxWrite = static_cast<size_t>(-1);
  // A read for which this says true runs out of memory (std::bad_alloc).
  std::function<bool(const FsCall&)> outOfMemory;

  int CreateTemp(const std::string& dir, const std::string& prefix, std::string& path) override {
    // The prefix of a save's temporary file is "." + name + ".".
    const std::string file = prefix.size() > 2 ? prefix.substr(1, prefix.size() - 2) : prefix;
    if (const int e = Enter({"create", file})) return -e;
    const int fd = real().CreateTemp(dir, prefix, path);
    if (fd >= 0) {
      fileOf_[fd] = file;
      Leave({"create", file});
    }
    return fd;
  }
  long Write(int fd, const char* data, size_t size) override {
    const FsCall c{"write", fileOf_[fd]};
    if (const int e = Enter(c)) return -e;
    const long n = real().Write(fd, data, size < maxWrite ? size : maxWrite);
    if (n >= 0) Leave(c);
    return n;
  }
  int Sync(int fd) override { return Simple({"sync", fileOf_[fd]}, [&] { return real().Sync(fd); }); }
  int Close(int fd) override {
    const FsCall c{"close", fileOf_[fd]};
    fileOf_.erase(fd);
    // A close that reports an error has closed the descriptor all the same.
    if (const int e = Enter(c)) {
      real().Close(fd);
      return -e;
    }
    const int r = real().Close(fd);
    if (r == 0) Leave(c);
    return r;
  }
  int Rename(const std::string& from, const std::string& to) override {
    const int r = Simple({"rename", NameOf(to)}, [&] { return real().Rename(from, to); });
    if (r == 0) lastSaved_ = NameOf(to);
    return r;
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    return Simple({"rename-noreplace", NameOf(from)}, [&] { return real().RenameNoReplace(from, to); });
  }
  int Unlink(const std::string& path) override {
    return Simple({"unlink", NameOf(path)}, [&] { return real().Unlink(path); });
  }
  int SyncDir(const std::string& dir) override {
    return Simple({"syncdir", lastSaved_}, [&] { return real().SyncDir(dir); });
  }

  // A read of a whole word file ("read", its name).
  int ReadWhole(const std::string& path, std::string& bytes, FileStamp& stamp) override {
    const FsCall c{"read", NameOf(path)};
    if (const int e = Enter(c)) return -e;
    if (outOfMemory && outOfMemory(c)) throw std::bad_alloc();
    const int r = real().ReadWhole(path, bytes, stamp);
    if (r == 0) Leave(c);
    return r;
  }

  static std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }

 private:
  static FileOps& real() { return RealFileOps(); }
  int Enter(const FsCall& c) {
    calls.push_back(c);
    return before ? before(c) : 0;
  }
  void Leave(const FsCall& c) {
    if (after) after(c);
  }
  template <typename Op>
  int Simple(const FsCall& c, Op op) {
    if (const int e = Enter(c)) return -e;
    const int r = op();
    if (r == 0) Leave(c);
    return r;
  }
  std::map<int, std::string> fileOf_;
  std::string lastSaved_;
};

// The kinds of call that saving one file makes.
inline bool IsSaveCall(const std::string& kind) {
  return kind == "create" || kind == "write" || kind == "sync" || kind == "close" || kind == "rename" ||
         kind == "syncdir";
}

// A rule that fails the n-th call (1-based) that `match` picks, with `error`.
inline std::function<int(const FsCall&)> FailNth(std::function<bool(const FsCall&)> match, int n, int error) {
  return [match = std::move(match), n, error, seen = 0](const FsCall& c) mutable {
    return match(c) && ++seen == n ? error : 0;
  };
}

}  // namespace furba::test
