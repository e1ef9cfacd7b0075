// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the game needs of its surroundings, as interfaces given to the main
// window at construction: message and input boxes, beeps, the two media
// players, the millisecond counter, the timer and the busy cursor. The window
// layer implements them for real; tests use the fakes in tests/.
//
// All texts crossing these interfaces are Windows-1251 bytes.
#include <cstdint>
#include <functional>
#include <string>

namespace furba {

class WordEditor;

enum class BoxKind { Error, Information, Confirmation };
// OkCancelDefaultCancel: OK and Cancel with Cancel the default button, for a
// question whose safe answer is no.
enum class BoxButtons { Ok, OkCancel, OkCancelDefaultCancel };
enum class BoxAnswer { Ok, Cancel };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A modal message box. Closing it by Escape or the title bar answers Cancel.
  virtual BoxAnswer MessageBox(BoxKind kind, const std::string& text, BoxButtons buttons) = 0;
  // A modal input box starting with `text`; on OK the edited text (at most kMaxWord
  // bytes) is put back in `text` and true returned. `masked` hides what is typed.
  virtual bool InputBox(const std::string& caption, const std::string& prompt, std::string& text, bool masked) = 0;
  // Shows a word-list editor dialog modally until it is closed; true on OK.
  virtual bool ShowEditor(WordEditor& editor) = 0;
  // Shows the About box modally until it is closed.
  virtual void ShowAbout() = 0;
};

// MessageBeep kinds.
enum BeepKind : unsigned {
  kBeepDefault = 0,
  kBeepCriticalStop = 16,
  kBeepQuestion = 32,
  kBeepAsterisk = 64,
};

class Beeper {
 public:
  virtual ~Beeper() = default;
  virtual void MessageBeep(unsigned kind) = 0;
};

// How a playback ended, as the media player records it before notifying.
enum class NotifyResult { Successful, Superseded, Aborted, Failure };

// A media player: a file name, open (closes the file open before, which cuts
// its playback off), play (from the start, returns at once), stop. The end of
// each play is reported later, on the main thread, through the notify handler.
class MediaPlayer {
 public:
  virtual ~MediaPlayer() = default;
  virtual void SetFileName(const std::string& path) = 0;
  virtual void Open() = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void SetOnNotify(std::function<void(NotifyResult)> handler) = 0;
  // Whether the file opened last cannot play for want of a General MIDI
  // SoundFont (a MIDI file on a system that has none): its play then fails
  // through no fault of the file's.
  virtual bool LacksSoundFont() const { return false; }
};

// The system's millisecond counter since start; it wraps after 2^32 ms.
class TickCounter {
 public:
  virtual ~TickCounter() = default;
  virtual uint32_t GetTickCount() = 0;
};

// A repeating timer. The window layer calls the owner's tick handler at every
// interval while it is enabled.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void SetEnabled(bool on) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetInterval(unsigned ms) = 0;
};

class Cursor {
 public:
  virtual ~Cursor() = default;
  // The hourglass over the main window while busy is true.
  virtual void SetBusy(bool busy) = 0;
};

struct Platform {
  Dialogs& dialogs;
  Beeper& beeper;
  MediaPlayer& effects;  // MP1
  MediaPlayer& music;    // MP2
  TickCounter& ticks;
  Timer& timer;  // Timer1
  Cursor& cursor;
  std::string programDir;  // ends in '/'; empty when it could not be determined
};

}  // namespace furba
