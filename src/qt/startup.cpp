// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/startup.h"

#include <QLibraryInfo>
#include <QPushButton>
#include <QRegularExpression>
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
    QStringList said;
    if (held)
      for (const HeldMessage& m : *held) said << m.text;
    std::fputs(NoWindowText(said).toUtf8().constData(), stderr);
    std::fputs("\n", stderr);
    std::_Exit(1);
  }
  if (held) held->push_back({type, text});
}

// The Debian package that ships a window-system module of Qt, by the module's
// name; empty for a name Qt has no module of.
QString PackageOf(const QString& platform) {
  if (platform.startsWith(QLatin1String("wayland"))) return QStringLiteral("qt6-wayland");
  if (platform == QLatin1String("vnc")) return QStringLiteral("qt6-qpa-plugins");
  if (platform == QLatin1String("eglfs") || platform == QLatin1String("minimalegl"))
    return QStringLiteral("libqt6opengl6");
  for (const char* own : {"xcb", "linuxfb", "minimal", "offscreen", "vkkhrdisplay"})
    if (platform == QLatin1String(own)) return QStringLiteral("libqt6gui6");
  return {};
}

}  // namespace

QString NoWindowText(const QStringList& qtMessages) {
  const QString lead = QStringLiteral("Фурба: окно игры не открыть - ");
  // Qt's own words (its messages are not translated this early).
  static const QRegularExpression notFound(QStringLiteral("Could not find the Qt platform plugin \"([^\"]+)\""));
  static const QRegularExpression notLoaded(QStringLiteral("Could not load the Qt platform plugin \"([^\"]+)\""));
  QString failed;  // the last module that is there but would not start
  for (const QString& m : qtMessages) {
    const QRegularExpressionMatch missing = notFound.match(m);
    if (missing.hasMatch()) {
      const QString platform = missing.captured(1), package = PackageOf(platform);
      if (package.isEmpty()) return lead + QStringLiteral("Qt не знает графической системы «%1».").arg(platform);
      return lead +
             QStringLiteral("нет модуля Qt для графической системы «%1»: поставьте пакет %2.").arg(platform, package);
    }
    const QRegularExpressionMatch unloaded = notLoaded.match(m);
    if (unloaded.hasMatch()) failed = unloaded.captured(1);
  }
  if (failed.isEmpty() || failed == QLatin1String("xcb")) return QString::fromUtf8(kNoDisplayText);
  if (failed.startsWith(QLatin1String("wayland")))
    return lead + QStringLiteral("нет доступа к графическому экрану (WAYLAND_DISPLAY).");
  return lead + QStringLiteral("графическая система «%1» не запустилась.").arg(failed);
}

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
    if (qstrcmp(context, "QPlatformTheme") == 0 && qstrcmp(sourceText, "OK") == 0) return QStringLiteral("ОК");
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
