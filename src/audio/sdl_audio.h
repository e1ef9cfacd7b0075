// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the SDL back end finds its SoundFont and the beep sounds.
// The window layer uses the defaults through CreateAudioSystem(PostFn); tests
// can point them elsewhere.
#include <memory>
#include <string>
#include <vector>

#include "audio/audio.h"

namespace furba::audio {

// Where Debian puts a General MIDI SoundFont, in the order they are tried: the
// one the system has chosen (the default-GM.sf2 alternative), TimGM6mb, then
// FluidR3.
inline const std::vector<std::string> kSoundFontPlaces = {"/usr/share/sounds/sf2/default-GM.sf2",
                                                          "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                                          "/usr/share/sounds/sf2/FluidR3_GM.sf2"};

// The first of `places` that is a regular file this process can read (through
// symbolic links); empty when there is none.
std::string FindSoundFont(const std::vector<std::string>& places = kSoundFontPlaces);

// The name the sound server shows for the game and its sound (the desktop's
// volume mixer).
inline constexpr const char kStreamName[] = "Фурба";
// The icon the volume mixer shows beside it: the game's own, by its name in
// the icon theme.
inline constexpr const char kIconName[] = "furba";

struct AudioOptions {
  // The General MIDI SoundFont the MIDI synthesiser plays with; empty for
  // none, when no MIDI file can play (LacksSoundFont).
  std::string soundFont = FindSoundFont();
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
