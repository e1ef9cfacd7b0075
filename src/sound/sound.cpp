// SPDX-License-Identifier: GPL-3.0-or-later
// The effects, the music cycle and the two sound switches. The cycle runs on by
// itself: each track that plays to its end starts the next, through all six
// and back to the first, during and after games, until the music is switched
// off or a track file is missing or cannot be played.
#include "sound/sound.h"

#include <array>

#include "store/files.h"
#include "words/cp1251.h"

namespace furba {

namespace {

constexpr std::array<const char*, 6> kTracks = {"canon.mid",    "gmanutcr.mid", "gmarag.mid",
                                                "gmconcer.mid", "gmmviol.mid",  "gmviolin.mid"};

// A game start asks for track 1 by this name. File names match without
// regard to letter case, so it is the cycle's first track, "canon.mid"; a
// box about it missing names it as asked.
constexpr const char* kStartTrack = "Canon.mid";

}  // namespace

Sound::Sound(BoardKeeper& board, const std::string& programDir, MediaPlayer& effects, MediaPlayer& music,
             TMenuItem& musicItem, TMenuItem& soundItem)
    : MP1(effects), MP2(music), board_(board), programDir_(programDir), musicItem_(musicItem), soundItem_(soundItem) {
  MP1.SetOnNotify([this](NotifyResult r) { MP1Notify(r); });
  MP2.SetOnNotify([this](NotifyResult r) { MP2Notify(r); });
}

std::string Sound::SoundOf(const std::string& name) const { return programDir_.empty() ? "" : programDir_ + name; }

bool Sound::PlayEffect(const std::string& path) {
  return PlayFile(MP1, SoundOn, path, effectPath_, &Sound::NoEffect, nullptr);
}

bool Sound::PlayTrack(const std::string& path) {
  MusicPlaying = false;
  return PlayFile(MP2, MusicOn, path, trackPath_, &Sound::NoTrack, &MusicPlaying);
}

bool Sound::StartMusic() {
  TrackNumber = 1;
  return PlayTrack(SoundOf(kStartTrack));
}

void Sound::SwitchOff() {
  SoundOn = false;
  soundItem_.checked = false;
  MusicOn = false;
  musicItem_.checked = false;
}

bool Sound::PlayFile(MediaPlayer& player, const bool& on, const std::string& path, std::string& lastPath,
                     bool (Sound::*missing)(const std::string&), bool* playing) {
  // A FIFO, a device or a socket in place of the file counts as missing: the
  // player never gets to open it.
  const std::string file = on ? RegularFileAt(path) : std::string();
  if (on && file.empty() && !(this->*missing)(path)) return false;
  // The switch is read again: the box about a missing file lets other
  // commands run, and the switch may be on again by now.
  if (!on) return true;
  if (playing != nullptr) *playing = true;
  lastPath = path;
  player.SetFileName(file);
  player.Open();
  player.Play();
  return true;
}

bool Sound::NoEffect(const std::string& path) {
  SoundOn = false;
  board_.Beep(kBeepCriticalStop);
  return board_.Tell(BoxKind::Information,
                     W("НЕ обнаружен файл ") + PathToCp1251(path) + W(". Звуковые эффекты не возможны !"));
}

bool Sound::NoTrack(const std::string& path) {
  MusicOn = false;
  MusicPlaying = false;
  board_.Beep(kBeepCriticalStop);
  return board_.Tell(BoxKind::Information,
                     W("НЕ обнаружен файл ") + PathToCp1251(path) + W(". Музыкальное сопровождение не возможно !"));
}

bool Sound::NoSoundFont() {
  MusicOn = false;
  MusicPlaying = false;
  board_.Beep(kBeepCriticalStop);
  return board_.Tell(BoxKind::Information,
                     W("Оркестр не явился: не найден SoundFont - набор инструментов General MIDI, без которого "
                       "музыку не сыграть (его ставит пакет timgm6mb-soundfont). Музыкальное сопровождение не "
                       "возможно !"));
}

// A file that would not open or play is reported as a missing one, once: the
// report switches the sound off, and the reports of plays before it, still on
// their way, find it off. A track that fails for want of a SoundFont is no
// fault of its file: the report says what is missing.
void Sound::MP1Notify(NotifyResult result) {
  if (result == NotifyResult::Failure && SoundOn) BoardKeeper::Last(NoEffect(effectPath_));
}

void Sound::MP2Notify(NotifyResult result) {
  if (result == NotifyResult::Failure && MusicPlaying) {
    // Whatever the board is after the box, the music is off now.
    BoardKeeper::Last(MP2.LacksSoundFont() ? NoSoundFont() : NoTrack(trackPath_));
  }
  // A track stopped, cut off by the next one or failed never moves the cycle on.
  if (result != NotifyResult::Successful) return;
  ++TrackNumber;
  if (TrackNumber > static_cast<int32_t>(kTracks.size()) || TrackNumber < 1) TrackNumber = 1;
  BoardKeeper::Last(PlayTrack(SoundOf(kTracks[static_cast<size_t>(TrackNumber - 1)])));
}

// The check mark, not MusicOn, tells which way the click switches: a missing
// track file turns MusicOn off but leaves the mark.
void Sound::N19Click() {
  if (musicItem_.checked) {
    musicItem_.checked = false;
    MusicOn = false;
    if (MusicPlaying) MP2.Stop();
    MusicPlaying = false;
  } else {
    musicItem_.checked = true;
    MusicOn = true;
    // Outside a game the music waits for the next game start.
    if (board_.Playing()) {
      TrackNumber = 1;
      BoardKeeper::Last(PlayTrack(SoundOf(kTracks[0])));
    }
  }
}

// An effect already sounding plays on to its end.
void Sound::N20Click() {
  soundItem_.checked = !soundItem_.checked;
  SoundOn = soundItem_.checked;
}

}  // namespace furba
