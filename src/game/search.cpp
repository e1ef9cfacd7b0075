// SPDX-License-Identifier: GPL-3.0-or-later
// The program's word search: each dictionary entry that can be composed from
// the reference word, is long enough and is not in the program's list yet
// joins the list, trimmed and in the case the dictionary stores it.
#include <array>
#include <vector>

#include "app/form1.h"
#include "game/common.h"
#include "words/text.h"

namespace furba {
namespace {

const std::array<char, 256> kUpper = UpperTable();

// The tests of a trimmed dictionary entry before the duplicate test: not
// empty, long enough, and the composition test (the rule of CanCompose)
// against the reference word's letter counts, done as the entry is read so
// that its first blank or surplus letter ends it: most entries stop at their
// first letters. On success
// `upper` holds the entry's comparison form. `used` is all zero before and after.
inline bool Qualifies(std::string_view entry, bool noReference, const LetterCounts& counts, int minLetters,
                      uint8_t* used, char* upper) {
  if (noReference || entry.empty()) return false;
  if (static_cast<int>(entry.size()) < minLetters) return false;
  size_t k = 0;
  bool composable = true;
  for (; k < entry.size(); ++k) {
    const auto u = static_cast<unsigned char>(kUpper[static_cast<unsigned char>(entry[k])]);
    if (u == ' ' || used[u] >= counts[u]) {
      composable = false;
      break;
    }
    ++used[u];
    upper[k] = static_cast<char>(u);
  }
  for (size_t j = 0; j < k; ++j) used[static_cast<unsigned char>(upper[j])] = 0;
  return composable;
}

}  // namespace

struct TForm1::SearchRef {
  std::string word;  // the reference word in comparison form
  LetterCounts counts;
};

TForm1::SearchRef TForm1::SearchReference() const {
  SearchRef ref;
  ref.word = ComparisonForm(ShortString(word_));
  ref.counts = CountLetters(ref.word);
  return ref;
}

void TForm1::StartSearchIndex() {
  progWords_.Clear();
  progWords_.Reserve(static_cast<size_t>(ListProg.items.Count()));
  for (int i = 0; i < ListProg.items.Count(); ++i) progWords_.Insert(ComparisonForm(ListProg.items.View(i)));
  progIndexed_ = true;
}

void TForm1::DropSearchIndex(bool release) {
  progWords_.Clear(release);
  progIndexed_ = false;
}

bool TForm1::NewProgramWord(std::string_view key) {
  if (progIndexed_) return progWords_.Insert(key);
  return ListProg.items.IndexOfWord(key) < 0;
}

bool TForm1::TryDictionaryWord() {
  if (ScanIndex < 0 || ScanIndex >= ListMyWord.items.Count()) return false;
  const SearchRef ref = SearchReference();
  const std::string_view entry = TrimmedView(ListMyWord.items.View(ScanIndex));
  uint8_t used[256] = {};
  char upper[kMaxWord];
  if (!Qualifies(entry, ref.word.empty(), ref.counts, MinLetters, used, upper)) return false;
  if (!NewProgramWord(std::string_view(upper, entry.size()))) return false;
  ListProg.items.Add(entry);
  return true;
}

void TForm1::SearchWholeDictionary() {
  const SearchRef ref = SearchReference();
  const WordList& dictionary = ListMyWord.items;
  std::vector<int> taken;
  uint8_t used[256] = {};
  char upper[kMaxWord];
  const int count = dictionary.Count();
  for (int i = 0; i < count; ++i) {
    ScanIndex = i;
    const std::string_view entry = TrimmedView(dictionary.View(i));
    if (!Qualifies(entry, ref.word.empty(), ref.counts, MinLetters, used, upper)) continue;
    if (NewProgramWord(std::string_view(upper, entry.size()))) taken.push_back(i);
  }
  // Nothing looks at the list during the pass, so the words go in by one
  // merge, in the order one-by-one insertion would give.
  std::vector<std::string> found;
  found.reserve(taken.size());
  for (int i : taken) found.emplace_back(TrimmedView(dictionary.View(i)));
  ListProg.items.AddMany(found);
}

}  // namespace furba
