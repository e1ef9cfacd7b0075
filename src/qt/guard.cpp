// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/guard.h"

#include <new>
#include <string>

#include "app/reports.h"
#include "words/cp1251.h"

namespace furba::qt {

// Runs a handler and turns whatever it throws into a reason text, with memory shortage told apart
// from the rest; an empty reason means success and ends the call without a report.
void Guarded(Beeper& beeper, Dialogs& dialogs, const std::function<void()>& handler) {
  std::string reason;
  try {
    handler();
  } catch (const std::bad_alloc&) {
    reason = W("не хватает памяти");
  } catch (...) {
    reason = W("внутренняя ошибка");
  }
  if (reason.empty()) return;
  ReportError(beeper, dialogs,
              W("Ой ! Команда сорвалась (") + reason + W(") и НЕ выполнена до конца. Игра продолжается."));
}

}  // namespace furba::qt
