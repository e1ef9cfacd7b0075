// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/number.h"

#include "words/text.h"

namespace furba {

// On failure the value is left untouched, so AskNumber's preset survives a refused text.
bool ReadNumber(const std::string& text, int32_t& value) {
  const std::string s = Trimmed(text);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  // Blank text and a lone sign end here, which also makes the next read of a character valid.
  if (i == s.size()) return false;
  uint64_t magnitude = 0;
  if (s[i] == '$') {
    ++i;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i) {
      const char c = s[i];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return false;
      magnitude = magnitude * 16 + static_cast<uint64_t>(digit);
      // Checking after each digit keeps the 64-bit product from overflowing, however long the
      // text; leading zeros do no harm.
      if (magnitude > 0xFFFFFFFFull) return false;
    }
    // The hexadecimal digits are a 32-bit pattern; a sign applies to it.
    const auto pattern = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    // Unsigned subtraction wraps where signed negation would overflow: "-$80000000" gives
    // -2147483648, and "-$FFFFFFFF" gives 1.
    value = negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(pattern)) : pattern;
    return true;
  }
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
    // The bound is one above the largest positive number, to let "-2147483648" through; without
    // the minus it is refused after the loop.
    if (magnitude > 2147483648ull) return false;
  }
  if (!negative && magnitude > 2147483647ull) return false;
  value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
  return true;
}

}  // namespace furba
