// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows-1251 <-> Unicode. Words live as Windows-1251 bytes inside the game;
// only the window layer converts them, through this one table.
#include <cstdint>
#include <string>
#include <string_view>

namespace furba {

// Unicode code point of a Windows-1251 byte (0x98, the one unassigned byte, maps to U+FFFD).
char32_t Cp1251ToUnicode(unsigned char b);

// Windows-1251 byte of a code point; false when the code page cannot hold it.
bool UnicodeToCp1251(char32_t cp, unsigned char& out);

// The byte a character becomes when Windows-1251 cannot hold it: 0x98, the one
// byte the code page leaves unassigned. No real word holds it, so a typed word
// with such a character can never be composed; it shows as U+FFFD.
constexpr char kUnmappable = static_cast<char>(0x98);

// Whole-text conversions.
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

// A Windows-1251 text from a UTF-8 literal in our own source: W("Стоп").
inline std::string W(std::string_view utf8) { return Utf8ToCp1251(utf8); }

}  // namespace furba
