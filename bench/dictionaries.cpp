// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionaries.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "store/files.h"
#include "words/cp1251.h"
#include "words/text.h"
#include "words/wordlist.h"

namespace furba::bench {

// Letters and weights pair up by position, so both lists need the same 33 entries in the same
// order. The weights need not sum to 100, because discrete_distribution scales them.
WordMaker::WordMaker(uint32_t seed) : rng_(seed) {
  const char* letters = "оеаинтсрвлкмдпуяыьгзбчйхжшюцщэфъё";
  const double freq[] = {10.97, 8.45, 8.01, 7.35, 6.70, 6.26, 5.47, 4.73, 4.54, 4.40, 3.49,
                         3.21,  2.98, 2.81, 2.62, 2.01, 1.90, 1.74, 1.70, 1.65, 1.59, 1.44,
                         1.21,  0.97, 0.94, 0.73, 0.64, 0.48, 0.36, 0.32, 0.26, 0.04, 0.04};
  // CP1251 gives each letter one byte, so an index drawn from letter_ picks a whole letter.
  letters_ = Utf8ToCp1251(letters);
  letter_ = std::discrete_distribution<int>(std::begin(freq), std::end(freq));
  // Index 0 stands for 3 letters: index 4, weight 14 of 100, gives 7.
  const double lengths[] = {2, 5, 9, 12, 14, 14, 13, 10, 8, 6, 4, 2, 1};  // 3..15 letters
  length_ = std::discrete_distribution<int>(std::begin(lengths), std::end(lengths));
}

// Draws until the comparison form is new, so words differing only in case count as one. Rejected
// draws also advance the generator, and the sequence depends on the seed alone.
std::string WordMaker::Next() {
  for (;;) {
    std::string w;
    for (int n = length_(rng_) + 3; n > 0; --n) w += letters_[static_cast<size_t>(letter_(rng_))];
    if (rng_() % 20 == 0) UpperChar(w[0]);
    if (seen_.insert(ComparisonForm(w)).second) return w;
  }
}

// The vector only grows and may hold more than n words. A later, larger call can reallocate it,
// which invalidates iterators and element references.
const std::vector<std::string>& MadeWords(size_t n) {
  static WordMaker maker(42);
  static std::vector<std::string> words;
  while (words.size() < n) words.push_back(maker.Next());
  return words;
}

std::string FileOf(const std::vector<std::string>& words) {
  std::string bytes;
  for (const auto& w : words) bytes += w + "\r\n";
  return bytes;
}

std::string DefaultDictionaryPath() { return FURBA_DEFAULT_DATA "/Library.txt"; }

const std::vector<std::string>& DefaultDictionary() {
  // Runs once, on the first call; if the load throws, the next call tries again.
  static const std::vector<std::string> words = [] {
    WordList list(false);
    if (!LoadWordList(list, DefaultDictionaryPath())) throw std::runtime_error("no " + DefaultDictionaryPath());
    return list.Items();
  }();
  return words;
}

std::vector<std::string> DictionaryWords(size_t n, bool shuffled) {
  std::vector<std::string> words;
  // The size alone picks the source: 28471 gives the default dictionary, 28472 made words.
  if (n == kDefaultSize) {
    words = DefaultDictionary();
  } else {
    const auto& made = MadeWords(n);
    words.assign(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(n));
  }
  if (shuffled) {
    std::shuffle(words.begin(), words.end(), std::mt19937(7));
  } else {
    WordList sorted(true);
    sorted.AddMany(words);
    words = sorted.Items();
  }
  return words;
}

std::string DictionaryFile(size_t n, bool shuffled) {
  static std::map<std::pair<size_t, bool>, std::string> files;
  // A new key gets an empty path, which marks a file still to be written.
  std::string& path = files[{n, shuffled}];
  if (path.empty()) {
    path = (std::filesystem::temp_directory_path() / ("furba-bench-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(n) + (shuffled ? "-shuffled" : "") + ".txt"))
               .string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const std::string bytes = FileOf(DictionaryWords(n, shuffled));
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
    if (files.size() == 1) {
      // Registered once, with the first file, yet removes every file made by exit. The map is
      // constructed before this registration, so it is destroyed only after the handler has run.
      std::atexit([] {
        for (const auto& [key, p] : files) std::filesystem::remove(p);
      });
    }
  }
  return path;
}

}  // namespace furba::bench
