// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/board.h"

#include "app/reports.h"

namespace furba {

// The waiting guard lives inside the callback, so it ends as the box closes, before Awaited
// compares the board.
bool BoardKeeper::ReportError(const std::string& text, Watch watch) {
  return Awaited(
             [&] {
               const BusyCursor::Waiting waiting(busy_);
               furba::ReportError(platform_.beeper, platform_.dialogs, text);
             },
             watch)
      .has_value();
}

// The callback returns nothing, so Awaited yields a std::monostate and has_value tells only
// whether the board still stands.
bool BoardKeeper::ReportReadFailure(const std::string& path, int error, Watch watch) {
  return Awaited(
             [&] {
               const BusyCursor::Waiting waiting(busy_);
               furba::ReportReadFailure(platform_.beeper, platform_.dialogs, path, error);
             },
             watch)
      .has_value();
}

}  // namespace furba
