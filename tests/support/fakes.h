// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fake platform pieces for the core tests: scripted boxes, recorded beeps and
// sounds, a clock moved by hand and ticks fired by hand.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "platform/platform.h"

namespace furba::test {

// Sets one field of the board through Become, as the game's commands do:
//   SetBoard(f, &Board::playing, true);
template <typename T>
void SetBoard(TForm1& f, T Board::*field, std::type_identity_t<T> value) {
  Board next = f.board();
  next.*field = std::move(value);
  f.Become(std::move(next));
}

// The i-th entry of a record (boxes, texts), or, after a failure of the
// running test, an empty one when the record is shorter.
template <typename T>
T Recorded(const std::vector<T>& record, size_t i) {
  if (i < record.size()) return record[i];
  ADD_FAILURE() << "no entry " << i << " in a record of " << record.size();
  return T{};
}

// The last entry of a record, checked as Recorded.
template <typename T>
T LastRecorded(const std::vector<T>& record) {
  return record.empty() ? Recorded(record, 0) : record.back();
}

// One box the game showed, in UTF-8 for readable test failures.
struct ShownBox {
  enum Kind { Message, Input, Editor, About } what = Message;
  BoxKind kind = BoxKind::Information;
  BoxButtons buttons = BoxButtons::Ok;
  std::string text;     // message text, or the input box's caption
  std::string prompt;   // input box prompt
  std::string initial;  // input box starting text
  bool masked = false;
  bool underHourglass = false;  // the busy cursor was up while it waited
};

class FakeDialogs : public Dialogs {
 public:
  // Scripted answers, taken in order; when none is left a message box answers
  // OK and an input box is cancelled.
  std::deque<BoxAnswer> answers;
  // Answers for boxes of one text (UTF-8), taken before `answers`.
  std::map<std::string, std::deque<BoxAnswer>> answersTo;
  struct Input {
    bool ok;
    std::string text;  // UTF-8
  };
  std::deque<Input> inputs;
  // Runs while a box "waits" for the user: a test can fire timer ticks here.
  std::function<void()> whileWaiting;
  // What the editor dialog does while it is shown; answers OK by default.
  std::function<bool(WordEditor&)> editor;
  std::vector<ShownBox> shown;
  // When set, every message box is also noted here as "box " + text (UTF-8).
  std::vector<std::string>* log = nullptr;
  // When set, the busy cursor's state: a box that would wait for the player
  // under the hourglass fails the running test.
  const bool* hourglass = nullptr;

  BoxAnswer MessageBox(BoxKind kind, const std::string& text, BoxButtons buttons) override;
  bool InputBox(const std::string& caption, const std::string& prompt, std::string& text, bool masked) override;
  bool ShowEditor(WordEditor& editor) override;
  void ShowAbout() override;

  // The texts of the message boxes shown, in UTF-8.
  std::vector<std::string> Messages() const;
  // Checked reads of the record: a box that is not there fails the running
  // test with a message and reads as an empty record, so that the rest of the
  // run goes on.
  ShownBox ShownAt(size_t i) const { return Recorded(shown, i); }
  ShownBox LastShown() const { return LastRecorded(shown); }
  std::string MessageAt(size_t i) const { return Recorded(Messages(), i); }
  std::string LastMessage() const { return LastRecorded(Messages()); }
  void Answer(BoxAnswer a) { answers.push_back(a); }
  void AnswerTo(const std::string& utf8, BoxAnswer a) { answersTo[utf8].push_back(a); }
  void Type(const std::string& utf8) { inputs.push_back({true, utf8}); }
  void CancelInput() { inputs.push_back({false, {}}); }

 private:
  void Wait();
};

class FakeBeeper : public Beeper {
 public:
  std::vector<unsigned> beeps;
  std::vector<std::string>* log = nullptr;  // "beep " + kind
  void MessageBeep(unsigned kind) override {
    beeps.push_back(kind);
    if (log) log->push_back("beep " + std::to_string(kind));
  }
};

// Records every call; plays nothing. An open or stop that cuts a play off
// queues its notification (superseded, aborted), delivered by Deliver(), as the
// real player delivers it later on the main thread. Finish() ends the playing
// file by itself and delivers everything queued.
class FakePlayer : public MediaPlayer {
 public:
  std::string fileName;
  std::vector<std::string> played;  // file names (last part) of every Play, in order
  std::vector<std::string> calls;   // "open name", "play", "stop"
  bool playing = false;
  std::string name;                         // "MP1" or "MP2"
  std::vector<std::string>* log = nullptr;  // name + " " + file of every Play
  void SetFileName(const std::string& path) override { fileName = path; }
  void Open() override;
  void Play() override;
  void Stop() override;
  void SetOnNotify(std::function<void(NotifyResult)> handler) override { notify_ = std::move(handler); }
  bool LacksSoundFont() const override { return lacksSoundFont; }
  bool lacksSoundFont = false;  // as a player on a system without a SoundFont
  void Finish(NotifyResult result = NotifyResult::Successful);
  void Deliver();
  std::deque<NotifyResult> pending;

 private:
  std::function<void(NotifyResult)> notify_;
};

class FakeTicks : public TickCounter {
 public:
  uint32_t now = 1000;
  uint32_t GetTickCount() override { return now; }
  void Advance(uint32_t ms) { now += ms; }
};

class FakeTimer : public Timer {
 public:
  bool enabled = false;
  unsigned interval = 0;
  void SetEnabled(bool on) override { enabled = on; }
  bool Enabled() const override { return enabled; }
  void SetInterval(unsigned ms) override { interval = ms; }
};

class FakeCursor : public Cursor {
 public:
  bool busy = false;
  int busyCount = 0;
  void SetBusy(bool b) override {
    busy = b;
    if (b) ++busyCount;
  }
};

// A temporary program folder, removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path() const { return dir_.string() + "/"; }
  std::string operator/(const std::string& name) const { return path() + name; }
  // Writes a file of raw bytes.
  void Write(const std::string& name, const std::string& bytes) const;
  // Writes UTF-8 lines as a Windows-1251 word file with CR LF.
  void WriteWords(const std::string& name, const std::vector<std::string>& utf8Lines) const;
  std::string Read(const std::string& name) const;
  // A word file's lines, in UTF-8.
  std::vector<std::string> ReadWords(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Names of the files in the folder, sorted.
  std::vector<std::string> Files() const;

 private:
  std::filesystem::path dir_;
};

// A main window over fakes in a temporary program folder, which holds the six
// effect and six track files unless told not to.
struct Game {
  explicit Game(bool withMedia = true);
  TempDir dir;
  FakeDialogs dialogs;
  FakeBeeper beeper;
  FakePlayer effects;
  FakePlayer music;
  FakeTicks ticks;
  FakeTimer timer;
  FakeCursor cursor;
  // Boxes, beeps and plays of both players in the order they happened.
  std::vector<std::string> events;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<TForm1> form;

  // Creates TForm1 and runs FormCreate (after the test has written its files).
  TForm1& Start(FileOps* ops = nullptr);
  TForm1& f() { return *form; }
  // Fires one timer tick if the timer is enabled; returns whether it fired.
  bool Tick();
  // Moves the clock by ms, then fires a tick.
  bool TickAfter(uint32_t ms);
  // Types a word (UTF-8) into Edit1 and presses Enter.
  void Enter(const std::string& utf8);
  // Items of a list, in UTF-8.
  static std::vector<std::string> Items(const TListBox& list);
  static std::vector<std::string> Items(const WordList& list);
  // Clears the record of boxes, beeps and sounds.
  void ClearRecords();
};

// Windows-1251 from UTF-8, and back, for tests.
std::string C(const std::string& utf8);
std::string U(const std::string& cp1251);

}  // namespace furba::test
