// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The item list of a list box: sorted or unsorted, count / get / add / insert /
// delete / clear. Entries are Windows-1251 strings of at most kMaxWord bytes.
//
// Entries are kept compactly, as spans of one byte store, so that a dictionary
// of millions of lines costs little more memory than its file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "words/filestamp.h"

namespace furba {

// The one order of every sorted list: letter case ignored, Russian alphabetical
// (Ё right after Е); Latin letters, digits and signs come before the Russian
// letters, by their code. Gives <0, 0 or >0.
int CollateCompare(std::string_view a, std::string_view b);
inline bool CollateLess(std::string_view a, std::string_view b) { return CollateCompare(a, b) < 0; }

class WordList {
 public:
  explicit WordList(bool sorted = false) : sorted_(sorted) {}

  bool Sorted() const { return sorted_; }
  // Switching sorting on puts the entries in order (stable); off keeps the order.
  void SetSorted(bool sorted);

  int Count() const { return static_cast<int>(entries_.size()); }
  bool Empty() const { return entries_.empty(); }
  // The entry at i. The view is valid until the list is next changed.
  std::string_view View(int i) const;
  std::string Get(int i) const { return std::string(View(i)); }
  std::string operator[](int i) const { return Get(i); }

  // Sorted: inserted after the entries equal to it; unsorted: appended.
  // Returns the entry's index. The text is cut to kMaxWord bytes, and CR, LF and
  // byte 26, which no line of a word file can hold, become blanks.
  int Add(std::string_view s);
  // Insert at position i (0..Count()); for an unsorted list only.
  void Insert(int i, std::string_view s);
  void Delete(int i);
  // Deletes entries [first, first + n).
  void DeleteRange(int first, int n);
  void Clear();

  // One entry: where its bytes lie in the store, and how many (at most kMaxWord).
  struct Span {
    uint32_t offset;
    uint32_t length;
  };
  // Replaces the whole content by a store and the entries in it, in this order,
  // taking the vector over as it is (no copy); a sorted list is then sorted once
  // (stable). Used by loading.
  void Assign(std::string&& store, std::vector<Span>&& entries);
  // Adds many entries at once: for a sorted list, one merge instead of one
  // insertion each; the result is the same as adding them one by one in order.
  void AddMany(const std::vector<std::string>& words);

  std::vector<std::string> Items() const;
  // Grows at every change of the entries: a view can tell cheaply whether to
  // show the list anew.
  uint64_t Version() const { return version_; }
  // Index of the first entry whose comparison form equals that of w, or -1.
  int IndexOfWord(std::string_view w) const;

  // The file the entries were last read from or written to, and what that
  // read found (missing, whole, failed). Copies of the list carry it along;
  // emptying or refilling the list leaves it as it is. Saves ask the record
  // of versions (store/versions.h), not this.
  ListSource source;

 private:
  Span Store(std::string_view s);
  std::string_view ViewOf(const Span& e) const { return std::string_view(store_.data() + e.offset, e.length); }
  void SortEntries();
  void MaybeCompact();

  bool sorted_;
  uint64_t version_ = 0;
  std::string store_;
  std::vector<Span> entries_;
  size_t live_bytes_ = 0;
};

// Removes the entries marked in `drop` (one mark per entry) in one pass; the
// others keep their order.
void KeepUnmarked(WordList& list, const std::vector<char>& drop);

}  // namespace furba
