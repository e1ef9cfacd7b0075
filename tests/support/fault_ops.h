// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one file system of the tests that fails where a test tells it to: every
// call goes to the real one and is recorded with the name of the file it
// concerns; a rule may fail any call before it is made, a hook may run after
// it went through, and writes may be cut short to spread a save over many
// write calls.
#include <cerrno>
#include <cstddef>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "store/fileops.h"
#include "store/files.h"

namespace furba::test {

// One file-system call: its kind ("create", "write", "sync", "close",
// "rename", "rename-noreplace", "unlink", "syncdir", "read") and the name
// (last part) of the word file it concerns: the file a save replaces, the
// file a move takes away, the file removed or read. A move also names the
// file it makes (`to`).
struct FsCall {
  std::string kind;
  std::string file;
  std::string to = {};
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

  FileResult CreateTemp(const std::string& dir, const std::string& prefix, std::string& path, int& fd) override {
    // The prefix of a save's temporary file is TemporaryPrefix(name).
    const std::string infix = kTemporaryInfix;
    const bool temporary = prefix.size() > infix.size() + 1 && prefix[0] == '.' &&
                           prefix.compare(prefix.size() - infix.size(), infix.size(), infix) == 0;
    const std::string file = temporary ? prefix.substr(1, prefix.size() - 1 - infix.size()) : prefix;
    if (const int e = Enter({"create", file})) return FileResult{e};
    const FileResult r = real().CreateTemp(dir, prefix, path, fd);
    if (r) {
      fileOf_[fd] = file;
      Leave({"create", file});
    }
    return r;
  }
  FileResult Write(int fd, const char* data, size_t size, size_t& written) override {
    const FsCall c{"write", fileOf_[fd]};
    if (const int e = Enter(c)) return FileResult{e};
    const FileResult r = real().Write(fd, data, size < maxWrite ? size : maxWrite, written);
    if (r) Leave(c);
    return r;
  }
  FileResult Sync(int fd) override {
    return Simple({"sync", fileOf_[fd]}, [&] { return real().Sync(fd); });
  }
  FileResult Close(int fd) override {
    const FsCall c{"close", fileOf_[fd]};
    fileOf_.erase(fd);
    // A close that reports an error has closed the descriptor all the same.
    if (const int e = Enter(c)) {
      real().Close(fd);
      return FileResult{e};
    }
    const FileResult r = real().Close(fd);
    if (r) Leave(c);
    return r;
  }
  FileResult Rename(const std::string& from, const std::string& to) override {
    const FileResult r = Simple({"rename", NameOf(to)}, [&] { return real().Rename(from, to); });
    if (r) lastSaved_ = NameOf(to);
    return r;
  }
  FileResult RenameNoReplace(const std::string& from, const std::string& to) override {
    return Simple({"rename-noreplace", NameOf(from), NameOf(to)}, [&] { return real().RenameNoReplace(from, to); });
  }
  FileResult Unlink(const std::string& path) override {
    return Simple({"unlink", NameOf(path)}, [&] { return real().Unlink(path); });
  }
  FileResult SyncDir(const std::string& dir) override {
    return Simple({"syncdir", lastSaved_}, [&] { return real().SyncDir(dir); });
  }

  // A read of a whole word file ("read", its name).
  using FileOps::ReadWhole;
  FileResult ReadWhole(const std::string& path, std::string& bytes, FileStamp& stamp, ContentHash* hash) override {
    const FsCall c{"read", NameOf(path)};
    if (const int e = Enter(c)) return FileResult{e};
    if (outOfMemory && outOfMemory(c)) throw std::bad_alloc();
    const FileResult r = real().ReadWhole(path, bytes, stamp, hash);
    if (r) Leave(c);
    return r;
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
  FileResult Simple(const FsCall& c, Op op) {
    if (const int e = Enter(c)) return FileResult{e};
    const FileResult r = op();
    if (r) Leave(c);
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

// A rule that fails the n-th call of one kind ("rename", "write"...), with `error`.
inline std::function<int(const FsCall&)> FailNthOfKind(std::string kind, int n, int error) {
  return FailNth([kind = std::move(kind)](const FsCall& c) { return c.kind == kind; }, n, error);
}

}  // namespace furba::test
