// The program's immediate search over a large dictionary, three ways:
//  - literal: the rules' own steps, each position's letter counted anew and the
//    program's list looked through from its start for every candidate;
//  - tight: the reference word's letter counts taken once, each entry checked
//    with an early exit, nothing else;
//  - game: TForm1 over the test fakes running "Старт".
// At set-up the game's list is checked once against the literal list.
// Also the end of a game and the awards step with large lists.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <unordered_set>

#include "support/fakes.h"
#include "words/cp1251.h"
#include "words/text.h"
#include "words/wordfile.h"

namespace furba::test {
namespace {

const char* const kReference = "ДОСТОПРИМЕЧАТЕЛЬНОСТЬ";
constexpr int kStoredWords = 300;

// Random words with Russian letter frequencies and a realistic spread of
// lengths from 3 to 15 letters; all distinct; lower case, a few capitalised.
class WordMaker {
 public:
  explicit WordMaker(uint32_t seed) : rng_(seed) {
    const char* letters = "оеаинтсрвлкмдпуяыьгзбчйхжшюцщэфъё";
    const double freq[] = {10.97, 8.45, 8.01, 7.35, 6.70, 6.26, 5.47, 4.73, 4.54, 4.40, 3.49,
                           3.21,  2.98, 2.81, 2.62, 2.01, 1.90, 1.74, 1.70, 1.65, 1.59, 1.44,
                           1.21,  0.97, 0.94, 0.73, 0.64, 0.48, 0.36, 0.32, 0.26, 0.04, 0.04};
    letters_ = W(letters);
    letter_ = std::discrete_distribution<int>(std::begin(freq), std::end(freq));
    const double lengths[] = {2, 5, 9, 12, 14, 14, 13, 10, 8, 6, 4, 2, 1};  // 3..15
    length_ = std::discrete_distribution<int>(std::begin(lengths), std::end(lengths));
  }
  std::string Next() {
    for (;;) {
      std::string w;
      for (int n = length_(rng_) + 3; n > 0; --n) w += letters_[static_cast<size_t>(letter_(rng_))];
      if (rng_() % 20 == 0) UpperChar(w[0]);
      if (seen_.insert(ComparisonForm(w)).second) return w;
    }
  }

 private:
  std::mt19937 rng_;
  std::string letters_;
  std::discrete_distribution<int> letter_, length_;
  std::unordered_set<std::string> seen_;
};

std::string FileOf(const std::vector<std::string>& words) {
  std::string bytes;
  for (const auto& w : words) bytes += w + "\r\n";
  return bytes;
}

// The literal search, from a program list loaded from `stored`.
std::vector<std::string> LiteralSearch(const WordList& dictionary, const std::string& stored) {
  WordList program(true);
  ParseWordFile(std::string(stored), program);
  const std::string r = ComparisonForm(W(kReference));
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

// The tight search: what any fast search must do at the least.
std::vector<std::string_view> TightSearch(const WordList& dictionary) {
  static const std::array<char, 256> upper = [] {
    std::array<char, 256> t{};
    for (int b = 0; b < 256; ++b) {
      char c = static_cast<char>(b);
      UpperChar(c);
      t[static_cast<size_t>(b)] = c;
    }
    return t;
  }();
  const LetterCounts counts = CountLetters(ComparisonForm(W(kReference)));
  std::vector<std::string_view> found;
  uint8_t used[256] = {};
  for (int i = 0; i < dictionary.Count(); ++i) {
    std::string_view e = dictionary.View(i);
    while (!e.empty() && e.back() == ' ') e.remove_suffix(1);
    while (!e.empty() && e.front() == ' ') e.remove_prefix(1);
    if (e.empty()) continue;
    bool ok = true;
    size_t k = 0;
    for (; k < e.size(); ++k) {
      const auto u = static_cast<unsigned char>(upper[static_cast<unsigned char>(e[k])]);
      if (u == ' ' || used[u] >= counts[u]) {
        ok = false;
        break;
      }
      ++used[u];
    }
    for (size_t j = 0; j < k; ++j) used[static_cast<unsigned char>(upper[static_cast<unsigned char>(e[j])])] = 0;
    if (ok) found.push_back(e);
  }
  return found;
}

// One program folder per dictionary size: the dictionary, the reference list
// and a stored list for the reference word, and a window over fakes.
struct Board {
  std::unique_ptr<Game> game;
  WordList dictionary{true};
  std::string stored;
  size_t found = 0;

  explicit Board(int size) : game(std::make_unique<Game>()) {
    WordMaker maker(static_cast<uint32_t>(size));
    WordList sorted(true);
    {
      std::vector<std::string> made;
      made.reserve(static_cast<size_t>(size));
      for (int i = 0; i < size; ++i) made.push_back(maker.Next());
      sorted.AddMany(made);
    }
    // The dictionary file is sorted, as the game writes it.
    const std::vector<std::string> words = sorted.Items();
    std::vector<std::string> storedWords;
    for (int i = 0; i < kStoredWords; ++i) storedWords.push_back(i % 3 == 0 ? words[static_cast<size_t>(i) * 7] : maker.Next());
    stored = FileOf(storedWords);
    game->dir.Write("Library.txt", FileOf(words));
    game->dir.Write("ListWord.txt", W(kReference) + "\r\n");
    game->dir.Write("LWP1.txt", stored);
    game->Start();
    dictionary = game->f().ListMyWord.items;
  }

  void RunStart() {
    TForm1& f = game->f();
    f.Playing = false;
    f.N2Click();
    if (!f.Playing) std::abort();
  }
};

Board& BoardOf(int size) {
  static std::map<int, std::unique_ptr<Board>> boards;
  auto& b = boards[size];
  if (!b) {
    b = std::make_unique<Board>(size);
    // The game's list must be exactly the literal one.
    b->RunStart();
    const std::vector<std::string> mine = b->game->f().ListProg.items.Items();
    if (mine != LiteralSearch(b->dictionary, b->stored)) {
      std::fprintf(stderr, "the game's search differs from the literal search (%d entries)\n", size);
      std::abort();
    }
    b->found = mine.size();
  }
  return *b;
}

void BM_SearchLiteral(benchmark::State& state) {
  Board& b = BoardOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(LiteralSearch(b.dictionary, b.stored));
  state.counters["found"] = static_cast<double>(b.found);
}

void BM_SearchTight(benchmark::State& state) {
  Board& b = BoardOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(TightSearch(b.dictionary));
  state.counters["found"] = static_cast<double>(b.found);
}

void BM_SearchGame(benchmark::State& state) {
  Board& b = BoardOf(static_cast<int>(state.range(0)));
  for (auto _ : state) b.RunStart();
  state.counters["found"] = static_cast<double>(b.found);
}

BENCHMARK(BM_SearchLiteral)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTight)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchGame)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The end of a game and the awards step, with auto-extension on: 1,000 player
// words (a third revealed by the program, a third among its hidden words, a
// third new), 10,000 stored program words and a dictionary of the given size.
void BM_EndAndAwards(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Game g;
  WordMaker maker(99);
  std::vector<std::string> dict, stored, player;
  {
    WordList sorted(true);
    std::vector<std::string> made;
    for (int i = 0; i < size; ++i) made.push_back(maker.Next());
    sorted.AddMany(made);
    dict = sorted.Items();
  }
  for (int i = 0; i < 10000; ++i) stored.push_back(maker.Next());
  WordList sortedStored(true);
  for (const auto& w : stored) sortedStored.Add(w);
  for (int i = 0; i < 333; ++i) player.push_back(DisplayForm(sortedStored.View(10000 - 1 - i)));  // revealed
  for (int i = 0; i < 333; ++i) player.push_back(DisplayForm(sortedStored.View(i * 20)));         // hidden
  while (player.size() < 1000) player.push_back(DisplayForm(maker.Next()));                       // new
  const std::string dictFile = FileOf(dict), storedFile = FileOf(stored);
  g.dir.Write("ListWord.txt", W(kReference) + "\r\n");
  g.dir.Write("Library.txt", dictFile);
  TForm1& f = g.Start();
  f.SlowProgram = true;
  f.AutoExtend = true;
  for (auto _ : state) {
    state.PauseTiming();
    g.dir.Write("LWP1.txt", storedFile);
    std::filesystem::remove(g.dir / "LWU1.txt");
    ParseWordFile(std::string(dictFile), f.ListMyWord.items);
    f.N2Click();
    for (const auto& w : player) f.ListUser.items.Add(w);
    state.ResumeTiming();
    f.N8Click();
    f.N9Click();
  }
  if (f.ListUser.items.Count() != 667 || f.ListMyWord.items.Count() != size + 667) std::abort();
}

BENCHMARK(BM_EndAndAwards)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace furba::test
