// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/wordlist.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "words/text.h"

namespace furba {
namespace {

// Sort weight of each byte: its upper-case form, with the Russian capitals
// moved above every other byte and Ё placed between Е and Ж.
std::array<uint16_t, 256> MakeWeights() {
  std::array<uint16_t, 256> w{};
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    UpperChar(c);
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0xC0) {
      const int letter = u - 0xC0;  // А = 0 .. Я = 31
      w[b] = static_cast<uint16_t>(0x200 + letter * 2 + (letter > 5 ? 2 : 0));
    } else if (u == 0xA8) {  // Ё: right after Е (letter 5)
      w[b] = static_cast<uint16_t>(0x200 + 5 * 2 + 1);
    } else {
      w[b] = u;
    }
  }
  return w;
}

const std::array<uint16_t, 256> kWeight = MakeWeights();

}  // namespace

int CollateCompare(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int wa = kWeight[static_cast<unsigned char>(a[i])];
    const int wb = kWeight[static_cast<unsigned char>(b[i])];
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void WordList::SetSorted(bool sorted) {
  ++version_;
  if (sorted && !sorted_) {
    sorted_ = true;
    SortEntries();
  }
  sorted_ = sorted;
}

std::string_view WordList::View(int i) const {
  if (i < 0 || i >= Count()) throw std::out_of_range("WordList index");
  return ViewOf(entries_[static_cast<size_t>(i)]);
}

WordList::Span WordList::Store(std::string_view s) {
  s = s.substr(0, kMaxWord);
  // Copy first: s may point into store_ itself.
  std::string copy(s);
  // An entry is one line of its file: a line break or a Ctrl-Z in it (typed or
  // pasted text) would split the file's lines or end its text there, and the
  // entries after it would shift or be lost. They become blanks.
  for (char& c : copy) {
    if (c == '\r' || c == '\n' || c == '\x1A') c = ' ';
  }
  Span e{static_cast<uint32_t>(store_.size()), static_cast<uint32_t>(copy.size())};
  store_ += copy;
  live_bytes_ += copy.size();
  return e;
}

int WordList::Add(std::string_view s) {
  ++version_;
  const Span e = Store(s);
  if (!sorted_) {
    entries_.push_back(e);
    return Count() - 1;
  }
  const std::string_view key = ViewOf(e);
  auto it = std::upper_bound(entries_.begin(), entries_.end(), key,
                             [this](std::string_view k, const Span& x) { return CollateLess(k, ViewOf(x)); });
  it = entries_.insert(it, e);
  return static_cast<int>(it - entries_.begin());
}

void WordList::Insert(int i, std::string_view s) {
  ++version_;
  if (i < 0 || i > Count()) throw std::out_of_range("WordList insert");
  const Span e = Store(s);
  entries_.insert(entries_.begin() + i, e);
}

void WordList::Delete(int i) { DeleteRange(i, 1); }

void WordList::DeleteRange(int first, int n) {
  ++version_;
  if (n <= 0) return;
  if (first < 0 || first + n > Count()) throw std::out_of_range("WordList delete");
  for (int k = first; k < first + n; ++k) live_bytes_ -= entries_[static_cast<size_t>(k)].length;
  entries_.erase(entries_.begin() + first, entries_.begin() + first + n);
  MaybeCompact();
}

void WordList::Clear() {
  ++version_;
  entries_.clear();
  store_.clear();
  store_.shrink_to_fit();
  live_bytes_ = 0;
}

void WordList::Assign(std::string&& store, std::vector<Span>&& entries) {
  ++version_;
  store_ = std::move(store);
  entries_ = std::move(entries);
  live_bytes_ = 0;
  for (const auto& e : entries_) live_bytes_ += e.length;
  if (sorted_) SortEntries();
}

void WordList::AddMany(const std::vector<std::string>& words) {
  ++version_;
  if (!sorted_) {
    for (const auto& w : words) Add(w);
    return;
  }
  std::vector<Span> added;
  added.reserve(words.size());
  for (const auto& w : words) added.push_back(Store(w));
  auto less = [this](const Span& a, const Span& b) { return CollateLess(ViewOf(a), ViewOf(b)); };
  if (!std::is_sorted(added.begin(), added.end(), less)) std::stable_sort(added.begin(), added.end(), less);
  std::vector<Span> merged;
  merged.reserve(entries_.size() + added.size());
  // New entries go after the equal old ones, as one-by-one insertion puts them.
  // A few words into a long list (the words learnt into the dictionary) look
  // their places up; many go by one walk through both.
  if (added.size() * 32 < entries_.size()) {
    auto from = entries_.begin();
    for (const Span& a : added) {
      const auto at = std::upper_bound(from, entries_.end(), a, less);
      merged.insert(merged.end(), from, at);
      merged.push_back(a);
      from = at;
    }
    merged.insert(merged.end(), from, entries_.end());
  } else {
    // std::merge takes from the first range on ties.
    std::merge(entries_.begin(), entries_.end(), added.begin(), added.end(), std::back_inserter(merged), less);
  }
  entries_ = std::move(merged);
}

std::vector<std::string> WordList::Items() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.emplace_back(ViewOf(e));
  return out;
}

int WordList::IndexOfWord(std::string_view w) const {
  const std::string key = ComparisonForm(w);
  for (int i = 0; i < Count(); ++i) {
    if (ComparisonForm(View(i)) == key) return i;
  }
  return -1;
}

void WordList::SortEntries() {
  auto less = [this](const Span& a, const Span& b) { return CollateLess(ViewOf(a), ViewOf(b)); };
  if (!std::is_sorted(entries_.begin(), entries_.end(), less)) {
    std::stable_sort(entries_.begin(), entries_.end(), less);
  }
}

void WordList::MaybeCompact() {
  // Deleted entries leave their bytes behind; rebuild the store when most of it is dead.
  if (store_.size() < 4096 || live_bytes_ * 2 > store_.size()) return;
  std::string fresh;
  fresh.reserve(live_bytes_);
  for (auto& e : entries_) {
    const uint32_t offset = static_cast<uint32_t>(fresh.size());
    fresh.append(store_, e.offset, e.length);
    e.offset = offset;
  }
  store_ = std::move(fresh);
}

void KeepUnmarked(WordList& list, const std::vector<char>& drop) {
  if (std::find(drop.begin(), drop.end(), 1) == drop.end()) return;
  std::vector<std::string> kept;
  kept.reserve(static_cast<size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) {
    if (!drop[static_cast<size_t>(i)]) kept.emplace_back(list.View(i));
  }
  // The kept entries are in list order already, so for a sorted list the one
  // merge into the emptied list leaves them exactly in that order.
  list.Clear();
  list.AddMany(kept);
}

}  // namespace furba
