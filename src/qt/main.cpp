// SPDX-License-Identifier: GPL-3.0-or-later
// Фурба: start-up. The program folder is the executable's own; the main window
// is made first (its creation loads the word files), then the two editor
// dialogs and the About box, hidden until a command shows them.
#include <QApplication>
#include <QMetaObject>
#include <QPointer>

#include "app/form1.h"
#include "audio/audio.h"
#include "platform/folders.h"
#include "platform/system_ticks.h"
#include "qt/about_box.h"
#include "qt/accessible.h"
#include "qt/editor_dialog.h"
#include "qt/look.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/startup.h"
#include "qt/text.h"

int main() {
  using namespace furba;
  const auto app = qt::MakeApplication();
  qt::InstallRussianButtons(*app);
  // Shown by the desktop for the program; window captions stay as they are.
  QApplication::setApplicationName(qt::FromCp1251(TForm1::kCaption));
  qt::InstallAccessibility();
  QApplication::setWindowIcon(qt::AppIcon());
  // The folder's name as the system gives its bytes; empty when unknown.
  const std::string programDir = ExecutableDir();

  // The sound back end reports the end of a play from its own thread: the
  // report is queued onto this thread and runs as a handler of the window.
  QPointer<qt::MainWindow> window;
  auto audio = audio::CreateAudioSystem([&window](std::function<void()> fn) {
    QMetaObject::invokeMethod(
        qApp,
        [&window, fn = std::move(fn)] {
          if (window)
            window->Run("MP2Notify", fn);
          else
            fn();
        },
        Qt::QueuedConnection);
  });

  qt::QtDialogs dialogs;
  qt::QtTimer timer;
  qt::QtCursor cursor;
  SystemTicks ticks;
  Platform platform{dialogs, audio->Beeps(), audio->Effects(), audio->Music(), ticks, timer, cursor, programDir};

  TForm1 form(platform);
  form.FormCreate();
  if (form.StartRefused) return 1;  // another game has the folder: it has said so
  qt::MainWindow mainWindow(form);
  window = &mainWindow;
  dialogs.SetParent(&mainWindow);
  dialogs.SetBeeper(&audio->Beeps());
  dialogs.SetBeforeBox([&] { mainWindow.Refresh(); });
  timer.SetOnTick([&] { mainWindow.Run("Timer1Timer", [&] { form.Timer1Timer(); }); });

  auto* dlgListWord = new qt::TDlgListWord(form.DlgListWord, &mainWindow);
  auto* aboutBox = new qt::TAboutBox(&mainWindow);
  auto* dlgMyWord = new qt::TDlgMyWord(form.DlgMyWord, &mainWindow);
  dialogs.AddEditor(dlgListWord);
  dialogs.SetAbout(aboutBox);
  dialogs.AddEditor(dlgMyWord);

  mainWindow.show();
  app->exec();
  window = nullptr;
  return 0;
}
