// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hourglass for one long operation (a game start, a game end, the awards
// step): busy from its making to its end, whichever way the operation leaves.
// A box never waits for the player under it: while one is open (Waiting) the
// cursor is the normal one, and the hourglass comes back when it closes.
//
// Operations nest (a game can end while a box of its start waits): the newest
// one still running owns the cursor, and when it ends the one it was made
// under owns it again, as that one left it. Only the owner ever sets the
// cursor, so an inner operation's end never lifts an outer one's hourglass.
#include "platform/platform.h"

namespace furba {

class BusyCursor {
 public:
  // Busy, and named in `current` while it lives, so that the boxes shown
  // meanwhile find it (the one made before it is named again at its end).
  BusyCursor(Cursor& cursor, BusyCursor*& current) : cursor_(cursor), current_(current), outer_(current) {
    current_ = this;
    Show();
  }
  ~BusyCursor() {
    current_ = outer_;
    if (outer_ != nullptr) {
      outer_->Show();
    } else {
      cursor_.SetBusy(false);
    }
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

  // Ends the busy time before the operation's end: what follows (the box that
  // tells why it stops, the verdict) shows with the normal cursor.
  void Done() {
    busy_ = false;
    Show();
  }

  // While one lives, a box waits for the player: the normal cursor, and the
  // hourglass again at its end if the operation is still busy. No operation
  // under way (nullptr) changes nothing.
  class Waiting {
   public:
    explicit Waiting(BusyCursor* busy) : busy_(busy) {
      if (busy_ == nullptr) return;
      ++busy_->boxes_;
      busy_->Show();
    }
    ~Waiting() {
      if (busy_ == nullptr) return;
      --busy_->boxes_;
      busy_->Show();
    }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

   private:
    BusyCursor* busy_;
  };

 private:
  // Sets the cursor as this operation wants it, when it owns the cursor.
  void Show() {
    if (current_ == this) cursor_.SetBusy(busy_ && boxes_ == 0);
  }

  Cursor& cursor_;
  BusyCursor*& current_;
  BusyCursor* const outer_;
  bool busy_ = true;
  int boxes_ = 0;  // boxes waiting for the player meanwhile
};

}  // namespace furba
