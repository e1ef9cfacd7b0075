// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's components as small models. The window layer shows them
// and sends their events to the handlers; the game only changes these fields.
#include <string>

#include "words/wordlist.h"

namespace furba {

struct Control {
  bool visible = true;
  bool enabled = true;
};

struct TLabel : Control {
  std::string caption;
};

struct TImage : Control {};

struct TEdit : Control {
  std::string text;
};

struct TBitBtn : Control {
  std::string caption;
};

struct TListBox : Control {
  explicit TListBox(bool sorted = false) : items(sorted) {}
  WordList items;
  int itemIndex = -1;  // the selected entry, -1 for none
};

struct TMenuItem {
  std::string caption;
  std::string shortcut;  // "F4", "Enter", or empty
  bool checked = false;
  bool enabled = true;
};

}  // namespace furba
