// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dictionaries the benchmarks run on: the game's own default dictionary
// (data/Library.txt) and synthetic ones of any size, made of distinct
// Russian-like words with the letter frequencies and word lengths of real text.
#include <cstdint>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace furba::bench {

// Distinct random words of 3 to 15 letters with Russian letter frequencies;
// lower case, one in twenty capitalised, as dictionaries are written.
class WordMaker {
 public:
  explicit WordMaker(uint32_t seed);
  std::string Next();

 private:
  std::mt19937 rng_;
  std::string letters_;
  std::discrete_distribution<int> letter_, length_;
  std::unordered_set<std::string> seen_;
};

// The first n words of one fixed stream of made words: a smaller synthetic
// dictionary is the start of every larger one.
const std::vector<std::string>& MadeWords(size_t n);

// Words as a word file: CR LF after each.
std::string FileOf(const std::vector<std::string>& words);

// The lines of the default dictionary, as its file holds them.
const std::vector<std::string>& DefaultDictionary();
// Where the default dictionary lies.
std::string DefaultDictionaryPath();

// The dictionary of n entries as a file in the temporary folder, written once
// per run: the default dictionary when n is its size, else the first n made
// words; in the game's order (as it saves the dictionary) or shuffled.
std::string DictionaryFile(size_t n, bool shuffled);
// Its entries, in the file's order.
std::vector<std::string> DictionaryWords(size_t n, bool shuffled);

constexpr size_t kDefaultSize = 28471;

}  // namespace furba::bench
