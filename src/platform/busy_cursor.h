// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hourglass for one long operation (a game start, a game end, the awards
// step): busy from its making to its end, whichever way the operation leaves.
#include "platform/platform.h"

namespace furba {

class BusyCursor {
 public:
  explicit BusyCursor(Cursor& cursor) : cursor_(cursor) { cursor_.SetBusy(true); }
  ~BusyCursor() { Done(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

  // Ends the busy time before the operation's end: what follows (the box that
  // tells why it stops, the verdict) shows with the normal cursor.
  void Done() {
    if (!busy_) return;
    busy_ = false;
    cursor_.SetBusy(false);
  }

 private:
  Cursor& cursor_;
  bool busy_ = true;
};

}  // namespace furba
