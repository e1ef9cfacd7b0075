// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The platform pieces for the real program: message and input boxes, the
// editor dialogs and the About box, the timer and the busy cursor.
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/platform.h"

namespace furba::qt {

class EditorDialog;
class TAboutBox;

// Boxes with the platform's standard captions and buttons. Their event loops
// keep the timer ticking and the sound notifications coming.
class QtDialogs : public Dialogs {
 public:
  // The window the boxes belong to (none until the main window exists).
  void SetParent(QWidget* parent) { parent_ = parent; }
  // Runs before every box: the window shows what the handler has changed so
  // far (a hidden list goes away before a question is asked).
  void SetBeforeBox(std::function<void()> beforeBox) { beforeBox_ = std::move(beforeBox); }
  // The dialogs made at start-up; ShowEditor picks the one bound to the
  // editor it is given and makes a passing one for any other.
  void AddEditor(EditorDialog* dialog);
  void SetAbout(TAboutBox* box);
  // The beeps of the boxes' own refusals (a letter the game cannot keep).
  void SetBeeper(Beeper* beeper) { beeper_ = beeper; }

  // The one rule for typed text: a letter Windows-1251 cannot hold would be
  // lost in the word, so it is refused with a beep in a box that names it.
  // True when `typed` held one (and the box has been shown).
  bool RefusedLetter(const QString& typed);

  BoxAnswer MessageBox(BoxKind kind, const std::string& text, BoxButtons buttons) override;
  bool InputBox(const std::string& caption, const std::string& prompt, std::string& text, bool masked) override;
  bool ShowEditor(WordEditor& editor) override;
  void ShowAbout() override;

 private:
  void Opening();
  void Closed();
  int ShowMessage(QMessageBox::Icon icon, const QString& text, BoxButtons buttons);

  QPointer<QWidget> parent_;
  std::function<void()> beforeBox_;
  Beeper* beeper_ = nullptr;
  std::vector<QPointer<EditorDialog>> editors_;
  QPointer<TAboutBox> about_;
};

// Timer1 over a QTimer. Each timeout calls the tick function given (the owner's
// tick handler and a refresh of the window).
class QtTimer : public Timer {
 public:
  QtTimer();
  void SetOnTick(std::function<void()> onTick) { onTick_ = std::move(onTick); }
  void SetEnabled(bool on) override;
  bool Enabled() const override { return enabled_; }
  void SetInterval(unsigned ms) override;

 private:
  void Restart();
  QTimer timer_;
  bool enabled_ = false;
  unsigned interval_ = 1000;
  std::function<void()> onTick_;
};

// A media player whose end reports run as the named handler of the main
// window (MP1Notify, MP2Notify), through `run`; everything else is the
// player's own.
class HandledPlayer final : public MediaPlayer {
 public:
  using RunFn = std::function<void(const char* handler, const std::function<void()>& job)>;
  HandledPlayer(MediaPlayer& player, const char* handler, RunFn run)
      : player_(player), handler_(handler), run_(std::move(run)) {}
  void SetFileName(const std::string& path) override { player_.SetFileName(path); }
  void Open() override { player_.Open(); }
  void Play() override { player_.Play(); }
  void Stop() override { player_.Stop(); }
  void SetOnNotify(std::function<void(NotifyResult)> handler) override;
  bool LacksSoundFont() const override { return player_.LacksSoundFont(); }

 private:
  MediaPlayer& player_;
  const char* handler_;
  RunFn run_;
};

// The hourglass over the program's windows while busy.
class QtCursor final : public Cursor {
 public:
  ~QtCursor() override;
  void SetBusy(bool busy) override;

 private:
  bool busy_ = false;
};

}  // namespace furba::qt
