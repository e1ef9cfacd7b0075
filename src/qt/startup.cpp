// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/startup.h"

#include <QLibraryInfo>
#include <QPushButton>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace furba::qt {
namespace {

// Qt's messages while the application object is made: held back, because when
// no screen can be reached Qt warns in English, advises reinstalling, and
// aborts. That abort is a fatal message; the player gets one clear line
// instead, and the exit status 1.
struct HeldMessage {
  QtMsgType type;
  QString text;
};
std::vector<HeldMessage>* held = nullptr;

void HoldMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtFatalMsg) {
    std::fputs(kNoDisplayText, stderr);
    std::fputs("\n", stderr);
    std::_Exit(1);
  }
  if (held) held->push_back({type, text});
}

}  // namespace

std::unique_ptr<QApplication> MakeApplication() {
  // QApplication keeps references to these for its whole life.
  static int argc = 1;
  static char name[] = "furba";
  static char* argv[] = {name, nullptr};

  std::vector<HeldMessage> messages;
  held = &messages;
  const QtMessageHandler previous = qInstallMessageHandler(HoldMessages);
  auto app = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  held = nullptr;
  // The application exists: what Qt said meanwhile goes out as it would have.
  for (const HeldMessage& m : messages) qt_message_output(m.type, QMessageLogContext(), m.text);
  return app;
}

namespace {

// Qt's Russian translation leaves the OK button in Latin letters; the
// platform's Russian OK is written in Cyrillic ones. Asked before Qt's own
// translation, this one answers for that text alone.
class CyrillicOk final : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                    int /*n*/) const override {
    if (qstrcmp(context, "QPlatformTheme") == 0 && qstrcmp(sourceText, "OK") == 0)
      return QStringLiteral("ОК");
    return {};
  }
};

}  // namespace

void InstallRussianButtons(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
  // Installed last, so asked first.
  QCoreApplication::installTranslator(new CyrillicOk(&app));
}

QString StandardButtonText(QDialogButtonBox::StandardButton button) {
  QDialogButtonBox box(button);
  QPushButton* b = box.button(button);
  return b ? b->text() : QString();
}

}  // namespace furba::qt
