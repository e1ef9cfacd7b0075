// SPDX-License-Identifier: GPL-3.0-or-later
// The program's immediate search at the start of a game, three ways:
//  - literal: the rules' own steps, each position's letter counted anew and the
//    program's list looked through from its start for every candidate;
//  - tight: the reference word's letter counts taken once, each entry checked
//    with an early exit, nothing else (no program list, no duplicate test);
//  - game: TForm1 over the test fakes running "Старт" (the stored list read,
//    the search, the clock started).
// Over the default dictionary (28,471 entries) and made ones of 150,000 and
// 1,000,000 entries, for reference words of 7, 12, 16 and 20 letters. At set-up
// the game's list is checked against the rules' result, and each literal run
// against the game's list.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_set>

#include "dictionaries.h"
#include "store/files.h"
#include "support/fakes.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba::bench {
namespace {

// The reference words, by their number of letters.
const std::map<int, const char*> kReferences = {
    {7, "ПАРОХОД"}, {12, "КИНЕМАТОГРАФ"}, {16, "ЗАКОНОДАТЕЛЬСТВО"}, {20, "ДОСТОПРИМЕЧАТЕЛЬНОСТЬ"}};

// The literal search, from a program list loaded from `stored`.
std::vector<std::string> LiteralSearch(const WordList& dictionary, const std::string& reference,
                                       const std::string& stored) {
  WordList program(true);
  ParseWordFile(std::string(stored), program);
  const std::string r = ComparisonForm(reference);
  for (int i = 0; i < dictionary.Count(); ++i) {
    const std::string d = Trimmed(dictionary.View(i));
    std::string w = d;
    UpperWord(w);
    if (r.empty() || w.empty()) continue;
    bool composable = true;
    for (char c : w) {
      if (c == ' ' || CountChar(c, w) > CountChar(c, r)) {
        composable = false;
        break;
      }
    }
    if (!composable || program.IndexOfWord(w) >= 0) continue;
    program.Add(d);
  }
  return program.Items();
}

// The rules' result by a quicker road, to check the game at every size: the
// composition test of the text rules and a hash set for the duplicate test.
std::vector<std::string> CheckedSearch(const WordList& dictionary, const std::string& reference,
                                       const std::string& stored) {
  WordList program(true);
  ParseWordFile(std::string(stored), program);
  std::unordered_set<std::string> known;
  for (int i = 0; i < program.Count(); ++i) known.insert(ComparisonForm(program.View(i)));
  const std::string r = ComparisonForm(reference);
  std::vector<std::string> found;
  for (int i = 0; i < dictionary.Count() && !r.empty(); ++i) {
    const std::string w = ComparisonForm(dictionary.View(i));
    if (!w.empty() && CanCompose(w, r) && known.insert(w).second) found.push_back(Trimmed(dictionary.View(i)));
  }
  program.AddMany(found);
  return program.Items();
}

// The tight search: what any fast search must do at the least.
size_t TightSearch(const WordList& dictionary, const std::string& reference) {
  Composition composition(ComparisonForm(reference));
  std::vector<std::string_view> found;
  char key[kMaxWord];
  for (int i = 0; i < dictionary.Count(); ++i) {
    const std::string_view e = TrimmedView(dictionary.View(i));
    if (composition.Composes(e, key)) found.push_back(e);
  }
  return found.size();
}

// One program folder per dictionary size: the dictionary, the reference words
// and a stored list of 300 words for each (100 composable dictionary entries
// in upper case, which the search must not add again, and 200 made words).
struct Board {
  test::Game game;
  WordList dictionary{true};
  std::map<int, std::string> stored;  // by the reference word's letters
  std::map<int, size_t> found;        // the program's list after the search

  explicit Board(size_t size) {
    const std::vector<std::string> words = DictionaryWords(size, false);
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
      WordMaker maker(static_cast<uint32_t>(size) + static_cast<uint32_t>(letters));
      while (list.size() < 300) list.push_back(maker.Next());
      stored[letters] = FileOf(list);
      game.dir.Write(ProgramListName(++number), stored[letters]);
    }
    game.dir.Write("Library.txt", FileOf(words));
    game.dir.Write("ListWord.txt", referenceList);
    game.Start();
    dictionary = game.f().dictionary.ListMyWord.items;
  }

  // Chooses the reference word as a click on the reference list does.
  void Choose(int letters) {
    TForm1& f = game.f();
    furba::Board chosen = f.board();
    chosen.number = static_cast<int>(std::distance(kReferences.begin(), kReferences.find(letters))) + 1;
    chosen.word = Utf8ToCp1251(kReferences.at(letters));
    f.Become(std::move(chosen));
  }

  void RunStart() {
    TForm1& f = game.f();
    furba::Board stopped = f.board();
    stopped.playing = false;
    f.Become(std::move(stopped));
    f.N2Click();
    if (!f.Playing()) std::abort();
  }
};

Board& BoardOf(size_t size, int letters) {
  static std::map<size_t, std::unique_ptr<Board>> boards;
  auto& b = boards[size];
  if (!b) b = std::make_unique<Board>(size);
  if (!b->found.count(letters)) {
    b->Choose(letters);
    b->RunStart();
    const std::vector<std::string> mine = b->game.f().ListProg.items.Items();
    if (mine != CheckedSearch(b->dictionary, Utf8ToCp1251(kReferences.at(letters)), b->stored[letters])) {
      std::fprintf(stderr, "the game's search is wrong (%zu entries, %d letters)\n", size, letters);
      std::abort();
    }
    b->found[letters] = mine.size();
  }
  b->Choose(letters);
  return *b;
}

size_t SizeOf(const benchmark::State& state) { return static_cast<size_t>(state.range(0)); }
int LettersOf(const benchmark::State& state) { return static_cast<int>(state.range(1)); }

void BM_SearchLiteral(benchmark::State& state) {
  Board& b = BoardOf(SizeOf(state), LettersOf(state));
  std::vector<std::string> result;
  const std::string reference = Utf8ToCp1251(kReferences.at(LettersOf(state)));
  for (auto _ : state) result = LiteralSearch(b.dictionary, reference, b.stored[LettersOf(state)]);
  b.RunStart();
  if (result != b.game.f().ListProg.items.Items()) {
    std::fprintf(stderr, "the game's search differs from the literal one\n");
    std::abort();
  }
  state.counters["list"] = static_cast<double>(b.found[LettersOf(state)]);
}

void BM_SearchTight(benchmark::State& state) {
  Board& b = BoardOf(SizeOf(state), LettersOf(state));
  const std::string reference = Utf8ToCp1251(kReferences.at(LettersOf(state)));
  size_t composable = 0;
  for (auto _ : state) benchmark::DoNotOptimize(composable = TightSearch(b.dictionary, reference));
  state.counters["composable"] = static_cast<double>(composable);
  state.counters["list"] = static_cast<double>(b.found[LettersOf(state)]);
}

void BM_SearchGame(benchmark::State& state) {
  Board& b = BoardOf(SizeOf(state), LettersOf(state));
  for (auto _ : state) b.RunStart();
  state.counters["list"] = static_cast<double>(b.found[LettersOf(state)]);
}

void Cases(benchmark::internal::Benchmark* b) {
  for (int n : {static_cast<int>(kDefaultSize), 150000, 1000000})
    for (const auto& reference : kReferences) b->Args({n, reference.first});
  b->ArgNames({"words", "letters"})->Unit(benchmark::kMillisecond);
}

// The literal search at a million entries and a long word takes half a minute:
// each case runs once.
BENCHMARK(BM_SearchLiteral)->Apply(Cases)->Iterations(1)->Repetitions(1);
BENCHMARK(BM_SearchTight)->Apply(Cases);
BENCHMARK(BM_SearchGame)->Apply(Cases);

}  // namespace
}  // namespace furba::bench
