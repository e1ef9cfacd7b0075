// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window layer's one handler boundary: whatever a handler throws stops
// that command, and the player is told; the game goes on with its lists as
// the handler left them.
#include <functional>

#include "platform/platform.h"

namespace furba::qt {

// Runs the handler; on an exception beeps (critical stop) and says in a box
// that the command stopped. A busy cursor, if given, is reset first.
void Guarded(Beeper& beeper, Dialogs& dialogs, Cursor* cursor, const std::function<void()>& handler);

}  // namespace furba::qt
