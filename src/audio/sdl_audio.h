// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the SDL back end finds its SoundFont and the beep sounds.
// The window layer uses the defaults through CreateAudioSystem(PostFn); tests
// can point them elsewhere.
#include <memory>
#include <string>

#include "audio/audio.h"

namespace furba::audio {

struct AudioOptions {
  // The General MIDI SoundFont the MIDI synthesiser plays with.
  std::string soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  // The freedesktop sound theme's sounds, ending in '/'. A missing file makes
  // its beep silent.
  std::string beepDir = "/usr/share/sounds/freedesktop/stereo/";
  // The folder of the game's own beep sounds, ending in '/'; empty for the
  // executable's folder, where the game keeps its sounds.
  std::string programDir;
};

// Only one audio system may exist at a time: SDL's mixer is a single device.
std::unique_ptr<AudioSystem> CreateAudioSystem(PostFn post, const AudioOptions& options);

// Whether `bytes` hold a sound MIDI file: an MThd header chunk counting at
// least one track, followed by at least as many MTrk chunks of some bytes,
// every MTrk chunk lying wholly inside the file.
bool IsSoundMidi(const std::string& bytes);

}  // namespace furba::audio
