// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/text.h"

#include "words/wordfile.h"

namespace furba {

std::string ShortString(std::string_view s) {
  return std::string(s.substr(0, kMaxWord));
}

std::string_view TrimmedView(std::string_view s, std::string_view leading, std::string_view trailing) {
  while (!s.empty() && trailing.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
  while (!s.empty() && leading.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
  return s;
}

void TrimSpaces(std::string& s) { s = std::string(TrimmedView(s)); }

void UpperChar(char& c) {
  const auto b = static_cast<unsigned char>(c);
  // NOLINTNEXTLINE(bugprone-branch-clone): Cyrillic and Latin letters, each its own range
  if (b >= 0xE0) {
    c = static_cast<char>(b - 0x20);
  } else if (b == 0xB8) {
    c = static_cast<char>(0xA8);
  } else if (b >= 0x61 && b <= 0x7A) {
    c = static_cast<char>(b - 0x20);
  }
}

void LowerChar(char& c) {
  const auto b = static_cast<unsigned char>(c);
  // NOLINTNEXTLINE(bugprone-branch-clone): Cyrillic and Latin letters, each its own range
  if (b >= 0xC0 && b <= 0xDF) {
    c = static_cast<char>(b + 0x20);
  } else if (b == 0xA8) {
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

bool FileThere(const std::string& path) {
  return IsRegularFile(ResolveCase(path));
}

std::string Trimmed(std::string_view s) { return std::string(TrimmedView(s)); }

std::string ComparisonForm(std::string_view s) {
  std::string w = Trimmed(s);
  UpperWord(w);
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

bool SameWord(std::string_view a, std::string_view b) {
  return ComparisonForm(a) == ComparisonForm(b);
}

bool IsWithdrawn(std::string_view entry) {
  const std::string_view trimmed = TrimmedView(entry);
  return !trimmed.empty() && trimmed.front() == '*';
}

LetterCounts CountLetters(std::string_view word) {
  LetterCounts counts{};
  for (char c : word) {
    auto& n = counts[static_cast<unsigned char>(c)];
    if (n < std::numeric_limits<LetterCounts::value_type>::max()) ++n;  // a count stays at its largest
  }
  return counts;
}

bool CanCompose(std::string_view candidate, std::string_view reference) {
  if (candidate.empty()) return false;
  for (char c : candidate) {
    if (c == ' ') return false;
    if (CountChar(c, candidate) > CountChar(c, reference)) return false;
  }
  return true;
}

bool CanCompose(std::string_view candidate, const LetterCounts& reference) {
  if (candidate.empty()) return false;
  // Only the bytes of the candidate are touched, so nothing of size 256 is cleared.
  uint8_t used[256];
  for (char c : candidate) used[static_cast<unsigned char>(c)] = 0;
  for (char c : candidate) {
    const auto b = static_cast<unsigned char>(c);
    if (b == ' ' || used[b] >= reference[b]) return false;
    ++used[b];
  }
  return true;
}

}  // namespace furba
