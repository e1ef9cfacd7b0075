// The program's word search: each dictionary entry that can be composed from
// the reference word, is long enough and is not in the program's list yet
// joins the list, trimmed and in the case the dictionary stores it.
#include <array>
#include <vector>

#include "app/form1.h"
#include "words/text.h"

namespace furba {
namespace {

// UpperChar as a table, for the search's inner loop.
std::array<char, 256> MakeUpperTable() {
  std::array<char, 256> t{};
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    UpperChar(c);
    t[static_cast<size_t>(b)] = c;
  }
  return t;
}

const std::array<char, 256> kUpper = MakeUpperTable();

std::string_view TrimmedView(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

}  // namespace

struct TForm1::SearchRef {
  std::string word;  // the reference word in comparison form
  LetterCounts counts;
};

TForm1::SearchRef TForm1::SearchReference() const {
  SearchRef ref;
  ref.word = ComparisonForm(ShortString(Label1.caption));
  ref.counts = CountLetters(ref.word);
  return ref;
}

void TForm1::StartSearchIndex() {
  progWords_.clear();
  progWords_.reserve(static_cast<size_t>(ListProg.items.Count()) * 2);
  for (int i = 0; i < ListProg.items.Count(); ++i) progWords_.insert(ComparisonForm(ListProg.items.View(i)));
  progIndexed_ = true;
}

void TForm1::DropSearchIndex() {
  progWords_.clear();
  progWords_.rehash(0);
  progIndexed_ = false;
}

bool TForm1::TakeEntry(const SearchRef& ref, int index, std::string& word) {
  if (index < 0 || index >= ListMyWord.items.Count()) return false;
  const std::string_view entry = TrimmedView(ListMyWord.items.View(index));
  if (ref.word.empty() || entry.empty()) return false;
  if (static_cast<int>(entry.size()) < MinLetters) return false;
  char upper[kMaxWord];
  for (size_t k = 0; k < entry.size(); ++k) upper[k] = kUpper[static_cast<unsigned char>(entry[k])];
  const std::string_view key(upper, entry.size());
  if (!CanCompose(key, ref.counts)) return false;
  if (progIndexed_) {
    if (!progWords_.emplace(key).second) return false;
  } else if (ListProg.items.IndexOfWord(key) >= 0) {
    return false;
  }
  word.assign(entry);
  return true;
}

bool TForm1::TryDictionaryWord() {
  std::string word;
  if (!TakeEntry(SearchReference(), ScanIndex, word)) return false;
  ListProg.items.Add(word);
  return true;
}

void TForm1::SearchWholeDictionary() {
  const SearchRef ref = SearchReference();
  std::vector<std::string> found;
  std::string word;
  const int count = ListMyWord.items.Count();
  for (int i = 0; i < count; ++i) {
    ScanIndex = i;
    if (TakeEntry(ref, i, word)) found.push_back(word);
  }
  // Nothing looks at the list during the pass, so the words go in by one
  // merge, in the order one-by-one insertion would give.
  ListProg.items.AddMany(found);
}

}  // namespace furba
