// SPDX-License-Identifier: GPL-3.0-or-later
// The "Настройка" menu's own commands: game length, minimum word length, the
// program's slowness and the use of the player's words. The settings live for
// one run only; nothing is saved.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/form1.h"
#include "settings/number.h"
#include "words/cp1251.h"

namespace furba {

namespace {

constexpr int64_t kFewestMinutes = 5;
constexpr int64_t kMostMinutes = 60;
constexpr int64_t kMostLetters = 4;

// The magnitude of a number read from a box; the smallest 32-bit number has no
// 32-bit magnitude, so it is taken in 64 bits.
int64_t Magnitude(int32_t v) { return std::abs(static_cast<int64_t>(v)); }

}  // namespace

// Game time and minimum word length: one number asked for outside a game, and
// kept within its bounds. A game started while the box waited plays on the
// settings it started with.
void TForm1::AskSetting(const std::string& caption, const std::string& prompt, int32_t current,
                        const std::function<void(int64_t magnitude)>& set) {
  if (Playing()) return;
  std::string text = std::to_string(current);
  if (!Input(caption, prompt, text).value_or(false)) return;
  // A text that is no number keeps the value, after the default beep.
  int32_t typed = current;
  if (!ReadNumber(text, typed)) Beep(kBeepDefault);
  set(Magnitude(typed));
  ShowSettingCaptions();
}

void TForm1::N4Click() {
  AskSetting(W("Время Игры"), W("Введите время(мин.) :"), GameMinutes, [this](int64_t minutes) {
    GameMinutes = static_cast<int32_t>(std::clamp(minutes, kFewestMinutes, kMostMinutes));
  });
}

void TForm1::N3Click() {
  AskSetting(W("Ограничение на длину слов"), W("Введите кол-во букв в слове:"), MinLetters,
             [this](int64_t letters) { MinLetters = static_cast<int16_t>(std::min(letters, kMostLetters)); });
}

void TForm1::N24Click() {
  if (Playing()) {
    Beep(kBeepCriticalStop);  // the program's pace is fixed for the whole game
    return;
  }
  // The sound's box about a missing file lets a game start: its pace stays.
  const bool slow = !SlowProgram;
  if (!PlayEffect(SoundOf(slow ? "AblBla.wav" : "Roar.wav"))) return;
  SlowProgram = slow;
  N24.caption = slow ? std::string(W("Тупость Программы : ОЧЕНЬ")) : std::string(W("Тупость Программы : НЕ очень"));
}

void TForm1::N21Click() {
  N21.checked = !N21.checked;
  UseExperience = N21.checked;
}

}  // namespace furba
