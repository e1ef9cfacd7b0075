// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Set-ups shared by the game's tests.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace furba::test {

// Reference word 1 is `reference`; its stored list LWP1.txt is written when
// given; the dictionary Library.txt always (it may be empty).
inline void WriteBoard(Game& g, const std::string& reference,
                       const std::optional<std::vector<std::string>>& stored = std::nullopt,
                       const std::vector<std::string>& dictionary = {}) {
  g.dir.WriteWords("ListWord.txt", {reference});
  if (stored) g.dir.WriteWords("LWP1.txt", *stored);
  g.dir.WriteWords("Library.txt", dictionary);
}

// Creates the window and presses "Старт".
inline TForm1& StartGame(Game& g, FileOps* ops = nullptr) {
  TForm1& f = g.Start(ops);
  f.N2Click();
  return f;
}

// "Кол-во слов = " + n, in UTF-8.
inline std::string CountText(int n) { return "Кол-во слов = " + std::to_string(n); }

// Runs `action` while the first box of the test waits (once only; nested
// boxes opened by the action itself do not run it again).
// The board's word becomes `word` (Windows-1251), its number as it was.
inline void ShowWord(TForm1& f, const std::string& word) {
  Board next = f.board();
  next.word = word;
  f.Become(std::move(next));
}

inline void OnFirstBox(Game& g, std::function<void()> action) {
  g.dialogs.whileWaiting = [fired = false, action = std::move(action)]() mutable {
    if (fired) return;
    fired = true;
    action();
  };
}

// Every file of the program folder with its bytes.
inline std::map<std::string, std::string> Snapshot(const TempDir& dir) {
  std::map<std::string, std::string> out;
  for (const auto& name : dir.Files()) out[name] = dir.Read(name);
  return out;
}

inline std::vector<std::string> Utf8Items(const WordList& list) { return Game::Items(list); }

}  // namespace furba::test
