// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A set of short byte strings (comparison forms of words) for fast duplicate
// tests: open addressing with linear probing. One byte per slot holds a tag
// taken from the word's hash, so that a probe mostly reads only that small
// array; the words themselves lie in one byte store.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace furba {

class WordIndex {
 public:
  // Forgets every word; keeps the memory for the next game unless asked not to.
  void Clear(bool release = false);
  void Reserve(size_t words);
  // True when the word was not there yet (it is now). Words are cut to kMaxWord bytes.
  bool Insert(std::string_view word);
  bool Contains(std::string_view word) const;
  size_t Size() const { return size_; }

 private:
  static uint32_t Hash(std::string_view word);
  static uint8_t Tag(uint32_t hash) { return static_cast<uint8_t>((hash >> 24) | 1); }  // never 0
  std::string_view WordAt(size_t slot) const;
  // The slot holding the word, or the free slot where it would go.
  size_t Find(std::string_view word, uint32_t hash) const;
  void Grow();

  std::vector<char> store_;    // each word: its length byte, then its bytes
  std::vector<uint8_t> tags_;  // 0: free slot. A power of two in size, at most half full
  std::vector<uint32_t> at_;   // where the slot's word starts in store_
  size_t size_ = 0;
};

}  // namespace furba
