// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the word-list tests: the order of beeps, sounds and boxes as one
// line, and a file system that fails where a test tells it to.
#include <sys/stat.h>

#include <functional>
#include <string>

#include "support/fakes.h"
#include "words/fileops.h"

namespace furba::test {

// Beeps (their kind), effects (their file) and boxes in the order they came:
// a message box as [text], an input box as <caption|prompt|start> with a *
// after it when masked, an editor as {caption}.
class Trace {
 public:
  explicit Trace(Game& g) : g_(g), beeps_(g.beeper.beeps.size()), sounds_(g.effects.played.size()) {
    g_.dialogs.whileWaiting = [this] {
      Flush();
      const ShownBox& b = g_.dialogs.shown.back();
      switch (b.what) {
        case ShownBox::Message: log_ += "[" + b.text + "] "; break;
        case ShownBox::Input:
          log_ += "<" + b.text + "|" + b.prompt + "|" + b.initial + ">" + (b.masked ? "* " : " ");
          break;
        case ShownBox::Editor: log_ += "{" + b.text + "} "; break;
        case ShownBox::About: log_ += "(about) "; break;
      }
    };
  }
  ~Trace() { g_.dialogs.whileWaiting = nullptr; }
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  std::string str() {
    Flush();
    return log_;
  }

 private:
  void Flush() {
    for (; beeps_ < g_.beeper.beeps.size(); ++beeps_) log_ += std::to_string(g_.beeper.beeps[beeps_]) + " ";
    for (; sounds_ < g_.effects.played.size(); ++sounds_) log_ += g_.effects.played[sounds_] + " ";
  }
  Game& g_;
  std::string log_;
  size_t beeps_, sounds_;
};

// The real file system, except where `fail` answers an errno for a call:
// fail(call, path, second path) with call "rename", "rename-noreplace",
// "unlink" or "create".
class ScriptedFailOps : public FileOps {
 public:
  std::function<int(const std::string&, const std::string&, const std::string&)> fail;

  int CreateTemp(const std::string& dir, const std::string& prefix, std::string& path) override {
    if (const int e = Fails("create", dir, prefix)) return -e;
    return real().CreateTemp(dir, prefix, path);
  }
  long Write(int fd, const char* data, size_t size) override { return real().Write(fd, data, size); }
  int Sync(int fd) override { return real().Sync(fd); }
  int Close(int fd) override { return real().Close(fd); }
  int Rename(const std::string& from, const std::string& to) override {
    if (const int e = Fails("rename", from, to)) return -e;
    return real().Rename(from, to);
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    if (const int e = Fails("rename-noreplace", from, to)) return -e;
    return real().RenameNoReplace(from, to);
  }
  int Unlink(const std::string& path) override {
    if (const int e = Fails("unlink", path, "")) return -e;
    return real().Unlink(path);
  }
  int SyncDir(const std::string& dir) override { return real().SyncDir(dir); }

 private:
  static FileOps& real() { return RealFileOps(); }
  int Fails(const std::string& call, const std::string& a, const std::string& b) {
    return fail ? fail(call, a, b) : 0;
  }
};

inline bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

inline unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace furba::test
