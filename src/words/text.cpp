// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/text.h"

namespace furba {

std::string ShortString(std::string_view s) { return std::string(s.substr(0, kMaxWord)); }

// A text made up wholly of trimmed characters comes back empty; otherwise the view still points
// into the caller's bytes, which must outlive it.
std::string_view TrimmedView(std::string_view s, std::string_view leading, std::string_view trailing) {
  while (!s.empty() && trailing.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
  while (!s.empty() && leading.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
  return s;
}

void TrimSpaces(std::string& s) { s = std::string(TrimmedView(s)); }

void LowerChar(char& c) {
  // Where char is signed, bytes from 0x80 up are negative and would miss every range below without
  // this cast.
  const auto b = static_cast<unsigned char>(c);
  // NOLINTNEXTLINE(bugprone-branch-clone): Cyrillic and Latin letters, each its own range
  if (b >= 0xC0 && b <= 0xDF) {
    c = static_cast<char>(b + 0x20);
  } else if (b == 0xA8) {
    // Ё lies 0x10 below ё, not 0x20 like the other letters, so it needs its own case.
    c = static_cast<char>(0xB8);
  } else if (b >= 0x41 && b <= 0x5A) {
    c = static_cast<char>(b + 0x20);
  }
}

void UpperWord(std::string& s) {
  for (char& c : s) UpperChar(c);
}

void LowerWord(std::string& s) {
  for (char& c : s) LowerChar(c);
}

int16_t CountChar(char c, std::string_view s) {
  int16_t n = 0;
  for (char x : s) n = static_cast<int16_t>(n + (x == c ? 1 : 0));
  return n;
}

std::string Trimmed(std::string_view s) { return std::string(TrimmedView(s)); }

// The buffer gets the trimmed length because ComparisonFormInto trims the same way and then fills
// exactly that many bytes.
std::string ComparisonForm(std::string_view s) {
  std::string w(TrimmedView(s).size(), '\0');
  ComparisonFormInto(s, w.data());
  return w;
}

std::string DisplayForm(std::string_view s) {
  std::string w = Trimmed(s);
  LowerWord(w);
  if (!w.empty()) UpperChar(w[0]);
  return w;
}

std::string CapitalisedForm(std::string_view s) {
  std::string w = Trimmed(s);
  if (!w.empty()) UpperChar(w[0]);
  return w;
}

// Two blank texts count as the same word, since both forms are empty.
bool SameWord(std::string_view a, std::string_view b) { return ComparisonForm(a) == ComparisonForm(b); }

bool IsWithdrawn(std::string_view entry) {
  const std::string_view trimmed = TrimmedView(entry);
  return !trimmed.empty() && trimmed.front() == '*';
}

// Bytes are counted without folding case, so Composition needs its reference already in upper
// case.
LetterCounts CountLetters(std::string_view word) {
  LetterCounts counts{};
  for (char c : word) {
    auto& n = counts[static_cast<unsigned char>(c)];
    // Wrapping would turn 256 occurrences into 0, as if the letter were absent.
    if (n < std::numeric_limits<LetterCounts::value_type>::max()) ++n;  // a count stays at its largest
  }
  return counts;
}

}  // namespace furba
