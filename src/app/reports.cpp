// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/reports.h"

#include "store/files.h"

namespace furba {

// Signals an error with the beep first, then a box offering only OK.
void ReportError(Beeper& beeper, Dialogs& dialogs, const std::string& text) {
  beeper.MessageBeep(kBeepCriticalStop);
  dialogs.MessageBox(BoxKind::Error, text, BoxButtons::Ok);
}

// ReadFailedText makes the message from `path` and `error`; ReportError does the rest.
void ReportReadFailure(Beeper& beeper, Dialogs& dialogs, const std::string& path, int error) {
  ReportError(beeper, dialogs, ReadFailedText(path, error));
}

}  // namespace furba
