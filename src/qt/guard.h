// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window layer's one handler boundary: whatever a handler throws stops
// that command, and the player is told; the game goes on with its lists as
// the handler left them.
#include <functional>

#include "platform/platform.h"

namespace furba::qt {

// Runs the handler; on an exception beeps (critical stop) and says in a box
// that the command stopped. The handler's hourglass is gone by then: the
// throw has ended the operations it was made for.
void Guarded(Beeper& beeper, Dialogs& dialogs, const std::function<void()>& handler);

}  // namespace furba::qt
