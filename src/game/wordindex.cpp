#include "game/wordindex.h"

#include <algorithm>
#include <cstring>

namespace furba {

void WordIndex::Clear(bool release) {
  size_ = 0;
  if (release) {
    std::string().swap(store_);
    std::vector<uint8_t>().swap(tags_);
    std::vector<uint32_t>().swap(at_);
    return;
  }
  store_.clear();
  std::fill(tags_.begin(), tags_.end(), 0);
}

void WordIndex::Reserve(size_t words) {
  while (tags_.size() / 2 < words) Grow();
}

uint32_t WordIndex::Hash(std::string_view word) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (char c : word) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

std::string_view WordIndex::WordAt(size_t slot) const {
  const size_t at = at_[slot];
  return std::string_view(store_).substr(at + 1, static_cast<unsigned char>(store_[at]));
}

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
  word = word.substr(0, 255);
  return tags_[Find(word, Hash(word))] != 0;
}

bool WordIndex::Insert(std::string_view word) {
  if ((size_ + 1) * 2 > tags_.size()) Grow();
  word = word.substr(0, 255);
  const uint32_t hash = Hash(word);
  const size_t i = Find(word, hash);
  if (tags_[i] != 0) return false;
  tags_[i] = Tag(hash);
  at_[i] = static_cast<uint32_t>(store_.size());
  store_ += static_cast<char>(word.size());
  store_.append(word);
  ++size_;
  return true;
}

void WordIndex::Grow() {
  const size_t size = tags_.empty() ? 16 : tags_.size() * 2;
  std::vector<uint8_t> oldTags(size, 0);
  std::vector<uint32_t> oldAt(size, 0);
  oldTags.swap(tags_);
  oldAt.swap(at_);
  const size_t mask = size - 1;
  for (size_t k = 0; k < oldTags.size(); ++k) {
    if (oldTags[k] == 0) continue;
    const size_t at = oldAt[k];
    const uint32_t hash = Hash(std::string_view(store_).substr(at + 1, static_cast<unsigned char>(store_[at])));
    size_t i = hash & mask;
    while (tags_[i] != 0) i = (i + 1) & mask;
    tags_[i] = oldTags[k];
    at_[i] = static_cast<uint32_t>(at);
  }
}

}  // namespace furba
