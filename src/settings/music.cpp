// SPDX-License-Identifier: GPL-3.0-or-later
// The music cycle and the two sound switches. The cycle runs on by itself: each
// track that plays to its end starts the next, through all six and back to the
// first, during and after games, until the music is switched off or a track
// file is missing or cannot be played.
#include <array>

#include "app/form1.h"

namespace furba {

namespace {

constexpr std::array<const char*, 6> kTracks = {"canon.mid",    "gmanutcr.mid", "gmarag.mid",
                                                "gmconcer.mid", "gmmviol.mid",  "gmviolin.mid"};

}  // namespace

// A file that would not open or play is reported as a missing one, once: the
// report switches the sound off, and the reports of plays before it, still on
// their way, find it off. A track that fails for want of a SoundFont is no
// fault of its file: the report says what is missing.
void TForm1::MP1Notify(NotifyResult result) {
  if (result == NotifyResult::Failure && SoundOn) NoEffect(effectPath_);
}

void TForm1::MP2Notify(NotifyResult result) {
  if (result == NotifyResult::Failure && MusicPlaying) {
    if (MP2.LacksSoundFont())
      NoSoundFont();
    else
      NoTrack(trackPath_);
  }
  // A track stopped, cut off by the next one or failed never moves the cycle on.
  if (result != NotifyResult::Successful) return;
  ++TrackNumber;
  if (TrackNumber > static_cast<int32_t>(kTracks.size()) || TrackNumber < 1) TrackNumber = 1;
  PlayTrack(SoundOf(kTracks[static_cast<size_t>(TrackNumber - 1)]));
}

// The check mark, not MusicOn, tells which way the click switches: a missing
// track file turns MusicOn off but leaves the mark.
void TForm1::N19Click() {
  if (N19.checked) {
    N19.checked = false;
    MusicOn = false;
    if (MusicPlaying) MP2.Stop();
    MusicPlaying = false;
  } else {
    N19.checked = true;
    MusicOn = true;
    // Outside a game the music waits for the next game start.
    if (Playing) {
      TrackNumber = 1;
      PlayTrack(SoundOf(kTracks[0]));
    }
  }
}

// An effect already sounding plays on to its end.
void TForm1::N20Click() {
  N20.checked = !N20.checked;
  SoundOn = N20.checked;
}

}  // namespace furba
