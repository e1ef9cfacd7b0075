// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a game and the awards step with large lists, auto-extension on:
// 1,000 player words (a third among the program's revealed words, a third
// among its hidden ones, a third new), 10,000 stored program words and a
// dictionary of 250,000, 500,000 or 1,000,000 entries, whose save is part of
// the step. Beside it the straightforward way: the steps as the rules give
// them, every search a linear scan that brings each entry to its comparison
// form anew. Each straightforward run is checked against the game's result.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "dictionaries.h"
#include "store/files.h"
#include "support/fakes.h"
#include "words/cp1251.h"
#include "words/text.h"

namespace furba::bench {
namespace {

const char* const kReference = "ДОСТОПРИМЕЧАТЕЛЬНОСТЬ";
constexpr size_t kLargest = 1000000, kStored = 10000, kPlayer = 1000;

// The lists and settings the step works on, and where it writes.
struct Lists {
  WordList prog{true}, user{false}, buf{true}, dictionary{true};
  int minLetters = 0;
  bool useExperience = true, autoExtend = true;
  std::string playerPath, programPath, libraryPath;
};

int FirstEqual(const WordList& list, const std::string& key) {
  for (int j = 0; j < list.Count(); ++j) {
    if (ComparisonForm(list.View(j)) == key) return j;
  }
  return -1;
}

// Adds the player's words that `target` does not hold yet; returns how many.
int LearnLiterally(const WordList& user, WordList& target) {
  int added = 0;
  for (int i = 0; i < user.Count(); ++i) {
    if (FirstEqual(target, ComparisonForm(user.View(i))) >= 0) continue;
    target.Add(CapitalisedForm(user.View(i)));
    ++added;
  }
  return added;
}

void EndAndAwardsLiterally(Lists& l) {
  // The end of the game.
  l.buf.Clear();
  if (l.prog.Count() > 0) {
    for (int i = 0; i < l.prog.Count(); ++i) l.buf.Add(Trimmed(l.prog.View(i)));
    for (int i = 0; i < l.prog.Count();) {
      const std::string t = Trimmed(l.prog.View(i));
      if (!t.empty() && (t[0] == '*' || static_cast<int>(t.size()) < l.minLetters)) {
        l.prog.Delete(i);
      } else {
        ++i;
      }
    }
    int keep = l.prog.Count();
    if (l.user.Count() < l.prog.Count()) keep = l.user.Count() + 1;
    while (l.prog.Count() > keep) l.prog.Delete(0);
  }
  if (!SaveWordList(l.user, l.playerPath)) std::abort();
  // The awards.
  if (!SaveWordList(l.user, l.playerPath)) std::abort();
  for (int u = 0; u < l.user.Count() && l.prog.Count() > 0;) {
    const int j = FirstEqual(l.prog, ComparisonForm(l.user.View(u)));
    if (j < 0) {
      ++u;
      continue;
    }
    l.user.Delete(u);
    l.prog.Delete(j);
  }
  if (l.user.Count() > 0) {
    if (l.useExperience) LearnLiterally(l.user, l.buf);
    if (l.autoExtend && LearnLiterally(l.user, l.dictionary) > 0 && !SaveWordList(l.dictionary, l.libraryPath)) {
      std::abort();
    }
  }
  if (!l.buf.Empty() && !SaveWordList(l.buf, l.programPath)) std::abort();
}

// A program folder with the dictionary of one size, and the game at the point
// where the player has entered his words and the clock still runs.
struct Stage {
  test::Game game;
  std::string dictionaryFile, storedFile;
  std::vector<std::string> player;

  explicit Stage(size_t size) {
    const auto& made = MadeWords(kLargest + kStored + kPlayer);  // the same stored and new words at every size
    dictionaryFile = FileOf(DictionaryWords(size, false));
    WordList stored(true);
    stored.AddMany(std::vector<std::string>(made.begin() + kLargest, made.begin() + kLargest + kStored));
    storedFile = FileOf(stored.Items());
    const int third = static_cast<int>(kPlayer / 3);
    for (int i = 0; i < third; ++i) player.push_back(DisplayForm(stored.View(stored.Count() - 1 - i)));  // revealed
    for (int i = 0; i < third; ++i) player.push_back(DisplayForm(stored.View(i * 20)));                  // hidden
    for (size_t i = kLargest + kStored; player.size() < kPlayer; ++i) player.push_back(DisplayForm(made[i]));  // new
    game.dir.Write("ListWord.txt", Utf8ToCp1251(kReference) + "\r\n");
    game.dir.Write("Library.txt", dictionaryFile);
    TForm1& f = game.Start();
    f.SlowProgram = true;  // the program's list is its stored list
    f.dictionary.AutoExtend = true;
  }

  // A new game up to the moment before "Стоп". The stored list is written
  // before the game starts, which reads it: the version the awards step then
  // finds is the one the game knows, so its save is the plain one.
  void Prepare() {
    TForm1& f = game.f();
    game.dir.Write("LWP1.txt", storedFile);
    std::filesystem::remove(game.dir / "LWU1.txt");
    ParseWordFile(std::string(dictionaryFile), f.dictionary.ListMyWord.items);
    f.N2Click();
    if (!f.Playing()) std::abort();
    for (const auto& w : player) f.ListUser.items.Add(w);
  }

  void EndAndAwards() {
    game.f().N8Click();
    game.f().N9Click();
  }
};

Stage& StageOf(size_t size) {
  static std::map<size_t, std::unique_ptr<Stage>> stages;
  auto& s = stages[size];
  if (!s) s = std::make_unique<Stage>(size);
  return *s;
}

void BM_EndAndAwardsGame(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  Stage& s = StageOf(size);
  for (auto _ : state) {
    state.PauseTiming();
    s.Prepare();
    state.ResumeTiming();
    s.EndAndAwards();
  }
  const TForm1& f = s.game.f();
  if (f.ListUser.items.Count() != static_cast<int>(kPlayer - kPlayer / 3) ||
      f.dictionary.ListMyWord.items.Count() <= static_cast<int>(size)) {
    std::fprintf(stderr, "the awards did not learn the player's words\n");
    std::abort();
  }
  state.counters["learnt"] = f.dictionary.ListMyWord.items.Count() - static_cast<double>(size);
}

void BM_EndAndAwardsLiteral(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  Stage& s = StageOf(size);
  test::TempDir dir;
  Lists l;
  for (auto _ : state) {
    state.PauseTiming();
    s.Prepare();
    const TForm1& f = s.game.f();
    l.prog = f.ListProg.items;
    l.user = f.ListUser.items;
    l.dictionary = f.dictionary.ListMyWord.items;
    l.minLetters = f.MinLetters;
    l.useExperience = f.UseExperience;
    l.autoExtend = f.dictionary.AutoExtend;
    l.playerPath = dir / "LWU1.txt";
    l.programPath = dir / "LWP1.txt";
    l.libraryPath = dir / "Library.txt";
    state.ResumeTiming();
    EndAndAwardsLiterally(l);
  }
  // The game from the same point must leave the same lists and files.
  s.EndAndAwards();
  const TForm1& f = s.game.f();
  const bool same = l.prog.Items() == f.ListProg.items.Items() && l.user.Items() == f.ListUser.items.Items() &&
                    l.buf.Items() == f.ListBuf.items.Items() &&
                    l.dictionary.Items() == f.dictionary.ListMyWord.items.Items();
  bool sameFiles = true;
  for (const char* name : {"LWU1.txt", "LWP1.txt", "Library.txt"}) sameFiles &= dir.Read(name) == s.game.dir.Read(name);
  if (!same || !sameFiles) {
    std::fprintf(stderr, "the game's end and awards differ from the straightforward ones (%zu entries)\n", size);
    std::abort();
  }
  state.counters["learnt"] = f.dictionary.ListMyWord.items.Count() - static_cast<double>(size);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgName("words")->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_EndAndAwardsGame)->Apply(Sizes);
// Linear scans of the dictionary for each player's word: seconds. Once each.
BENCHMARK(BM_EndAndAwardsLiteral)->Apply(Sizes)->Iterations(1)->Repetitions(1);

}  // namespace
}  // namespace furba::bench
