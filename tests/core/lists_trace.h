// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the word-list tests: the order of beeps, sounds and boxes as one
// line (the file system that fails where a test tells it to is FaultOps).
#include <sys/stat.h>

#include <functional>
#include <string>

#include "support/fakes.h"
#include "support/fault_ops.h"

namespace furba::test {

// Beeps (their kind), effects (their file) and boxes in the order they came:
// a message box as [text], an input box as <caption|prompt|start> with a *
// after it when masked, an editor as {caption}.
class Trace {
 public:
  explicit Trace(Game& g) : g_(g), beeps_(g.beeper.beeps.size()), sounds_(g.effects.played.size()) {
    g_.dialogs.whileWaiting = [this] {
      Flush();
      const ShownBox& b = g_.dialogs.LastShown();
      switch (b.what) {
        case ShownBox::Message:
          log_ += "[" + b.text + "] ";
          break;
        case ShownBox::Input:
          log_ += "<" + b.text + "|" + b.prompt + "|" + b.initial + ">" + (b.masked ? "* " : " ");
          break;
        case ShownBox::Editor:
          log_ += "{" + b.text + "} ";
          break;
        case ShownBox::About:
          log_ += "(about) ";
          break;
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

// The edit password's input box as a Trace shows it.
inline const std::string kPasswordAsk = "<Ишь чего захотел ...|Введите Пароль :|>* ";

inline bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

inline unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace furba::test
