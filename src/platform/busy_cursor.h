// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hourglass for one long operation (a game start, a game end, the awards
// step): busy from its making to its end, whichever way the operation leaves.
// A box never waits for the player under it: while one is open (Waiting) the
// cursor is the normal one, and the hourglass comes back when it closes.
#include "platform/platform.h"

namespace furba {

class BusyCursor {
 public:
  explicit BusyCursor(Cursor& cursor) : cursor_(cursor) { cursor_.SetBusy(true); }
  // The same, named in `current` while it lives, so that the boxes shown
  // meanwhile find it (the one made before it is named again at its end).
  BusyCursor(Cursor& cursor, BusyCursor*& current) : BusyCursor(cursor) {
    current_ = &current;
    outer_ = current;
    current = this;
  }
  ~BusyCursor() {
    Done();
    if (current_ != nullptr) *current_ = outer_;
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

  // Ends the busy time before the operation's end: what follows (the box that
  // tells why it stops, the verdict) shows with the normal cursor.
  void Done() {
    if (!busy_) return;
    busy_ = false;
    cursor_.SetBusy(false);
  }

  // While one lives, a box waits for the player: the normal cursor, and the
  // hourglass again at its end if the operation is still busy. No operation
  // under way (nullptr) changes nothing.
  class Waiting {
   public:
    explicit Waiting(BusyCursor* busy) : busy_(busy != nullptr && busy->busy_ ? busy : nullptr) {
      if (busy_ != nullptr) busy_->cursor_.SetBusy(false);
    }
    ~Waiting() {
      if (busy_ != nullptr && busy_->busy_) busy_->cursor_.SetBusy(true);
    }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

   private:
    BusyCursor* busy_;
  };

 private:
  Cursor& cursor_;
  bool busy_ = true;
  BusyCursor** current_ = nullptr;
  BusyCursor* outer_ = nullptr;
};

}  // namespace furba
