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
void UpperChar(char& c);
void LowerChar(char& c);
void UpperWord(std::string& s);
void LowerWord(std::string& s);
int16_t CountChar(char c, std::string_view s);
// True when an ordinary file (not a directory) exists at path. The last part of
// the path is matched without regard to letter case.
bool FileThere(const std::string& path);

std::string Trimmed(std::string_view s);
// TrimSpaces, then UpperWord: two words are the same word when these are equal.
std::string ComparisonForm(std::string_view s);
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

// The composition test, both words already in comparison form: the candidate is
// not empty, holds no blank, and no character occurs in it more often than in
// the reference word.
bool CanCompose(std::string_view candidate, std::string_view reference);
// The same test against letter counts of the reference word computed once.
bool CanCompose(std::string_view candidate, const LetterCounts& reference);

}  // namespace furba
