// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a dictionary into a sorted list, beside the least a loader must do:
// reading the file, cutting it into lines and one stable sort of them. The default dictionary
// (28,471 entries) and made ones of 150,000 and 1,000,000 entries, each in the
// game's order (as the game saves it) and shuffled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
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

// The least any loader must do: the whole file read at once, cut into its
// lines (CR LF or LF) as views of it, and one stable sort of them with the
// game's order.
void BM_ReadAndSortLines(benchmark::State& state) {
  const std::string path = DictionaryFile(static_cast<size_t>(state.range(0)), state.range(1) != 0);
  size_t count = 0;
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::vector<std::string_view> lines;
    lines.reserve(bytes.size() / 8);
    const std::string_view text(bytes);
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines.push_back(line);
      start = end + 1;
    }
    std::stable_sort(lines.begin(), lines.end(), CollateLess);
    count = lines.size();
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(lines.data());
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
