// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's millisecond counter for the game clock.
#include <cstdint>

#include "platform/platform.h"

namespace furba {

// Milliseconds of the monotonic clock, cut to 32 bits: it wraps after about 49
// days, as the game's clock arithmetic expects.
class SystemTicks : public TickCounter {
 public:
  uint32_t GetTickCount() override;
};

}  // namespace furba
