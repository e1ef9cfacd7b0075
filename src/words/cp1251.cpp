// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/cp1251.h"

namespace furba {
namespace {

// Picks the shortest form by the size of cp and does no checking of its own, so a surrogate would
// be written out as three bytes. U+0418 gives D0 98: 0x418 >> 6 is 0x10, joined to 0xC0, and the
// low six bits 0x18 joined to 0x80.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one well-formed UTF-8 sequence at s[i] into cp and advances i past
// it; false, with i unchanged, when the bytes there are not one.
bool DecodeStrict(std::string_view s, size_t& i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int extra = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    ++i;
    return true;
  }
  // C0 and C1 are left out because they could begin nothing but an overlong form of an ASCII
  // character.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    return false;
  }
  // The count from i includes the lead byte, so being equal to extra already means one byte too
  // few.
  if (s.size() - i <= static_cast<size_t>(extra)) return false;
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  // min catches overlong forms the lead byte lets through: E0 80 80 decodes to 0, below 0x800. F4
  // 90 80 80 gives 0x110000, past the last code point.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += static_cast<size_t>(extra) + 1;
  return true;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  char32_t cp = 0;
  while (i < s.size()) {
    if (!DecodeStrict(s, i, cp)) return false;
  }
  return true;
}

std::string PathToCp1251(std::string_view utf8Path) {
  std::string out;
  out.reserve(utf8Path.size());
  size_t i = 0;
  while (i < utf8Path.size()) {
    char32_t cp = 0;
    unsigned char b = 0;
    // A failed decode leaves i where it was, so exactly one byte is copied unchanged and decoding
    // starts afresh at the next.
    if (!DecodeStrict(utf8Path, i, cp)) {
      out += utf8Path[i++];
    } else {
      out += UnicodeToCp1251(cp, b) ? static_cast<char>(b) : kUnmappable;
    }
  }
  return out;
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
  std::string out;
  // Two bytes hold a Cyrillic letter; signs such as U+2026 take three, and then the string grows
  // by itself.
  out.reserve(cp1251.size() * 2);
  for (char c : cp1251) AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

// limit counts decoded characters, not bytes.
std::string FirstUnmappable(std::string_view utf8, size_t limit) {
  size_t i = 0;
  for (size_t n = 0; i < utf8.size() && n < limit; ++n) {
    const char32_t cp = detail::DecodeUtf8(utf8, i);
    unsigned char b = 0;
    if (!UnicodeToCp1251(cp, b)) {
      std::string letter;
      AppendUtf8(letter, cp);
      return letter;
    }
  }
  return {};
}

// Unlike PathToCp1251, a malformed sequence becomes one unmappable character here, since U+FFFD
// has no byte.
std::string Utf8ToCp1251(std::string_view utf8, char unmappable) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = detail::DecodeUtf8(utf8, i);
    unsigned char b = 0;
    out += UnicodeToCp1251(cp, b) ? static_cast<char>(b) : unmappable;
  }
  return out;
}

}  // namespace furba
