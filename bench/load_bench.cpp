// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a dictionary into a sorted list, beside the straightforward way:
// reading the file's lines and one stable sort of them. The default dictionary
// (28,471 entries) and made ones of 150,000 and 1,000,000 entries, each in the
// game's order (as the game saves it) and shuffled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "dictionaries.h"
#include "store/files.h"
#include "words/wordlist.h"

namespace furba::bench {
namespace {

void BM_LoadSorted(benchmark::State& state) {
  const std::string path = DictionaryFile(static_cast<size_t>(state.range(0)), state.range(1) != 0);
  int count = 0;
  for (auto _ : state) {
    WordList list(true);
    LoadWordList(list, path);
    count = list.Count();
    benchmark::DoNotOptimize(count);
  }
  state.counters["entries"] = count;
}

// Reading the file's lines into strings and one stable sort, the least any
// loader must do.
void BM_ReadAndSortLines(benchmark::State& state) {
  const std::string path = DictionaryFile(static_cast<size_t>(state.range(0)), state.range(1) != 0);
  size_t count = 0;
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    std::stable_sort(lines.begin(), lines.end(), CollateLess);
    count = lines.size();
    benchmark::DoNotOptimize(count);
  }
  state.counters["entries"] = static_cast<double>(count);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {static_cast<int>(kDefaultSize), 150000, 1000000})
    for (int shuffled : {0, 1}) b->Args({n, shuffled});
  b->ArgNames({"words", "shuffled"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LoadSorted)->Apply(Sizes);
BENCHMARK(BM_ReadAndSortLines)->Apply(Sizes);

}  // namespace
}  // namespace furba::bench
