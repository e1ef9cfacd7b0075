// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/wordindex.h"

#include <algorithm>
#include <cstring>

#include "words/text.h"

namespace furba {
namespace {

// Keeps a set of short words, answering whether one is already there. Insert and Contains cut and
// hash the word, then let Find probe from the slot given by the low hash bits, comparing stored
// bytes only where the tag matches. Insert appends new words to the byte store, and Grow doubles
// the slot arrays without moving those bytes.
uint64_t Load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

uint32_t Load32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Copies n bytes with a few fixed-size moves: words are short.
void CopyShort(char* to, const char* from, size_t n) {
  if (n >= 8) {
    // The loop leaves one to eight bytes for the last move, which may overlap it: for n = 12,
    // bytes 0-7, then 4-11.
    for (size_t i = 0; i + 8 < n; i += 8) std::memcpy(to + i, from + i, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

}  // namespace

void WordIndex::Clear(bool release) {
  size_ = 0;
  if (release) {
    std::vector<char>().swap(store_);
    std::vector<uint8_t>().swap(tags_);
    std::vector<uint32_t>().swap(at_);
    return;
  }
  store_.clear();
  // Offsets in at_ may stay stale, since a zero tag keeps them from being read.
  std::fill(tags_.begin(), tags_.end(), 0);
}

void WordIndex::Reserve(size_t words) {
  while (tags_.size() / 2 < words) Grow();
}

uint32_t WordIndex::Hash(std::string_view word) {
  // Short words, as nearly all are, take two loads that may overlap.
  const char* p = word.data();
  const size_t n = word.size();
  uint64_t a = 0, b = 0;
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) a = (a ^ Load64(p + i)) * 0x9E3779B97F4A7C15ull;
    b = Load64(p + n - 8);
  } else if (n >= 4) {
    a = Load32(p);
    b = Load32(p + n - 4);
  } else if (n > 0) {
    a = (static_cast<uint64_t>(static_cast<unsigned char>(p[0])) << 16) |
        (static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8) | static_cast<unsigned char>(p[n - 1]);
  }
  // Mixing in the length separates words whose loads agree, such as "a" and "aa".
  uint64_t h = (a ^ n) * 0xFF51AFD7ED558CCDull ^ b * 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 29;
  h *= 0x9E3779B97F4A7C15ull;
  return static_cast<uint32_t>(h >> 32);
}

std::string_view WordIndex::WordAt(size_t slot) const {
  const size_t at = at_[slot];
  return std::string_view(store_.data() + at + 1, static_cast<unsigned char>(store_[at]));
}

// Needs a non-empty table with a free slot, or the probe would never end; Insert's growth check
// keeps half the slots free.
size_t WordIndex::Find(std::string_view word, uint32_t hash) const {
  const size_t mask = tags_.size() - 1;
  const uint8_t tag = Tag(hash);
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    if (tags_[i] == 0) return i;
    if (tags_[i] == tag && WordAt(i) == word) return i;
  }
}

bool WordIndex::Contains(std::string_view word) const {
  if (tags_.empty()) return false;
  word = word.substr(0, kMaxWord);
  return tags_[Find(word, Hash(word))] != 0;
}

bool WordIndex::Insert(std::string_view word) {
  // Growth must precede Find, because it reassigns slots. With 16 slots, the ninth word triggers
  // it: 18 > 16.
  if ((size_ + 1) * 2 > tags_.size()) Grow();
  word = word.substr(0, kMaxWord);
  const uint32_t hash = Hash(word);
  const size_t i = Find(word, hash);
  if (tags_[i] != 0) return false;
  tags_[i] = Tag(hash);
  const size_t at = store_.size();
  // An offset, unlike a pointer, survives reallocation of store_.
  at_[i] = static_cast<uint32_t>(at);
  if (store_.capacity() < at + 1 + word.size()) store_.reserve(std::max<size_t>(4096, store_.capacity() * 2));
  store_.resize(at + 1 + word.size());
  store_[at] = static_cast<char>(word.size());
  CopyShort(store_.data() + at + 1, word.data(), word.size());
  ++size_;
  return true;
}

void WordIndex::Grow() {
  const size_t size = tags_.empty() ? 16 : tags_.size() * 2;
  std::vector<uint8_t> oldTags(size, 0);
  std::vector<uint32_t> oldAt(size, 0);
  // Both new arrays exist before the swaps, so a failed allocation leaves the table intact.
  oldTags.swap(tags_);
  oldAt.swap(at_);
  const size_t mask = size - 1;
  for (size_t k = 0; k < oldTags.size(); ++k) {
    if (oldTags[k] == 0) continue;
    const size_t at = oldAt[k];
    // The tag holds too few hash bits to place a word in the larger table, so the hash is
    // recomputed. Stored words are distinct, so the first free slot will do.
    const uint32_t hash = Hash(std::string_view(store_.data() + at + 1, static_cast<unsigned char>(store_[at])));
    size_t i = hash & mask;
    while (tags_[i] != 0) i = (i + 1) & mask;
    tags_[i] = oldTags[k];
    at_[i] = static_cast<uint32_t>(at);
  }
}

}  // namespace furba
