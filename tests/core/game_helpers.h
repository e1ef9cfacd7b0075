// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Set-ups shared by the game's tests.
#include <sys/stat.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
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

// Every name of the program folder with the bytes of its plain files; what is
// not a plain file is never opened.
inline std::map<std::string, std::string> Snapshot(const TempDir& dir) {
  std::map<std::string, std::string> out;
  for (const auto& name : dir.Files()) {
    struct stat st {};
    const bool plain = ::lstat((dir / name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    out[name] = plain ? dir.Read(name) : "(not a plain file)";
  }
  return out;
}

// Word files by name, each with its lines (UTF-8), in the order written.
using WordFiles = std::vector<std::pair<std::string, std::vector<std::string>>>;

inline void WriteFolder(const TempDir& dir, const WordFiles& files) {
  for (const auto& [name, lines] : files) dir.WriteWords(name, lines);
}

// The folder most fault cases start from: three reference words, each with its
// program and player lists, and a dictionary.
inline const WordFiles kThreeWords = {
    {"ListWord.txt", {"ПАРОХОД", "АВТОМОБИЛЬ", "КАРАНДАШ"}},
    {"LWP1.txt", {"Пар", "Ход"}},
    {"LWP2.txt", {"Мотор"}},
    {"LWP3.txt", {"Шар"}},
    {"LWU1.txt", {"Пора"}},
    {"LWU2.txt", {"Авто"}},
    {"LWU3.txt", {"Дар"}},
    {"Library.txt", {"Дар", "Род", "Хор"}},
};

// Picks line `line` of ListProg, as a click on it does.
inline void Click(TForm1& f, int line) {
  f.ListProg.itemIndex = line;
  f.ListProgClick();
}

// A game on word 1, its saved game not resumed, "пар" and "хорда" typed.
inline void PlayOneGame(Game& g, TForm1& f) {
  if (!g.dir.Exists("LWP1.txt")) g.dialogs.Answer(BoxAnswer::Ok);  // "НЕ известно это Слово-Эталон"
  g.dialogs.Answer(BoxAnswer::Cancel);
  f.N2Click();
  ASSERT_TRUE(f.Playing());
  // With a saved game of word 1 the question to resume it took the Cancel.
  if (g.dir.Exists("LWU1.txt")) {
    ASSERT_TRUE(g.dialogs.answers.empty());
  }
  g.Enter("пар");
  g.Enter("хорда");
}

// The same game, ended by "Стоп".
inline void PlayAndStop(Game& g, TForm1& f) {
  PlayOneGame(g, f);
  if (::testing::Test::HasFatalFailure()) return;
  f.N8Click();
}

inline std::vector<std::string> Utf8Items(const WordList& list) { return Game::Items(list); }

}  // namespace furba::test
