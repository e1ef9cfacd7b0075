// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's sound: the effects player MP1, the music player MP2 with its
// cycle of six tracks, and the two switches ("Музыка", "Звук") with their
// menu marks. A sound file missing or unplayable is reported once, and its
// switch goes off; the mark stays.
#include <cstdint>
#include <string>

#include "app/board.h"
#include "platform/models.h"
#include "platform/platform.h"

namespace furba {

class Sound {
 public:
  // `programDir` (ending in '/', or empty while unknown) holds the sounds and
  // the tracks; `musicItem` and `soundItem` are the switches' menu items.
  Sound(BoardKeeper& board, const std::string& programDir, MediaPlayer& effects, MediaPlayer& music,
        TMenuItem& musicItem, TMenuItem& soundItem);
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  bool MusicPlaying = false;
  bool MusicOn = true;
  bool SoundOn = true;
  int32_t TrackNumber = 0;  // the music track now playing, 1..6
  MediaPlayer& MP1;
  MediaPlayer& MP2;

  // A sound's or a track's path in the program folder; empty while the folder
  // is unknown, so nothing is ever read from the working folder.
  std::string SoundOf(const std::string& name) const;
  // While the effects (the music) are on, plays the file; a missing one is
  // told first, in a box, and switches them off. True while the board stands
  // after that box.
  [[nodiscard]] bool PlayEffect(const std::string& path);
  [[nodiscard]] bool PlayTrack(const std::string& path);
  // The music of a game start: the cycle from its first track, as the start
  // names it.
  [[nodiscard]] bool StartMusic();
  // Switched off for the whole run: the program folder is unknown.
  void SwitchOff();

  void MP1Notify(NotifyResult result);
  void MP2Notify(NotifyResult result);
  void N19Click();  // Музыка
  void N20Click();  // Звук

 private:
  BoardKeeper& board_;
  const std::string& programDir_;
  TMenuItem& musicItem_;
  TMenuItem& soundItem_;
  // The files handed to MP1 and MP2 last: a failure report names them.
  std::string effectPath_, trackPath_;
  // A sound file missing or unplayable: beep, say so, and switch effects
  // (SoundOn) or music (MusicOn, MusicPlaying) off. The menu marks stay.
  // Each is true while the board stands after its box.
  bool NoEffect(const std::string& path);
  bool NoTrack(const std::string& path);
  // The music cannot play at all: no SoundFont. Switches the music off as
  // NoTrack does.
  bool NoSoundFont();
  // What PlayEffect and PlayTrack share: while `on`, hands the file to the
  // player and plays it; a missing file is told by `missing` first, which
  // switches `on` off. `playing`, if given, is set just before the play.
  bool PlayFile(MediaPlayer& player, const bool& on, const std::string& path, std::string& lastPath,
                bool (Sound::*missing)(const std::string&), bool* playing);
};

}  // namespace furba
