// SPDX-License-Identifier: GPL-3.0-or-later
// The program's immediate search at the start of a game ("Старт" over the test
// fakes: the stored list read, the whole dictionary searched, the clock
// started), as the same work on two builds of the game: bench/search-compare.sh
// builds this file against this tree and against an older commit and runs the
// two binaries in turn. It therefore keeps to what both trees have: the
// word-file header moved from words/ to store/, and the reference word is set
// through the board where the window has one, else through its label.
//
// A made dictionary of 1,000,000 entries and reference words of 7, 12, 16 and
// 20 letters, each with a stored list of 300 words (100 composable dictionary
// entries in upper case, which the search must not add again, and 200 made
// words), as bench/search_bench.cpp. Each case reports the size of the
// program's list and a checksum of it, so that the script can check both
// builds found the same words.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dictionaries.h"
#include "support/fakes.h"
#include "words/cp1251.h"
#include "words/text.h"

#if __has_include("store/files.h")
#include "store/files.h"
#else
#include "game/common.h"
#include "words/wordfile.h"
#endif

namespace furba::bench {
namespace {

constexpr size_t kEntries = 1000000;
const std::map<int, const char*> kReferences = {
    {7, "ПАРОХОД"}, {12, "КИНЕМАТОГРАФ"}, {16, "ЗАКОНОДАТЕЛЬСТВО"}, {20, "ДОСТОПРИМЕЧАТЕЛЬНОСТЬ"}};

// FNV-1a over the list's entries, each ended by a line break: exact in a
// counter's double.
double Checksum(const std::vector<std::string>& list) {
  uint32_t h = 2166136261u;
  for (const std::string& w : list) {
    for (const char c : w) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    h = (h ^ '\n') * 16777619u;
  }
  return h;
}

// The word chosen, with its number: through the board where the window has
// one (and its fields are private), else through the fields and the label.
template <typename Form>
void Choose(Form& f, int32_t number, const std::string& word) {
  if constexpr (requires { f.Become(f.board()); }) {
    auto chosen = f.board();
    chosen.number = number;
    chosen.word = word;
    f.Become(std::move(chosen));
  } else {
    f.WordNumber = number;
    f.Label1.caption = word;
  }
}

// Whether a game runs, and the board out of one before the next start.
template <typename Form>
bool Playing(Form& f) {
  if constexpr (requires { f.Playing(); }) {
    return f.Playing();
  } else {
    return f.Playing;
  }
}

template <typename Form>
void Stop(Form& f) {
  if constexpr (requires { f.Playing(); }) {
    auto stopped = f.board();
    stopped.playing = false;
    f.Become(std::move(stopped));
  } else {
    f.Playing = false;
  }
}

struct Board {
  test::Game game;

  Board() {
    const std::vector<std::string> words = DictionaryWords(kEntries, false);
    std::string referenceList;
    int number = 0;
    for (const auto& [letters, word] : kReferences) {
      referenceList += Utf8ToCp1251(word) + "\r\n";
      const std::string r = ComparisonForm(Utf8ToCp1251(word));
      std::vector<std::string> list;
      for (size_t i = 0, composable = 0; i < words.size() && list.size() < 100; ++i) {
        const std::string w = ComparisonForm(words[i]);
        if (CanCompose(w, r) && composable++ % 7 == 0) list.push_back(w);
      }
      WordMaker maker(static_cast<uint32_t>(kEntries) + static_cast<uint32_t>(letters));
      while (list.size() < 300) list.push_back(maker.Next());
      game.dir.Write(ProgramListName(++number), FileOf(list));
    }
    game.dir.Write("Library.txt", FileOf(words));
    game.dir.Write("ListWord.txt", referenceList);
    game.Start();
  }

  void Choose(int letters) {
    TForm1& f = game.f();
    furba::bench::Choose(f, static_cast<int32_t>(std::distance(kReferences.begin(), kReferences.find(letters))) + 1,
                         Utf8ToCp1251(kReferences.at(letters)));
  }

  void RunStart() {
    TForm1& f = game.f();
    Stop(f);
    f.N2Click();
    if (!Playing(f)) std::abort();
  }
};

Board& TheBoard() {
  static const std::unique_ptr<Board> board = std::make_unique<Board>();
  return *board;
}

void BM_SearchGame(benchmark::State& state) {
  Board& b = TheBoard();
  const int letters = static_cast<int>(state.range(0));
  b.Choose(letters);
  for (auto _ : state) b.RunStart();
  const std::vector<std::string> list = b.game.f().ListProg.items.Items();
  state.counters["list"] = static_cast<double>(list.size());
  state.counters["checksum"] = Checksum(list);
}

BENCHMARK(BM_SearchGame)->ArgName("letters")->Arg(7)->Arg(12)->Arg(16)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace furba::bench
