// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where text crosses between the game and Qt, and the only place it does. The
// game holds words and box texts as Windows-1251 bytes, and its own fixed texts
// (the About box) and file names as UTF-8; Qt holds UTF-16. Every window names
// which of the two it shows, and everything typed comes back through one cut.
#include <QString>
#include <string>
#include <string_view>

#include "words/cp1251.h"
#include "words/text.h"

namespace furba::qt {

// A Windows-1251 text of the game (a word, a caption, a box text), for the screen.
inline QString FromCp1251(std::string_view cp1251) { return QString::fromStdString(Cp1251ToUtf8(cp1251)); }

// A UTF-8 text (the About box's), for the screen.
inline QString FromUtf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// What the player typed, letters composed (a decomposed й is й), in UTF-8.
inline std::string TypedUtf8(const QString& typed) {
  return typed.normalized(QString::NormalizationForm_C).toStdString();
}

// What the player typed, as the game holds it: Windows-1251, cut to the first
// kMaxWord bytes. A character the code page cannot hold becomes kUnmappable.
inline std::string ToCp1251Word(const QString& typed) { return ShortString(Utf8ToCp1251(TypedUtf8(typed))); }

// The first letter among those the game keeps of typed text that Windows-1251
// cannot hold; empty when there is none.
inline QString UnmappableLetter(const QString& typed) { return FromUtf8(FirstUnmappable(TypedUtf8(typed), kMaxWord)); }

}  // namespace furba::qt
