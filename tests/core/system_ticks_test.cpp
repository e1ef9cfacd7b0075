// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system_ticks.h"

#include <gtest/gtest.h>

#include <chrono>

namespace furba {
namespace {

// The counter is the monotonic clock's milliseconds cut to 32 bits.
TEST(SystemTicksTest, CountsMonotonicMillisecondsModulo32Bits) {
  SystemTicks ticks;
  using namespace std::chrono;
  const auto before = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  const uint32_t t = ticks.GetTickCount();
  const auto after = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  EXPECT_LE(static_cast<uint32_t>(t - static_cast<uint32_t>(before)), static_cast<uint32_t>(after - before));
}

}  // namespace
}  // namespace furba
