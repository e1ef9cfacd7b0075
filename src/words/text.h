// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text rules every part of the game applies to words. A word is a string of
// at most kMaxWord Windows-1251 bytes; a character is one byte and a blank is 0x20.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace furba {

// The longest word, in bytes: a word's length is counted in one byte.
constexpr size_t kMaxWord = std::numeric_limits<uint8_t>::max();

// Cuts a text taken from a control or a list entry to its first kMaxWord bytes.
std::string ShortString(std::string_view s);

// The text without the blanks (0x20) around it, as a view of it: the one trim
// every word, entry and typed answer goes through.
inline std::string_view TrimmedView(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}
// The same for other characters: any of `leading` off the front, any of
// `trailing` off the back.
std::string_view TrimmedView(std::string_view s, std::string_view leading, std::string_view trailing);
void TrimSpaces(std::string& s);

// The upper-case form of each byte: Cyrillic а..я and ё, Latin a..z; every
// other byte is its own. The one table every upper-case step reads.
constexpr std::array<char, 256> MakeUpperCase() {
  std::array<char, 256> t{};
  for (int b = 0; b < 256; ++b) {
    const bool lower = b >= 0xE0 || (b >= 0x61 && b <= 0x7A);
    t[static_cast<size_t>(b)] = static_cast<char>(b == 0xB8 ? 0xA8 : lower ? b - 0x20 : b);
  }
  return t;
}
inline constexpr std::array<char, 256> kUpperCase = MakeUpperCase();
inline char UpperOf(char c) { return kUpperCase[static_cast<unsigned char>(c)]; }
inline void UpperChar(char& c) { c = UpperOf(c); }
void LowerChar(char& c);
void UpperWord(std::string& s);
void LowerWord(std::string& s);
int16_t CountChar(char c, std::string_view s);

std::string Trimmed(std::string_view s);

// The comparison form of a text: trimmed, then upper case. Two texts are the
// same word when their comparison forms are equal. Writes it to `out`, which
// has room for the trimmed text, and returns its length.
inline size_t ComparisonFormInto(std::string_view s, char* out) {
  s = TrimmedView(s);
  for (size_t k = 0; k < s.size(); ++k) out[k] = UpperOf(s[k]);
  return s.size();
}
std::string ComparisonForm(std::string_view s);
// The comparison form of a list entry (at most kMaxWord bytes; of a longer
// text, the first kMaxWord bytes after trimming) on the stack, for loops over
// whole lists that would otherwise allocate once an entry.
class ComparisonKey {
 public:
  explicit ComparisonKey(std::string_view s) : size_(Fill(s, bytes_)) {}
  std::string_view view() const { return {bytes_, size_}; }

 private:
  // Trims once; only a text cut at kMaxWord is trimmed again, at its new end.
  static size_t Fill(std::string_view s, char* out) {
    s = TrimmedView(s);
    if (s.size() > kMaxWord) s = TrimmedView(s.substr(0, kMaxWord));
    for (size_t k = 0; k < s.size(); ++k) out[k] = UpperOf(s[k]);
    return s.size();
  }
  char bytes_[kMaxWord];  // only the first size_ bytes are written
  size_t size_;
};

// TrimSpaces, LowerWord, then UpperChar on the first character: "Пароход".
std::string DisplayForm(std::string_view s);
// TrimSpaces, then UpperChar on the first character; the rest stays as it was.
std::string CapitalisedForm(std::string_view s);
bool SameWord(std::string_view a, std::string_view b);
// Trimmed text begins with "*": the entry stays in its file but never plays.
bool IsWithdrawn(std::string_view entry);

// How often each byte occurs in a word.
using LetterCounts = std::array<uint8_t, 256>;
LetterCounts CountLetters(std::string_view word);

// The composition test against one reference word (in comparison form), for
// as many candidates as needed: a candidate can be composed when it is not
// empty, holds no blank, is a word (at most kMaxWord bytes), and no letter
// occurs in its upper-case form more often than in the reference word. The
// candidate is read only up to its first blank or surplus letter, so most
// dictionary entries are answered by their first letters.
class Composition {
 public:
  // A blank never counts as a letter of the reference: its count stays 0, so
  // the one count test also turns away a candidate with a blank.
  explicit Composition(std::string_view reference) : counts_(CountLetters(reference)) { counts_[' '] = 0; }

  // On success `key` holds the candidate's upper-case form (its comparison
  // form, for a trimmed candidate); it has room for kMaxWord bytes.
  bool Composes(std::string_view candidate, char* key) {
    if (candidate.empty() || candidate.size() > kMaxWord) return false;
    return Walk(candidate.data(), candidate.size(), counts_.data(), used_.data(), key);
  }
  bool Composes(std::string_view candidate) {
    char key[kMaxWord];
    return Composes(candidate, key);
  }

 private:
  // The letters of a candidate of n > 0 bytes, up to its first surplus one.
  // The tables and `key` are distinct, which lets the loop keep the counts'
  // addresses in registers over its stores to `key`.
  static bool Walk(const char* __restrict in, size_t n, const uint8_t* __restrict counts, uint8_t* __restrict used,
                   char* __restrict key) {
    // Most dictionary entries end at their first letter, before any letter is used.
    const auto first = static_cast<unsigned char>(UpperOf(in[0]));
    if (counts[first] == 0) return false;
    used[first] = 1;
    key[0] = static_cast<char>(first);
    size_t k = 1;
    for (; k < n; ++k) {
      const auto u = static_cast<unsigned char>(UpperOf(in[k]));
      if (used[u] >= counts[u]) break;
      ++used[u];
      key[k] = static_cast<char>(u);
    }
    for (size_t j = 0; j < k; ++j) used[static_cast<unsigned char>(key[j])] = 0;
    return k == n;
  }

  LetterCounts counts_;
  LetterCounts used_{};  // all zero between two candidates
};

// The composition test for one candidate.
inline bool CanCompose(std::string_view candidate, std::string_view reference) {
  return Composition(reference).Composes(candidate);
}

}  // namespace furba
