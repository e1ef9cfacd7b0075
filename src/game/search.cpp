// SPDX-License-Identifier: GPL-3.0-or-later
// The program's word search: each dictionary entry that can be composed from
// the reference word, is long enough and is not in the program's list yet
// joins the list, trimmed and in the case the dictionary stores it.
#include <vector>

#include "app/form1.h"
#include "store/files.h"
#include "words/text.h"

namespace furba {
namespace {

// The tests of a trimmed dictionary entry before the duplicate test: long
// enough, and the composition test, which leaves the entry's comparison form
// in `key` on success.
inline bool Qualifies(std::string_view entry, Composition& composition, int minLetters, char* key) {
  return static_cast<int>(entry.size()) >= minLetters && composition.Composes(entry, key);
}

}  // namespace

struct TForm1::SearchRef {
  Composition composition;  // of the reference word
};

TForm1::SearchRef TForm1::SearchReference() const {
  return SearchRef{Composition(ComparisonForm(ShortString(board().word)))};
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
  if (ScanIndex < 0 || ScanIndex >= dictionary.ListMyWord.items.Count()) return false;
  SearchRef ref = SearchReference();
  const std::string_view entry = TrimmedView(dictionary.ListMyWord.items.View(ScanIndex));
  char upper[kMaxWord];
  if (!Qualifies(entry, ref.composition, MinLetters, upper)) return false;
  if (!NewProgramWord(std::string_view(upper, entry.size()))) return false;
  ListProg.items.Add(entry);
  return true;
}

void TForm1::SearchWholeDictionary() {
  SearchRef ref = SearchReference();
  const WordList& words = dictionary.ListMyWord.items;
  std::vector<int> taken;
  char upper[kMaxWord];
  const int count = words.Count();
  // Read once: the calls in the loop could change it, as far as the compiler knows.
  const int minLetters = MinLetters;
  for (int i = 0; i < count; ++i) {
    ScanIndex = i;
    const std::string_view entry = TrimmedView(words.View(i));
    if (!Qualifies(entry, ref.composition, minLetters, upper)) continue;
    if (NewProgramWord(std::string_view(upper, entry.size()))) taken.push_back(i);
  }
  // Nothing looks at the list during the pass, so the words go in by one
  // merge, in the order one-by-one insertion would give.
  std::vector<std::string> found;
  found.reserve(taken.size());
  for (int i : taken) found.emplace_back(TrimmedView(words.View(i)));
  ListProg.items.AddMany(found);
}

}  // namespace furba
