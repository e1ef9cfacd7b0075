// SPDX-License-Identifier: GPL-3.0-or-later
// What the record of file versions costs, as the same work on two builds of
// the game: bench/versions-compare.sh builds this file against this tree and
// against an older commit (one from before the record, by default) and runs
// the two binaries in turn. It therefore keeps to what both trees have: the
// word-file header moved from words/ to store/, and the record (where there
// is one) is given to the load as the game gives it at start-up.
//
//   BM_Awards        the end of a game and the awards step (auto-extension on,
//                    1,000 player words, 10,000 stored program words, the
//                    dictionary's save with its fsync), as bench/awards_bench.cpp
//   BM_StartupLoad   the dictionary's load at start-up: read, parsed, sorted,
//                    and, in a tree with the record, its version recorded
//                    (record:1; record:0 leaves it out)
//   BM_FormCreate    the whole start-up of the main window on that dictionary
//                    (every other change between the two commits counts here)
//
// Each reports the size of what it worked on and a checksum of the dictionary
// file, so that the script can check both builds did the same work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dictionaries.h"
#include "support/fakes.h"
#include "words/cp1251.h"
#include "words/text.h"
#include "words/wordlist.h"

#if __has_include("store/files.h")
#include "store/files.h"
#else
#include "words/wordfile.h"
#endif
#if __has_include("store/versions.h")
#include "store/versions.h"
#define FURBA_VERSION_RECORD 1
#endif

namespace furba::bench {
namespace {

const char* const kReference = "ДОСТОПРИМЕЧАТЕЛЬНОСТЬ";
constexpr size_t kLargest = 1000000, kStored = 10000, kPlayer = 1000;

// FNV-1a of the bytes, 32 bits: exact in a counter's double.
double Checksum(const std::string& bytes) {
  uint32_t h = 2166136261u;
  for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// The dictionary's load as the main window makes it at start-up; `record`
// false leaves the record out, so that the rest of the load can be compared
// on its own (in a tree without the record both are the same).
FileResult LoadAsAtStartUp(WordList& list, const std::string& path, bool record) {
#ifdef FURBA_VERSION_RECORD
  FileVersions versions;
  return LoadWordList(list, path, RealFileOps(), record ? &versions : nullptr);
#else
  (void)record;
  return LoadWordList(list, path);
#endif
}

// The dictionary's list and switch, and whether a game runs: in a tree where
// the dictionary is a part of its own and the board is read through
// accessors, or in one where both are the window's fields.
template <typename Form>
auto& Dictionary(Form& f) {
  if constexpr (requires { f.dictionary; }) {
    return f.dictionary;
  } else {
    return f;
  }
}

template <typename Form>
bool Playing(const Form& f) {
  if constexpr (requires { f.Playing(); }) {
    return f.Playing();
  } else {
    return f.Playing;
  }
}

// A program folder with the dictionary of one size, and the game at the point
// where the player has entered his words and the clock still runs (the same
// stage as bench/awards_bench.cpp).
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
    Dictionary(f).AutoExtend = true;
  }

  // A new game up to the moment before "Стоп"; the stored list is written
  // before the game reads it, so the awards step's save is the plain one.
  // Without the record, what the game last saved a list to stands for the
  // version it knows: the stored list written here would count as another
  // program's, and its save be refused from the second step on. That mark is
  // dropped, so that both trees save the stored list at every step (with the
  // record, nothing reads it).
  void Prepare() {
    TForm1& f = game.f();
    game.dir.Write("LWP1.txt", storedFile);
    f.ListBuf.items.source = ListSource{};
    std::filesystem::remove(game.dir / "LWU1.txt");
    ParseWordFile(std::string(dictionaryFile), Dictionary(f).ListMyWord.items);
    f.N2Click();
    if (!Playing(f)) std::abort();
    for (const auto& w : player) f.ListUser.items.Add(w);
  }

  void EndAndAwards() {
    game.f().N8Click();
    game.f().N9Click();
  }
};

void BM_Awards(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  Stage s(size);
  for (auto _ : state) {
    state.PauseTiming();
    s.Prepare();
    state.ResumeTiming();
    s.EndAndAwards();
  }
  const TForm1& f = s.game.f();
  if (f.ListUser.items.Count() != static_cast<int>(kPlayer - kPlayer / 3) ||
      Dictionary(f).ListMyWord.items.Count() <= static_cast<int>(size)) {
    std::fprintf(stderr, "the awards did not learn the player's words\n");
    std::abort();
  }
  state.counters["learnt"] = Dictionary(f).ListMyWord.items.Count() - static_cast<double>(size);
  state.counters["library_sum"] = Checksum(s.game.dir.Read("Library.txt"));
  state.counters["stored_sum"] = Checksum(s.game.dir.Read("LWP1.txt"));
  state.counters["player_sum"] = Checksum(s.game.dir.Read("LWU1.txt"));
}

void BM_StartupLoad(benchmark::State& state) {
  const std::string path = DictionaryFile(static_cast<size_t>(state.range(0)), false);
  int count = 0;
  for (auto _ : state) {
    WordList list(true);
    if (!LoadAsAtStartUp(list, path, state.range(1) != 0)) std::abort();
    count = list.Count();
    benchmark::DoNotOptimize(count);
  }
  state.counters["entries"] = count;
  test::TempDir copy;
  std::filesystem::copy_file(path, copy / "Library.txt");
  state.counters["library_sum"] = Checksum(copy.Read("Library.txt"));
}

void BM_FormCreate(benchmark::State& state) {
  const std::string dictionary = FileOf(DictionaryWords(static_cast<size_t>(state.range(0)), false));
  int count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<test::Game>();
    game->dir.Write("ListWord.txt", Utf8ToCp1251(kReference) + "\r\n");
    game->dir.Write("Library.txt", dictionary);
    state.ResumeTiming();
    TForm1& f = game->Start();
    state.PauseTiming();
    count = Dictionary(f).ListMyWord.items.Count();
    game.reset();
    state.ResumeTiming();
  }
  if (count != state.range(0)) {
    std::fprintf(stderr, "the start-up loaded %d entries of %lld\n", count, static_cast<long long>(state.range(0)));
    std::abort();
  }
  state.counters["entries"] = count;
  state.counters["library_sum"] = Checksum(dictionary);
}

BENCHMARK(BM_Awards)
    ->ArgName("words")
    ->Arg(100000)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_StartupLoad)
    ->ArgNames({"words", "record"})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_FormCreate)->ArgName("words")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace furba::bench
