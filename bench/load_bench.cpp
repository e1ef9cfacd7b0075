// Loading a dictionary into a sorted list, beside the straightforward way:
// reading the file's lines and one stable sort of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "words/text.h"
#include "words/wordfile.h"
#include "words/wordlist.h"

namespace furba {
namespace {

// A dictionary of `n` Russian-like words in capitalised form, in random order
// when `shuffled`, else in the game's order (as the game writes it).
std::string MakeDictionary(int n, bool shuffled) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("furba-bench-" + std::to_string(n) + (shuffled ? "-s" : "-o") + ".txt"))
                               .string();
  if (std::filesystem::exists(path)) return path;
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> len(3, 14), letter(0xE0, 0xFF);
  WordList list(!shuffled);
  std::vector<std::string> words;
  for (int i = 0; i < n; ++i) {
    std::string w;
    const int l = len(rng);
    for (int k = 0; k < l; ++k) w += static_cast<char>(letter(rng));
    UpperChar(w[0]);
    words.push_back(w);
  }
  if (shuffled) {
    for (const auto& w : words) list.Add(w);
  } else {
    list.AddMany(words);
  }
  SaveWordList(list, path);
  return path;
}

void BM_LoadSorted(benchmark::State& state) {
  const std::string path = MakeDictionary(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    WordList list(true);
    LoadWordList(list, path);
    benchmark::DoNotOptimize(list.Count());
  }
}

// Reading the file's lines into strings and one stable sort, the least any
// loader must do.
void BM_ReadAndSortLines(benchmark::State& state) {
  const std::string path = MakeDictionary(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    std::stable_sort(lines.begin(), lines.end(), CollateLess);
    benchmark::DoNotOptimize(lines.size());
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {28471, 150000, 1000000})
    for (int shuffled : {0, 1}) b->Args({n, shuffled});
  b->ArgNames({"words", "shuffled"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LoadSorted)->Apply(Sizes);
BENCHMARK(BM_ReadAndSortLines)->Apply(Sizes);

}  // namespace
}  // namespace furba
