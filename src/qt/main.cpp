// SPDX-License-Identifier: GPL-3.0-or-later
// Фурба: start-up. The program folder is the executable's own; the main window
// is made first (its creation loads the word files), then the two editor
// dialogs and the About box, hidden until a command shows them.
#include <QApplication>
#include <QMetaObject>
#include <QPointer>

#include "app/form1.h"
#include "audio/audio.h"
#include "platform/system_ticks.h"
#include "qt/about_box.h"
#include "qt/accessible.h"
#include "qt/editor_dialog.h"
#include "qt/guard.h"
#include "qt/look.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/startup.h"
#include "qt/text.h"
#include "store/folders.h"

int main() {
  using namespace furba;
  const auto app = qt::MakeApplication();
  qt::InstallRussianButtons(*app);
  // Shown by the desktop for the program; window captions stay as they are.
  QApplication::setApplicationName(qt::FromCp1251(TForm1::kCaption));
  qt::InstallAccessibility();
  QApplication::setWindowIcon(qt::AppIcon());
  // The folder's name as the system gives its bytes; empty when unknown.
  std::string programDir;
  ExecutableDir(programDir);

  // The sound back end reports the end of a play from its own thread: its
  // work is queued onto this thread, where an end runs as the handler of the
  // player it ends (before the window is there, as it is). A failure of the
  // back end's own queued work is told as a handler's would be.
  QPointer<qt::MainWindow> window;
  qt::QtDialogs dialogs;
  Beeper* beeps = nullptr;
  auto audio = audio::CreateAudioSystem([&dialogs, &beeps](std::function<void()> job) {
    QMetaObject::invokeMethod(
        qApp, [&dialogs, &beeps, job = std::move(job)] { qt::Guarded(*beeps, dialogs, job); }, Qt::QueuedConnection);
  });
  beeps = &audio->Beeps();
  const auto runAs = [&window](const char* handler, const std::function<void()>& job) {
    if (window)
      window->Run(handler, job);
    else
      job();
  };
  qt::HandledPlayer effects(audio->Effects(), FURBA_HANDLER_NAME(MP1Notify), runAs);
  qt::HandledPlayer music(audio->Music(), FURBA_HANDLER_NAME(MP2Notify), runAs);

  qt::QtTimer timer;
  qt::QtCursor cursor;
  SystemTicks ticks;
  Platform platform{dialogs, audio->Beeps(), effects, music, ticks, timer, cursor, programDir};

  TForm1 form(platform);
  form.FormCreate();
  if (form.StartRefused) return 1;  // another game has the folder: it has said so
  qt::MainWindow mainWindow(form);
  window = &mainWindow;
  dialogs.SetParent(&mainWindow);
  dialogs.SetBeeper(&audio->Beeps());
  dialogs.SetBeforeBox([&] { mainWindow.Refresh(); });
  mainWindow.SetLetterCheck([&dialogs](const QString& typed) { return dialogs.RefusedLetter(typed); });
  timer.SetOnTick([&] { mainWindow.Run(FURBA_HANDLER(Timer1Timer)); });

  auto* dlgListWord = new qt::TDlgListWord(form.references.DlgListWord, &mainWindow);
  auto* aboutBox = new qt::TAboutBox(&mainWindow);
  auto* dlgMyWord = new qt::TDlgMyWord(form.dictionary.DlgMyWord, &mainWindow);
  dialogs.AddEditor(dlgListWord);
  dialogs.SetAbout(aboutBox);
  dialogs.AddEditor(dlgMyWord);

  mainWindow.show();
  app->exec();
  window = nullptr;
  return 0;
}
