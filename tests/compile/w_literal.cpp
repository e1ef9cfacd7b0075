// SPDX-License-Identifier: GPL-3.0-or-later
// W("…") converts while compiling: a text the code page holds builds, and one
// with a character it cannot hold does not. Compiled twice by ctest, without
// and with FURBA_UNMAPPABLE.
#include "words/cp1251.h"

std::string Text() {
#ifdef FURBA_UNMAPPABLE
  return furba::W("Стоп ✓");
#else
  return furba::W("Стоп ё");
#endif
}
