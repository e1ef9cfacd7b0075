// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The error reports that the main window and the editor dialogs share. They
// only report: a beep of the critical-stop kind and an error box.
#include <string>

#include "platform/platform.h"

namespace furba {

void ReportError(Beeper& beeper, Dialogs& dialogs, const std::string& text);
// A word file that is there but could not be read.
void ReportReadFailure(Beeper& beeper, Dialogs& dialogs, const std::string& path, int error);

}  // namespace furba
