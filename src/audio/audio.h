// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound back end: the two media players of the main window (effects and
// music, sounding together) and the system beeps, on SDL2_mixer.
#include <functional>
#include <memory>

#include "platform/platform.h"

namespace furba::audio {

// Runs a function later on the GUI thread. The back end calls it from SDL's
// audio thread to report the end of a play; it must only queue.
using PostFn = std::function<void(std::function<void()>)>;

class AudioSystem {
 public:
  virtual ~AudioSystem() = default;
  virtual MediaPlayer& Effects() = 0;  // MP1
  virtual MediaPlayer& Music() = 0;    // MP2
  virtual Beeper& Beeps() = 0;
};

// Opens the sound device (falling back to SDL's silent driver when there is
// none, so that the music cycle still runs in real time).
std::unique_ptr<AudioSystem> CreateAudioSystem(PostFn post);

}  // namespace furba::audio
