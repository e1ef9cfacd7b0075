// SPDX-License-Identifier: GPL-3.0-or-later
// The "?" command: a sound, then the About box until the player closes it. The
// clock and the music go on meanwhile.
#include "app/form1.h"

namespace furba {

void TForm1::N5Click() {
  // A box about a missing sound lets other commands run: the About box is for
  // the board it was asked on.
  if (PlayEffect(SoundOf("AblBla.wav"))) platform().dialogs.ShowAbout();
}

}  // namespace furba
