// SPDX-License-Identifier: GPL-3.0-or-later
// The game clock: once a second it shows the elapsed time, lets a slow
// program try one more dictionary entry, and ends the game at the time limit.
#include "app/form1.h"
#include "words/cp1251.h"

namespace furba {
namespace {

constexpr int32_t kLastScanIndex = 100000;

std::string TwoDigits(uint32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

void TForm1::Timer1Timer() {
  Timer1.SetEnabled(false);
  Label6.caption.clear();
  NowTick = platform_.ticks.GetTickCount();
  // Unsigned 32-bit arithmetic: right also when the counter wrapped during the game.
  const uint32_t elapsed = NowTick - StartTick;
  const uint32_t s = elapsed / 1000;
  const uint32_t h = s / 3600;
  const uint32_t r = s - h * 3600;
  const uint32_t m = r / 60;
  const uint32_t c = r - m * 60;
  Label4.caption = TwoDigits(m) + ":" + TwoDigits(c);
  if (h > 0) Label6.caption = std::to_string(h) + W(" час");

  if (SlowProgram) {
    if (ScanIndex < kLastScanIndex) ++ScanIndex;
    if (dictionary.ListMyWord.items.Count() > 0 && ScanIndex < dictionary.ListMyWord.items.Count()) TryDictionaryWord();
  }

  if (static_cast<int64_t>(s / 60) < GameMinutes) {
    Timer1.SetEnabled(true);
    return;
  }
  // The end's own boxes let another game start: the time is up for this one only.
  if (!EndGame()) return;
  Beep(kBeepAsterisk);
  Last(Tell(BoxKind::Information, W("Ну что, Малявка !  Время вышло !")));
}

}  // namespace furba
