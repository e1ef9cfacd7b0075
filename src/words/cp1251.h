// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows-1251 <-> Unicode, through this one table. Words live as Windows-1251
// bytes inside the game. Text from outside (typed, or a file name) is converted
// by the window layer and furba-passwd; the core's own texts are written in
// UTF-8 as W("…") and converted while the program is compiled, so a text the
// code page cannot hold does not build.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace furba {

// Bytes 0x80..0xFF of Windows-1251. Bytes below 0x80 are ASCII.
inline constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// Unicode code point of a Windows-1251 byte (0x98, the one unassigned byte, maps to U+FFFD).
constexpr char32_t Cp1251ToUnicode(unsigned char b) { return b < 0x80 ? char32_t{b} : char32_t{kCp1251High[b - 0x80]}; }

// Windows-1251 byte of a code point; false when the code page cannot hold it.
constexpr bool UnicodeToCp1251(char32_t cp, unsigned char& out) {
  if (cp < 0x80) {
    out = static_cast<unsigned char>(cp);
    return true;
  }
  if (cp == 0xFFFD) return false;
  if (cp >= 0x0410 && cp <= 0x044F) {  // the common case: А..я
    out = static_cast<unsigned char>(cp - 0x0410 + 0xC0);
    return true;
  }
  for (size_t k = 0; k < kCp1251High.size(); ++k) {
    if (kCp1251High[k] == cp) {
      out = static_cast<unsigned char>(0x80 + k);
      return true;
    }
  }
  return false;
}

namespace detail {

// Decodes one UTF-8 sequence at s[i]; advances i. Malformed input gives U+FFFD.
constexpr char32_t DecodeUtf8(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return 0xFFFD;
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b & 0x3F);
    ++i;
  }
  return cp;
}

// Not constexpr: reached while compiling a W("…") whose text holds a character
// Windows-1251 cannot hold, it stops the build with its name in the message.
inline void W_text_holds_a_character_Windows_1251_cannot_hold() {}

}  // namespace detail

// The byte a character becomes when Windows-1251 cannot hold it: 0x98, the one
// byte the code page leaves unassigned. No real word holds it, so a typed word
// with such a character can never be composed; it shows as U+FFFD.
constexpr char kUnmappable = static_cast<char>(0x98);

// Whole-text conversions, for text from outside.
std::string Cp1251ToUtf8(std::string_view cp1251);
std::string Utf8ToCp1251(std::string_view utf8, char unmappable = kUnmappable);

// The first character among the first `limit` of a UTF-8 text that
// Windows-1251 cannot hold, as UTF-8 (a malformed sequence counts as one,
// U+FFFD); empty when the code page holds them all. The one rule for typed
// text: the game's input boxes refuse such a letter, and so does furba-passwd.
std::string FirstUnmappable(std::string_view utf8, size_t limit = std::string_view::npos);

// True when s is well-formed UTF-8: no stray or missing continuation bytes, no
// overlong forms, surrogates or code points past U+10FFFF.
bool IsValidUtf8(std::string_view s);

// A file name for a box, in Windows-1251. File names are bytes, not text: each
// well-formed UTF-8 sequence converts as text does, and every other byte is
// taken as a Windows-1251 letter, the code page of names unpacked from archives
// made on Windows ("\xC8\xE3\xF0\xE0" shows as "Игра").
std::string PathToCp1251(std::string_view utf8Path);

// A text of our own source in Windows-1251, converted while compiling: the
// bytes sit in a buffer as large as the UTF-8 literal. It stands wherever a
// std::string or a std::string_view is taken, and joins with `+`.
template <size_t N>
class Cp1251Text {
 public:
  consteval explicit Cp1251Text(const char (&utf8)[N]) {
    const std::string_view s(utf8, N - 1);
    size_t i = 0;
    while (i < s.size()) {
      unsigned char b = 0;
      if (!UnicodeToCp1251(detail::DecodeUtf8(s, i), b)) detail::W_text_holds_a_character_Windows_1251_cannot_hold();
      bytes_[size_++] = static_cast<char>(b);
    }
  }
  constexpr std::string_view view() const { return {bytes_.data(), size_}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)
  operator std::string() const { return std::string(view()); }    // NOLINT(google-explicit-constructor)

 private:
  std::array<char, N> bytes_{};
  size_t size_ = 0;
};

template <size_t N>
std::string operator+(const Cp1251Text<N>& a, std::string_view b) {
  std::string s;
  s.reserve(a.view().size() + b.size());
  return s.append(a.view()).append(b);
}
template <size_t N>
std::string operator+(std::string_view a, const Cp1251Text<N>& b) {
  std::string s;
  s.reserve(a.size() + b.view().size());
  return s.append(a).append(b.view());
}
template <size_t N>
std::string operator+(std::string&& a, const Cp1251Text<N>& b) {
  return std::move(a.append(b.view()));
}
template <size_t N, size_t M>
std::string operator+(const Cp1251Text<N>& a, const Cp1251Text<M>& b) {
  return a + b.view();
}
template <size_t N>
constexpr bool operator==(const Cp1251Text<N>& a, std::string_view b) {
  return a.view() == b;
}

// A Windows-1251 text from a UTF-8 literal in our own source: W("Стоп").
template <size_t N>
consteval Cp1251Text<N> W(const char (&utf8)[N]) {
  return Cp1251Text<N>(utf8);
}

}  // namespace furba
